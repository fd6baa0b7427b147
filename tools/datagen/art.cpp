// The placeholder art of the Data folder. Every data/art/*.txt lists textures, one a line:
//
//   <path> <width> <height> <shape> <colour> <label> [frames=N] [cols=C] [motion=M] [pattern=P]
//          [icon=I] [icons=N] [label=bottom] [face=F] [hole=X,Y,W,H] [tier=T] [upgrade=T]
//          [rim=#rrggbb] [bar=X,Y,W,H]
//
// path      the file under the Data folder, lower case, "/" separators, .dds or .png
// shape     rect roundrect circle ellipse diamond star ring triangle frame (a hollow border),
//           bubble (a speech bubble cut for nine slices of a quarter of its size each: a rounded
//           body clear of the outer half of the border strips, and in the first half of each
//           edge strip a pointer whose tip touches the image's edge at an eighth of its size
//           from the centre towards the top or the left: the clouds of the shop),
//           arrow (pointing down; its frames bob it down and back, for a turning pointer),
//           the figures guest and waitress, table (a guest's stool at the left, the round
//           table at the right), or an item look (below), which also sets the colour
// colour    #rrggbb or #aarrggbb, the fill; the outline is a darker shade of it ("-" with a look)
// label     the words a player reads on the shape, "_" between words and "_" alone for no
//           label. Letters stay within about a third of the frame's height and 28 pixels.
// frames=N  N animation frames in the engine's grid (cols=C columns, default N in one row):
//           left to right, then top to bottom, each width/C by height/rows pixels. A frame
//           never carries a number: a figure bobs, an arrow bobs, a bar (shape bar) fills from
//           the left over a dark track (empty in the first frame, full in the last), a mood runs
//           from a smile to a frown, and any other shape moves by its motion
// motion=M  how the frames of a shape move: pulse (the default: shrinks a little and comes
//           back, for a looped run), grow (from small to its full size, for a run played once),
//           rise (drifts up and fades, steam), sweep (a shaded wedge turns clockwise from the
//           top over the face, a clock), fill (drawn from the left, the rest clear: a stroke),
//           count (with an icon: frame 1 as it is, frame k + 1 k items ready on a yellow plate,
//           the coffee machine's cups)
// pattern=P a light pattern over the fill, so a surface reads as one: planks tiles stripes
//           bricks dots; panes on a frame draws the window bars across its opening
// icon=I    the item look I drawn in the upper part of the shape, the label below it: a station
//           or a shop icon shows the item it gives
// icons=N   N of the icon's item side by side on its plate while idle: a machine that makes N
//           at once
// label=bottom  the label in the strip along the bottom, where it stands under an icon, clear of
//           what other pictures show on the shape's upper part
// face=F    a figure's face: happy, angry, order, exit (guests); s, l, r, u, d, dl, dr, ul, ur,
//           the way the waitress looks; mood: frames of faces from a green smile (frame 1) to
//           a red frown (the last frame)
// hole=X,Y,W,H  a transparent rectangle cut out of the picture at X, Y (pixels from its top left
//           corner), W by H pixels: a wall drawn in front of what passes by outside, which shows
//           only through the window's opening
// tier=T    an upgrade's tier (1 to 5) as a Roman numeral (I, II, III ...) on a gold badge in
//           the top right corner: the shop's pieces
// upgrade=T the look of a station's upgraded tier T (2 to 5), the same in the restaurant and on
//           the shop's pieces that offer it: a gold trim along the shape's edge (from tier 3 a
//           second gold line inside it) and, in a frame taller than 40 pixels, the tier's
//           badge as tier=T draws it, at most 16 pixels tall, in the top right corner (below a
//           bar that runs there), clear of the icon's item and the label. On an item look it is
//           the finer make of that tier: candy floss in a gold cone, from tier 3 with a gold star
//           beside it for each tier above 2; a bread on a white doily with a gold edge
// rim=C     a band of colour C around the picture's edge (a window's frame, the yellow mark of
//           a selected shop piece)
// bar=X,Y,W,H  a progress bar in each frame at X, Y (pixels from the frame's top left corner), W
//           by H pixels: a dark track, empty in the first frame and filled from the left in the
//           ovens' progress teal to full in the last; for a station that shows how far its work
//           is while it works
//
// A picture made of several (a help page, a comic page) lists its parts on the lines after it,
// each starting with "+" and placed at X, Y (its top left corner, pixels of the picture) in a
// box of W by H pixels, drawn in order over the picture's own shape:
//
//   + X Y W H <shape> <colour> <label> [options]   a shape as above (one frame)
//   + X Y W H picture <path> [frame=N]              a listed texture (its first frame, or
//                                                   frame N, with its own shapes and
//                                                   sentences but no picture), scaled into
//                                                   the box as large as fits and centred: the
//                                                   game's own looks
//   + X Y W H text|centre <colour> <size> <words>   sentences in letters of <size> pixels (at
//                                                   least 12), wrapped to the box's width, left
//                                                   aligned or centred; "/n" starts a new line.
//                                                   Words that do not fit the box are an error.
//
// Item looks, one per item kind, shared by its station, the waitress's hands, the order cloud
// and the shop: drink (blue glass), cake (pink cake with a cherry), snack (yellow pretzel
// diamond), coffee (dark cup), cream (light cup with a white top), cotton1 and cotton2 (pink and
// cyan candy floss on a stick), sub1 to sub3 (three breads apart in colour and shape: a long
// golden baguette with slashes, a dark boxy rye loaf with seeds, a round pale bun in its
// crust), and the marks a sub carries: sauce1 to sauce3 (a red splash, a yellow squiggle, a
// green leaf) and flame (the mark of a baked sub: a tall orange flame with a yellow heart).
//
// '#' at the start of a field other than the colour starts a comment. Outside the shape the
// texture is transparent (alpha 0). A texture is rewritten only when its line (its parts and
// the lines of the pictures they show included), the face or the generator changed: the lines of
// the last build are kept in Data/.art-lines (the file manager never sees names that begin with
// a dot), and a texture listed no more is removed.
// Data/.art-labels keeps where each texture's label was drawn, for the layout tests.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/media/ImageDecoder.h"
#include "tools/datagen/Canvas.h"
#include "tools/datagen/DataGen.h"
#include "tools/datagen/FontFace.h"

namespace fs = std::filesystem;

