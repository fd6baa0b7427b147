#include "platform/common/TextWrap.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/Platform.h"

namespace platform::detail {

namespace {

// The widest usual glyph of the system box's font (7 pixels for its fixed font on a bare X
// server, wider for a desktop's own), and what the box's frame and margins take.
constexpr int kGlyphWidth = 8;
constexpr int kBoxMargins = 120;
constexpr size_t kFewestColumns = 20;
// The height of a line of the box's text (15 pixels for its fixed font), and what its title
// bar, margins and button take besides its lines (about 110 pixels with a window manager).
constexpr int kLineHeight = 18;
constexpr int kBoxFrameHeight = 160;
constexpr size_t kFewestLines = 9;

// Code points that take two columns: Unicode's East Asian Wide and Fullwidth characters (the
// unassigned points between two wide ranges are taken as wide too).
struct Range {
    char32_t first, last;
};
constexpr Range kWide[] = {
    {0x1100, 0x115F}, {0x231A, 0x231B}, {0x2329, 0x232A}, {0x23E9, 0x23EC}, {0x23F0, 0x23F0}, {0x23F3, 0x23F3},
    {0x25FD, 0x25FE}, {0x2614, 0x2615}, {0x2648, 0x2653}, {0x267F, 0x267F}, {0x2693, 0x2693}, {0x26A1, 0x26A1},
    {0x26AA, 0x26AB}, {0x26BD, 0x26BE}, {0x26C4, 0x26C5}, {0x26CE, 0x26CE}, {0x26D4, 0x26D4}, {0x26EA, 0x26EA},
    {0x26F2, 0x26F3}, {0x26F5, 0x26F5}, {0x26FA, 0x26FA}, {0x26FD, 0x26FD}, {0x2705, 0x2705}, {0x270A, 0x270B},
    {0x2728, 0x2728}, {0x274C, 0x274C}, {0x274E, 0x274E}, {0x2753, 0x2755}, {0x2757, 0x2757}, {0x2795, 0x2797},
    {0x27B0, 0x27B0}, {0x27BF, 0x27BF}, {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50}, {0x2B55, 0x2B55}, {0x2E80, 0x303E},
    {0x3041, 0x3247}, {0x3250, 0x4DBF}, {0x4E00, 0xA4C6}, {0xA960, 0xA97C}, {0xAC00, 0xD7A3}, {0xF900, 0xFAD9},
    {0xFE10, 0xFE19}, {0xFE30, 0xFE6B}, {0xFF01, 0xFF60}, {0xFFE0, 0xFFE6}, {0x16FE0, 0x1B2FB}, {0x1F004, 0x1F004},
    {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F320}, {0x1F32D, 0x1F335}, {0x1F337, 0x1F37C},
    {0x1F37E, 0x1F393}, {0x1F3A0, 0x1F3CA}, {0x1F3CF, 0x1F3D3}, {0x1F3E0, 0x1F3F0}, {0x1F3F4, 0x1F3F4}, {0x1F3F8, 0x1F43E},
    {0x1F440, 0x1F440}, {0x1F442, 0x1F4FC}, {0x1F4FF, 0x1F53D}, {0x1F54B, 0x1F54E}, {0x1F550, 0x1F567}, {0x1F57A, 0x1F57A},
    {0x1F595, 0x1F596}, {0x1F5A4, 0x1F5A4}, {0x1F5FB, 0x1F64F}, {0x1F680, 0x1F6C5}, {0x1F6CC, 0x1F6CC}, {0x1F6D0, 0x1F6D2},
    {0x1F6D5, 0x1F6DF}, {0x1F6EB, 0x1F6EC}, {0x1F6F4, 0x1F6FC}, {0x1F7E0, 0x1F7F0}, {0x1F90C, 0x1F93A}, {0x1F93C, 0x1F945},
    {0x1F947, 0x1F9FF}, {0x1FA70, 0x1FAF6}, {0x20000, 0x3FFFD},
};

unsigned columnsOf(char32_t c) {
    const Range* r = std::upper_bound(std::begin(kWide), std::end(kWide), c,
                                      [](char32_t v, const Range& range) { return v < range.first; });
    return r != std::begin(kWide) && c <= (r - 1)->last ? 2 : 1;
}

bool continuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

// One character of a line: where it starts, the columns it takes, and what it is to the line
// breaking.
struct Character {
    size_t start;
    unsigned columns;
    char kind;   // ' ' a blank, '/' a path separator, 0 anything else
};

// The characters of line: each well-formed UTF-8 sequence is one; any other byte (a stray
// continuation byte, a lead byte without its continuation) is one of its own, one column
// wide, so that every byte belongs to a character.
std::vector<Character> charactersOf(const std::string& line) {
    std::vector<Character> out;
    for (size_t i = 0; i < line.size();) {
        const unsigned char lead = static_cast<unsigned char>(line[i]);
        size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xC2 && lead <= 0xDF ? 2 : 1;
        if (i + length > line.size()) length = 1;
        for (size_t k = 1; k < length; ++k)
            if (!continuationByte(static_cast<unsigned char>(line[i + k]))) length = 1;
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) code = code << 6 | (static_cast<unsigned char>(line[i + k]) & 0x3F);
        const char kind = lead == ' ' ? ' ' : lead == '/' || lead == '\\' ? '/' : 0;
        out.push_back({i, length == 1 ? 1u : columnsOf(code), kind});
        i += length;
    }
    return out;
}

// One line (no line break in it), wrapped onto out.
void wrapLine(const std::string& line, size_t columns, std::string& out) {
    const std::vector<Character> chars = charactersOf(line);
    auto startOf = [&](size_t k) { return k < chars.size() ? chars[k].start : line.size(); };
    size_t first = 0;  // the current piece's first character
    for (;;) {
        // The piece may end after character k - 1 when what it shows fits: blanks at its end
        // hang past the limit. Candidates, best first: the last end after a blank (the next
        // piece starts with what follows the blanks), after a path separator that is not the
        // piece's first character, and the last end that fits at all (at least one character).
        size_t afterBlank = 0, afterSeparator = 0, fits = first + 1;
        size_t shown = 0, width = 0;
        size_t k = first;
        for (; k < chars.size(); ++k) {
            width += chars[k].columns;
            if (chars[k].kind != ' ') shown = width;
            if (shown > columns) break;
            if (chars[k].kind == ' ' && shown > 0) afterBlank = k + 1;
            if (chars[k].kind == '/' && k > first) afterSeparator = k + 1;
            fits = k + 1;
        }
        if (k == chars.size()) break;
        const size_t cut = afterBlank ? afterBlank : afterSeparator ? afterSeparator : fits;
        if (cut == chars.size()) break;   // one character wider than the limit, and the last
        out.append(line, startOf(first), startOf(cut) - startOf(first));
        out += '\n';
        first = cut;
    }
    out.append(line, startOf(first), std::string::npos);
}

}  // namespace

