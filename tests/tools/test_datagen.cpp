// The data generator. Text step: UTF-8 sources become UTF-16LE with a byte-order mark and
// CR LF line ends under lower-cased names, other files are copied unchanged (generator
// descriptions are not), up-to-date outputs are left alone and bad sources fail with their
// name. Art step: the lists of data/art become textures the engine's image reader decodes,
// shapes with transparent surroundings in the engine's frame grid; bad lines fail with their
// list and line; only changed lines are drawn again. Paths step: one description becomes the
// path graph of every station layout, checked for links and reachability.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>

#include "engine/media/ImageDecoder.h"

namespace fs = std::filesystem;

namespace {

const std::string DATAGEN = RW_DIST_DIR "/../tools/datagen";

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// UTF-16LE with the byte-order mark, from UTF-16 units.
std::string utf16le(const std::u16string& text) {
    std::string out = "\xFF\xFE";
    for (char16_t c : text) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
    return out;
}

class DataGenTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "rw-datagen-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        source = root / "data";
        out = root / "Data";
        fs::create_directories(source);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // Runs one step; returns the exit code, stderr into *errors.
    int run(std::string* errors = nullptr, const char* step = "convert_text") {
        std::string command = DATAGEN + " '" + source.string() + "' '" + out.string() + "' --step " + step + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        std::string text;
        char buffer[512];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
        int status = pclose(pipe);
        if (errors) *errors = text;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Each case's level description (name, text, message), alone as levels/w.lvl, stops the
    // levels step with the message.
    template <class Cases>
    void expectLevelsRefused(const Cases& cases) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            fs::remove_all(source);
            writeBytes(source / "levels/w.lvl", c.text);
            std::string errors;
            EXPECT_EQ(run(&errors, "levels"), 1);
            EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        }
    }

    fs::path root, source, out;
};

TEST_F(DataGenTest, TextSourcesBecomeUtf16WithCrLf) {
    struct Case {
        const char* name;
        std::string input;
        const char* outputName;
        std::u16string expected;
    } cases[] = {
        {"Config/Game.INI", "[A]\nkey=\"1\"\r\nlast\r", "config/game.ini", u"[A]\r\nkey=\"1\"\r\nlast\r\n"},
        {"config/bom.ini", "\xEF\xBB\xBFx=\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"", "config/bom.ini",
         u"x=\"\u00E9\u20AC\U0001F600\""},
        {"Packs/1/Pack.qpk", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Pack/>", "packs/1/pack.qpk",
         u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<Pack/>"},
        {"curves/a.crv", "", "curves/a.crv", u""},
        {"paths/p.xml", "<Graph a=\"1\"/>\n", "paths/p.xml", u"<Graph a=\"1\"/>\r\n"},
    };
    for (const auto& c : cases) writeBytes(source / c.name, c.input);
    const std::string binary("\x89PNG\r\n\x1A\n\0\xFF\n", 11);
    writeBytes(source / "Textures/Logo.PNG", binary);
    // Descriptions that other steps generate from are not part of the data; an old copy goes.
    writeBytes(source / "levels/world1.lvl", "level 1\n");
    writeBytes(source / "fonts/fonts.txt", "main\n");
    writeBytes(out / "fonts/fonts.txt", "left by an older build");

    std::string errors;
    ASSERT_EQ(run(&errors), 0) << errors;
    for (const auto& c : cases) EXPECT_EQ(readBytes(out / c.outputName), utf16le(c.expected)) << c.name;
    EXPECT_EQ(readBytes(out / "textures/logo.png"), binary);
    EXPECT_FALSE(fs::exists(out / "Config"));
    EXPECT_FALSE(fs::exists(out / "levels/world1.lvl"));
    EXPECT_FALSE(fs::exists(out / "fonts/fonts.txt"));
}

TEST_F(DataGenTest, UpToDateOutputsAreLeftAlone) {
    writeBytes(source / "config/a.ini", "a=\"1\"\n");
    ASSERT_EQ(run(), 0);
    auto built = fs::last_write_time(out / "config/a.ini");
    // An output written by hand stays while its source is older.
    writeBytes(out / "config/a.ini", "hand-made");
    fs::last_write_time(out / "config/a.ini", built);
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(readBytes(out / "config/a.ini"), "hand-made");
    // A changed source is converted again.
    writeBytes(source / "config/a.ini", "a=\"2\"\n");
    fs::last_write_time(source / "config/a.ini", built + std::chrono::seconds(5));
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(readBytes(out / "config/a.ini"), utf16le(u"a=\"2\"\r\n"));
}

TEST_F(DataGenTest, BadSourcesFailWithTheirNameAndKeepTheOldOutput) {
    writeBytes(source / "config/bad.ini", "ok=\"1\"\n");
    ASSERT_EQ(run(), 0);
    const std::string good = readBytes(out / "config/bad.ini");
    struct Case {
        std::string bytes;
    } cases[] = {{"x=\"\xC3\""}, {"\xFF\xFE"}, {"\xED\xA0\x80"}, {"\xC0\xAF"}};
    for (const auto& c : cases) {
        writeBytes(source / "config/bad.ini", c.bytes);
        fs::last_write_time(source / "config/bad.ini", fs::file_time_type::clock::now() + std::chrono::hours(1));
        std::string errors;
        EXPECT_EQ(run(&errors), 1);
        EXPECT_NE(errors.find("bad.ini: invalid UTF-8"), std::string::npos) << errors;
        EXPECT_EQ(readBytes(out / "config/bad.ini"), good);
    }
}

TEST_F(DataGenTest, NamesThatDifferOnlyInCaseAreRefused) {
    writeBytes(source / "config/a.ini", "a=\"1\"\n");
    writeBytes(source / "Config/A.ini", "a=\"2\"\n");
    std::string errors;
    EXPECT_EQ(run(&errors), 1);
    EXPECT_NE(errors.find("same output config/a.ini"), std::string::npos) << errors;
}

cImage readImage(const fs::path& path) {
    const std::string bytes = readBytes(path);
    return decodeImage(bytes.data(), bytes.size());
}

// Fonts step: '#' starts a comment at the start of a line or after a blank, unless the word
// is the glyph colour "#rrggbb"; the glyphs carry the colour, white without one.
TEST_F(DataGenTest, FontLinesKeepTheirColourBeforeAComment) {
    writeBytes(source / "fonts/fonts.txt",
               "# name face pixels characters\n"
               "red   DejaVuSans.ttf 12 0x41 #e03030   # the colour, then a comment\n"
               "plain DejaVuSans.ttf 12 0x41 # #2a6a2a is in the comment\n"
               "   # an indented comment\n");
    std::string errors;
    ASSERT_EQ(run(&errors, "fonts"), 0) << errors;
    struct Case {
        const char* name;
        uint32_t rgb;
    } cases[] = {{"red", 0xE03030u}, {"plain", 0xFFFFFFu}};
    for (const Case& c : cases) {
        const cImage image = readImage(out / "fonts" / (std::string(c.name) + ".dds"));
        int ink = 0;
        for (uint32_t texel : image.pixels) {
            if ((texel >> 24) < 16) continue;
            ++ink;
            ASSERT_EQ(texel & 0xFFFFFFu, c.rgb) << c.name;
        }
        EXPECT_GT(ink, 10) << c.name;
    }
}

// A padlock font draws the same solid padlock with a keyhole for every character, one pixel
// apart: far more ink than a character alone, a clear hole in the body, and an advance of one
// pixel for a cell a padlock wide, so a locked level's two digits show one padlock, not two.
TEST_F(DataGenTest, PadlockFontsDrawOnePadlockForAWholeText) {
    writeBytes(source / "fonts/fonts.txt",
               "lock  DejaVuSans-Bold.ttf 30 0x31 0x38 padlock\n"
               "plain DejaVuSans-Bold.ttf 15 0x38\n");
    std::string errors;
    ASSERT_EQ(run(&errors, "fonts"), 0) << errors;
    auto inkOf = [&](const char* name) {
        const cImage image = readImage(out / "fonts" / (std::string(name) + ".dds"));
        int ink = 0;
        for (uint32_t texel : image.pixels) ink += (texel >> 24) >= 128;
        return ink;
    };
    const int lock = inkOf("lock"), plain = inkOf("plain");
    EXPECT_GT(lock, 2 * plain);
    // The hole: some clear texels lie between inked ones on a row through the padlock's body.
    const cImage image = readImage(out / "fonts" / "lock.dds");
    bool hole = false;
    for (uint32_t y = 0; y < image.height && !hole; ++y) {
        int runs = 0;
        bool inked = false;
        for (uint32_t x = 0; x < image.width; ++x) {
            const bool now = (image.at(x, y) >> 24) >= 128;
            runs += now && !inked;
            inked = now;
        }
        hole = runs >= 4;   // each of the two padlocks: the body's left and right of its keyhole
    }
    EXPECT_TRUE(hole);
    // The cells: "TFWR", a count, then per character its code, rectangle and advance.
    std::ifstream in(out / "fonts" / "lock.rwf", std::ios::binary);
    const std::string rwf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto word = [&](size_t at) { return uint32_t(uint8_t(rwf[at])) | uint32_t(uint8_t(rwf[at + 1])) << 8; };
    auto number = [&](size_t at) {
        float f = 0;
        std::memcpy(&f, rwf.data() + at, 4);
        return f;
    };
    ASSERT_GE(rwf.size(), 6u);
    const uint32_t count = word(4);
    ASSERT_EQ(rwf.size(), 6u + count * 22u);
    int padlocks = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const size_t at = 6 + size_t(i) * 22;
        if (word(at) == 0x20) continue;
        ++padlocks;
        EXPECT_NEAR(number(at + 18) * float(image.width), 1.0f, 0.01f) << "advance of " << word(at);
        EXPECT_GT((number(at + 10) - number(at + 2)) * float(image.width), 12.0f) << "width of " << word(at);
    }
    EXPECT_EQ(padlocks, 2);
}