namespace {

const char* kLabelFace = "DejaVuSans-Bold.ttf";
const char* kStampFile = ".art-lines";
// The box of each texture's label as drawn, for the layout tests: "<path>\t<frame width>
// <frame height> <left> <top> <right> <bottom>" in pixels of its still frame (the shape before
// its motion), "-" without a label (the words of a picture's parts are not recorded).
const char* kLabelFile = ".art-labels";
constexpr uint32_t kMaxSide = 4096;
constexpr uint32_t kMaxFrames = 1024;

const std::pair<const char*, Shape> kShapes[] = {
    {"rect", Shape::Rect},       {"roundrect", Shape::RoundRect}, {"circle", Shape::Circle},
    {"ellipse", Shape::Ellipse}, {"diamond", Shape::Diamond},     {"star", Shape::Star},
    {"ring", Shape::Ring},       {"triangle", Shape::Triangle},   {"frame", Shape::Frame},
    {"bubble", Shape::Bubble},   {"bar", Shape::Bar},             {"arrow", Shape::Arrow},
    {"guest", Shape::Guest},     {"waitress", Shape::Waitress},   {"table", Shape::Table},
};

// The item looks: how an item kind is drawn wherever it shows.
enum class LookKind { Glass, Cake, Pretzel, Cup, CreamCup, Floss, Baguette, Rye, Roll, Splat, Squiggle, Leaf, Flame };
struct Look {
    const char* name;
    LookKind kind;
    uint32_t colour;
};
const Look kLooks[] = {
    {"drink", LookKind::Glass, 0xFF2E86DEu},     {"cake", LookKind::Cake, 0xFFE85D75u},
    {"snack", LookKind::Pretzel, 0xFFF4B400u},   {"coffee", LookKind::Cup, 0xFF6D3B1Eu},
    {"cream", LookKind::CreamCup, 0xFFC89A6Au},  {"cotton1", LookKind::Floss, 0xFFB86BFFu},
    {"cotton2", LookKind::Floss, 0xFF3FD0E0u},   {"sub1", LookKind::Baguette, 0xFFE0A040u},
    {"sub2", LookKind::Rye, 0xFF6E4023u},        {"sub3", LookKind::Roll, 0xFFF6E7C4u},
    {"sauce1", LookKind::Splat, 0xFFE03030u},    {"sauce2", LookKind::Squiggle, 0xFFF5DC28u},
    {"sauce3", LookKind::Leaf, 0xFF40B040u},     {"flame", LookKind::Flame, 0xFFFF5A10u},
};

bool isBread(LookKind kind) { return kind == LookKind::Baguette || kind == LookKind::Rye || kind == LookKind::Roll; }

// The looks that upgrade=T draws finer: candy floss and the breads.
bool hasFinerMake(LookKind kind) { return kind == LookKind::Floss || isBread(kind); }

const Look* findLook(const std::string& name) {
    for (const Look& look : kLooks)
        if (name == look.name) return &look;
    return nullptr;
}

enum class Pattern { None, Planks, Tiles, Stripes, Bricks, Dots, Panes };
const std::pair<const char*, Pattern> kPatterns[] = {
    {"planks", Pattern::Planks}, {"tiles", Pattern::Tiles}, {"stripes", Pattern::Stripes},
    {"bricks", Pattern::Bricks}, {"dots", Pattern::Dots},   {"panes", Pattern::Panes},
};

// A figure's face: a guest's mood or the way the waitress looks.
enum class Face { None, Happy, Angry, Order, Exit, Mood, S, L, R, U, D, DL, DR, UL, UR };
const std::pair<const char*, Face> kFaces[] = {
    {"happy", Face::Happy}, {"angry", Face::Angry}, {"order", Face::Order}, {"exit", Face::Exit},
    {"mood", Face::Mood},
    {"s", Face::S},         {"l", Face::L},         {"r", Face::R},         {"u", Face::U},
    {"d", Face::D},         {"dl", Face::DL},       {"dr", Face::DR},       {"ul", Face::UL},
    {"ur", Face::UR},
};

template <typename T, size_t N>
bool lookUp(const std::pair<const char*, T> (&table)[N], const std::string& name, T* out) {
    for (const auto& [key, value] : table)
        if (name == key) {
            *out = value;
            return true;
        }
    return false;
}

// How the frames of a plain shape move.
enum class Motion { Pulse, Grow, Rise, Sweep, Fill, Count };
const std::pair<const char*, Motion> kMotions[] = {
    {"pulse", Motion::Pulse}, {"grow", Motion::Grow}, {"rise", Motion::Rise}, {"sweep", Motion::Sweep}, {"fill", Motion::Fill},
    {"count", Motion::Count},
};

struct ArtLine;

// One part of a picture made of several: a shape, another listed texture or sentences.
enum class PartKind { Shape, Picture, Text, Centre };
struct ArtPart {
    std::string where;
    PartKind kind = PartKind::Shape;
    uint32_t x = 0, y = 0, width = 0, height = 0;
    std::shared_ptr<ArtLine> shape;   // of a shape part
    std::string path;                 // of a picture part
    uint32_t frame = 1;               // the frame a picture part shows, from 1
    uint32_t colour = 0;              // of a text part
    uint32_t size = 0;
    std::string words;
};

struct ArtLine {
    std::string where;   // "<list>:<line>", for messages
    std::string path;
    uint32_t width = 0, height = 0;
    Shape shape = Shape::Rect;
    uint32_t colour = 0;   // 0xAARRGGBB
    std::string label;     // as drawn
    uint32_t frames = 1, cols = 1;
    Motion motion = Motion::Pulse;
    const Look* look = nullptr;   // the shape is an item look
    const Look* icon = nullptr;   // an item look drawn above the label
    bool labelBottom = false;     // the label in the bottom strip, with or without an icon
    Pattern pattern = Pattern::None;
    Face face = Face::None;
    uint32_t hole[4] = {0, 0, 0, 0};   // x, y, width, height of the cut-out
    uint32_t bar[4] = {0, 0, 0, 0};    // x, y, width, height of the progress bar in each frame
    uint32_t tier = 0;     // 0 without a badge
    uint32_t upgrade = 0;  // 0 for a basic look, else the upgraded tier it shows
    uint32_t many = 1;     // items of the icon while idle
    uint32_t rim = 0;      // 0 without a rim
    std::vector<ArtPart> parts;
    std::string stamp;     // the line's fields, normalised: equal stamps give equal files
};

[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw std::runtime_error(where + ": " + what);
}

uint32_t parseCount(const std::string& text, const std::string& where, const char* what, uint32_t max) {
    uint32_t v = 0;
    bool ok = !text.empty() && text.size() <= 6;
    for (char c : text) ok = ok && c >= '0' && c <= '9';
    if (ok) v = uint32_t(std::stoul(text));
    if (!ok || v == 0 || v > max)
        fail(where, std::string("bad ") + what + " '" + text + "' (1 to " + std::to_string(max) + ")");
    return v;
}

// A count that may be 0 (a position).
uint32_t parseOffset(const std::string& text, const std::string& where, const char* what, uint32_t max) {
    return text == "0" ? 0 : parseCount(text, where, what, max);
}

// "X,Y,W,H" into box: two offsets, then a width and a height; false unless exactly four.
bool parseBox(const std::string& text, const std::string& where, const char* what, uint32_t box[4]) {
    std::istringstream numbers(text);
    std::string number;
    int n = 0;
    for (; n < 4 && std::getline(numbers, number, ','); ++n)
        box[n] = n < 2 ? parseOffset(number, where, what, kMaxSide) : parseCount(number, where, what, kMaxSide);
    return n == 4 && numbers.peek() == EOF;
}

uint32_t parseColour(const std::string& text, const std::string& where) {
    bool ok = text.size() == 7 || text.size() == 9;
    for (size_t i = 1; ok && i < text.size(); ++i) ok = std::isxdigit(static_cast<unsigned char>(text[i])) != 0;
    if (!ok || text[0] != '#') fail(where, "bad colour '" + text + "' (#rrggbb or #aarrggbb)");
    uint32_t v = uint32_t(std::stoul(text.substr(1), nullptr, 16));
    return text.size() == 7 ? (0xFF000000u | v) : v;
}

void checkPath(const std::string& path, const std::string& where) {
    auto bad = [&](const char* why) { fail(where, "bad path '" + path + "': " + why); };
    if (path.size() < 5) bad("too short");
    for (char c : path)
        if (c >= 'A' && c <= 'Z') bad("names are lower case");
    if (path.find('\\') != std::string::npos) bad("the separator is '/'");
    const std::string ext = path.substr(path.size() - 4);
    if (ext != ".dds" && ext != ".png") bad("the file ends in .dds or .png");
    std::istringstream parts(path);
    std::string part;
    size_t seen = 0;
    while (std::getline(parts, part, '/')) {
        seen += part.size() + 1;
        if (part.empty() || part[0] == '.') bad("every folder and file has a name that does not start with '.'");
    }
    if (seen != path.size() + 1) bad("the path ends in '/'");
}

// The fields from the width on (<width> <height> <shape> <colour> <label> [options]) of a
// texture line or a shape part; `at` is the index of the width.
void parseShape(ArtLine& art, const std::vector<std::string>& fields, size_t at, bool part) {
    const std::string& where = art.where;
    art.width = parseCount(fields[at], where, "width", kMaxSide);
    art.height = parseCount(fields[at + 1], where, "height", kMaxSide);
    const std::string& shape = fields[at + 2];
    art.look = findLook(shape);
    if (art.look) {
        art.shape = Shape::Rect;
        art.colour = fields[at + 3] == "-" ? art.look->colour : parseColour(fields[at + 3], where);
    } else {
        if (!lookUp(kShapes, shape, &art.shape)) fail(where, "unknown shape '" + shape + "'");
        art.colour = parseColour(fields[at + 3], where);
    }
    if (fields[at + 4] == "-")
        fail(where, "the label '-' is gone: write the words a player reads, or _ for no label");
    art.label = fields[at + 4] == "_" ? "" : fields[at + 4];
    std::replace(art.label.begin(), art.label.end(), '_', ' ');
    bool colsGiven = false;
    for (size_t i = at + 5; i < fields.size(); ++i) {
        const std::string& option = fields[i];
        if (option.rfind("frames=", 0) == 0 && !part) {
            art.frames = parseCount(option.substr(7), where, "frame count", kMaxFrames);
        } else if (option.rfind("cols=", 0) == 0 && !part) {
            art.cols = parseCount(option.substr(5), where, "column count", kMaxFrames);
            colsGiven = true;
        } else if (option.rfind("motion=", 0) == 0) {
            if (!lookUp(kMotions, option.substr(7), &art.motion)) fail(where, "unknown motion '" + option.substr(7) + "'");
        } else if (option.rfind("pattern=", 0) == 0) {
            if (!lookUp(kPatterns, option.substr(8), &art.pattern)) fail(where, "unknown pattern '" + option.substr(8) + "'");
        } else if (option.rfind("icon=", 0) == 0) {
            art.icon = findLook(option.substr(5));
            if (!art.icon) fail(where, "unknown item look '" + option.substr(5) + "'");
        } else if (option == "label=bottom") {
            art.labelBottom = true;
        } else if (option.rfind("face=", 0) == 0) {
            if (!lookUp(kFaces, option.substr(5), &art.face)) fail(where, "unknown face '" + option.substr(5) + "'");
        } else if (option.rfind("tier=", 0) == 0) {
            art.tier = parseCount(option.substr(5), where, "tier", 5);
        } else if (option.rfind("upgrade=", 0) == 0) {
            art.upgrade = parseCount(option.substr(8), where, "upgrade tier", 5);
            if (art.upgrade < 2) fail(where, "upgrade=T shows an upgraded tier, 2 to 5");
        } else if (option.rfind("icons=", 0) == 0) {
            art.many = parseCount(option.substr(6), where, "icon count", 4);
        } else if (option.rfind("rim=", 0) == 0) {
            art.rim = parseColour(option.substr(4), where);
        } else if (option.rfind("hole=", 0) == 0) {
            if (!parseBox(option.substr(5), where, "hole size", art.hole) || art.hole[0] + art.hole[2] > art.width ||
                art.hole[1] + art.hole[3] > art.height)
                fail(where, "a hole is hole=X,Y,W,H inside the picture");
        } else if (option.rfind("bar=", 0) == 0 && !part) {
            if (!parseBox(option.substr(4), where, "bar size", art.bar)) fail(where, "a bar is bar=X,Y,W,H inside a frame");
        } else {
            fail(where, "unknown field '" + option + "' (" + (part ? "" : "frames=N, cols=C, bar=X,Y,W,H, ") +
                            "motion=M, pattern=P, icon=I, icons=N, label=bottom, face=F, hole=X,Y,W,H, tier=T, upgrade=T or "
                            "rim=#rrggbb)");
        }
    }
    if (art.many > 1 && !art.icon) fail(where, "icons=N counts the icon's items: it needs icon=I");
    if (art.upgrade && art.tier) fail(where, "upgrade=T draws the tier's badge itself: no tier=T beside it");
    if (art.upgrade && (art.shape == Shape::Guest || art.shape == Shape::Waitress || art.shape == Shape::Table))
        fail(where, "upgrade=T is the look of a station's tier: a plain shape or an item look");
    if (art.upgrade && art.look && !hasFinerMake(art.look->kind))
        fail(where, std::string("the item look '") + art.look->name + "' has no finer make for upgrade=T");
    if (!colsGiven) art.cols = art.frames;
    if (art.cols > art.frames) fail(where, "more columns than frames");
    if (art.motion == Motion::Count && !art.icon) fail(where, "motion=count counts the icon's items: it needs icon=I");
    const uint32_t rows = (art.frames + art.cols - 1) / art.cols;
    if (art.width % art.cols != 0 || art.height % rows != 0)
        fail(where, "the size " + std::to_string(art.width) + "x" + std::to_string(art.height) + " does not divide into " +
                        std::to_string(art.cols) + " columns and " + std::to_string(rows) + " rows of frames");
    if (art.bar[2] && (art.frames < 2 || art.bar[0] + art.bar[2] > art.width / art.cols || art.bar[1] + art.bar[3] > art.height / rows))
        fail(where, "a bar needs two frames or more and lies inside a frame");
    std::ostringstream stamp;
    stamp << art.width << ' ' << art.height << ' ' << shape << ' ' << std::hex << art.colour << std::dec << ' ' << fields[at + 4]
          << ' ' << art.frames << ' ' << art.cols;
    for (size_t i = at + 5; i < fields.size(); ++i)
        if (fields[i].rfind("frames=", 0) != 0 && fields[i].rfind("cols=", 0) != 0) stamp << ' ' << fields[i];
    art.stamp = stamp.str();
}

// A "+" line: a part of the picture listed last.
ArtPart parsePart(ArtLine& owner, const std::vector<std::string>& fields, const std::string& where) {
    if (fields.size() < 7) fail(where, "expected + <x> <y> <width> <height> and a shape, picture <path> or text <colour> <size> <words>");
    ArtPart part;
    part.where = where;
    part.x = parseOffset(fields[1], where, "part position", kMaxSide);
    part.y = parseOffset(fields[2], where, "part position", kMaxSide);
    part.width = parseCount(fields[3], where, "part width", kMaxSide);
    part.height = parseCount(fields[4], where, "part height", kMaxSide);
    if (part.x + part.width > owner.width || part.y + part.height > owner.height)
        fail(where, "the part's box lies outside the " + std::to_string(owner.width) + "x" + std::to_string(owner.height) + " picture");
    const std::string& kind = fields[5];
    std::string text;
    if (kind == "picture") {
        part.kind = PartKind::Picture;
        if (fields.size() == 8 && fields[7].rfind("frame=", 0) == 0)
            part.frame = parseCount(fields[7].substr(6), where, "frame", kMaxFrames);
        else if (fields.size() != 7) fail(where, "a picture part names one texture (and frame=N of it)");
        part.path = fields[6];
        checkPath(part.path, where);
        text = part.path + " " + std::to_string(part.frame);
    } else if (kind == "text" || kind == "centre") {
        part.kind = kind == "text" ? PartKind::Text : PartKind::Centre;
        if (fields.size() < 9) fail(where, "expected + <x> <y> <width> <height> " + kind + " <colour> <size> <words>");
        part.colour = parseColour(fields[6], where);
        part.size = parseCount(fields[7], where, "letter size", 200);
        if (part.size < 12) fail(where, "letters of " + fields[7] + " pixels do not read at 800x600 (at least 12)");
        for (size_t i = 8; i < fields.size(); ++i) part.words += (i > 8 ? " " : "") + fields[i];
        text = fields[6] + " " + fields[7] + " " + part.words;
    } else {
        part.kind = PartKind::Shape;
        if (fields.size() < 8) fail(where, "expected + <x> <y> <width> <height> <shape> <colour> <label> [options]");
        part.shape = std::make_shared<ArtLine>();
        part.shape->where = where;
        std::vector<std::string> shapeFields = {fields[3], fields[4]};
        shapeFields.insert(shapeFields.end(), fields.begin() + 5, fields.end());
        parseShape(*part.shape, shapeFields, 0, true);
        text = part.shape->stamp;
    }
    owner.stamp += " + " + fields[1] + " " + fields[2] + " " + fields[3] + " " + fields[4] + " " + kind + " " + text;
    return part;
}

std::vector<ArtLine> readList(const fs::path& list) {
    std::ifstream in(list);
    if (!in) throw std::runtime_error("cannot read " + list.string());
    std::vector<ArtLine> lines;
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        const std::string where = list.string() + ":" + std::to_string(number);
        std::istringstream words(text);
        std::vector<std::string> fields;
        std::string word;
        while (words >> word) {
            // The colour (the fifth field of a texture, the seventh of a part) may start with '#'.
            const size_t colourAt = !fields.empty() && fields[0] == "+" ? 6 : 4;
            if (word[0] == '#' && fields.size() != colourAt) break;
            fields.push_back(word);
        }
        if (fields.empty()) continue;
        if (fields[0] == "+") {
            if (lines.empty()) fail(where, "a part line ('+') follows the picture it belongs to");
            lines.back().parts.push_back(parsePart(lines.back(), fields, where));
            continue;
        }
        if (fields.size() < 6)
            fail(where, "expected <path> <width> <height> <shape> <colour> <label> [frames=N] [cols=C]");
        ArtLine art;
        art.where = where;
        art.path = fields[0];
        checkPath(art.path, where);
        parseShape(art, fields, 1, false);
        lines.push_back(std::move(art));
    }
    return lines;
}

