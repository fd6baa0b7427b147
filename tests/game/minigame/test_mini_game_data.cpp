// The mini game's demo data in the built Data folder: every file, texture, font and sound its
// files name is there; the keys hold what the code needs (twelve level files with time, names
// on show, hint counts and miss limits in range; panels built hidden and disabled above the
// effects; the status panel left of the play field; a struck-through name that ends and a
// curve that fades out); every click polygon splits into triangles and lies in the play field.
// The pictures: nothing that draws them can draw words, each click polygon follows what is
// drawn, and the things to find lie partly under others but show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/core/cCurveSet.h"
#include "engine/core/cFileManager.h"
#include "engine/core/cIniFile.h"
#include "engine/core/cResourceManager.h"
#include "engine/media/ImageDecoder.h"
#include "engine/scene/cSceneServices.h"
#include "game/minigame/MiniGameFiles.h"
#include "game/minigame/cHiddenObject.h"

namespace {

namespace fs = std::filesystem;

const char* const kPanels[] = {minigame_files::kStartPanel, minigame_files::kAlertPanel, minigame_files::kPausePanel,
                               minigame_files::kContinuePanel, minigame_files::kStatusPanel};

class MiniGameData : public testing::Test {
protected:
    std::unique_ptr<cFileManager> files;
    std::unique_ptr<cResourceManager> resources;
    cSceneServices services;
    cSceneServices* previous = nullptr;