// A fault in the mini game's list stops the step with the list's name and line, and every
// level written before stays as it was: all levels are composed and checked before any is written.
TEST_F(DataGenTest, BadMiniGameListsFailWithTheirLineAndKeepTheLevels) {
    const std::string good = readBytes(fs::path(RW_SOURCE_DIR) / "data/minigame/levels.txt");
    writeBytes(source / "minigame/levels.txt", good);
    std::string errors;
    ASSERT_EQ(run(&errors, "minigame"), 0) << errors;
    ASSERT_FALSE(readBytes(out / "config/minigame1/level101.ini").empty());
    // A mark in place of a level written before: a step that wrote levels one by one would
    // write it again with the same bytes.
    const std::string kept = "kept as it was";
    auto lineOf = [&](const std::string& text) {
        const size_t at = good.find(text);
        return std::to_string(std::count(good.begin(), good.begin() + std::ptrdiff_t(at), '\n') + 1);
    };
    struct Case {
        const char* name;
        std::string from, to;
        std::string message;
    } cases[] = {
        {"an unknown look", "find Cup        cup", "find Cup        saucer", ":" + lineOf("find Cup") + ": no look is called 'saucer'"},
        {"an unknown room", "kitchen 11", "garage 11", ":" + lineOf("kitchen 11") + ": no room is called 'garage'"},
        {"a name twice", "find Cup        cup", "find Key        cup", ":" + lineOf("kitchen 11") + ": the name Key is given twice"},
        {"a level twice", "level 6 2", "level 6 1", ":" + lineOf("level 6 2") + ": this level is given twice"},
        {"a scale too small", "find Key        key 0.8", "find Key        key 0.1", ":" + lineOf("find Key") + ": a scale is"},
        {"a scale that is no number", "find Key        key 0.8", "find Key        key nan", ":" + lineOf("find Key") + ": a scale is"},
        {"a name with a slash", "find Cup        cup", "find ../Cup     cup", ":" + lineOf("find Cup") + ": a name is made of"},
        {"a name that differs in case", "find Cup        cup", "find KEY        cup", ":" + lineOf("kitchen 11") + ": the name "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bad = good;
        ASSERT_NE(bad.find(c.from), std::string::npos);
        bad.replace(bad.find(c.from), c.from.size(), c.to);
        writeBytes(source / "minigame/levels.txt", bad);
        writeBytes(out / "config/minigame1/level101.ini", kept);
        // Older than the list, as a level written before it changed.
        fs::last_write_time(out / "config/minigame1/level101.ini",
                            fs::last_write_time(source / "minigame/levels.txt") - std::chrono::hours(1));
        EXPECT_EQ(run(&errors, "minigame"), 1);
        EXPECT_NE(errors.find("levels.txt" + c.message), std::string::npos) << errors;
        EXPECT_EQ(readBytes(out / "config/minigame1/level101.ini"), kept);
    }
}

// The generator writes where it drew each label (Data/.art-labels, in pixels of the still
// frame) for the layout tests: the box of the inked words inside the frame, "-" for a picture
// without a label; a build that redraws nothing keeps the boxes.
TEST_F(DataGenTest, ArtLabelBoxesAreWrittenWhereTheWordsWereDrawn) {
    writeBytes(source / "art/demo.txt",
               "ui/sign.dds  120 60 rect  #3050a0 Open\n"
               "ui/anim.dds  80 40 rect   #3050a0 Go frames=2\n"
               "ui/plain.dds 40 30 rect   #808080 _\n");
    std::string errors;
    ASSERT_EQ(run(&errors, "art"), 0) << errors;
    auto boxes = [&] {
        std::map<std::string, std::string> read;
        std::ifstream in(out / ".art-labels");
        std::string line;
        while (std::getline(in, line)) read[line.substr(0, line.find('\t'))] = line.substr(line.find('\t') + 1);
        return read;
    };
    std::map<std::string, std::string> first = boxes();
    EXPECT_EQ(first["ui/plain.dds"], "-");
    std::istringstream sign(first["ui/sign.dds"]);
    int fw = 0, fh = 0, l = 0, t = 0, r = 0, b = 0;
    ASSERT_TRUE(sign >> fw >> fh >> l >> t >> r >> b) << first["ui/sign.dds"];
    EXPECT_EQ(fw, 120);
    EXPECT_EQ(fh, 60);
    // The words, centred, well inside the frame and wider than high.
    EXPECT_GT(l, 10);
    EXPECT_LT(r, 110);
    EXPECT_NEAR((l + r) / 2.0, 60.0, 3.0);
    EXPECT_NEAR((t + b) / 2.0, 30.0, 4.0);
    EXPECT_GT(r - l, b - t);
    std::istringstream anim(first["ui/anim.dds"]);
    ASSERT_TRUE(anim >> fw >> fh) << first["ui/anim.dds"];
    EXPECT_EQ(fw, 40) << "a frame of two";
    ASSERT_EQ(run(&errors, "art"), 0) << errors;
    EXPECT_EQ(boxes(), first);
}

TEST_F(DataGenTest, ArtListsBecomeShapesInTheFrameGrid) {
    writeBytes(source / "art/demo.txt",
               "# Demo textures.\n"
               "\n"
               "ui/box.dds   40 30 rect   #ff0000   box  # a comment after the fields\n"
               "ui/anim.png  96 64 circle #80102030 _ frames=6 cols=3 motion=grow\n"
               "ui/star.dds  64 64 star   #00ff00   go\n"
               "ui/strip.dds 60 10 rect   #ffffff   a   frames=3\n"
               "ui/wall.dds  40 20 rect   #808080   _   hole=0,5,10,4\n"
               "ui/busy.dds  90 20 rect   #ffffff   _   frames=3 bar=2,2,26,6\n");
    std::string errors;
    ASSERT_EQ(run(&errors, "art"), 0) << errors;

    // The fill inside, a darker outline at the edge.
    cImage box = readImage(out / "ui/box.dds");
    ASSERT_EQ(box.width, 40u);
    ASSERT_EQ(box.height, 30u);
    EXPECT_EQ(box.at(5, 4), 0xFFFF0000u);
    EXPECT_EQ(box.at(0, 15), 0xFF8C0000u);
    EXPECT_EQ(box.at(39, 29), 0xFF8C0000u);
    bool labelled = false;   // the label ("box") is drawn in the middle
    for (uint32_t x = 5; x < 35; ++x) labelled = labelled || box.at(x, 15) != 0xFFFF0000u;
    EXPECT_TRUE(labelled);

    // Six frames, three columns of 32 x 32: each a circle with transparent corners that grows
    // from frame to frame (no frame carries a number), the last one at full size with the fill
    // (with its own alpha) near the top.
    cImage anim = readImage(out / "ui/anim.png");
    ASSERT_EQ(anim.width, 96u);
    ASSERT_EQ(anim.height, 64u);
    uint32_t covered = 0;
    for (uint32_t k = 0; k < 6; ++k) {
        const uint32_t x0 = (k % 3) * 32, y0 = (k / 3) * 32;
        for (auto [x, y] : {std::pair{0u, 0u}, {31u, 0u}, {0u, 31u}, {31u, 31u}})
            EXPECT_EQ(anim.at(x0 + x, y0 + y) >> 24, 0u) << "frame " << k + 1;
        uint32_t seen = 0;
        for (uint32_t y = 0; y < 32; ++y)
            for (uint32_t x = 0; x < 32; ++x) seen += (anim.at(x0 + x, y0 + y) >> 24) > 0x40;
        EXPECT_GT(seen, covered) << "frame " << k + 1 << " grows";
        covered = seen;
    }
    EXPECT_EQ(anim.at(64 + 16, 32 + 3), 0x80102030u);

    cImage star = readImage(out / "ui/star.dds");
    EXPECT_EQ(star.at(32, 20), 0xFF00FF00u);
    for (auto [x, y] : {std::pair{0u, 0u}, {63u, 0u}, {0u, 63u}, {63u, 63u}, {2u, 32u}, {32u, 63u}})
        EXPECT_EQ(star.at(x, y) >> 24, 0u) << x << "," << y;

    // A looped run pulses: the first frame whole, the middle one smaller; the grid holds.
    cImage strip = readImage(out / "ui/strip.dds");
    ASSERT_EQ(strip.width, 60u);
    EXPECT_EQ(strip.at(10, 1), 0xFFFFFFFFu);
    EXPECT_EQ(strip.at(19, 5), 0xFF8C8C8Cu);   // frame 1's outline at its right edge
    for (auto [x, y] : {std::pair{20u, 5u}, {39u, 5u}}) EXPECT_EQ(strip.at(x, y) >> 24, 0u) << x << "," << y;
    EXPECT_EQ(strip.at(30, 5) >> 24, 0xFFu);

    // A hole is cut out, outline and all; the rest stays.
    cImage wall = readImage(out / "ui/wall.dds");
    for (auto [x, y] : {std::pair{0u, 5u}, {9u, 8u}, {4u, 6u}}) EXPECT_EQ(wall.at(x, y), 0u) << x << "," << y;
    for (auto [x, y] : {std::pair{10u, 5u}, {4u, 4u}, {4u, 9u}}) EXPECT_EQ(wall.at(x, y) >> 24, 0xFFu) << x << "," << y;

    // A bar in each frame, a dark track (#303030) filled from the left in teal: empty in the
    // first frame, half in the middle one, full in the last; the shape around it stands still.
    cImage busy = readImage(out / "ui/busy.dds");
    auto filled = [](uint32_t argb) { return argb == 0xFF2A9D8Fu; };
    auto track = [](uint32_t argb) { return argb == 0xFF303030u; };
    EXPECT_TRUE(track(busy.at(5, 5)) && track(busy.at(24, 5))) << std::hex << busy.at(5, 5);
    EXPECT_TRUE(filled(busy.at(30 + 5, 5)) && track(busy.at(30 + 24, 5)));
    EXPECT_TRUE(filled(busy.at(60 + 5, 5)) && filled(busy.at(60 + 24, 5)));
    for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(busy.at(30 * k + 15, 15), 0xFFFFFFFFu) << "frame " << k + 1;

    for (const auto& entry : fs::recursive_directory_iterator(out))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

TEST_F(DataGenTest, BadArtLinesFailWithListAndLine) {
    struct Case {
        std::string line;
        const char* message;
    } cases[] = {
        {"ui/b.dds 10 10 rect #ff0000", "expected <path>"},
        {"ui/b.dds 0 10 rect #ff0000 x", "bad width '0'"},
        {"ui/b.dds 10 4097 rect #ff0000 x", "bad height '4097'"},
        {"ui/b.dds 10 1x rect #ff0000 x", "bad height '1x'"},
        {"ui/b.dds 10 10 blob #ff0000 x", "unknown shape 'blob'"},
        {"ui/b.dds 10 10 rect red x", "bad colour 'red'"},
        {"ui/b.dds 10 10 rect #ff00 x", "bad colour '#ff00'"},
        {"ui/B.dds 10 10 rect #ff0000 x", "lower case"},
        {"ui/b.jpg 10 10 rect #ff0000 x", ".dds or .png"},
        {"ui\\b.dds 10 10 rect #ff0000 x", "separator"},
        {"ui/../b.dds 10 10 rect #ff0000 x", "bad path"},
        {"ui/b.dds 10 10 rect #ff0000 x frames=3", "does not divide"},
        {"ui/b.dds 10 10 rect #ff0000 x frames=0", "bad frame count"},
        {"ui/b.dds 10 10 rect #ff0000 x frames=2 cols=3", "more columns than frames"},
        {"ui/b.dds 10 10 rect #ff0000 x speed=2", "unknown field 'speed=2'"},
        {"ui/b.dds 10 10 rect #ff0000 x pattern=waves", "unknown pattern 'waves'"},
        {"ui/b.dds 10 10 rect #ff0000 x icon=pizza", "unknown item look 'pizza'"},
        {"ui/b.dds 10 10 guest #ff0000 x face=sad", "unknown face 'sad'"},
        {"ui/b.dds 10 10 rect #ff0000 x hole=2,2,9,1", "hole=X,Y,W,H inside the picture"},
        {"ui/b.dds 10 10 rect #ff0000 x hole=2,2,3", "hole=X,Y,W,H inside the picture"},
        {"ui/b.dds 10 10 rect #ff0000 x hole=2,2,3,1,5", "hole=X,Y,W,H inside the picture"},
        {"ui/b.dds 10 10 rect #ff0000 x hole=2,2,0,1", "bad hole size '0'"},
        {"ui/b.dds 10 10 drink red x", "bad colour 'red'"},
        {"ui/good.dds 8 8 rect #ffffff x", "ui/good.dds is listed twice (first at "},
        {"ui/b.dds 10 10 rect #ff0000 -", "the label '-' is gone"},
        {"ui/b.dds 10 10 rect #ff0000 x motion=spin", "unknown motion 'spin'"},
        {"ui/b.dds 20 10 rect #ff0000 x frames=2 motion=count", "motion=count counts the icon's items"},
        {"ui/b.dds 10 10 rect #ff0000 x tier=6", "bad tier '6'"},
        {"ui/b.dds 10 10 rect #ff0000 x upgrade=1", "an upgraded tier, 2 to 5"},
        {"ui/b.dds 10 10 rect #ff0000 x upgrade=2 tier=2", "no tier=T beside it"},
        {"ui/b.dds 10 10 drink - x upgrade=2", "'drink' has no finer make"},
        {"ui/b.dds 10 10 table #ff0000 x upgrade=2", "a plain shape or an item look"},
        {"ui/b.dds 10 10 rect #ff0000 x icons=2", "icons=N counts the icon's items"},
        {"ui/b.dds 10 10 rect #ff0000 x bar=1,1,4,2", "a bar needs two frames or more"},
        {"ui/b.dds 20 10 rect #ff0000 x frames=2 bar=1,1,10,2", "lies inside a frame"},
        {"ui/b.dds 20 10 rect #ff0000 x frames=2 bar=1,1,4", "a bar is bar=X,Y,W,H"},
        // Parts of ui/good.dds (8 x 8).
        {"+ 6 6 4 4 rect #ffffff x", "the part's box lies outside the 8x8 picture"},
        {"+ 0 0 8 8 text #000000 10 Hello", "do not read at 800x600"},
        {"+ 0 0 8 8 picture ui/none.dds", "ui/none.dds is not a listed texture"},
        {"+ 0 0 8 8 picture ui/good.dds frame=2", "ui/good.dds has 1 frames, not 2"},
        {"+ 0 0 8 8 picture ui/good.dds spin=2", "a picture part names one texture"},
        {"+ 0 0 8 8 text #000000 12 Hello", "'Hello' is wider than the box"},
        {"+ 0 0 8 8 rect #ffffff x frames=2", "unknown field 'frames=2'"},
        {"+ 0 0 8 8 rect #ffffff", "expected + <x> <y> <width> <height> <shape>"},
    };
    for (const auto& c : cases) {
        writeBytes(source / "art/bad.txt", "# header\nui/good.dds 8 8 rect #ffffff x\n" + c.line + "\n");
        std::string errors;
        EXPECT_EQ(run(&errors, "art"), 1) << c.line;
        EXPECT_NE(errors.find("bad.txt:3: "), std::string::npos) << c.line << ": " << errors;
        EXPECT_NE(errors.find(c.message), std::string::npos) << c.line << ": " << errors;
    }
    // A picture part shows a texture's own shapes and sentences, never a picture that it shows.
    writeBytes(source / "art/bad.txt", "ui/good.dds 8 8 rect #ffffff x\nui/mid.dds 8 8 rect #ffffff x\n"
                                       "+ 0 0 8 8 picture ui/good.dds\nui/top.dds 8 8 rect #ffffff x\n+ 0 0 8 8 picture ui/mid.dds\n");
    {
        std::string errors;
        EXPECT_EQ(run(&errors, "art"), 1);
        EXPECT_NE(errors.find("bad.txt:5: ui/mid.dds shows another picture itself"), std::string::npos) << errors;
    }
    // A path listed in two lists: the later list is named.
    writeBytes(source / "art/bad.txt", "ui/good.dds 8 8 rect #ffffff x\n");
    writeBytes(source / "art/more.txt", "\nui/good.dds 8 8 circle #ffffff x\n");
    std::string errors;
    EXPECT_EQ(run(&errors, "art"), 1);
    EXPECT_NE(errors.find("more.txt:2: ui/good.dds is listed twice (first at "), std::string::npos) << errors;
    EXPECT_NE(errors.find("bad.txt:1)"), std::string::npos) << errors;
}

// The bounds of the pixels in the box (x0, y0)-(x1, y1) that are not `fill`: where a label was drawn.
struct Ink {
    uint32_t top = ~0u, bottom = 0;
    bool any() const { return bottom >= top; }
};
Ink inkRows(const cImage& image, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, uint32_t fill) {
    Ink ink;
    for (uint32_t y = y0; y < y1; ++y)
        for (uint32_t x = x0; x < x1; ++x)
            if (image.at(x, y) != fill) {
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

TEST_F(DataGenTest, LabelsStaySmallSurfacesCarryPatternsAndItemsKeepTheirLook) {
    writeBytes(source / "art/demo.txt",
               "ui/floor.dds   400 300 rect      #e0e0e0 floor\n"
               "ui/button.dds  120  36 roundrect #e0e0e0 Up\n"
               "ui/planks.dds  200 100 rect      #c08040 _ pattern=planks\n"
               "ui/drink.dds    32  32 drink     -       _\n"
               "ui/station.dds  72 104 roundrect #457b9d Drinks icon=drink\n"
               "ui/guest.dds    96  80 guest     #e0603c _ face=happy frames=2\n"
               "ui/foot.dds     80  80 roundrect #e0e0e0 Go label=bottom\n"
               "ui/cups.dds    216  76 roundrect #6f4e37 Coffee icon=coffee frames=3 motion=count\n");
    std::string errors;
    ASSERT_EQ(run(&errors, "art"), 0) << errors;

    // A label never grows past 28 pixels however large its picture, nor past about a third
    // of a small picture's height.
    const cImage floor = readImage(out / "ui/floor.dds");
    const Ink big = inkRows(floor, 20, 20, 380, 280, 0xFFE0E0E0u);
    ASSERT_TRUE(big.any());
    EXPECT_LE(big.bottom - big.top + 1, 28u);
    const cImage button = readImage(out / "ui/button.dds");
    const Ink small = inkRows(button, 20, 4, 100, 32, 0xFFE0E0E0u);
    ASSERT_TRUE(small.any());
    EXPECT_LE(small.bottom - small.top + 1, 16u);

    // A surface without a label: its boards show as darker lines, no letters.
    const cImage planks = readImage(out / "ui/planks.dds");
    EXPECT_EQ(planks.at(100, 12), 0xFFC08040u);
    EXPECT_NE(planks.at(100, 24), 0xFFC08040u);
    EXPECT_EQ(planks.at(100, 36), planks.at(150, 36));

    // The drink's look (a blue glass) in the hands and on its station.
    auto blue = [](uint32_t argb) { return (argb >> 24) == 0xFF && (argb & 0xFF) > ((argb >> 16) & 0xFF) + 60; };
    const cImage drink = readImage(out / "ui/drink.dds");
    EXPECT_TRUE(blue(drink.at(16, 20))) << std::hex << drink.at(16, 20);
    EXPECT_EQ(drink.at(0, 31) >> 24, 0u);
    const cImage station = readImage(out / "ui/station.dds");
    EXPECT_TRUE(blue(station.at(36, 46))) << std::hex << station.at(36, 46);

    // A figure bobs from frame to frame instead of carrying a number.
    const cImage guest = readImage(out / "ui/guest.dds");
    std::vector<uint32_t> first, second;
    for (uint32_t y = 0; y < 80; ++y)
        for (uint32_t x = 0; x < 48; ++x) {
            first.push_back(guest.at(x, y));
            second.push_back(guest.at(48 + x, y));
        }
    EXPECT_NE(first, second);
    EXPECT_EQ(guest.at(24, 60) >> 24, 0xFFu);

    // A label asked for at the bottom stands in the bottom strip, clear of the upper part.
    const Ink foot = inkRows(readImage(out / "ui/foot.dds"), 8, 4, 72, 76, 0xFFE0E0E0u);
    ASSERT_TRUE(foot.any());
    EXPECT_GE(foot.top, 52u);

    // Counted items: the station's icon on its light plate, then one and two ready on a yellow
    // plate.
    const cImage cups = readImage(out / "ui/cups.dds");
    auto yellow = [](uint32_t argb) { return ((argb >> 16) & 0xFF) > 200 && ((argb >> 8) & 0xFF) > 180 && (argb & 0xFF) < 140; };
    EXPECT_EQ(cups.at(36, 11), 0xFFEDE9E7u) << "the light plate (white at 0xE0 over the station's brown), not " << std::hex << cups.at(36, 11);
    EXPECT_TRUE(yellow(cups.at(72 + 36, 11))) << std::hex << cups.at(72 + 36, 11);
    EXPECT_TRUE(yellow(cups.at(144 + 36, 11))) << std::hex << cups.at(144 + 36, 11);
    size_t differ = 0;
    for (uint32_t y = 0; y < 76; ++y)
        for (uint32_t x = 0; x < 72; ++x) differ += cups.at(72 + x, y) != cups.at(144 + x, y);
    EXPECT_GT(differ, 100u) << "two cups are not one";
}

// An upgraded station's tier: a gold trim along its edge under its label, and the tier's badge
// at the top right (below a bar that runs there; none on a picture too low for it); a machine
// that makes two shows two of its items; the finer make of an item look.
TEST_F(DataGenTest, AnUpgradedTierIsDrawnOnItsStation) {
    writeBytes(source / "art/demo.txt",
               "ui/basic.dds    72  76 roundrect #2c5470 Drinks icon=drink\n"
               "ui/bought.dds   72  76 roundrect #2c5470 Drinks icon=drink upgrade=2\n"
               "ui/work.dds    144  76 roundrect #2c5470 Busy icon=drink frames=2 bar=8,3,56,8 upgrade=3\n"
               "ui/lid.dds      76  20 ellipse   #cdb4db _ upgrade=2\n"
               "ui/one.dds      72  76 roundrect #6f4e37 Coffee icon=coffee\n"
               "ui/two.dds      72  76 roundrect #6f4e37 Coffee icon=coffee icons=2\n"
               "ui/floss.dds    36  48 cotton1   -       _\n"
               "ui/finer.dds    36  48 cotton1   -       _ upgrade=3\n"
               "ui/bread.dds   128  64 sub2      -       _\n"
               "ui/doily.dds   128  64 sub2      -       _ upgrade=2\n");
    std::string errors;
    ASSERT_EQ(run(&errors, "art"), 0) << errors;
    auto gold = [](uint32_t argb) { return ((argb >> 16) & 0xFF) > 0xE0 && ((argb >> 8) & 0xFF) > 0xB0 && (argb & 0xFF) < 0x80; };
    const cImage basic = readImage(out / "ui/basic.dds"), bought = readImage(out / "ui/bought.dds");
    // The trim along the left edge, the badge in the top right corner (left of its numeral,
    // where the trim leaves the station's colour); the label as it was.
    EXPECT_TRUE(gold(bought.at(2, 38)) && !gold(basic.at(2, 38))) << std::hex << bought.at(2, 38);
    EXPECT_TRUE(gold(bought.at(54, 10)) && !gold(basic.at(54, 10))) << "the badge: " << std::hex << bought.at(54, 10);
    const Ink words = inkRows(basic, 8, 52, 64, 70, 0xFF2C5470u), same = inkRows(bought, 8, 52, 64, 70, 0xFF2C5470u);
    ASSERT_TRUE(words.any());
    EXPECT_EQ(same.top, words.top);
    EXPECT_EQ(same.bottom, words.bottom);
    for (uint32_t y = 12; y < 52; ++y) EXPECT_EQ(bought.at(36, y), basic.at(36, y)) << "the icon at y " << y;
    // The badge below a bar that runs into the corner, in every frame.
    const cImage work = readImage(out / "ui/work.dds");
    for (uint32_t k = 0; k < 2; ++k) {
        EXPECT_FALSE(gold(work.at(72 * k + 45, 7))) << "the bar, frame " << k + 1;
        EXPECT_TRUE(gold(work.at(72 * k + 48, 19))) << "the badge, frame " << k + 1 << ": " << std::hex << work.at(72 * k + 48, 19);
    }
    // A low picture: its trim, no badge.
    const cImage lid = readImage(out / "ui/lid.dds");
    EXPECT_TRUE(gold(lid.at(2, 10))) << std::hex << lid.at(2, 10);
    EXPECT_EQ(lid.at(74, 1) >> 24, 0u);
    // Two cups of a machine that makes two: the cup's brown right of the middle where one cup
    // shows the plate.
    const cImage one = readImage(out / "ui/one.dds"), two = readImage(out / "ui/two.dds");
    size_t differ = 0;
    for (size_t i = 0; i < one.pixels.size(); ++i) differ += one.pixels[i] != two.pixels[i];
    EXPECT_GT(differ, 200u) << "two cups are not one";
    // Floss in a gold cone where the stick was, with a star beside it; a bread on a doily that
    // shows below the loaf.
    const cImage floss = readImage(out / "ui/floss.dds"), finer = readImage(out / "ui/finer.dds");
    EXPECT_TRUE(gold(finer.at(18, 34)) && !gold(floss.at(18, 34))) << std::hex << finer.at(18, 34);
    EXPECT_TRUE(gold(finer.at(30, 35)) && (floss.at(30, 35) >> 24) == 0) << std::hex << finer.at(30, 35);
    const cImage bread = readImage(out / "ui/bread.dds"), doily = readImage(out / "ui/doily.dds");
    EXPECT_EQ(bread.at(64, 61) >> 24, 0u);
    EXPECT_EQ(doily.at(64, 61) >> 24, 0xFFu);
    EXPECT_EQ(doily.at(64, 32), bread.at(64, 32)) << "the loaf itself";
}

TEST_F(DataGenTest, PicturesOfPartsShowListedTexturesAndSentences) {
    writeBytes(source / "art/demo.txt",
               "ui/station.dds  40  40 rect      #2040c0 _\n"
               "ui/page.dds    200 100 rect      #ffffff _\n"
               "+   0   0  80  80 picture ui/station.dds\n"
               "+ 100  10  90  80 text #000000 14 Click it/nthen go\n"
               "ui/piece.dds    60  40 rect      #40a040 _ tier=2\n"
               "ui/piece_a.dds  60  40 rect      #40a040 _ tier=2 rim=#ffe040\n");
    std::string errors;
    ASSERT_EQ(run(&errors, "art"), 0) << errors;
    // The station scaled to the part's box (twice its size), the sentences in theirs.
    const cImage page = readImage(out / "ui/page.dds");
    EXPECT_EQ(page.at(40, 40), 0xFF2040C0u);
    EXPECT_EQ(page.at(90, 40), 0xFFFFFFFFu);
    const Ink words = inkRows(page, 100, 4, 196, 96, 0xFFFFFFFFu);   // inside the outline
    ASSERT_TRUE(words.any());
    EXPECT_GE(words.top, 10u);
    EXPECT_GT(words.bottom, 30u) << "the second line";
    // A tier's gold badge at the top right; the selected piece is the same picture in a rim.
    const cImage piece = readImage(out / "ui/piece.dds"), selected = readImage(out / "ui/piece_a.dds");
    auto gold = [](uint32_t argb) { return ((argb >> 16) & 0xFF) > 0xE0 && ((argb >> 8) & 0xFF) > 0xB0 && (argb & 0xFF) < 0x80; };
    EXPECT_TRUE(gold(piece.at(44, 4))) << std::hex << piece.at(44, 4);
    EXPECT_EQ(selected.at(0, 20), 0xFFFFE040u);
    EXPECT_EQ(selected.at(20, 20), piece.at(20, 20));
    // The page follows the texture it shows.
    writeBytes(source / "art/demo.txt", readBytes(source / "art/demo.txt").replace(33, 7, "#c02020"));
    ASSERT_EQ(run(&errors, "art"), 0) << errors;
    EXPECT_EQ(readImage(out / "ui/page.dds").at(40, 40), 0xFFC02020u);
    // A part may show another frame of its texture.
    writeBytes(source / "art/demo.txt", readBytes(source / "art/demo.txt") +
                                            "ui/lamp.dds     20  10 rect      #ffffff _ frames=2 bar=1,1,8,8\n"
                                            "ui/shelf.dds    20  20 rect      #ffffff _\n"
                                            "+   0   0  10  10 picture ui/lamp.dds frame=2\n"
                                            "+  10  10  10  10 picture ui/lamp.dds\n");
    ASSERT_EQ(run(&errors, "art"), 0) << errors;
    const cImage shelf = readImage(out / "ui/shelf.dds");
    EXPECT_EQ(shelf.at(7, 5), 0xFF2A9D8Fu) << "frame 2: the bar full";
    EXPECT_EQ(shelf.at(17, 15), 0xFF303030u) << "frame 1: the bar empty, its dark track alone, not " << std::hex << shelf.at(17, 15);
    // A texture with its own sentence, shown on another at twice its size: the sentence shows.
    writeBytes(source / "art/demo.txt", readBytes(source / "art/demo.txt") +
                                            "ui/sign.dds     60  30 rect      #ffffff _\n"
                                            "+   0   5  60  20 centre #000000 12 OPEN\n"
                                            "ui/board.dds   120  60 rect      #ffffff _\n"
                                            "+   0   0 120  60 picture ui/sign.dds\n");
    ASSERT_EQ(run(&errors, "art"), 0) << errors;
    const Ink sign = inkRows(readImage(out / "ui/board.dds"), 4, 4, 116, 56, 0xFFFFFFFFu);
    ASSERT_TRUE(sign.any());
    EXPECT_GE(sign.top, 10u);
    EXPECT_LE(sign.bottom, 50u);
}

TEST_F(DataGenTest, OnlyChangedArtLinesAreDrawnAgain) {
    writeBytes(source / "art/a.txt", "ui/a.dds 16 16 rect #ff0000 a\nui/b.png 16 16 circle #00ff00 b\nui/c.dds 8 8 rect #0000ff c\n");
    ASSERT_EQ(run(nullptr, "art"), 0);
    // Outputs replaced by hand stay while their lines are unchanged.
    const auto built = fs::last_write_time(out / "ui/a.dds");
    for (const char* name : {"ui/a.dds", "ui/b.png"}) {
        writeBytes(out / name, "hand-made");
        fs::last_write_time(out / name, built);
    }
    ASSERT_EQ(run(nullptr, "art"), 0);
    EXPECT_EQ(readBytes(out / "ui/a.dds"), "hand-made");
    EXPECT_EQ(readBytes(out / "ui/b.png"), "hand-made");
    // One line changes, one goes: only that texture is drawn again, the other is removed.
    writeBytes(source / "art/a.txt", "ui/a.dds 16 16 rect #ff0000 a\nui/b.png 16 16 circle #0000ff b\n");
    ASSERT_EQ(run(nullptr, "art"), 0);
    EXPECT_EQ(readBytes(out / "ui/a.dds"), "hand-made");
    EXPECT_EQ(readImage(out / "ui/b.png").at(8, 2), 0xFF0000FFu);
    EXPECT_FALSE(fs::exists(out / "ui/c.dds"));
    // A texture deleted from the Data folder is made again.
    fs::remove(out / "ui/a.dds");
    ASSERT_EQ(run(nullptr, "art"), 0);
    EXPECT_EQ(readImage(out / "ui/a.dds").at(3, 3), 0xFFFF0000u);
}

std::string readUtf16(const fs::path& path) {
    const std::string bytes = readBytes(path);
    std::string text;   // the graphs are ASCII
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) text.push_back(bytes[i]);
    return text;
}

TEST_F(DataGenTest, PathGraphsFollowTheLayout) {
    writeBytes(source / "paths/restaurant.txt",
               "node a 100 300\n"
               "node b 200 300   # a comment\n"
               "node s 300 200 when sauce\n"
               "node p2 400 200 when places>=2\n"
               "link a b s\n"
               "link b p2\n"
               "object TABLE_ORDER_1 a\n"
               "object SOUSE_STATION s\n"
               "object SUB_PLACE_2 p2\n");
    std::string errors;
    ASSERT_EQ(run(&errors, "paths"), 0) << errors;
    for (const char* name : {"s0p0", "s0p1", "s0p2", "s0p3", "s1p0", "s1p1", "s1p2", "s1p3"})
        EXPECT_EQ(readBytes(out / "packs/paths" / (std::string(name) + ".xml")).substr(0, 2), "\xFF\xFE") << name;
    EXPECT_EQ(readUtf16(out / "packs/paths/s0p1.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<paths>\n  <PathPoints>\n"
              "    <POINT_1 position=\"100,300\" point_1=\"200,300\"/>\n"
              "    <POINT_2 position=\"200,300\" point_1=\"100,300\"/>\n"
              "  </PathPoints>\n  <Objects>\n"
              "    <TABLE_ORDER_1 control_point=\"100,300\"/>\n"
              "  </Objects>\n</paths>\n");
    const std::string full = readUtf16(out / "packs/paths/s1p2.xml");
    EXPECT_NE(full.find("<POINT_2 position=\"200,300\" point_1=\"100,300\" point_2=\"300,200\" point_3=\"400,200\"/>"),
              std::string::npos) << full;
    EXPECT_NE(full.find("<SOUSE_STATION control_point=\"300,200\"/>"), std::string::npos) << full;
    EXPECT_NE(full.find("<SUB_PLACE_2 control_point=\"400,200\"/>"), std::string::npos) << full;
}

TEST_F(DataGenTest, BadPathDescriptionsFailWithTheirLine) {
    struct Case {
        std::string text;
        const char* message;
    } cases[] = {
        {"node a 100 300\nnode b 200 300\nlink a c\n", "restaurant.txt:3: unknown node c"},
        {"node a 100 300\nnode b 200 300\nnode a 300 300\n", "restaurant.txt:3: node a is declared twice"},
        {"node a 100 300\nnode b 100 300\n", "restaurant.txt:2: two nodes at 100,300"},
        {"node a 0 0\n", "restaurant.txt:1: node a lies outside the room"},
        {"node a 100.5 300\n", "restaurant.txt:1: expected a whole number for x"},
        {"node a 100 300 when cake\n", "restaurant.txt:1: expected 'when sauce'"},
        {"node a 100 300\nnode b 200 300\nlink a b\nnode c 300 300\n", "restaurant.txt:4: node c has no link in layout s0p0"},
        {"node a 100 300\nnode b 200 300\nnode c 300 300\nnode d 400 300\nlink a b\nlink c d\n",
         "restaurant.txt:3: node c cannot be reached from a in layout s0p0"},
        {"node a 100 300\nnode b 200 300\nlink a b\nobject TRASH a\nobject TRASH b\n", "restaurant.txt:5: TRASH is placed twice"},
        {"node a 100 300\nnode b 200 300\nlink a b\nlink b a\n", "restaurant.txt:4: link b-a is given twice"},
        {"node a 100 300\nwalk a\n", "restaurant.txt:2: unknown word 'walk'"},
    };
    for (const auto& c : cases) {
        writeBytes(source / "paths/restaurant.txt", c.text);
        std::string errors;
        EXPECT_EQ(run(&errors, "paths"), 1) << c.text;
        EXPECT_NE(errors.find(c.message), std::string::npos) << c.text << errors;
    }
}

}  // namespace

// Levels step: a pack played alone from the command line may be short and have a small combo;
// the campaign's packs hold all their levels and combos in tens.
TEST_F(DataGenTest, SinglePacksMayBeShortWithASmallCombo) {
    struct Case {
        const char* name;
        bool single;
        int levels, combo;
        bool built;
    } cases[] = {
        {"single, one level, combo 5", true, 1, 5, true},
        {"campaign, all levels, combo 10", false, 20, 10, true},
        {"campaign, one level", false, 1, 10, false},
        {"campaign, combo 5", false, 20, 5, false},
        {"single, 21 levels", true, 21, 10, false},
        {"single, negative combo", true, 1, -10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(source);
        fs::remove_all(out);
        std::string text = "pack packs/t/pack.qpk\nworld 1\n";
        if (c.single) text += "single\n";
        else
            text += "serve 20\ncurve combo " + std::to_string(c.combo) + " " + std::to_string(c.combo) +
                    "\ncurve guests 2 2\ncurve every 10 10\ncurve doubles 0 0\ncurve goal 50 50\ncurve expert 75 75\n"
                    "menu 5\n";
        for (int n = 1; n <= c.levels; ++n) {
            text += "level " + std::to_string(n) + "\n";
            if (c.single) text += "time 60\ngoals 100 50 75\ncombo " + std::to_string(c.combo) + "\n";
            text += "add drink\nguest 1 1 5 0 1 1\n";
        }
        writeBytes(source / "levels/t.lvl", text);
        std::string errors;
        EXPECT_EQ(run(&errors, "levels") == 0, c.built) << errors;
        EXPECT_EQ(fs::exists(out / "packs/t/pack.qpk"), c.built);
        if (!c.built) {
            EXPECT_NE(errors.find("t.lvl"), std::string::npos) << "the failure names the description: " << errors;
            continue;
        }
        const std::string pack = readBytes(out / "packs/t/pack.qpk");
        const std::string count = "count_levels=\"" + std::to_string(c.levels) + "\"";
        EXPECT_NE(pack.find(utf16le(std::u16string(count.begin(), count.end())).substr(2)), std::string::npos) << count;
    }
}

namespace {

// A campaign pack of 20 levels whose values come from its curve: the curve lines (lines 3 to
// 10 of the description, in the order serve, combo, guests, every, doubles, goal, expert,
// menu), with one of them replaced where the case gives it; level n starts on line 11 + n
// from level 2 on, and extra is written after level 10's line.
std::string curvePack(const std::string& world, const std::map<std::string, std::string>& replaced = {},
                      const std::string& extra = "") {
    std::map<std::string, std::string> lines = {
        {"serve", "serve 25"},              {"combo", "curve combo 200 300"},  {"guests", "curve guests 10 20"},
        {"every", "curve every 10 8"},      {"doubles", "curve doubles 5 25"}, {"goal", "curve goal 50 70"},
        {"expert", "curve expert 70 90"},   {"menu", "menu 5 1 8"},
    };
    for (const auto& [key, line] : replaced) lines[key] = line;
    std::string text = "pack packs/" + world + "/pack.qpk\nworld " + world + "\n";
    for (const char* key : {"serve", "combo", "guests", "every", "doubles", "goal", "expert", "menu"})
        text += lines[key] + "\n";
    for (int n = 1; n <= 20; ++n) {
        text += "level " + std::to_string(n) + "\n";
        if (n == 1) text += "add drink cake\n";
        if (n == 10) text += extra;
    }
    return text;
}

std::string utf16Attribute(const std::string& text) {
    return utf16le(std::u16string(text.begin(), text.end())).substr(2);
}

}  // namespace

// A campaign pack's levels run straight along its curve: the first level takes the first
// values, the last the last, the ones between climb, the guests and the share of double orders
// never fall, each level orders what its stations make of the menu, and each level's time is
// its crowd's last arrival (without the draw's jitter) plus the serve time, and the level that
// brings a station has two of its first eight guests order from it; the thieves come from their
// first level on, ever sooner along their own curve.
TEST_F(DataGenTest, CampaignLevelsFollowTheCurve) {
    writeBytes(source / "levels/w1.lvl",
               curvePack("1", {}, "add oven_1\nthieves from 5 pauses 6 steps 3\ncurve thief 27 18\n"));
    std::string errors;
    ASSERT_EQ(run(&errors, "levels"), 0) << errors;
    const std::string pack = readBytes(out / "packs/1/pack.qpk");
    auto levelText = [&](int n) {
        const std::string open = utf16Attribute("<Level_" + std::to_string(n) + " ");
        const std::string close = utf16Attribute("</Level_" + std::to_string(n) + ">");
        const size_t from = pack.find(open);
        return from == std::string::npos ? std::string() : pack.substr(from, pack.find(close, from) - from);
    };
    auto count = [](const std::string& text, const std::string& what) {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    // The number an attribute of a level holds (the text is ASCII in UTF-16).
    auto attribute = [&](const std::string& level, const std::string& name) {
        const std::string key = utf16Attribute(name + "=\"");
        std::string digits;
        for (size_t at = level.find(key) + key.size(); at < level.size() && level[at] != '"'; at += 2) digits += level[at];
        return std::stod(digits);
    };
    struct Case {
        int level;
        const char* attributes;
    } cases[] = {
        {1, "min_goal=\"100\" goal=\"50\" expert=\"70\" level_time=\"120\""},   // 5 + 9 x 10 + 25
        {20, "min_goal=\"100\" goal=\"70\" expert=\"90\" level_time=\"182\""},  // 5 + 19 x 8 + 25
        {11, "min_goal=\"100\" goal=\"61\" expert=\"81\" "},  // 50 + 20 * 10 / 19
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const std::string level = levelText(c.level);
        ASSERT_FALSE(level.empty());
        EXPECT_NE(level.find(utf16Attribute(c.attributes)), std::string::npos);
    }
    // The shortest time between two thieves, 0 for none.
    const std::pair<int, int> thieves[] = {{4, 0}, {5, 27}, {12, 23} /* 27 - 9 x 7 / 15 */, {20, 18}};
    for (const auto& [n, shortest] : thieves) {
        SCOPED_TRACE(n);
        const std::string expected =
            shortest == 0 ? "is_thief=\"0\""
                          : "is_thief=\"1\" min_thief_time=\"" + std::to_string(shortest) + "\" max_thief_time=\"" +
                                std::to_string(shortest + 3) + "\" thief_appear_time=\"6\" thief_count_pnt=\"3\"";
        EXPECT_NE(levelText(n).find(utf16Attribute(expected)), std::string::npos) << expected;
    }
    // The guests and the share of them with a second order never fall, the guests never above
    // the curve, and the last level has the curves' last values.
    int guestsBefore = 0, doublesBefore = 0;
    double shareBefore = 0;
    for (int n = 1; n <= 20; ++n) {
        SCOPED_TRACE(n);
        const std::string level = levelText(n);
        const int guests = count(level, utf16Attribute("<Human_"));
        const int doubles = guests - count(level, utf16Attribute("order_2=\"0\""));
        const double curve = 10 + 10 * (n - 1) / 19.0;
        EXPECT_GE(guests, guestsBefore);
        EXPECT_LE(guests, std::lround(curve));
        EXPECT_GE(static_cast<double>(doubles) / guests, shareBefore - 1e-9);
        EXPECT_LE(doubles, guests * (5 + 20 * (n - 1) / 19.0) / 100.0 + 1.5);
        const double every = std::round((10 - 2 * (n - 1) / 19.0) * 100) / 100;
        EXPECT_EQ(attribute(level, "level_time"), std::round(5 + (guests - 1) * every + 25));
        // A line's guests come six arrivals apart. Arrivals: time, line, first and second order.
        std::vector<std::tuple<double, int, int, int>> arrivals;
        for (int line = 1; line <= 6; ++line) {
            const std::string open = utf16Attribute("<Line_" + std::to_string(line) + ">");
            const size_t from = level.find(open);
            if (from == std::string::npos) continue;
            const std::string text = level.substr(from, level.find(utf16Attribute("</Line_"), from) - from);
            for (size_t at = text.find(utf16Attribute("<Human_")); at != std::string::npos;
                 at = text.find(utf16Attribute("<Human_"), at + 1)) {
                const std::string human = text.substr(at);
                arrivals.emplace_back(attribute(human, "abs_time"), line, static_cast<int>(attribute(human, "order_1")),
                                      static_cast<int>(attribute(human, "order_2")));
            }
        }
        std::sort(arrivals.begin(), arrivals.end());
        ASSERT_EQ(static_cast<int>(arrivals.size()), guests);
        for (size_t i = 1; i < arrivals.size(); ++i)
            for (size_t k = i >= 5 ? i - 5 : 0; k < i; ++k)
                EXPECT_NE(std::get<1>(arrivals[i]), std::get<1>(arrivals[k])) << "arrivals " << k + 1 << " and " << i + 1;
        // The oven comes at level 10: two of its first eight guests order the baked sub.
        if (n == 10) {
            const auto baked = std::count_if(arrivals.begin(), arrivals.begin() + 8, [](const auto& a) {
                return std::get<2>(a) == 8 || std::get<3>(a) == 8;
            });
            EXPECT_GE(baked, 2);
        }
        guestsBefore = guests;
        doublesBefore = doubles;
        shareBefore = static_cast<double>(doubles) / guests;
    }
    EXPECT_EQ(guestsBefore, 20);
    EXPECT_EQ(doublesBefore, 5);
    // The baked sub (order 8) comes with the oven of level 10.
    EXPECT_EQ(count(levelText(9), utf16Attribute("order_1=\"8\"")), 0);
    EXPECT_GT(count(levelText(20), utf16Attribute("order_1=\"8\"")), 0);
}

// A description that would make a level easier than the one before it, that gives a campaign
// level by hand or whose menu orders nothing from a station a level brings, stops the build
// naming the file and the line that breaks the rule.
TEST_F(DataGenTest, BadCurvesFailWithTheirLine) {
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"fewer guests", curvePack("1", {{"guests", "curve guests 20 10"}}), "w.lvl:5: the guests fall from level 1 to 2"},
        {"guests further apart", curvePack("1", {{"every", "curve every 8 10"}}),
         "w.lvl:6: the guests a minute fall from level 1 to 2"},
        {"fewer doubles", curvePack("1", {{"doubles", "curve doubles 25 5"}}),
         "w.lvl:7: the share of double orders falls from level 1 to 2"},
        {"a falling goal", curvePack("1", {{"goal", "curve goal 70 50"}, {"expert", "curve expert 90 90"}}), "w.lvl:8: the goal share falls from level 1 to 2"},
        {"a goal climbing too fast", curvePack("1", {{"goal", "curve goal 10 130"}, {"expert", "curve expert 160 160"}}),
         "w.lvl:8: the goal share climbs more than 5 points from level 1 to 2"},
        {"expert too close", curvePack("1", {{"goal", "curve goal 50 50"}, {"expert", "curve expert 59 59"}}),
         "w.lvl:9: level 1: the expert goal must be at least 1.2 times the goal"},
        {"a missing curve", curvePack("1", {{"doubles", ""}}), "w.lvl:1: no 'curve doubles' line"},
        {"goals by hand", curvePack("1", {}, "goals 100 50 80\n"), "w.lvl:22: 'goals' in a campaign pack"},
        {"a crowd by hand", curvePack("1", {}, "crowd 5 every 10 doubles 0 menu 5\n"), "w.lvl:22: 'crowd' in a campaign pack"},
        {"an unknown curve", curvePack("1", {{"doubles", "curve triples 0 5"}}), "w.lvl:7: unknown curve 'triples'"},
        {"a menu its stations never make", curvePack("1", {{"menu", "menu 3"}}),
         "w.lvl:11: level 1: its stations make nothing of the menu"},
        {"a crowd coming later", curvePack("1", {}, "from 60\n"),
         "w.lvl:21: the guests a minute of level time fall from level 9 to 10"},
        {"no serve time", curvePack("1", {{"serve", ""}}), "w.lvl:1: no 'serve' line"},
        {"too short a serve time", curvePack("1", {{"serve", "serve 5"}}), "w.lvl:3: level 1: customer at"},
        {"an empty end", curvePack("1", {{"serve", "serve 50"}}), "w.lvl:3: level 1: its last guest arrives"},
        {"a level time by hand", curvePack("1", {}, "time 200\n"), "w.lvl:22: 'time' in a campaign pack"},
        {"a station the menu never orders from", curvePack("1", {}, "add snack\n"),
         "w.lvl:10: level 10 brings snack, but the menu orders nothing from it"},
    };
    expectLevelsRefused(cases);
}

// A tutorial level's lesson runs while its level clock stands: a level with a guest written by
// hand is not held to the guests a minute of level time, so its crowd may come later than the
// curve's pace would put it (the same crowd without the guest is refused above).
TEST_F(DataGenTest, ALessonsLevelKeepsNoPaceOfLevelTime) {
    writeBytes(source / "levels/w.lvl", curvePack("1", {}, "guest 1 1 5 0 1 1\nfrom 60\n"));
    std::string errors;
    EXPECT_EQ(run(&errors, "levels"), 0) << errors;
    EXPECT_TRUE(fs::exists(out / "packs/1/pack.qpk"));
}

// A description is read strictly: a field too many or too few, a number that is not whole, an
// unknown word or a word given twice stops the build with the file and line, and a campaign
// pack's thieves come from its thief curve only.
TEST_F(DataGenTest, BadLinesFailWithTheirLine) {
    // A single pack whose one level is complete by line 9; extra follows on line 10.
    auto single = [](const std::string& extra) {
        return "pack packs/t/pack.qpk\nworld 1\nsingle\nlevel 1\ntime 60\ngoals 100 50 75\ncombo 5\nadd drink\n"
               "guest 1 1 5 0 1 1\n" +
               extra;
    };
    const std::string thieves = "thieves from 5 pauses 6 steps 3\n";  // line 22 of a campaign pack
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"a trailing number and word", curvePack("1", {{"guests", "curve guests 10 20 99 junk"}}),
         "w.lvl:5: a trailing word '99' after curve NAME FIRST LAST"},
        {"a word after a number", curvePack("1", {}, "from 5 banana\n"), "w.lvl:22: a trailing word 'banana' after from SECONDS"},
        {"a field missing", curvePack("1", {{"goal", "curve goal 50"}}), "w.lvl:8: expected curve NAME FIRST LAST"},
        {"a number with letters", curvePack("1", {{"every", "curve every 10x 8"}}),
         "w.lvl:6: expected a number for the first level's value, not '10x'"},
        {"a count that is not whole", single("guest 1.5 1 5 0 1 1\n"), "w.lvl:10: expected a whole number for the line, not '1.5'"},
        {"a world that is not whole", "pack packs/t/pack.qpk\nworld 1.0\n", "w.lvl:2: expected a whole number for the world, not '1.0'"},
        {"an unknown word", curvePack("1", {}, "banana 5\n"), "w.lvl:22: unknown word 'banana'"},
        {"a second pack line", curvePack("1", {{"serve", "pack packs/9/pack.qpk"}}), "w.lvl:3: 'pack' is given twice (first on line 1)"},
        {"a level's arrival given twice", curvePack("1", {}, "from 5\nfrom 6\n"), "w.lvl:23: 'from' is given twice (first on line 22)"},
        {"a curve given twice", curvePack("1", {{"serve", "curve goal 50 70"}}), "w.lvl:8: 'curve goal' is given twice (first on line 3)"},
        {"a station value of 0", single("add cake=0\n"), "w.lvl:10: a station's value must be at least 1 in cake=0"},
        {"a station value with letters", single("add cake=2x\n"), "w.lvl:10: expected a whole number for cake, not '2x'"},
        {"a crowd word given twice", single("crowd 5 every 10 every 12 menu 5\n"), "w.lvl:10: 'every' is given twice in the crowd"},
        {"a thief delay by hand", curvePack("1", {}, "thief 20 23 6 3\n"), "w.lvl:22: 'thief' in a campaign pack"},
        {"a thief delay by hand beside the curve", curvePack("1", {}, thieves + "curve thief 27 18\nthief 10 13 6 3\n"),
         "w.lvl:24: 'thief' in a campaign pack"},
        {"thieves coming less often", curvePack("1", {}, thieves + "curve thief 18 27\n"),
         "w.lvl:23: the time between two thieves grows from level 5 to 6"},
        {"thieves without their curve", curvePack("1", {}, thieves), "w.lvl:22: no 'curve thief' line"},
        {"a thief curve without thieves", curvePack("1", {}, "curve thief 27 18\n"), "w.lvl:22: a thief curve without a 'thieves' line"},
        {"thieves from beyond the pack", curvePack("1", {}, "thieves from 21 pauses 6 steps 3\ncurve thief 27 18\n"),
         "w.lvl:22: thieves must come from a level of the pack (1 to 20)"},
        {"thieves with a word misspelt", curvePack("1", {}, "thieves from 5 pause 6 steps 3\ncurve thief 27 18\n"),
         "w.lvl:22: expected thieves from LEVEL pauses SECONDS steps N"},
        {"thieves without a step", curvePack("1", {}, "thieves from 5 pauses 6 steps 0\ncurve thief 27 18\n"),
         "w.lvl:22: thief delays need"},
        {"a single pack's thief too wide", single("thief 20 24 6 3\n"), "w.lvl:4: level 1: thief delays need"},
        {"a single pack with thieves by the curve", single("thieves from 1 pauses 6 steps 3\n"),
         "w.lvl:10: a single pack gives each level by hand: no curve"},
    };
    expectLevelsRefused(cases);
}

// In each game mode a world's last level is busier (the waitress's steps a minute) than every
// level of the worlds before it: the easy mode plays the packs that are not hard, the hard mode
// a world's hard pack in place of its other one. A hard pack is at each level at least as hard
// as the other pack of its world, its thieves included.
TEST_F(DataGenTest, EachGameModeClimbsAndTheHardPackIsHarder) {
    // A hard pack of world 1 (pack2.qpk) from the curves given.
    auto hardPack = [](const std::map<std::string, std::string>& replaced) {
        std::string text = curvePack("1", replaced);
        text.replace(text.find("pack.qpk"), 8, "pack2.qpk");
        return "hard\n" + text;
    };
    const std::string thieves = "thieves from 5 pauses 6 steps 3\n";
    struct Case {
        const char* name;
        std::string every2;  // world 2's arrivals
        std::string hard;    // the hard pack of world 1, if any
        const char* message;  // the failure, or null when the packs are built
        std::string easyExtra = "";  // written into world 1's easy pack
    } cases[] = {
        {"ends as busy as world 1", "curve every 12 8", "", nullptr},
        {"ends calmer than world 1", "curve every 12 8.5", "", "w2.lvl:6: the last level (31.8 steps a minute) is not the busiest so far: w1.lvl level 17 has 32"},
        {"ends busier than the hard world 1", "curve every 12 7.5", hardPack({{"every", "curve every 9.8 7.8"}}), nullptr},
        {"ends calmer than the hard world 1", "curve every 12 8", hardPack({{"every", "curve every 9.8 7.8"}}),
         "w2.lvl:6: the last level (33.8 steps a minute) is not the busiest so far: w1h.lvl level 19 has 34"},
        {"a hard level with guests further apart", "curve every 12 7", hardPack({{"every", "curve every 11 7.8"}}),
         "w1h.lvl:7: level 1 has guests further apart than level 1 of w1.lvl"},
        {"a hard level with a lower goal", "curve every 12 7", hardPack({{"every", "curve every 9.8 7.8"}, {"goal", "curve goal 45 70"}}),
         "w1h.lvl:9: level 1 has a lower goal share than level 1 of w1.lvl"},
        {"a hard level no busier", "curve every 12 7", hardPack({}), "w1h.lvl:7: level 1 has no more steps a minute than level 1 of w1.lvl"},
        {"hard thieves as soon", "curve every 12 7.5", hardPack({{"every", "curve every 9.8 7.8"}}) + thieves + "curve thief 25 18\n",
         nullptr, thieves + "curve thief 27 18\n"},
        {"hard thieves later", "curve every 12 7.5", hardPack({{"every", "curve every 9.8 7.8"}}) + thieves + "curve thief 30 20\n",
         "w1h.lvl:34: level 5 has thieves later than level 5 of w1.lvl", thieves + "curve thief 27 18\n"},
        {"no hard thieves", "curve every 12 7.5", hardPack({{"every", "curve every 9.8 7.8"}}),
         "w1h.lvl:1: level 5 has thieves later than level 5 of w1.lvl", thieves + "curve thief 27 18\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(source);
        fs::remove_all(out);
        writeBytes(source / "levels/w1.lvl", curvePack("1", {}, c.easyExtra));
        if (!c.hard.empty()) writeBytes(source / "levels/w1h.lvl", c.hard);
        writeBytes(source / "levels/w2.lvl", curvePack("2", {{"every", c.every2}}));
        std::string errors;
        EXPECT_EQ(run(&errors, "levels") == 0, c.message == nullptr) << errors;
        if (c.message) {
            EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        }
    }
}

// A pack written by an older generator is written again, though its description did not change.
TEST_F(DataGenTest, LevelPacksOlderThanTheGeneratorAreWrittenAgain) {
    writeBytes(source / "levels/t.lvl", "pack packs/t/pack.qpk\nworld 1\nsingle\nlevel 1\ntime 60\ngoals 100 50 75\n"
                                        "combo 5\nadd drink\nguest 1 1 5 0 1 1\n");
    std::string errors;
    ASSERT_EQ(run(&errors, "levels"), 0) << errors;
    const std::string built = readBytes(out / "packs/t/pack.qpk");
    // The description and the pack both older than the generator, the pack newer than the description.
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    writeBytes(out / "packs/t/pack.qpk", "left by an older generator");
    fs::last_write_time(source / "levels/t.lvl", longAgo);
    fs::last_write_time(out / "packs/t/pack.qpk", longAgo + std::chrono::hours(1));
    ASSERT_EQ(run(&errors, "levels"), 0) << errors;
    EXPECT_EQ(readBytes(out / "packs/t/pack.qpk"), built);
}

// An outlined font keeps each glyph in its colour and rings it with opaque black: nothing within
// the ring's width of the glyph is clear, and the font keeps all its cells.
TEST_F(DataGenTest, OutlineFontsRingEachGlyphWithBlack) {
    writeBytes(source / "fonts/fonts.txt",
               "ring  DejaVuSans-Bold.ttf 18 0x31 0x2B #40c040 outline\n"
               "plain DejaVuSans-Bold.ttf 18 0x31 0x2B #40c040\n");
    std::string errors;
    ASSERT_EQ(run(&errors, "fonts"), 0) << errors;
    const cImage ring = readImage(out / "fonts" / "ring.dds"), plain = readImage(out / "fonts" / "plain.dds");
    int glyph = 0, black = 0, plainInk = 0;
    for (uint32_t texel : plain.pixels) plainInk += (texel >> 24) >= 200;
    for (uint32_t y = 0; y < ring.height; ++y)
        for (uint32_t x = 0; x < ring.width; ++x) {
            const uint32_t texel = ring.at(x, y);
            if ((texel >> 24) < 200) continue;
            if ((texel & 0xFFFFFFu) == 0) {
                ++black;
                continue;
            }
            if ((texel & 0xFFFFFFu) != 0x40C040u) continue;
            ++glyph;
            // Within the ring's width of a glyph texel nothing is clear: glyph or black.
            for (auto [dx, dy] : {std::pair{2, 0}, {-2, 0}, {0, 2}, {0, -2}}) {
                const int nx = int(x) + dx, ny = int(y) + dy;
                if (nx < 0 || ny < 0 || nx >= int(ring.width) || ny >= int(ring.height)) continue;
                EXPECT_GE(ring.at(uint32_t(nx), uint32_t(ny)) >> 24, 200u) << "a clear texel beside the glyph at " << x << "," << y;
            }
        }
    EXPECT_GT(glyph, plainInk / 2);
    EXPECT_GT(black, glyph / 2);
    // As many cells as the plain font.
    const std::string a = readBytes(out / "fonts" / "ring.rwf"), b = readBytes(out / "fonts" / "plain.rwf");
    ASSERT_EQ(a.size(), b.size());
}