size_t boxColumns(int screenWidth) {
    const int usable = screenWidth - kBoxMargins;
    return std::max(kFewestColumns, static_cast<size_t>(std::max(usable, 0) / kGlyphWidth));
}

size_t boxLines(int screenHeight) {
    const int usable = screenHeight - kBoxFrameHeight;
    return std::max(kFewestLines, static_cast<size_t>(std::max(usable, 0) / kLineHeight));
}

std::string wrapText(const std::string& text, size_t columns) {
    columns = std::max<size_t>(columns, 1);
    std::string out;
    size_t begin = 0;
    for (;;) {
        const size_t end = text.find('\n', begin);
        wrapLine(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin), columns, out);
        if (end == std::string::npos) break;
        out += '\n';
        begin = end + 1;
    }
    return out;
}

std::string shortenText(const std::string& text, size_t lines) {
    lines = std::max<size_t>(lines, 3);
    std::vector<size_t> starts{0};
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') starts.push_back(i + 1);
    if (starts.size() <= lines) return text;
    const size_t tail = (lines - 1) / 2, head = lines - 1 - tail;
    return text.substr(0, starts[head]) + kShortenedLine + "\n" + text.substr(starts[starts.size() - tail]);
}

std::string fitBoxText(const std::string& text) {
    int width = 0, height = 0;
    desktopSize(&width, &height);
    return shortenText(wrapText(text, boxColumns(width)), boxLines(height));
}

}  // namespace platform::detail