// ---- Labels.

struct TextBox {
    float cx, cy, width, height;   // in frame pixels
};

// The pixels a label inked, in frame pixels (right and bottom exclusive); empty when none.
struct InkBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
    void add(int x, int y) {
        if (empty()) *this = {x, y, x + 1, y + 1};
        left = std::min(left, x), top = std::min(top, y), right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
    }
};

class cLabelPainter {
public:
    explicit cLabelPainter(cFontFace& face) : m_face(face) {}

    // Draws text centred in the box, at the largest size up to the box that fits; nothing when
    // that size would be unreadable. `hull` is the coverage of the shape's outer edge in the
    // frame: text is drawn only inside it. `inked`, when given, grows by every pixel the text inks.
    void draw(cImage& image, uint32_t x0, uint32_t y0, uint32_t fw, const std::vector<float>& hull, const TextBox& box,
              const std::u32string& text, uint32_t rgb, InkBox* inked = nullptr) {
        if (text.empty()) return;
        // Letters of about a third of the frame's height at most (the size is the em, whose
        // capitals are about three quarters of it), and never above 28 pixels: a label names
        // the picture, it never covers what stands on it.
        const float frameHeight = float(hull.size() / fw);
        int pixels = int(std::min({box.height * 0.8f, frameHeight * 0.42f, 28.0f}));
        int lineHeight = 0, width = 0;
        for (int attempt = 0; attempt < 8 && pixels >= kMinPixels; ++attempt) {
            measure(text, pixels, &width, &lineHeight);
            if (float(width) <= box.width && float(lineHeight) <= box.height) break;
            const float shrink = std::min(box.width / float(std::max(width, 1)), box.height / float(std::max(lineHeight, 1)));
            pixels = std::min(pixels - 1, int(float(pixels) * shrink));
        }
        if (pixels < kMinPixels) return;
        measure(text, pixels, &width, &lineHeight);
        const int ascender = int(m_face.get()->size->metrics.ascender >> 6);
        paint(image, x0, y0, fw, uint32_t(hull.size() / fw), int(std::lround(box.cx - float(width) / 2)),
              int(std::lround(box.cy - float(lineHeight) / 2)) + ascender, text, rgb, &hull, inked);
    }

    // Writes one line of text at `pixels`, its top at y and its left edge at x, over the
    // picture (clipped to it).
    void write(cImage& image, int x, int y, const std::u32string& text, int pixels, uint32_t rgb) {
        m_face.setPixelSize(pixels);
        paint(image, 0, 0, image.width, image.height, x, y + int(m_face.get()->size->metrics.ascender >> 6), text, rgb, nullptr, nullptr);
    }

    void measure(const std::u32string& text, int pixels, int* width, int* lineHeight) {
        m_face.setPixelSize(pixels);
        FT_Face face = m_face.get();
        *lineHeight = int((face->size->metrics.ascender - face->size->metrics.descender) >> 6);
        *width = 0;
        for (char32_t c : text)
            if (!FT_Load_Char(face, c, FT_LOAD_DEFAULT)) *width += int(face->glyph->advance.x >> 6);
    }

private:
    static constexpr int kMinPixels = 6;

    // The glyphs of text at the size last measured, from the pen position on the baseline, in
    // the frame of fw x fh pixels at (x0, y0) of the image; within the hull's coverage if given.
    void paint(cImage& image, uint32_t x0, uint32_t y0, uint32_t fw, uint32_t fh, int pen, int baseline, const std::u32string& text,
               uint32_t rgb, const std::vector<float>* hull, InkBox* inked) {
        FT_Face face = m_face.get();
        for (char32_t c : text) {
            if (FT_Load_Char(face, c, FT_LOAD_RENDER)) continue;
            const FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap& bm = slot->bitmap;
            for (unsigned row = 0; row < bm.rows; ++row)
                for (unsigned col = 0; col < bm.width; ++col) {
                    const int x = pen + slot->bitmap_left + int(col), y = baseline - slot->bitmap_top + int(row);
                    if (x < 0 || y < 0 || x >= int(fw) || y >= int(fh)) continue;
                    float a = float(bm.buffer[row * unsigned(bm.pitch) + col]) / 255.0f;
                    if (hull) a *= (*hull)[size_t(y) * fw + size_t(x)];
                    if (a <= 0.0f) continue;
                    uint32_t& pixel = image.pixels[size_t(y0 + uint32_t(y)) * image.width + x0 + uint32_t(x)];
                    pixel = blendOver(rgb, a, pixel);
                    if (inked && a >= 0.125f) inked->add(x, y);
                }
            pen += int(slot->advance.x >> 6);
        }
    }

    cFontFace& m_face;
};

std::u32string widen(const std::string& utf8) {
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        const int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t v = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra && i + size_t(k) < utf8.size(); ++k) v = (v << 6) | (utf8[i + size_t(k)] & 0x3F);
        out.push_back(v);
        i += size_t(extra) + 1;
    }
    return out;
}

// Where the label goes inside a frame of the shape.
TextBox labelBox(Shape shape, float w, float h) {
    const float side = std::min(w, h);
    float width = w * 0.85f, cy = h * 0.5f, height = h * 0.6f;
    switch (shape) {
    case Shape::Circle: case Shape::Ring: width = side * 0.7f; height = side * 0.6f; break;
    case Shape::Ellipse: width = w * 0.7f; break;
    case Shape::Diamond: width = w * 0.5f; height = h * 0.4f; break;
    case Shape::Star: width = side * 0.4f; height = side * 0.35f; cy = h * 0.53f; break;
    case Shape::Triangle: width = w * 0.45f; height = h * 0.35f; cy = h * 0.65f; break;
    case Shape::Frame: {
        // A panel: the label sits in the top of the opening, clear of what the panel holds.
        const float border = frameBorder(w, h);
        width = w - 4 * border;
        height = std::min(h * 0.2f, 40.0f);
        cy = border * 1.5f + height / 2;
        break;
    }
    default: break;
    }
    return {w / 2, cy, width, height};
}

// A white rim around a sub's mark, so it stands out on the darkest bread and the palest alike.
template <class Distance>
void markHalo(cCanvas& c, float cx, float cy, float side, Distance&& distance) {
    const float rim = std::max(1.0f, side / 12.0f);
    c.field(cx, cy, side * 0.5f + rim, [&](Vec p) { return distance(p) - rim; }, 0xFFFFFFFFu, 0);
}

// The gold of an upgrade: the shop's tier badge and an upgraded station's trim.
constexpr uint32_t kTierGold = 0xFFFFD23Fu;