    void SetUp() override {
        files = std::make_unique<cFileManager>(cStringA((fs::path(RW_DIST_DIR) / "Data").string()), cStringA("kbf"));
        resources = std::make_unique<cResourceManager>();
        resources->loadFolder("config", true, 11);
        previous = setSceneServices(&services);
    }
    void TearDown() override {
        setSceneServices(previous);
        resources.reset();
        files.reset();
    }
    static bool inData(const cStringA& name) {
        return fs::is_regular_file(fs::path(RW_DIST_DIR) / "Data" / cStringA(name).makeLower().str());
    }
    const cIniFile& ini(const cStringA& name) { return *resources->getIni(name); }
    static float number(const cIniFile& f, const wchar_t* section, const wchar_t* key, float fallback = 0.0f) {
        float v = fallback;
        stringToFloat(&v, f.getValue(section, key));
        return v;
    }
    static std::set<std::wstring> sections(const cIniFile& f) {
        std::set<std::wstring> out;
        for (const cIniFile::Entry& e : f.getEntries()) out.insert(e.section);
        return out;
    }
    std::vector<cStringA> levelFiles() {
        std::vector<cStringA> out;
        for (int m = 1; m <= minigame_files::kMiniGameCount; ++m)
            for (int v = 1; v <= minigame_files::kVariantCount; ++v) out.push_back(minigame_files::levelFile(m, v));
        return out;
    }
};

TEST_F(MiniGameData, EveryNamedFileIsInTheData) {
    const std::set<std::wstring> fileKeys = {L"picture", L"texture", L"font", L"texture_normal", L"texture_hover",
                                             L"texture_pressed", L"texture_disabled", L"start_picture",
                                             L"continue_picture", L"continue_picture2"};
    std::vector<cStringA> all = levelFiles();
    for (const char* panel : kPanels) all.emplace_back(panel);
    all.emplace_back(minigame_files::kTextDeleted);
    size_t named = 0;
    for (const cStringA& file : all)
        for (const cIniFile::Entry& e : ini(file).getEntries())
            if (fileKeys.count(e.key)) {
                const cStringA name = toNarrowWord(e.value);
                ASSERT_FALSE(name.isEmpty()) << file << " " << e.section.toNarrow() << "/" << e.key.toNarrow();
                EXPECT_TRUE(inData(name)) << file << " names " << name;
                ++named;
            }
    EXPECT_GT(named, 200u);
    for (const char* texture : {minigame_files::kExcellentTexture, minigame_files::kHintStarTexture})
        EXPECT_TRUE(inData(texture)) << texture;
    std::set<std::string> declared;
    for (const cIniFile::Entry& e : ini("Config/MiniGame1/sounds_minigame1.ini").getEntries())
        if (e.key == L"sound") declared.insert(e.value.toNarrow());
    for (const char* s : {minigame_files::kSoundRightClick, minigame_files::kSoundWrongClick,
                          minigame_files::kSoundTimePenalty, minigame_files::kSoundBonus}) {
        EXPECT_TRUE(declared.count(s)) << s;
        EXPECT_TRUE(inData(s)) << s;
    }
}

TEST_F(MiniGameData, LevelKeysAreWithinTheirLimitsAndEveryPolygonSplits) {
    for (const cStringA& file : levelFiles()) {
        SCOPED_TRACE(file);
        const cIniFile& f = ini(file);
        EXPECT_GT(number(f, L"COMMON", L"time"), 0.0f);
        EXPECT_GE(number(f, L"COMMON", L"count_lines"), 1.0f);
        EXPECT_GE(number(f, L"COMMON", L"count_clicks_for_penalty"), 2.0f);
        EXPECT_GT(number(f, L"COMMON", L"click_delay_for_reset"), 0.0f);
        const float hints = number(f, L"COMMON", L"count_hints", -1.0f);
        EXPECT_TRUE(hints >= 0.0f && hints <= 4.0f);
        EXPECT_GT(number(f, L"NAME_TEXT", L"line_spacing"), 0.0f);
        EXPECT_FALSE(f.getValue(L"NAME_TEXT", L"font").isEmpty());
        const float blurDeep = number(f, L"BACK_BLUR", L"deep");
        std::set<std::wstring> names;
        int toFind = 0, hintObjects = 0, decor = 0;
        for (int n = 1; f.hasSection(cStringW(L"OBJECT_") + intToString(n)); ++n) {
            const cStringW section = cStringW(L"OBJECT_") + intToString(n);
            cHiddenObject object(nullptr);
            object.loadFromIni(f, section);
            EXPECT_LT(object.getDeep(), blurDeep);
            const bool isHint = f.getValue(section, L"hint") == L"1", active = f.getValue(section, L"active") == L"1";
            // The backdrop too: an object without triangles is logged as a fault of the level.
            EXPECT_FALSE(object.getTriangles().empty()) << section.toNarrow();
            const cVector2 corner = object.getPosition() - object.getLayerFrameSize(0) / 2.0f;
            for (const cVector2& v : object.getVertices()) EXPECT_GT(corner.x + v.x, minigame_files::kClickFieldLeft);
            if (isHint) ++hintObjects;
            else if (active) {
                ++toFind;
                EXPECT_TRUE(names.insert(object.getName()).second) << "names are unique";
            } else {
                ++decor;
            }
        }
        EXPECT_EQ(toFind, 10);
        EXPECT_EQ(hintObjects, 1);
        EXPECT_GE(decor, 4) << "the room and things of it over what is to be found";
    }
}

// One object of a level as the game takes it and as it is drawn.
struct Placed {
    std::string section, picture, kind;   // kind: find, hint, decor
    std::wstring name;
    int deep = 0;
    cVector2 origin;                      // the picture's top-left corner on the screen
    cImage image;
    std::vector<cVector2> vertices;
    std::vector<cTriangle> triangles;     // in pixels of the picture
    // The game's hit test, in pixels of the picture: on an edge counts.
    bool takes(const cVector2& p) const {
        auto cross = [](cVector2 u, cVector2 w) { return u.x * w.y - w.x * u.y; };
        for (const cTriangle& t : triangles)
            if (cross(t.b - t.a, p - t.a) >= 0 && cross(t.c - t.b, p - t.b) >= 0 && cross(t.a - t.c, p - t.c) >= 0) return true;
        return false;
    }
    bool takesOnScreen(const cVector2& p) const { return takes(p - origin); }
};

// The pictures of the mini game, read from the built Data folder: every level's objects with
// their click polygons and pictures.
class MiniGamePictures : public MiniGameData {
protected:
    std::vector<Placed> level(const cStringA& file) {
        const cIniFile& f = ini(file);
        std::vector<Placed> out;
        for (int n = 1; f.hasSection(cStringW(L"OBJECT_") + intToString(n)); ++n) {
            const cStringW section = cStringW(L"OBJECT_") + intToString(n);
            cHiddenObject object(nullptr);
            object.loadFromIni(f, section);
            Placed p;
            p.section = section.toNarrow();
            p.picture = cStringA(toNarrowWord(f.getValue(section, L"picture"))).makeLower().str();
            p.kind = f.getValue(section, L"hint") == L"1" ? "hint" : f.getValue(section, L"active") == L"1" ? "find" : "decor";
            p.name = object.getName();
            p.deep = int(object.getDeep());
            p.origin = object.getPosition() - object.getLayerFrameSize(0) / 2.0f;
            p.vertices = object.getVertices();
            p.triangles = object.getTriangles();
            std::ifstream in(fs::path(RW_DIST_DIR) / "Data" / p.picture, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            try {
                p.image = decodeImage(bytes.data(), bytes.size());
            } catch (const std::string& why) {
                ADD_FAILURE() << p.picture << ": " << why;
            }
            EXPECT_EQ(object.getLayerFrameSize(0), cVector2(float(p.image.width), float(p.image.height))) << p.picture;
            out.push_back(std::move(p));
        }
        return out;
    }
};

// No name is written on a thing to find or on the hint: the list is the only place the names
// are. The pictures of the mini game come only from its step of the data generator
// (tools/datagen/minigame.cpp), which writes every object's picture, and the generator draws
// words only through a font: a FreeType face (tools/datagen/FontFace.h) or the engine's fonts
// and texts. Neither that step nor any file of the generator it includes, followed include by
// include (a header's own source too), includes a font or text header or calls FreeType.
TEST(MiniGameDrawing, NoThingToFindCarriesWords) {
    const fs::path root = RW_SOURCE_DIR;
    const std::string step = "tools/datagen/minigame.cpp";
    const std::regex freeType(R"((^|[^A-Za-z0-9_])FT_[A-Za-z])");
    std::set<std::string> read;
    std::vector<std::string> todo = {step};
    while (!todo.empty()) {
        const std::string file = todo.back();
        todo.pop_back();
        if (!read.insert(file).second) continue;
        std::ifstream in(root / file);
        ASSERT_TRUE(in) << file;
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            EXPECT_FALSE(std::regex_search(line, freeType)) << file << ":" << number << " calls FreeType: " << line;
            const size_t open = line.find("#include ");
            if (open == std::string::npos) continue;
            const std::string included = line.substr(open + 9);
            std::string lower = included;
            for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
            for (const char* word : {"font", "ctext.", "ft2build", "freetype"})
                EXPECT_EQ(lower.find(word), std::string::npos) << file << ":" << number << " includes " << included;
            const size_t quote = included.find('"'), end = included.rfind('"');
            if (quote == std::string::npos || end <= quote) continue;
            const std::string header = included.substr(quote + 1, end - quote - 1);
            if (header.rfind("tools/datagen/", 0) != 0) continue;
            todo.push_back(header);
            const std::string source = header.substr(0, header.rfind('.')) + ".cpp";
            if (fs::exists(root / source)) todo.push_back(source);
        }
    }
    // The drawing itself lies in the files followed: the looks of the things, the rooms, the
    // outlines and the canvas.
    for (const char* drawing : {"tools/datagen/MiniGameLooks.cpp", "tools/datagen/MiniGameRooms.cpp",
                                "tools/datagen/Outline.cpp", "tools/datagen/Canvas.h"})
        EXPECT_TRUE(read.count(drawing)) << drawing << " is not reached from " << step;
}

// Each click polygon lies inside its picture and follows what is drawn: the solid pixels lie
// within it, and no point of it beside the thing is more than three pixels from what is drawn
// (a hole the thing closes, a cup's handle, counts as the thing), so a click on the thing is
// taken and a click beside it is not.
TEST_F(MiniGamePictures, ClickPolygonsFollowWhatIsDrawn) {
    for (const cStringA& file : levelFiles())
        for (const Placed& p : level(file)) {
            SCOPED_TRACE(std::string(file.str()) + " " + p.section + " " + p.picture);
            const int w = int(p.image.width), h = int(p.image.height);
            for (const cVector2& v : p.vertices) {
                EXPECT_TRUE(v.x >= 0 && v.y >= 0 && v.x <= float(w) && v.y <= float(h)) << v.x << "," << v.y;
            }
            auto alpha = [&](int x, int y) { return x < 0 || y < 0 || x >= w || y >= h ? 0u : p.image.at(uint32_t(x), uint32_t(y)) >> 24; };
            // The clear pixels reached from the picture's edge: beside the thing, not in a hole
            // it closes (a cup's handle).
            std::vector<bool> beside(size_t(w) * size_t(h), false);
            std::vector<std::pair<int, int>> todo;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if ((x == 0 || y == 0 || x == w - 1 || y == h - 1) && alpha(x, y) < 96) todo.push_back({x, y});
            while (!todo.empty()) {
                const auto [x, y] = todo.back();
                todo.pop_back();
                if (x < 0 || y < 0 || x >= w || y >= h || beside[size_t(y) * size_t(w) + size_t(x)] || alpha(x, y) >= 96) continue;
                beside[size_t(y) * size_t(w) + size_t(x)] = true;
                for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) todo.push_back({x + dx, y + dy});
            }
            int solid = 0, solidIn = 0, far = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const bool in = p.takes(cVector2(float(x) + 0.5f, float(y) + 0.5f));
                    if (alpha(x, y) >= 128) {
                        ++solid;
                        solidIn += in;
                    }
                    if (!in || !beside[size_t(y) * size_t(w) + size_t(x)]) continue;
                    bool near = false;
                    for (int dy = -3; dy <= 3 && !near; ++dy)
                        for (int dx = -3; dx <= 3 && !near; ++dx) near = alpha(x + dx, y + dy) >= 96;
                    far += !near;
                }
            ASSERT_GT(solid, 0);
            EXPECT_GE(float(solidIn), 0.98f * float(solid)) << "of " << solid << " solid pixels";
            EXPECT_EQ(far, 0) << "points of the polygon far from what is drawn";
        }
}

