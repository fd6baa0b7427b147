#include "platform/common/TextWrap.h"

#include <algorithm>
#include <vector>

#include "platform/Platform.h"

namespace platform::detail {

namespace {

// The widest usual glyph of the system box's font (7 pixels for its fixed font on a bare X
// server, wider for a desktop's own), and what the box's frame and margins take.
constexpr int kGlyphWidth = 8;
constexpr int kBoxMargins = 120;
constexpr size_t kFewestColumns = 20;

bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// One line (no line break in it), wrapped onto out.
void wrapLine(const std::string& line, size_t columns, std::string& out) {
    // Byte offsets of the line's characters, and the end.
    std::vector<size_t> starts;
    for (size_t i = 0; i < line.size(); ++i)
        if (!continuationByte(line[i])) starts.push_back(i);
    starts.push_back(line.size());

    size_t first = 0;  // index into starts of the current piece's first character
    const size_t count = starts.size() - 1;
    while (count - first > columns) {
        const size_t limit = first + columns;  // the piece may hold characters [first, limit)
        size_t cut = 0, next = 0;
        // The last blank that leaves the piece within the limit; the blank goes.
        for (size_t k = limit; k > first; --k) {
            if (line[starts[k]] == ' ') {
                cut = k;
                next = k + 1;
                break;
            }
        }
        // Else after the last path separator within the limit.
        if (cut == 0)
            for (size_t k = limit; k > first + 1; --k)
                if (line[starts[k - 1]] == '/' || line[starts[k - 1]] == '\\') {
                    cut = next = k;
                    break;
                }
        if (cut == 0) cut = next = limit;
        out.append(line, starts[first], starts[cut] - starts[first]);
        out += '\n';
        first = next;
    }
    out.append(line, starts[first], std::string::npos);
}

}  // namespace

size_t boxColumns(int screenWidth) {
    const int usable = screenWidth - kBoxMargins;
    return std::max(kFewestColumns, static_cast<size_t>(std::max(usable, 0) / kGlyphWidth));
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

std::string fitBoxText(const std::string& text) {
    int width = 0;
    desktopSize(&width, nullptr);
    return wrapText(text, boxColumns(width));
}

}  // namespace platform::detail