// An item look in the box centred at (cx, cy) of size w x h; `finish` above 1 is the finer make
// of that upgraded tier (upgrade=T).
void paintLook(cCanvas& c, const Look& look, float cx, float cy, float w, float h, uint32_t finish = 1);

// A label in the strip along the bottom of a frame, at least 15 pixels tall where the frame
// allows, so that its word reads at a glance in a short picture too.
TextBox bottomLabelBox(float fw, float fh) {
    const float height = std::max(fh * 0.24f, std::min(15.0f, fh * 0.34f));
    return {fw / 2, fh * 0.94f - height / 2, fw * 0.9f, height};
}

// A station's icon in the upper part of its frame on a light plate, so it shows on any
// station's colour, above the label's strip (`idle` of its items side by side, a machine that
// makes that many at once); with ready items (count above 0), that many on a yellow plate.
// Below `top` when the frame's top strip down to it holds something else (a bar).
void paintIcon(cCanvas& c, const Look& icon, uint32_t count, float top = 0.0f, uint32_t idle = 1) {
    const float fw = float(c.width), fh = float(c.height);
    const TextBox label = bottomLabelBox(fw, fh);
    const float labelTop = label.cy - label.height / 2;
    const float size = std::min({fw * 0.62f, fh * 0.5f, (labelTop - std::max(fh * 0.06f, top + 1.0f)) / 1.2f});
    const float cy = std::max(std::min(fh * 0.4f, labelTop - size * 0.6f), top + 1.0f + size * 0.6f);
    c.part(Shape::Circle, fw / 2, cy, size * 1.2f, size * 1.2f, count ? 0xF8FFE14Du : 0xE0FFFFFFu, 0);
    if (!count) count = idle;
    if (count <= 1) {
        paintLook(c, icon, fw / 2, cy, size, size);
        return;
    }
    const float each = size * 0.68f;
    for (uint32_t i = 0; i < count; ++i)
        paintLook(c, icon, fw / 2 + (float(i) - float(count - 1) / 2) * each * 0.92f, cy + each * 0.12f, each, each);
}

// A white doily with a gold edge under a bread, wider than it and low in the box, so that it
// shows beside and below the loaf.
void paintDoily(cCanvas& c, float cx, float cy, float w, float h) {
    const float dw = w * 0.98f, dh = h * 0.44f, dy = cy + h / 2 - dh / 2 - 0.5f, edge = std::max(2.0f, std::min(w, h) / 14.0f);
    c.part(Shape::Ellipse, cx, dy, dw, dh, kTierGold, std::max(1.0f, edge / 3));
    c.part(Shape::Ellipse, cx, dy, dw - 2 * edge, dh - 2 * edge, 0xFFFFFDF2u, 0);
}

void paintLook(cCanvas& c, const Look& look, float cx, float cy, float w, float h, uint32_t finish) {
    const uint32_t colour = look.colour;
    const float side = std::min(w, h);
    if (finish > 1 && isBread(look.kind)) paintDoily(c, cx, cy, w, h);
    switch (look.kind) {
    case LookKind::Glass: {   // a tumbler: the drink, its lighter top and a straw
        const float gw = side * 0.62f, gh = side * 0.86f;
        c.line({cx + gw * 0.1f, cy - gh * 0.3f}, {cx + gw * 0.45f, cy - gh * 0.62f}, std::max(1.5f, side * 0.07f), 0xFFF25F5Cu);
        c.part(Shape::Glass, cx, cy + side * 0.05f, gw, gh, colour);
        c.part(Shape::Ellipse, cx, cy - gh * 0.33f, gw * 0.8f, gh * 0.16f, lighter(colour, 0.55f), 0);
        break;
    }
    case LookKind::Cake: {   // a cake: sponge, white icing, a cherry
        c.part(Shape::RoundRect, cx, cy + side * 0.16f, side * 0.9f, side * 0.56f, colour);
        c.part(Shape::RoundRect, cx, cy - side * 0.1f, side * 0.9f, side * 0.2f, 0xFFFFF4F4u);
        c.part(Shape::Circle, cx, cy - side * 0.28f, side * 0.28f, side * 0.28f, 0xFFC00020u);
        break;
    }
    case LookKind::Pretzel: {   // a salted snack
        c.part(Shape::Diamond, cx, cy, side * 0.95f, side * 0.95f, colour);
        for (Vec d : {Vec{-0.14f, -0.05f}, Vec{0.12f, -0.12f}, Vec{0.05f, 0.14f}})
            c.part(Shape::Circle, cx + d.x * side, cy + d.y * side, side * 0.09f, side * 0.09f, 0xFFFFFFFFu, 0);
        break;
    }
    case LookKind::Cup:
    case LookKind::CreamCup: {   // a cup with its handle on a saucer; with cream a white top
        const float bx = cx - side * 0.08f;
        c.part(Shape::Ellipse, cx, cy + side * 0.38f, side * 0.96f, side * 0.2f, 0xFFF0F0F0u);
        c.part(Shape::Ring, bx + side * 0.3f, cy + side * 0.02f, side * 0.34f, side * 0.34f, colour);
        c.part(Shape::RoundRect, bx, cy + side * 0.06f, side * 0.64f, side * 0.62f, colour);
        if (look.kind == LookKind::CreamCup)
            c.part(Shape::Ellipse, bx, cy - side * 0.25f, side * 0.7f, side * 0.3f, 0xFFFFFFFFu);
        else
            c.part(Shape::Ellipse, bx, cy - side * 0.2f, side * 0.52f, side * 0.12f, darker(colour), 0);
        break;
    }
    case LookKind::Floss: {   // candy floss on a stick; finer, in a gold cone with gold stars
        if (finish > 1)
            c.polygon({{cx - side * 0.22f, cy + side * 0.04f}, {cx + side * 0.22f, cy + side * 0.04f}, {cx, cy + side * 0.5f}},
                      kTierGold, std::max(1.0f, side / 24.0f));
        else
            c.part(Shape::Rect, cx, cy + side * 0.3f, side * 0.09f, side * 0.4f, 0xFFF5E6C8u);
        c.part(Shape::Circle, cx - side * 0.2f, cy - side * 0.06f, side * 0.46f, side * 0.46f, colour);
        c.part(Shape::Circle, cx + side * 0.2f, cy - side * 0.06f, side * 0.46f, side * 0.46f, colour);
        c.part(Shape::Circle, cx, cy - side * 0.2f, side * 0.56f, side * 0.56f, colour);
        // The stars beside the cone, under the floss, the right one first: clear of the corner
        // of the stand that its badge takes.
        const float star = side * 0.34f;
        for (uint32_t k = 0; k + 2 < std::min(finish, 4u); ++k) {
            const float sx = k == 0 ? cx + w / 2 - star / 2 - 0.5f : cx - w / 2 + star / 2 + 0.5f;
            c.part(Shape::Star, sx, cy + side * 0.3f, star, star, kTierGold, 1.0f);
        }
        break;
    }
    case LookKind::Baguette: {   // a long thin loaf with pointed ends and pale slashes
        const float lw = w * 0.98f, lh = std::min(h * 0.56f, w * 0.34f);
        c.part(Shape::Ellipse, cx, cy, lw, lh, colour);
        const uint32_t cut = lighter(colour, 0.55f);
        for (float k : {-0.26f, 0.0f, 0.26f})
            c.line({cx + lw * (k - 0.07f), cy + lh * 0.16f}, {cx + lw * (k + 0.07f), cy - lh * 0.2f}, std::max(1.2f, lh * 0.16f), cut);
        break;
    }
    case LookKind::Rye: {   // a dark boxy loaf with light seeds
        const float lw = w * 0.84f, lh = std::min(h * 0.8f, w * 0.52f);
        c.part(Shape::RoundRect, cx, cy, lw, lh, colour);
        const float seed = std::max(1.5f, lh * 0.12f);
        for (Vec d : {Vec{-0.3f, -0.18f}, Vec{-0.08f, 0.16f}, Vec{0.12f, -0.2f}, Vec{0.32f, 0.12f}, Vec{-0.32f, 0.2f}, Vec{0.08f, -0.02f}})
            c.part(Shape::Ellipse, cx + d.x * lw, cy + d.y * lh, seed * 1.6f, seed, 0xFFE8D4A8u, 0);
        break;
    }
    case LookKind::Roll: {   // a round pale bun: a dome on a flat foot in a brown crust
        const float lw = std::min(w * 0.7f, h * 1.5f), lh = lw * 0.64f;
        const float foot = lh / 2, rim = std::max(1.5f, lh / 9.0f);
        auto bun = [&](Vec p) {
            const float dome = length({p.x / (lw / 2), (p.y - foot) / lh}) - 1.0f;
            return std::max(dome * lh * 0.7f, p.y - foot);
        };
        c.field(cx, cy, lw, bun, 0xFFA8743Au, 0);
        c.field(cx, cy, lw, [&](Vec p) { return bun(p) + rim; }, colour, 0);
        c.arc({cx, cy + foot}, lh * 0.62f, kPi * 1.2f, kPi * 1.45f, std::max(1.0f, rim * 0.7f), 0xFFFFFFFFu);
        break;
    }
    case LookKind::Splat: {   // a round splash with drops around its rim
        const float r = side * 0.3f, lobe = side * 0.12f, ring = side * 0.3f;
        auto splat = [&](Vec p) {
            float d = length(p) - r;
            for (int k = 0; k < 6; ++k) {
                const float angle = float(k) * kPi / 3 + 0.3f;
                d = std::min(d, length({p.x - ring * std::cos(angle), p.y - ring * std::sin(angle)}) - lobe);
            }
            return d;
        };
        markHalo(c, cx, cy, side, splat);
        c.field(cx, cy, side * 0.5f, splat, colour, std::max(1.0f, side / 14.0f));
        c.part(Shape::Circle, cx - r * 0.35f, cy - r * 0.35f, r * 0.5f, r * 0.5f, 0xC0FFFFFFu, 0);
        break;
    }
    case LookKind::Squiggle: {   // a squirt drawn in waves over a darker rim and a white one
        const float thick = std::max(2.2f, side * 0.2f);
        const float widths[3] = {thick + 2.0f, thick + 1.0f, thick};
        // The white rim's round ends stay inside the frame.
        const float half = std::min(side * 0.38f, side * 0.5f - widths[0] / 2);
        std::vector<Vec> points;
        for (int k = 0; k <= 16; ++k)
            points.push_back({cx + half * (-1.0f + 2.0f * float(k) / 16), cy + side * 0.2f * std::sin(float(k) / 16 * 3 * kPi)});
        const uint32_t colours[3] = {0xFFFFFFFFu, darker(colour) | 0xFF000000u, colour};
        for (int pass = 0; pass < 3; ++pass)
            for (size_t k = 0; k + 1 < points.size(); ++k) c.line(points[k], points[k + 1], widths[pass], colours[pass]);
        break;
    }
    case LookKind::Leaf: {   // a leaf with a pale vein, leaning to the right
        const float half = side * 0.6f, r = side * 0.56f, off = r - side * 0.24f;
        const float cs = 0.7071f;
        auto leaf = [&](Vec p) {
            const Vec q{(p.x - p.y) * cs, (p.x + p.y) * cs};   // along the leaf, across it
            if (std::fabs(q.x) > half) return std::fabs(q.x) - half + std::fabs(q.y);
            return std::max(length({q.x, q.y - off}) - r, length({q.x, q.y + off}) - r);
        };
        markHalo(c, cx, cy, side, leaf);
        c.field(cx, cy, side * 0.5f, leaf, colour, std::max(1.0f, side / 14.0f));
        c.line({cx - half * cs * 0.7f, cy + half * cs * 0.7f}, {cx + half * cs * 0.7f, cy - half * cs * 0.7f}, std::max(1.0f, side * 0.07f),
               lighter(colour, 0.5f));
        break;
    }
    case LookKind::Flame: {   // three tongues of fire over a round base, a yellow heart inside
        auto tongue = [](Vec p, float baseY, float r, float tipY, float x) {
            const std::vector<Vec> cone = {{x, tipY}, {x + r * 0.95f, baseY - r * 0.3f}, {x - r * 0.95f, baseY - r * 0.3f}};
            return std::min(length({p.x - x, p.y - baseY}) - r, polygonDistance(p, cone));
        };
        const float baseY = side * 0.2f, r = side * 0.28f;
        auto outer = [&](Vec p) {
            return std::min({tongue(p, baseY, r, -side * 0.48f, 0.0f), tongue(p, baseY + side * 0.04f, r * 0.75f, -side * 0.22f, -side * 0.2f),
                             tongue(p, baseY + side * 0.04f, r * 0.75f, -side * 0.18f, side * 0.21f)});
        };
        markHalo(c, cx, cy, side, outer);
        c.field(cx, cy, side * 0.5f, outer, colour, std::max(1.0f, side / 16.0f));
        c.field(cx, cy, side * 0.5f, [&](Vec p) { return tongue(p, baseY + side * 0.06f, r * 0.6f, -side * 0.12f, 0.0f); }, 0xFFFFC21Fu, 0);
        break;
    }
    }
}