// Every thing to find and the hint shows: at most 40 % of its polygon lies under the polygons
// of things drawn over it, and in every picture at least three things to find are partly hidden
// (a tenth of its polygon or more).
TEST_F(MiniGamePictures, ThingsToFindArePartlyHiddenButShow) {
    for (const cStringA& file : levelFiles()) {
        SCOPED_TRACE(file);
        const std::vector<Placed> objects = level(file);
        int partlyHidden = 0;
        for (const Placed& p : objects) {
            if (p.kind == "decor") continue;
            int area = 0, covered = 0;
            for (int y = 0; y < int(p.image.height); ++y)
                for (int x = 0; x < int(p.image.width); ++x) {
                    const cVector2 at = p.origin + cVector2(float(x) + 0.5f, float(y) + 0.5f);
                    if (!p.takesOnScreen(at)) continue;
                    ++area;
                    covered += std::any_of(objects.begin(), objects.end(),
                                           [&](const Placed& o) { return o.deep > p.deep && o.takesOnScreen(at); });
                }
            ASSERT_GT(area, 0) << p.section;
            EXPECT_LE(float(covered), 0.4f * float(area)) << p.section << " " << cStringW(p.name).toNarrow();
            partlyHidden += p.kind == "find" && covered * 10 >= area;
        }
        EXPECT_GE(partlyHidden, 3);
    }
}