// Eyes and mouth on a head centred at (hx, hy) with radius r.
void paintFace(cCanvas& c, Face face, float hx, float hy, float r) {
    const uint32_t ink = 0xFF2A1A12u;
    const float eye = std::max(1.5f, r * 0.2f), thick = std::max(1.2f, r * 0.12f);
    float look = 0;   // how far the eyes turn sideways
    if (face == Face::L || face == Face::DL) look = face == Face::L ? -0.35f : -0.2f;
    if (face == Face::R || face == Face::DR) look = face == Face::R ? 0.35f : 0.2f;
    const float ex = r * 0.36f, ey = hy - r * 0.08f, mx = hx + look * r;
    if (face == Face::Exit) {   // eyes shut with joy
        for (float s : {-1.0f, 1.0f}) c.arc({hx + s * ex, ey + eye * 0.3f}, eye * 0.9f, kPi * 1.1f, kPi * 1.9f, thick, ink);
    } else {
        for (float s : {-1.0f, 1.0f})
            if (!(look < -0.3f && s > 0) && !(look > 0.3f && s < 0))
                c.part(Shape::Circle, mx + s * ex, ey, eye * 2, eye * 2, ink, 0);
    }
    switch (face) {
    case Face::Happy: case Face::S: case Face::D: case Face::DL: case Face::DR:
        c.arc({mx, hy + r * 0.12f}, r * 0.42f, kPi * 0.2f, kPi * 0.8f, thick, ink);
        break;
    case Face::Exit:
        c.part(Shape::Ellipse, hx, hy + r * 0.45f, r * 0.8f, r * 0.45f, 0xFFB03030u, 0, hy + r * 0.45f);
        break;
    case Face::Angry:
        c.arc({hx, hy + r * 0.78f}, r * 0.42f, kPi * 1.25f, kPi * 1.75f, thick, ink);
        c.line({hx - ex - eye * 1.4f, ey - eye * 2.6f}, {hx - ex + eye * 1.4f, ey - eye * 1.4f}, thick, ink);
        c.line({hx + ex + eye * 1.4f, ey - eye * 2.6f}, {hx + ex - eye * 1.4f, ey - eye * 1.4f}, thick, ink);
        break;
    case Face::Order:
        c.part(Shape::Ellipse, hx, hy + r * 0.45f, r * 0.36f, r * 0.42f, 0xFF802020u, 0);
        break;
    case Face::L: case Face::R:
        c.line({mx - r * 0.2f, hy + r * 0.45f}, {mx + r * 0.2f, hy + r * 0.45f}, thick, ink);
        break;
    default: break;
    }
}

// A guest: a head with hair in a darker shade of the kind's colour, shoulders in its colour.
void paintGuest(cCanvas& c, uint32_t colour, Face face, float bob) {
    const float w = float(c.width), h = float(c.height);
    const float r = std::min(w * 0.3f, h * 0.2f), hx = w / 2, hy = r + 3 + bob;
    c.part(Shape::RoundRect, hx, (hy + r * 0.9f + h) / 2, w * 0.92f, h - hy - r * 0.9f, colour);   // body
    c.part(Shape::RoundRect, hx, hy + r * 1.2f, r * 0.9f, r * 0.5f, 0xFFFFFFFFu, 0);             // collar
    c.part(Shape::Circle, hx, hy, r * 2, r * 2, 0xFFF2C9A0u);                                      // head
    c.part(Shape::Ellipse, hx, hy - r * 0.55f, r * 2.1f, r * 1.1f, darker(colour) | 0xFF000000u, -1, -1e9f);
    c.part(Shape::Circle, hx, hy + r * 0.12f, r * 1.7f, r * 1.6f, 0xFFF2C9A0u, 0);                // the face in front of the hair
    paintFace(c, face, hx, hy + r * 0.1f, r);
}

// The waitress: a dark bun and a white cap, a dress in her colour with a white apron, legs.
void paintWaitress(cCanvas& c, uint32_t colour, Face face, float bob) {
    const float w = float(c.width), h = float(c.height);
    const float r = std::min(w * 0.26f, h * 0.13f), hx = w / 2, hy = r * 1.5f + 2 + bob;
    const uint32_t hair = 0xFF3B2314u, skin = 0xFFF2C9A0u;
    const float hem = h * 0.84f + bob;
    for (float s : {-1.0f, 1.0f}) c.line({hx + s * w * 0.12f, hem - 2}, {hx + s * w * 0.12f, h - 3}, std::max(2.0f, w * 0.08f), 0xFF303030u);
    c.part(Shape::Glass, hx, (hy + r + hem) / 2, w * 0.8f, hem - hy - r, colour);   // the dress, wider at the hem
    c.part(Shape::Glass, hx, (hy + r + hem) / 2, w * 0.56f, hem - hy - r, colour);   // its shoulders
    if (face != Face::U && face != Face::UL && face != Face::UR)
        c.part(Shape::RoundRect, hx, hy + r + (hem - hy - r) * 0.58f, w * 0.42f, (hem - hy - r) * 0.62f, 0xFFFFFFFFu);   // apron
    c.part(Shape::Circle, hx, hy - r * 0.95f, r * 1.1f, r * 1.1f, hair);   // the bun
    c.part(Shape::Circle, hx, hy, r * 2, r * 2, skin);
    const bool back = face == Face::U || face == Face::UL || face == Face::UR;
    if (back) {
        c.part(Shape::Circle, hx, hy, r * 2, r * 2, hair);
    } else {
        c.part(Shape::Ellipse, hx, hy - r * 0.5f, r * 2.1f, r * 1.2f, hair, -1);
        c.part(Shape::Circle, hx, hy + r * 0.15f, r * 1.7f, r * 1.6f, skin, 0);
        paintFace(c, face, hx, hy + r * 0.12f, r);
    }
    c.part(Shape::RoundRect, hx, hy - r * 0.95f, r * 1.5f, r * 0.5f, 0xFFFFFFFFu);   // the cap
}

// A guest's table: a low stool at the left where the guest sits (drawn over or under the
// guest by the table's depth, it reads as a seat either way), the round table at the right.
void paintTable(cCanvas& c, uint32_t colour) {
    const float w = float(c.width), h = float(c.height);
    const uint32_t wood = darker(colour) | 0xFF000000u;
    for (float s : {-1.0f, 1.0f}) c.line({w * (0.16f + s * 0.09f), h * 0.74f}, {w * (0.16f + s * 0.11f), h - 2}, std::max(2.0f, w * 0.03f), wood);
    c.part(Shape::RoundRect, w * 0.16f, h * 0.74f, w * 0.3f, h * 0.12f, wood);            // the stool's seat
    c.part(Shape::Rect, w * 0.64f, h * 0.7f, w * 0.08f, h * 0.5f, wood);                   // the leg
    c.part(Shape::Ellipse, w * 0.64f, h * 0.94f, w * 0.36f, h * 0.1f, wood);               // the foot
    c.part(Shape::Ellipse, w * 0.64f, h * 0.4f, w * 0.66f, h * 0.5f, colour);             // the top
    c.part(Shape::Ellipse, w * 0.64f, h * 0.36f, w * 0.5f, h * 0.3f, lighter(colour, 0.15f), 0);
}

// A light pattern over the fill of a surface: lines and patches in a shade a little darker.
float patternShade(Pattern pattern, uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
    switch (pattern) {
    case Pattern::Planks: {
        const uint32_t row = y / 24;
        if (y % 24 < 2) return 0.35f;
        if ((x + row * 53) % 120 < 2) return 0.3f;
        return row % 2 ? 0.06f : 0.0f;
    }
    case Pattern::Tiles: return ((x / 40) + (y / 40)) % 2 ? 0.12f : (x % 40 < 1 || y % 40 < 1 ? 0.2f : 0.0f);
    case Pattern::Stripes: return (x / 16) % 2 ? 0.1f : 0.0f;
    case Pattern::Bricks: {
        const uint32_t row = y / 20;
        if (y % 20 < 2) return 0.3f;
        if ((x + (row % 2) * 24) % 48 < 2) return 0.3f;
        return 0.0f;
    }
    case Pattern::Dots: return ((x % 24) - 12) * ((x % 24) - 12) + ((y % 24) - 12) * ((y % 24) - 12) < 6 ? 0.25f : 0.0f;
    case Pattern::Panes: {
        const uint32_t bar = std::max(2u, std::min(w, h) / 24);
        const bool cross = (x + bar / 2 >= w / 2 && x < w / 2 + bar / 2 + bar % 2) || (y + bar / 2 >= h / 2 && y < h / 2 + bar / 2 + bar % 2);
        return cross ? 0.6f : 0.0f;
    }
    default: return 0.0f;
    }
}

// The average of the pixels of `src` (sw x sh) over the source rectangle from (x0, y0) to
// (x1, y1), sampled on a grid and weighted by alpha; clear outside the source.
uint32_t sampleArea(const std::vector<uint32_t>& src, uint32_t sw, uint32_t sh, float x0, float y0, float x1, float y1) {
    const int nx = std::clamp(int(std::ceil((x1 - x0) * 2)), 2, 8), ny = std::clamp(int(std::ceil((y1 - y0) * 2)), 2, 8);
    float a = 0, r = 0, g = 0, b = 0;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const float x = x0 + (float(i) + 0.5f) / float(nx) * (x1 - x0), y = y0 + (float(j) + 0.5f) / float(ny) * (y1 - y0);
            if (x < 0 || y < 0 || x >= float(sw) || y >= float(sh)) continue;
            const uint32_t p = src[size_t(y) * sw + size_t(x)];
            const float pa = float(channel(p, 24)) / 255.0f;
            a += pa;
            r += pa * float(channel(p, 16));
            g += pa * float(channel(p, 8));
            b += pa * float(channel(p, 0));
        }
    if (a <= 0.0f) return 0;
    const float n = float(nx * ny);
    return uint32_t(std::lround(a / n * 255.0f)) << 24 | uint32_t(std::lround(r / a)) << 16 | uint32_t(std::lround(g / a)) << 8 |
           uint32_t(std::lround(b / a));
}

// Frame k of n of a plain shape's run: the still picture `cell` moved by the motion.
std::vector<uint32_t> moved(const std::vector<uint32_t>& cell, uint32_t fw, uint32_t fh, Motion motion, uint32_t k, uint32_t n) {
    const float t = float(k) / float(n - 1);
    std::vector<uint32_t> out(cell.size(), 0);
    if (motion == Motion::Fill) {
        // Drawn from the left up to (k + 1) / n of the width.
        const uint32_t shown = fw * (k + 1) / n;
        for (uint32_t y = 0; y < fh; ++y) std::copy_n(&cell[size_t(y) * fw], shown, &out[size_t(y) * fw]);
        return out;
    }
    if (motion == Motion::Sweep) {
        // A shaded wedge from the top, clockwise over t of the face, and a hand at its edge.
        const float cx = float(fw) / 2, cy = float(fh) / 2, turn = t * 2 * kPi;
        out = cell;
        for (uint32_t y = 0; y < fh; ++y)
            for (uint32_t x = 0; x < fw; ++x) {
                uint32_t& p = out[size_t(y) * fw + x];
                float angle = std::atan2(float(x) + 0.5f - cx, cy - float(y) - 0.5f);
                if (angle < 0) angle += 2 * kPi;
                if (p >> 24 && angle < turn) p = (p & 0xFF000000u) | mix(p, 0x3D5A80u, 0.55f);
            }
        cCanvas canvas(fw, fh);
        canvas.pixels = std::move(out);
        const float r = std::min(cx, cy) * 0.8f;
        canvas.line({cx, cy}, {cx + r * std::sin(turn), cy - r * std::cos(turn)}, std::max(2.0f, r * 0.12f), 0xFF202020u);
        return canvas.pixels;
    }
    // Scaled about the centre and shifted up; a rising puff fades as it goes.
    float scale = 1.0f, up = 0.0f, fade = 1.0f;
    if (motion == Motion::Pulse) scale = 1.0f - 0.09f * (1.0f - std::cos(2 * kPi * float(k) / float(n)));
    if (motion == Motion::Grow) scale = 0.45f + 0.55f * float(k + 1) / float(n);
    if (motion == Motion::Rise) scale = 0.7f, up = float(fh) * 0.15f * t, fade = 1.0f - 0.5f * t;
    const float cx = float(fw) / 2, cy = float(fh) / 2;
    for (uint32_t y = 0; y < fh; ++y)
        for (uint32_t x = 0; x < fw; ++x) {
            const float sx = cx + (float(x) - cx) / scale, sy = cy + (float(y) + up - cy) / scale;
            uint32_t p = sampleArea(cell, fw, fh, sx, sy, sx + 1 / scale, sy + 1 / scale);
            if (fade < 1.0f) p = (p & 0x00FFFFFFu) | uint32_t(std::lround(float(channel(p, 24)) * fade)) << 24;
            out[size_t(y) * fw + x] = p;
        }
    return out;
}

// A band of the colour around the picture's edge: a window's frame, the shop's mark of a
// selected piece.
void paintRim(cImage& image, uint32_t colour) {
    const uint32_t band = std::max(3u, std::min(image.width, image.height) / 14);
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x)
            if (x < band || y < band || x + band >= image.width || y + band >= image.height)
                image.pixels[size_t(y) * image.width + x] = colour;
}

std::string roman(uint32_t n) {
    static const char* const kNumerals[] = {"", "I", "II", "III", "IV", "V"};
    return kNumerals[std::min(n, 5u)];
}

// The box of a tier's badge in a picture w x h: its height, at most `tallest`, and its width.
struct BadgeSize {
    float width, height;
};
BadgeSize badgeSize(uint32_t tier, uint32_t w, uint32_t h, float tallest) {
    const float height = std::min(tallest, std::clamp(float(std::min(w, h)) * 0.36f, 14.0f, 26.0f));
    return {std::min(float(w), height * (0.55f + 0.4f * float(roman(tier).size()))), height};
}

// An upgrade's tier as a Roman numeral on a gold badge in the top right corner, its top at `top`.
void paintTier(cImage& image, uint32_t tier, cLabelPainter& painter, float tallest = 26.0f, float top = 0.0f) {
    const std::string numeral = roman(tier);
    const BadgeSize badge = badgeSize(tier, image.width, image.height, tallest);
    const float w = badge.width, h = badge.height, cx = float(image.width) - w / 2 - 1, cy = top + h / 2 + 1;
    cCanvas canvas(image.width, image.height);
    canvas.pixels = std::move(image.pixels);
    canvas.part(Shape::RoundRect, cx, cy, w, h, kTierGold);
    image.pixels = std::move(canvas.pixels);
    const std::vector<float> everywhere(image.pixels.size(), 1.0f);
    painter.draw(image, 0, 0, image.width, everywhere, {cx, cy, w * 0.8f, h * 0.8f}, widen(numeral), 0x3A2A00u);
}

// An upgraded station's badge: no taller than this, so it stays clear of the icon's plate.
constexpr float kStationBadge = 16.0f;
// A frame this tall or less (a lid, a base, a progress bar) shows the trim alone.
constexpr uint32_t kBadgeFrameHeight = 40;

// An upgraded tier's gold trim in a still frame of the shape: a gold band along its outer edge
// between two dark lines, so that it reads on a light station and on a dark or golden one alike,
// and from tier 3 a second gold line inside it, which sets the third tier apart from the second
// at a glance.
struct Trim {
    std::vector<float> cover;   // how much of each pixel the trim covers
    std::vector<float> dark;    // how far its colour is the dark line's
};
Trim trimOf(const ShapeField& field, uint32_t fw, uint32_t fh, uint32_t tier) {
    const float band = std::max(2.0f, std::round(float(std::min(fw, fh)) / 24.0f));
    Trim trim{std::vector<float>(size_t(fw) * fh, 0.0f), std::vector<float>(size_t(fw) * fh, 0.0f)};
    for (uint32_t y = 0; y < fh; ++y)
        for (uint32_t x = 0; x < fw; ++x) {
            const float d = field.hullDistance({float(x) + 0.5f - float(fw) / 2, float(y) + 0.5f - float(fh) / 2});
            const size_t i = size_t(y) * fw + x;
            trim.cover[i] = coverage(d) * std::clamp(d + band + 1.5f, 0.0f, 1.0f);
            trim.dark[i] = std::max(std::clamp(d + 1.5f, 0.0f, 1.0f), std::clamp(-(d + band + 0.5f), 0.0f, 1.0f));
            if (tier >= 3) {
                const float line = std::clamp(1.5f - std::fabs(d + band + 3.5f), 0.0f, 1.0f);
                if (line > trim.cover[i]) trim.cover[i] = line, trim.dark[i] = 0.0f;
            }
        }
    return trim;
}

void paintTrim(std::vector<uint32_t>& frame, const Trim& trim) {
    const uint32_t edge = darker(darker(kTierGold)) & 0xFFFFFFu;
    for (size_t i = 0; i < frame.size(); ++i)
        if (trim.cover[i] > 0.0f) frame[i] = blendOver(mix(kTierGold & 0xFFFFFFu, edge, trim.dark[i]), trim.cover[i], frame[i]);
}

// Frame k of n's progress bar in the box (x, y, width, height) of a frame fw x fh: a dark track
// filled from the left to k / (n - 1) of its width in the teal of the ovens' progress.
void paintBar(std::vector<uint32_t>& frame, uint32_t fw, uint32_t fh, const uint32_t box[4], uint32_t k, uint32_t n) {
    constexpr uint32_t kTrack = 0xFF303030u, kFill = 0xFF2A9D8Fu;
    cCanvas canvas(fw, fh);
    canvas.pixels = std::move(frame);
    const float x = float(box[0]), y = float(box[1]), w = float(box[2]), h = float(box[3]);
    canvas.part(Shape::RoundRect, x + w / 2, y + h / 2, w, h, kTrack, std::max(1.0f, h / 8));
    const float filled = (w - 2) * float(k) / float(n - 1);
    if (filled >= 1.0f) canvas.part(Shape::Rect, x + 1 + filled / 2, y + h / 2, filled, h - 2, kFill, 0);
    frame = std::move(canvas.pixels);
}