TEST_F(MiniGameData, PanelsStartHiddenAboveTheEffectsAndTheStatusPanelStaysLeft) {
    for (const char* file : kPanels) {
        const cIniFile& f = ini(file);
        EXPECT_EQ(f.getValue(L"COMMON", L"visible"), cStringW(L"0")) << file;
        EXPECT_EQ(f.getValue(L"COMMON", L"enabled"), cStringW(L"0")) << file;
        for (const std::wstring& s : sections(f))
            if (s != L"STRIP") EXPECT_GE(number(f, s.c_str(), L"deep"), 9000.0f) << file << " " << cStringW(s).toNarrow();
    }
    const cIniFile& status = ini(minigame_files::kStatusPanel);
    // The strip behind the panel's place lies below everything of the picture and stays shown.
    EXPECT_LT(number(status, L"STRIP", L"deep"), 10.0f);
    EXPECT_NE(status.getValue(L"STRIP", L"visible"), cStringW(L"0"));
    EXPECT_FALSE(status.getValue(L"STRIP", L"picture").empty());
    for (const wchar_t* section : {L"HINT", L"HINT_DESC"}) {
        EXPECT_EQ(status.getValue(section, L"visible"), cStringW(L"0"));
        EXPECT_EQ(status.getValue(section, L"enabled"), cStringW(L"0"));
    }
    std::set<std::wstring> points;
    for (const wchar_t* key : {L"position_1", L"position_2", L"position_3", L"position_4"}) {
        float p[2] = {1000.0f, 1000.0f};
        parseVector2(p, status.getValue(L"HINT", key));
        EXPECT_LE(p[0], minigame_files::kClickFieldLeft);
        EXPECT_TRUE(points.insert(status.getValue(L"HINT", key)).second) << "distinct";
    }
    for (const wchar_t* section : {L"COMMON", L"ADD_PANEL", L"PAUSE", L"HINT_DESC", L"STRIP"}) {
        float p[2] = {1000.0f, 1000.0f};
        parseVector2(p, status.getValue(section, L"position"));
        EXPECT_LE(p[0], minigame_files::kClickFieldLeft) << cStringW(section).toNarrow();
    }
    const cIniFile& cont = ini(minigame_files::kContinuePanel);
    EXPECT_NE(cont.getValue(L"TEXT_CASH", L"string").find(L"#CASH#"), std::wstring::npos);
    EXPECT_NE(cont.getValue(L"TEXT_SCORE", L"string").find(L"#SCORE#"), std::wstring::npos);
    EXPECT_NE(cont.getValue(L"TEXT_TOTAL", L"string").find(L"#TOTAL#"), std::wstring::npos);
}

TEST_F(MiniGameData, TheStruckThroughNameEndsAndFadesOut) {
    const cIniFile& strike = ini(minigame_files::kTextDeleted);
    EXPECT_EQ(strike.getValue(L"COMMON", L"anim_looped"), cStringW(L"0"));
    EXPECT_GE(number(strike, L"COMMON", L"anim_frame_count"), 2.0f);
    EXPECT_GT(number(strike, L"COMMON", L"anim_length"), 0.0f);
    EXPECT_GE(number(strike, L"COMMON", L"fly_delay", -1.0f), 0.0f);
    EXPECT_GT(number(strike, L"COMMON", L"deep"), 8201.0f);
    cCurve* alpha = resources->getCurve(minigame_files::kFlyScoreCurves, "alpha");
    cCurve* offset = resources->getCurve(minigame_files::kFlyScoreCurves, "off_y");
    ASSERT_NE(alpha, nullptr);
    ASSERT_NE(offset, nullptr);
    EXPECT_GT(alpha->getValue(0.0f), 0.0f);
    EXPECT_LE(alpha->getValue(alpha->getMaxX()), 0.0f);
}

}  // namespace