// The texture of a line; `labelBoxOut`, when given, gets the box its first frame's label was
// drawn in.
cImage render(const ArtLine& art, cLabelPainter& painter, InkBox* labelBoxOut = nullptr) {
    cImage image;
    image.width = art.width;
    image.height = art.height;
    image.pixels.assign(size_t(art.width) * art.height, 0);
    const uint32_t rows = (art.frames + art.cols - 1) / art.cols;
    const uint32_t fw = art.width / art.cols, fh = art.height / rows;
    const ShapeField field(art.shape, float(fw), float(fh));
    const float side = float(std::min(fw, fh));
    const float outline = side < 8 ? 0.0f : std::clamp(std::round(side / 32.0f), 1.0f, 6.0f);
    const uint32_t fill = art.colour & 0x00FFFFFFu, edge = darker(art.colour) & 0x00FFFFFFu;
    const float alpha = float(channel(art.colour, 24));
    const float luminance = 0.299f * float(channel(fill, 16)) + 0.587f * float(channel(fill, 8)) + 0.114f * float(channel(fill, 0));
    // A panel's label lies in its opening, over whatever is behind: it takes the border's shade.
    const uint32_t ink = art.shape == Shape::Frame ? edge : luminance > 140.0f ? 0x202020u : 0xFFFFFFu;
    const bool figure = art.shape == Shape::Guest || art.shape == Shape::Waitress;
    const bool table = art.shape == Shape::Table;
    const bool progress = art.shape == Shape::Bar;

    // The still shape of one frame, which each frame moves (a figure bobs, a progress bar
    // fills, a plain shape by its motion).
    std::vector<uint32_t> cell(size_t(fw) * fh, 0);
    std::vector<float> hull(cell.size(), 0.0f);
    if (!figure && !table && !art.look) {
        for (uint32_t y = 0; y < fh; ++y)
            for (uint32_t x = 0; x < fw; ++x) {
                const Vec p{float(x) + 0.5f - float(fw) / 2, float(y) + 0.5f - float(fh) / 2};
                const float d = field.distance(p);
                const float a = coverage(d) * alpha;
                hull[size_t(y) * fw + x] = coverage(field.hullDistance(p));
                if (a <= 0.0f) continue;
                const float toEdge = outline > 0 ? std::clamp(d + outline + 0.5f, 0.0f, 1.0f) : 0.0f;
                const float shade = patternShade(art.pattern, x, y, fw, fh);
                cell[size_t(y) * fw + x] = (uint32_t(std::lround(a)) << 24) | mix(mix(fill, edge, shade), edge, toEdge);
            }
    }
    if (art.shape == Shape::Frame && art.pattern == Pattern::Panes) {
        // Window bars across the opening: one upright every ~120 pixels, and a transom.
        const uint32_t border = uint32_t(frameBorder(float(fw), float(fh)));
        const uint32_t inner = fw > 2 * border ? fw - 2 * border : 0, bar = std::max(2u, border / 2);
        const uint32_t panes = std::max(1u, (inner + 60) / 120);
        for (uint32_t y = border; y + border < fh; ++y)
            for (uint32_t x = border; x + border < fw; ++x) {
                const uint32_t ix = x - border, iy = y - border;
                bool onBar = iy + bar / 2 >= (fh - 2 * border) / 3 && iy < (fh - 2 * border) / 3 + bar - bar / 2;
                for (uint32_t k = 1; k < panes; ++k) {
                    const uint32_t at = inner * k / panes;
                    onBar = onBar || (ix + bar / 2 >= at && ix < at + bar - bar / 2);
                }
                if (onBar) cell[size_t(y) * fw + x] = (uint32_t(std::lround(alpha)) << 24) | fill;
            }
    }
    if (table) {
        cCanvas canvas(fw, fh);
        paintTable(canvas, art.colour);
        cell = canvas.pixels;
        for (size_t i = 0; i < cell.size(); ++i) hull[i] = float(channel(cell[i], 24)) / 255.0f;
    }
    if (art.icon || art.look) {
        cCanvas canvas(fw, fh);
        canvas.pixels = cell;
        if (art.look) {
            Look look = *art.look;
            look.colour = art.colour;
            paintLook(canvas, look, float(fw) / 2, float(fh) / 2, float(fw), float(fh), art.upgrade ? art.upgrade : 1);
        } else {
            paintIcon(canvas, *art.icon, 0, art.bar[2] ? float(art.bar[1] + art.bar[3]) : 0.0f, art.many);
        }
        cell = canvas.pixels;
        if (art.look)
            for (size_t i = 0; i < cell.size(); ++i) hull[i] = float(channel(cell[i], 24)) / 255.0f;
    }

    // The label, the tier's badge and the rim belong to the shape: drawn once, they move with it
    // (a figure's with each step of its own; a mood mark draws none).
    const std::u32string label = widen(art.label);
    TextBox box = labelBox(art.shape, float(fw), float(fh));
    if (art.icon || art.labelBottom) box = bottomLabelBox(float(fw), float(fh));
    // A bar along the top leaves the label the rest of the frame below it.
    if (art.bar[2] && !art.icon && !art.labelBottom && art.bar[1] + art.bar[3] < fh / 2) {
        const float top = float(art.bar[1] + art.bar[3]);
        box = {float(fw) / 2, (top + float(fh)) / 2, float(fw) * 0.85f, (float(fh) - top) * 0.8f};
    }
    if (table) box = {float(fw) * 0.64f, float(fh) * 0.38f, float(fw) * 0.4f, float(fh) * 0.34f};
    if (figure) box = {float(fw) / 2, float(fh) * 0.72f, float(fw) * 0.9f, float(fh) * 0.2f};
    // An upgraded tier's trim lies under the label and the rim; its badge is drawn last in each
    // frame, over what the frame adds (the ready cups' plate, a bar).
    const bool trimmed = art.upgrade && !art.look;
    const Trim trim = trimmed ? trimOf(field, fw, fh, art.upgrade) : Trim{};
    auto dress = [&](std::vector<uint32_t> pixels, InkBox* drawnBox) {
        cImage still;
        still.width = fw;
        still.height = fh;
        still.pixels = std::move(pixels);
        if (trimmed) paintTrim(still.pixels, trim);
        painter.draw(still, 0, 0, fw, hull, box, label, ink, drawnBox);
        if (art.rim) paintRim(still, art.rim);
        if (art.tier) paintTier(still, art.tier, painter);
        return std::move(still.pixels);
    };
    if (!figure) cell = dress(std::move(cell), labelBoxOut);

    for (uint32_t k = 0; k < art.frames; ++k) {
        const uint32_t x0 = (k % art.cols) * fw, y0 = (k / art.cols) * fh;
        std::vector<uint32_t> frame = cell;
        const float t = art.frames > 1 ? float(k) / float(art.frames - 1) : 0.0f;   // 0 to 1 over the run
        if (art.shape == Shape::Arrow && art.frames > 1) {
            // Down by up to 15 % of the frame, and back in the looped run.
            const uint32_t steps = art.frames / 2 + 1, step = k < steps ? k : art.frames - k;
            const uint32_t shift = uint32_t(std::lround(float(fh) * 0.15f * float(step) / float(steps - 1 ? steps - 1 : 1)));
            std::fill(frame.begin(), frame.end(), 0u);
            for (uint32_t y = shift; y < fh; ++y) std::copy_n(&cell[size_t(y - shift) * fw], fw, &frame[size_t(y) * fw]);
        } else if (figure) {
            cCanvas canvas(fw, fh);
            const float bob = k % 2 ? -std::max(1.0f, float(fh) / 40.0f) : 0.0f;
            if (art.shape == Shape::Guest) paintGuest(canvas, art.colour, art.face, bob);
            else paintWaitress(canvas, art.colour, art.face, bob);
            for (size_t i = 0; i < hull.size(); ++i) hull[i] = float(channel(canvas.pixels[i], 24)) / 255.0f;
            frame = dress(std::move(canvas.pixels), k == 0 ? labelBoxOut : nullptr);
        } else if (art.face == Face::Mood) {
            // A mood mark: green and smiling in the first frame, red and frowning in the last.
            cCanvas canvas(fw, fh);
            const float r = side / 2 - 1, cx = float(fw) / 2, cy = float(fh) / 2;
            canvas.part(Shape::Circle, cx, cy, 2 * r, 2 * r, 0xFF000000u | mix(0x40C040u, 0xE03020u, t));
            const uint32_t ink = 0xFF202020u;
            const float eye = std::max(1.5f, r * 0.14f), thick = std::max(1.5f, r * 0.12f);
            for (float s : {-1.0f, 1.0f}) canvas.part(Shape::Circle, cx + s * r * 0.35f, cy - r * 0.25f, eye * 2, eye * 2, ink, 0);
            const float bend = 1.0f - 2.0f * t;   // +1 a smile, -1 a frown
            const float my = cy + r * 0.35f;
            for (int i = 0; i < 8; ++i) {
                const float u = -0.5f + float(i) / 8, v = -0.5f + float(i + 1) / 8;
                canvas.line({cx + u * r * 1.1f, my + bend * r * 0.3f * (0.25f - u * u) * 4 - bend * r * 0.15f},
                            {cx + v * r * 1.1f, my + bend * r * 0.3f * (0.25f - v * v) * 4 - bend * r * 0.15f}, thick, ink);
            }
            frame = canvas.pixels;
        } else if (art.icon && art.motion == Motion::Count && k > 0) {
            cCanvas canvas(fw, fh);
            canvas.pixels = std::move(frame);
            paintIcon(canvas, *art.icon, k);
            frame = std::move(canvas.pixels);
        } else if (progress) {
            // Frame k of n filled to k / (n - 1) of its width, from an empty track in the first
            // frame (the idle one) to a full bar in the last; the rest a dark track.
            const uint32_t filled = art.frames > 1 ? fw * k / (art.frames - 1) : fw;
            for (uint32_t y = 0; y < fh; ++y)
                for (uint32_t x = filled; x < fw; ++x) {
                    uint32_t& pixel = frame[size_t(y) * fw + x];
                    if (pixel >> 24 && !(trimmed && trim.cover[size_t(y) * fw + x] >= 0.5f))
                        pixel = (pixel & 0xFF000000u) | mix(pixel, 0x303030u, 0.75f);
                }
        } else if (art.frames > 1 && !art.bar[2]) {
            frame = moved(cell, fw, fh, art.motion, k, art.frames);
        }
        // Only the bar changes from frame to frame.
        if (art.bar[2]) paintBar(frame, fw, fh, art.bar, k, art.frames);
        if (trimmed && fh > kBadgeFrameHeight) {
            // Top right, or under a bar that runs into that corner.
            const BadgeSize badge = badgeSize(art.upgrade, fw, fh, kStationBadge);
            const bool underBar = art.bar[2] && float(art.bar[0] + art.bar[2]) > float(fw) - badge.width - 1 &&
                                  float(art.bar[1]) < badge.height + 2;
            cImage still;
            still.width = fw;
            still.height = fh;
            still.pixels = std::move(frame);
            paintTier(still, art.upgrade, painter, kStationBadge, underBar ? float(art.bar[1] + art.bar[3]) : 0.0f);
            frame = std::move(still.pixels);
        }
        for (uint32_t y = 0; y < fh; ++y)
            std::copy_n(&frame[size_t(y) * fw], fw, &image.pixels[size_t(y0 + y) * image.width + x0]);
    }
    for (uint32_t y = art.hole[1]; y < art.hole[1] + art.hole[3]; ++y)
        std::fill_n(&image.pixels[size_t(y) * image.width + art.hole[0]], art.hole[2], 0u);
    return image;
}

using ArtIndex = std::map<std::string, const ArtLine*>;

// A pixel of a part (with its alpha) over the picture's.
void overlay(uint32_t& pixel, uint32_t over) { pixel = blendOver(over & 0xFFFFFFu, float(channel(over, 24)) / 255.0f, pixel); }

// Sentences in the part's box: words wrapped to its width ("/n" breaks a line), left aligned or
// centred; an error when they do not fit.
void paintText(cImage& image, const ArtPart& part, cLabelPainter& painter) {
    std::vector<std::string> words;
    std::istringstream in(part.words);
    for (std::string word; in >> word;) {
        for (size_t at; (at = word.find("/n")) != std::string::npos; word.erase(0, at + 2)) {
            if (at) words.push_back(word.substr(0, at));
            words.push_back("\n");
        }
        if (!word.empty()) words.push_back(word);
    }
    const int pixels = int(part.size);
    int width = 0, lineHeight = 0;
    std::vector<std::string> lines(1);
    for (const std::string& word : words) {
        if (word == "\n") {
            lines.emplace_back();
            continue;
        }
        const std::string longer = lines.back().empty() ? word : lines.back() + " " + word;
        painter.measure(widen(longer), pixels, &width, &lineHeight);
        if (uint32_t(width) <= part.width || lines.back().empty()) {
            lines.back() = longer;
            if (uint32_t(width) > part.width) fail(part.where, "'" + word + "' is wider than the box at " + std::to_string(pixels) + " pixels");
        } else {
            lines.push_back(word);
        }
    }
    painter.measure(U"Ag", pixels, &width, &lineHeight);
    if (uint32_t(lineHeight) * lines.size() > part.height)
        fail(part.where, std::to_string(lines.size()) + " lines of " + std::to_string(pixels) + " pixels do not fit the box " +
                             std::to_string(part.width) + "x" + std::to_string(part.height));
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::u32string line = widen(lines[i]);
        painter.measure(line, pixels, &width, &lineHeight);
        const int x = int(part.x) + (part.kind == PartKind::Centre ? (int(part.width) - width) / 2 : 0);
        painter.write(image, x, int(part.y) + int(i) * lineHeight, line, pixels, part.colour & 0xFFFFFFu);
    }
}

cImage renderWithParts(const ArtLine& art, cLabelPainter& painter, const ArtIndex& index, InkBox* labelBoxOut);

// Another listed texture's frame (its first unless the part names one; with its shapes and
// sentences), as large as fits the part's box (at most three times its size), centred in it.
void paintPicture(cImage& image, const ArtPart& part, cLabelPainter& painter, const ArtIndex& index) {
    // Listed, with that frame, and shows no picture itself: checked before any is drawn.
    const ArtLine& shown = *index.at(part.path);
    const cImage source = renderWithParts(shown, painter, index, nullptr);
    const uint32_t rows = (shown.frames + shown.cols - 1) / shown.cols;
    const uint32_t fw = shown.width / shown.cols, fh = shown.height / rows;
    const uint32_t fx = (part.frame - 1) % shown.cols * fw, fy = (part.frame - 1) / shown.cols * fh;
    std::vector<uint32_t> frameShown(size_t(fw) * fh);
    for (uint32_t y = 0; y < fh; ++y) std::copy_n(&source.pixels[size_t(fy + y) * source.width + fx], fw, &frameShown[size_t(y) * fw]);
    const float scale = std::min({float(part.width) / float(fw), float(part.height) / float(fh), 3.0f});
    const uint32_t w = std::max(1u, uint32_t(float(fw) * scale)), h = std::max(1u, uint32_t(float(fh) * scale));
    const uint32_t x0 = part.x + (part.width - w) / 2, y0 = part.y + (part.height - h) / 2;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const float sx = float(x) / scale, sy = float(y) / scale;
            overlay(image.pixels[size_t(y0 + y) * image.width + x0 + x], sampleArea(frameShown, fw, fh, sx, sy, sx + 1 / scale, sy + 1 / scale));
        }
}

// A texture with its parts drawn over it, in order.
cImage renderWithParts(const ArtLine& art, cLabelPainter& painter, const ArtIndex& index, InkBox* labelBoxOut) {
    cImage image = render(art, painter, labelBoxOut);
    for (const ArtPart& part : art.parts) {
        if (part.kind == PartKind::Picture) {
            paintPicture(image, part, painter, index);
        } else if (part.kind == PartKind::Shape) {
            const cImage shape = render(*part.shape, painter);
            for (uint32_t y = 0; y < shape.height; ++y)
                for (uint32_t x = 0; x < shape.width; ++x)
                    overlay(image.pixels[size_t(part.y + y) * image.width + part.x + x], shape.at(x, y));
        } else {
            paintText(image, part, painter);
        }
    }
    return image;
}

std::map<std::string, std::string> readStamps(const fs::path& file) {
    std::map<std::string, std::string> stamps;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        try {
            checkPath(line.substr(0, tab), file.string());   // a damaged file never names a path outside Data
            stamps[line.substr(0, tab)] = line.substr(tab + 1);
        } catch (const std::exception&) {
        }
    }
    return stamps;
}

void writeStamps(const fs::path& file, const std::map<std::string, std::string>& stamps) {
    std::string text;
    for (const auto& [path, stamp] : stamps) text += path + "\t" + stamp + "\n";
    writeFileAtomically(file, text.data(), text.size());
}

void makeArt(const DataGenContext& context) {
    const fs::path folder = context.source / "art";
    std::vector<fs::path> lists;
    if (fs::is_directory(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().extension() == ".txt") lists.push_back(entry.path());
    std::sort(lists.begin(), lists.end());

    // Every list is read and checked before anything is written.
    std::vector<ArtLine> arts;
    std::map<std::string, std::string> listedAt;
    for (const fs::path& list : lists)
        for (ArtLine& art : readList(list)) {
            auto [it, added] = listedAt.emplace(art.path, art.where);
            if (!added) fail(art.where, art.path + " is listed twice (first at " + it->second + ")");
            if (!art.parts.empty() && art.frames > 1) fail(art.where, "a picture made of parts has one frame");
            arts.push_back(std::move(art));
        }
    ArtIndex index;
    for (const ArtLine& art : arts) index[art.path] = &art;
    // A picture that shows another changes with it.
    std::vector<std::string> shownStamps(arts.size());
    for (size_t i = 0; i < arts.size(); ++i)
        for (const ArtPart& part : arts[i].parts)
            if (part.kind == PartKind::Picture) {
                const auto it = index.find(part.path);
                if (it == index.end()) fail(part.where, part.path + " is not a listed texture");
                if (part.frame > it->second->frames)
                    fail(part.where, part.path + " has " + std::to_string(it->second->frames) + " frames, not " + std::to_string(part.frame));
                for (const ArtPart& inner : it->second->parts)
                    if (inner.kind == PartKind::Picture) fail(part.where, part.path + " shows another picture itself");
                shownStamps[i] += " [" + it->second->stamp + "]";
            }
    for (size_t i = 0; i < arts.size(); ++i) arts[i].stamp += shownStamps[i];

    const fs::path stampFile = context.out / kStampFile, labelFile = context.out / kLabelFile;
    const std::map<std::string, std::string> before = readStamps(stampFile);
    const std::map<std::string, std::string> labelsBefore = readStamps(labelFile);
    std::map<std::string, std::string> after, labels;
    const fs::path facePath = dejaVuFacePath(kLabelFace);
    std::unique_ptr<cFreeTypeLibrary> library;   // started only when a texture is out of date
    std::unique_ptr<cFontFace> face;
    std::unique_ptr<cLabelPainter> painter;
    bool changed = false;
    for (const ArtLine& art : arts) {
        const fs::path target = context.out / art.path;
        auto old = before.find(art.path);
        const auto oldLabel = labelsBefore.find(art.path);
        const bool current = old != before.end() && old->second == art.stamp && oldLabel != labelsBefore.end() &&
                             !isOutOfDate(target, {facePath, context.generator});
        if (!current) {
            if (!painter) {
                library = std::make_unique<cFreeTypeLibrary>();
                face = std::make_unique<cFontFace>(*library, facePath);
                painter = std::make_unique<cLabelPainter>(*face);
            }
            InkBox inked;
            const cImage image = renderWithParts(art, *painter, index, &inked);
            const uint32_t rows = (art.frames + art.cols - 1) / art.cols;
            labels[art.path] = inked.empty() ? std::string("-")
                                             : std::to_string(art.width / art.cols) + " " + std::to_string(art.height / rows) + " " +
                                                   std::to_string(inked.left) + " " + std::to_string(inked.top) + " " +
                                                   std::to_string(inked.right) + " " + std::to_string(inked.bottom);
            const bool png = art.path.compare(art.path.size() - 4, 4, ".png") == 0;
            const std::vector<uint8_t> bytes = png ? encodePng(image) : encodeDds(image);
            writeFileAtomically(target, bytes.data(), bytes.size());
            changed = true;
        } else {
            labels[art.path] = oldLabel->second;
        }
        after[art.path] = art.stamp;
    }
    // Textures that no list names any more.
    for (const auto& [path, stamp] : before)
        if (!after.count(path)) {
            std::error_code ignored;
            fs::remove(context.out / path, ignored);
            changed = true;
        }
    if (changed || !fs::exists(stampFile)) writeStamps(stampFile, after);
    if (changed || !fs::exists(labelFile)) writeStamps(labelFile, labels);
}

}  // namespace

RW_DATAGEN_STEP(art, 40, makeArt);
