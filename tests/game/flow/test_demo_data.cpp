// The lists of files that the game flow loads, walked in the built Data folder: the sound
// declarations, the music table, the level packs and the path graph of every level, the
// loading screens, the cursor, the fader and the tutorial hints. A missing file, a missing
// required key or a value outside what the game can use fails with the file's name: the game
// itself would stop on a fatal "not loaded", or stay silent or invisible.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/cIniFile.h"
#include "engine/core/cResourceManager.h"
#include "engine/core/cString.h"
#include "engine/core/Random.h"
#include "engine/core/cXmlNode.h"
#include "engine/media/ImageDecoder.h"
#include "engine/scene/cPicture.h"
#include "game/data/GameConstants.h"
#include "game/data/LevelPack.h"
#include "game/data/cProfile.h"
#include "game/characters/cCustomer.h"
#include "game/characters/cCustomerGenerator.h"
#include "game/characters/cSandwichMaker.h"
#include "game/characters/cThief.h"
#include "game/characters/cWaitress.h"
#include "game/flow/cLevel.h"
#include "game/interface/cHint.h"
#include "game/interface/cHints.h"
#include "game/restaurant/cCloudItem.h"
#include "game/restaurant/cCoffeeStation.h"
#include "game/restaurant/cCottonCandy.h"
#include "game/restaurant/cCottonItem.h"
#include "game/restaurant/cCottonStation.h"
#include "game/restaurant/cItemHolder.h"
#include "game/restaurant/cOrderCloud.h"
#include "game/restaurant/cOven.h"
#include "game/restaurant/cOvenProgress.h"
#include "game/restaurant/cRoom.h"
#include "game/restaurant/cServingStation.h"
#include "game/restaurant/cSouseStation.h"
#include "game/restaurant/cSub.h"
#include "game/restaurant/cSubPlace.h"
#include "game/restaurant/cSubStation.h"
#include "game/restaurant/cTable.h"
#include "game/restaurant/cTrash.h"
#include "game/scoring/cScoreTable.h"
#include "game/scoring/cTempBonuses.h"
#include "platform/audio/Audio.h"
#include "tests/engine/media/test_graphics_support.h"
#include "tests/game/flow/ArtLabels.h"
#include "tests/game/flow/LevelFixture.h"
#include "tests/game/flow/RestaurantDriver.h"
#include "tests/game/flow/ScreenReadability.h"
#include "tests/game/flow/TestPack.h"
#include "tests/game/flow/Upgrades.h"

namespace fs = std::filesystem;

namespace {

const fs::path kData = fs::path(RW_DIST_DIR) / "Data";

// Names are looked up lower-cased; the Data folder holds lower-case names only.
std::string lower(std::string name) { return cStringA(name).makeLower(); }

fs::path onDisk(const std::string& name) { return kData / lower(name); }

bool readFile(const std::string& name, std::string* bytes) {
    std::ifstream in(onDisk(name), std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

std::unique_ptr<cIniFile> loadIni(const std::string& name) {
    std::string bytes;
    if (!readFile(name, &bytes)) {
        ADD_FAILURE() << name << ": missing";
        return nullptr;
    }
    auto ini = cIniFile::fromBytes(bytes.data(), bytes.size(), cStringA(name));
    // Without the byte-order mark or with LF line ends every key would read as missing.
    if (ini->isEmpty()) ADD_FAILURE() << name << ": no entries (UTF-16LE with BOM and CR LF?)";
    return ini;
}

std::unique_ptr<cXmlNode> loadXml(const std::string& name) {
    std::string bytes;
    if (!readFile(name, &bytes)) {
        ADD_FAILURE() << name << ": missing";
        return nullptr;
    }
    try {
        return cXmlNode::fromBytes(bytes.data(), bytes.size(), cStringA(name));
    } catch (...) {
        ADD_FAILURE() << name << ": malformed XML";
        return nullptr;
    }
}

// The texture decoded, or an empty image after a failure naming the file and its user.
cImage loadTexture(const std::string& name, const std::string& user) {
    std::string bytes;
    if (!readFile(name, &bytes)) {
        ADD_FAILURE() << user << ": texture " << name << " is missing";
        return {};
    }
    try {
        return decodeImage(bytes.data(), bytes.size());
    } catch (...) {
        ADD_FAILURE() << user << ": texture " << name << " cannot be decoded";
        return {};
    }
}

std::string value(const cIniFile& ini, const wchar_t* section, const std::wstring& key) {
    return wideToUtf8(ini.getValue(cStringW(section), cStringW(key)));
}

// A required key: its value, or a failure naming the file.
std::string required(const cIniFile& ini, const std::string& file, const wchar_t* section, const std::wstring& key) {
    std::string v = value(ini, section, key);
    if (v.empty()) ADD_FAILURE() << file << ": [" << wideToUtf8(section) << "] " << wideToUtf8(key) << " is missing";
    return v;
}

// An integer key: the value, or `fallback` when missing; unreadable text fails.
int32_t integer(const cIniFile& ini, const std::string& file, const wchar_t* section, const std::wstring& key,
                int32_t fallback) {
    std::string text = value(ini, section, key);
    if (text.empty()) return fallback;
    int32_t v = INT32_MIN;
    stringToInt(&v, cStringW(ini.getValue(cStringW(section), cStringW(key))));
    if (v == INT32_MIN) ADD_FAILURE() << file << ": " << wideToUtf8(key) << "=\"" << text << "\" is no number";
    return v;
}

std::wstring wide(const std::string& text) { return cStringA(text).toWide(); }

// Folders that resource groups load whole: a loading screen's textures must lie elsewhere, or
// the screen's unload by name takes them from the group that also uses them. Prefixes match
// textually, as the scans do.
const char* const kScannedFolders[] = {
    "config", "fonts", "packs", "menu/cursor", "menu/buttons", "game/interface/buttons", "game/interface/surfaces",
    "game/effects", "game/worlds/common", "game/characters", "menu/custom", "comics", "menu/surfaces",
    "shop/interface", "shop/icons", "shop/preview", "minigame1", "game/worlds/1/items", "game/worlds/2/items",
    "game/worlds/3/items", "game/worlds/1/cream_st", "game/worlds/2/cream_st", "game/worlds/3/cream_st",
    "game/worlds/1/trash", "game/worlds/2/trash", "game/worlds/3/trash"};

bool inScannedFolder(const std::string& name) {
    const std::string l = lower(name);
    return std::any_of(std::begin(kScannedFolders), std::end(kScannedFolders),
                       [&](const char* folder) { return l.rfind(folder, 0) == 0; });
}

}  // namespace

TEST(DemoData, SoundDeclarationsNameSoundsThatExist) {
    const char* const files[] = {"Config/Game/sounds_game_interface.ini", "Config/Game/sounds_game.ini",
                                 "Config/Menu/sounds_menu.ini", "Config/Shop/sounds_shop.ini",
                                 "Config/Minigame1/sounds_minigame1.ini"};
    std::map<std::string, std::string> declared;   // sound -> file
    for (const char* file : files) {
        auto ini = loadIni(file);
        if (!ini) continue;
        int n = 1;
        for (;; ++n) {
            const std::wstring section = L"SOUND_" + std::to_wstring(n);
            const std::string sound = wideToUtf8(ini->getValue(cStringW(section), cStringW(L"sound")));
            if (sound.empty()) break;
            const std::string where = std::string(file) + " [" + wideToUtf8(section) + "]";
            if (!declared.emplace(sound, where).second) ADD_FAILURE() << where << ": " << sound << " declared twice";
            std::string bytes;
            if (!readFile(sound, &bytes)) ADD_FAILURE() << where << ": " << sound << " is missing";
            else if (bytes.compare(0, 4, "OggS") != 0) ADD_FAILURE() << where << ": " << sound << " is no OGG file";
            if (sound != lower(sound)) ADD_FAILURE() << where << ": " << sound << " is not lower case as the code plays it";
            // Every sound is played as a sample: a stream is never found by the sample player.
            EXPECT_EQ(integer(*ini, where, section.c_str(), L"streaming", 0), 0) << where;
            const int32_t channels = integer(*ini, where, section.c_str(), L"chanells", 4);
            EXPECT_TRUE(channels >= 1 && channels <= 10) << where << ": chanells " << channels;
            const int32_t volume = integer(*ini, where, section.c_str(), L"volume", 100);
            EXPECT_TRUE(volume >= 0 && volume <= 100) << where << ": volume " << volume;
        }
        // The list ends at the first gap: a later section would never be loaded.
        for (int k = n + 1; k <= n + 50; ++k)
            EXPECT_FALSE(ini->hasSection(cStringW(L"SOUND_" + std::to_wstring(k)))) << file << ": SOUND_" << k << " after a gap";
    }
    // The sounds the flow code plays by name.
    std::vector<std::string> played = {"panel_appear", "panel_disappear", "cheat", "expert", "goal", "score_star",
                                       "combo_mode", "combo_mode_off"};
    for (int run = 2; run <= 7; ++run) played.push_back("score_star" + std::to_string(run));
    for (std::string& name : played) name = "sounds/game_interface/" + name + ".ogg";
    for (const char* firework : {"firework01", "firework02", "firework03"}) played.push_back(std::string("sounds/game/") + firework + ".ogg");
    for (const char* action : {"waiter_takes", "waiter_brings", "waiter_money_take"})
        for (int run = 1; run <= 6; ++run)
            played.push_back(std::string("sounds/game/") + action + (run > 1 ? std::to_string(run) : "") + ".ogg");
    ASSERT_EQ(played.size(), 35u);
    for (const std::string& name : played) EXPECT_TRUE(declared.count(name)) << name << " is declared in no sound file";
}

// Every OGG of the Data folder decoded: a sound peaks at -6 dBFS at most and a music track at
// -9 dBFS, so that sounds over the music keep below full scale in play.
TEST(DemoData, SoundsAndMusicLeaveHeadroom) {
    const float soundCeiling = std::pow(10.0f, -6.0f / 20.0f), musicCeiling = std::pow(10.0f, -9.0f / 20.0f);
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kData)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".ogg") continue;
        const std::string name = fs::relative(entry.path(), kData).generic_string();
        std::string bytes;
        ASSERT_TRUE(readFile(name, &bytes)) << name;
        std::shared_ptr<const platform::audio::Pcm> pcm;
        try {
            pcm = platform::audio::decodeOgg(bytes.data(), bytes.size());
        } catch (const std::string& text) {
            ADD_FAILURE() << name << ": " << text;
            continue;
        }
        float peak = 0.0f;
        for (float v : pcm->frames) peak = std::max(peak, std::fabs(v));
        const bool music = name.rfind("music/", 0) == 0;
        EXPECT_LE(peak, music ? musicCeiling : soundCeiling)
            << name << " peaks at " << 20.0f * std::log10(peak) << " dBFS";
        EXPECT_GT(peak, 0.0f) << name << " is silent";
        ++files;
    }
    EXPECT_GT(files, 50u);
}

TEST(DemoData, MusicTableNamesTracksThatExist) {
    const std::string file = "Config/Common/music.ini";
    auto ini = loadIni(file);
    ASSERT_TRUE(ini);
    std::vector<std::string> ids;
    for (const wchar_t* key : {L"game1", L"game2", L"game3", L"minigame"}) ids.push_back(required(*ini, file, L"MUSIC", key));
    std::string playlist = required(*ini, file, L"MUSIC", L"mainmenu");
    size_t menuTracks = 0;
    for (size_t at = 0; (at = playlist.find_first_not_of(" \t", at)) != std::string::npos; ++menuTracks) {
        size_t end = playlist.find_first_of(" \t", at);
        ids.push_back(playlist.substr(at, end - at));
        at = end == std::string::npos ? playlist.size() : end;
    }
    EXPECT_GE(menuTracks, 1u) << file << ": the main-menu playlist is empty";
    for (const std::string& id : ids) {
        if (id.empty()) continue;
        const std::string track = required(*ini, file, L"MUSIC", L"music_" + wide(id));
        if (track.empty()) continue;
        std::string bytes;
        if (!readFile(track, &bytes)) ADD_FAILURE() << file << ": music_" << id << " names " << track << ", which is missing";
        else EXPECT_EQ(bytes.compare(0, 4, "OggS"), 0) << file << ": " << track << " is no OGG file";
    }
}

TEST(DemoData, LoadingScreensShowTexturesOutsideTheScannedFolders) {
    struct Screen {
        const char* file;
        std::vector<const wchar_t*> textures;
    } screens[] = {
        {"Config/Menu/loader.ini", {L"texture_loading", L"texture_progress"}},
        {"Config/Menu/loader_start.ini", {L"texture_background", L"texture_logo", L"texture_loading", L"texture_progress"}},
    };
    for (const Screen& screen : screens) {
        auto ini = loadIni(screen.file);
        if (!ini) continue;
        cImage bar;
        for (const wchar_t* key : screen.textures) {
            const std::string name = required(*ini, screen.file, L"COMMON", key);
            if (name.empty()) continue;
            EXPECT_FALSE(inScannedFolder(name)) << screen.file << ": " << name << " lies in a folder a resource group scans";
            cImage image = loadTexture(name, screen.file);
            if (std::wstring(key) == L"texture_progress") bar = image;
        }
        // The bar shows its rectangle of the bar texture, growing to the right.
        float rect[4] = {0, 0, 256, 128};
        parseRect(rect, ini->getValue(cStringW(L"COMMON"), cStringW(L"rect_progress")));
        EXPECT_TRUE(rect[0] >= 0 && rect[1] >= 0 && rect[2] > rect[0] && rect[3] > rect[1] && rect[2] <= float(bar.width) &&
                    rect[3] <= float(bar.height))
            << screen.file << ": rect_progress " << rect[0] << "," << rect[1] << "," << rect[2] << "," << rect[3]
            << " outside the " << bar.width << "x" << bar.height << " bar texture";
    }
}

TEST(DemoData, CursorShowsThreeAlwaysLoadedLooksAboveEverything) {
    const std::string file = "Config/Common/cursor.ini";
    auto ini = loadIni(file);
    ASSERT_TRUE(ini);
    for (const wchar_t* key : {L"picture_normal", L"picture_active", L"picture_pressed"}) {
        const std::string name = required(*ini, file, L"COMMON", key);
        if (name.empty()) continue;
        EXPECT_EQ(lower(name).rfind("menu/cursor/", 0), 0u) << file << ": " << name << " is not loaded in every state";
        cImage look = loadTexture(name, file);
        EXPECT_TRUE(look.width > 0 && look.height > 0) << file << ": " << name;
    }
    float deep = 0;
    stringToFloat(&deep, ini->getValue(cStringW(L"COMMON"), cStringW(L"deep")));
    EXPECT_GT(deep, 8400.0f) << file << ": deep must lie above the level's fader";
    for (const wchar_t* key : {L"visible", L"enabled"}) {
        const std::string v = value(*ini, L"COMMON", key);
        EXPECT_TRUE(v.empty() || v == "1") << file << ": " << wideToUtf8(key) << "=\"" << v << "\" hides the cursor";
    }
}

TEST(DemoData, FaderAndTutorialHintsExist) {
    // The fader is stretched over the screen by its scale (400,300): opaque black, 2 x 2 or more.
    const std::string fader = "Game/Interface/Surfaces/black_pixel.dds";
    cImage black = loadTexture(fader, "the level's fader");
    EXPECT_TRUE(black.width >= 2 && black.height >= 2) << fader << " is " << black.width << "x" << black.height;
    for (uint32_t pixel : black.pixels) {
        EXPECT_EQ(pixel, 0xFF000000u) << fader << " is not opaque black";
        if (pixel != 0xFF000000u) break;
    }
    loadTexture("Game/Interface/Hints/hint_sub.dds", "the common game files");
    for (int level = 1; level <= 4; ++level)
        for (int k = 1; k <= game::kTutorialHintCounts[size_t(level - 1)]; ++k) {
            char name[64];
            std::snprintf(name, sizeof name, "Game/Interface/Hints/%dhint%02d.dds", level, k);
            loadTexture(name, "the world-1 list of level " + std::to_string(level));
        }
    loadTexture("Game/Interface/Hints/hint_arrow.dds", "the world-1 list of levels 1 to 4");
}

// Tables, guests and the waitress are drawn by where they stand (their depth grows with y, up to
// the screen's 600 pixels and a little more). The flying scores, the combo pictures and the
// messages pass over all of that and under the tutorial's bubbles and every panel; the combo
// and score stars fly over the status bar's background and under its parts, into which they
// land.
TEST(DemoData, EffectsLieOverTheRestaurantAndUnderTheInterface) {
    auto depths = [](const std::string& file, const wchar_t* only = nullptr) {
        std::vector<float> found;
        const auto ini = loadIni(file);
        if (!ini) return found;
        for (const auto& entry : ini->getEntries())
            if (entry.key.equals(cStringW(L"deep")) && (!only || entry.section.equals(cStringW(only)))) {
                float v = -1;
                stringToFloat(&v, entry.value);
                found.push_back(v);
            }
        return found;
    };
    const std::string status = "config/game/gi_panel_status.ini";
    const std::vector<float> background = depths(status, L"ADD_PANEL");
    ASSERT_EQ(background.size(), 1u);
    float lowestPart = 1e9f;
    const auto statusIni = loadIni(status);
    ASSERT_NE(statusIni, nullptr);
    for (const auto& entry : statusIni->getEntries())
        if (entry.key.equals(cStringW(L"deep")) && !entry.section.equals(cStringW(L"ADD_PANEL")) &&
            !entry.section.equals(cStringW(L"COMMON"))) {
            float v = -1;
            stringToFloat(&v, entry.value);
            lowestPart = std::min(lowestPart, v);
        }
    ASSERT_GT(lowestPart, background[0]);
    const float firstBubble = cHints::kFirstDeep;
    ASSERT_LT(firstBubble, background[0]);
    for (const char* file : {"config/game/fx_fly_score.ini", "config/game/fx_fly_score_pic.ini", "config/game/fx_message.ini"}) {
        const std::vector<float> found = depths(file);
        EXPECT_FALSE(found.empty()) << file;
        for (float deep : found) {
            EXPECT_GT(deep, 800.0f) << file << ": drawn under the tables and guests";
            EXPECT_LT(deep + 2.0f, firstBubble) << file << ": drawn over the tutorial's bubbles";
        }
    }
    for (const char* file : {"config/game/fx_star.ini", "config/game/fx_score_star.ini"}) {
        const std::vector<float> found = depths(file);
        EXPECT_FALSE(found.empty()) << file;
        for (float deep : found) {
            EXPECT_GT(deep - 0.1f, background[0]) << file << ": its trail under the status bar's background";
            EXPECT_LT(deep, lowestPart) << file << ": drawn over the status bar's parts";
        }
    }
}

namespace {

using Position = std::pair<float, float>;

Position position(const cXmlNode* node, const wchar_t* attribute) {
    float v[2] = {0, 0};
    parseVector2(v, node->getAttribute(attribute));
    return {v[0], v[1]};
}

std::string text(Position p) {
    return std::to_string(int(p.first)) + "," + std::to_string(int(p.second));
}

// The rules the waitress and the restaurant objects need of a paths document: every object
// the layout builds stands on a node, and every node reaches every other along the one-way
// edges (she starts at table 1 and always ends a walk on a control point).
void checkPathGraph(const std::string& file, int sauce, int places) {
    auto doc = loadXml(file);
    if (!doc) return;
    const cXmlNode* points = levelpack::child(doc.get(), "PathPoints");
    const cXmlNode* objects = levelpack::child(doc.get(), "Objects");
    ASSERT_TRUE(points && objects) << file << ": PathPoints or Objects is missing";
    std::map<Position, std::vector<Position>> graph;
    for (int n = 1; n <= 199; ++n) {
        const cXmlNode* point = levelpack::child(points, ("POINT_" + std::to_string(n)).c_str());
        if (!point) continue;
        const Position at = position(point, L"position");
        EXPECT_NE(at, Position(0, 0)) << file << ": POINT_" << n << " at 0,0";
        std::vector<Position> next;
        for (int k = 1;; ++k) {
            const Position p = position(point, (L"point_" + std::to_wstring(k)).c_str());
            if (p == Position(0, 0)) break;
            next.push_back(p);
        }
        if (!next.empty()) graph[at] = next;
    }
    EXPECT_EQ(levelpack::child(points, "POINT_200"), nullptr) << file << ": POINT_200 and above are never read";
    for (const auto& [at, next] : graph)
        for (const Position& p : next) EXPECT_TRUE(graph.count(p)) << file << ": " << text(at) << " leads to " << text(p) << ", no node";

    std::vector<std::string> built = {"DRINK_STATION", "CAKE_STATION", "SNACK_STATION", "CREAM_STATION",
                                      "COFFEE_STATION", "COTTON_STATION", "OVEN", "TRASH"};
    for (int t = 1; t <= 6; ++t) built.push_back("TABLE_ORDER_" + std::to_string(t));
    if (sauce) built.push_back("SOUSE_STATION");
    for (int p = 1; p <= places; ++p) built.push_back("SUB_PLACE_" + std::to_string(p));
    for (const std::string& element : built) {
        const cXmlNode* object = levelpack::child(objects, element.c_str());
        if (!object) {
            ADD_FAILURE() << file << ": no " << element;
            continue;
        }
        const Position at = position(object, L"control_point");
        EXPECT_TRUE(graph.count(at)) << file << ": " << element << " stands at " << text(at) << ", no node of the graph";
    }

    // Strongly connected: every node reached from the first along the edges and against them.
    if (graph.empty()) return;
    std::map<Position, std::vector<Position>> reverse;
    for (const auto& [at, next] : graph)
        for (const Position& p : next) reverse[p].push_back(at);
    for (const auto* edges : {&graph, &reverse}) {
        std::set<Position> reached{graph.begin()->first};
        std::vector<Position> open{graph.begin()->first};
        while (!open.empty()) {
            const Position at = open.back();
            open.pop_back();
            auto it = edges->find(at);
            if (it == edges->end()) continue;
            for (const Position& p : it->second)
                if (reached.insert(p).second) open.push_back(p);
        }
        for (const auto& node : graph)
            EXPECT_TRUE(reached.count(node.first))
                << file << ": " << text(node.first) << (edges == &graph ? " cannot be reached from " : " cannot reach ")
                << text(graph.begin()->first);
    }
}

}  // namespace

TEST(DemoData, LevelPacksHoldEveryLevelAndTheirPathGraphsExist) {
    std::set<std::string> graphsUsed;
    // The campaign's packs, and the test pack that tests start from the command line.
    std::vector<std::pair<const char*, uint32_t>> packs;
    for (const char* pack : game::kPackFilesOnDisk) packs.emplace_back(pack, uint32_t(game::kLevelsPerWorld));
    packs.emplace_back(restaurant_test::kTestPack, 1u);
    for (const auto& [pack, count] : packs) {
        auto doc = loadXml(pack);
        if (!doc) continue;
        EXPECT_EQ(levelpack::countLevels(doc.get()), count) << pack << ": count_levels";
        // Within a pack a level has at least the stations of the level before it.
        uint32_t sauces[3] = {0, 0, 0}, places[3] = {0, 0, 0};
        for (uint32_t n = 1; n <= count; ++n) {
            const cXmlNode* level = levelpack::findLevel(doc.get(), n);
            if (!level) {
                ADD_FAILURE() << pack << ": Level_" << n << " is missing";
                continue;
            }
            int sauce = 0, place = 0;
            for (int i = 0; i < 3; ++i) {
                levelpack::readUnsigned(level, kUpgradeAttributes[PA_SAUCE_1 - PA_DRINK + i], &sauces[i]);
                levelpack::readUnsigned(level, kUpgradeAttributes[PA_SUB_PLACE_1 - PA_DRINK + i], &places[i]);
                if (sauces[i] != 0) sauce = 1;
                if (places[i] != 0) ++place;
            }
            const std::string graph = std::string(game::kPathsPrefix) + std::to_string(sauce) + "p" + std::to_string(place) + ".xml";
            if (!fs::exists(onDisk(graph))) ADD_FAILURE() << pack << ": Level_" << n << " needs " << graph << ", which is missing";
            graphsUsed.insert(graph);
        }
    }
    EXPECT_FALSE(graphsUsed.empty());
    // Shop upgrades add sub places and sauce stations: every layout's graph is shipped and sound.
    for (int sauce = 0; sauce <= 1; ++sauce)
        for (int place = 0; place <= 3; ++place)
            checkPathGraph(std::string(game::kPathsPrefix) + std::to_string(sauce) + "p" + std::to_string(place) + ".xml", sauce,
                           place);
}

// The status panel's clock shows the time left by its frame: its hand must move steadily, a
// step every few seconds even in the longest level, and every frame must show the hand moved on
// (a frame like the one before reads as a clock that stopped, a long jump as lost time).
TEST(DemoData, TheStatusClocksHandMovesEveryFewSeconds) {
    const float kLongestStep = 5.0f;
    const std::string file = "Config/Game/gi_panel_status.ini";
    auto status = loadIni(file);
    ASSERT_NE(status, nullptr);
    const int32_t frames = integer(*status, file, L"CLOCK", L"anim_frame_count", 0);
    float cell[2] = {0, 0};
    parseVector2(cell, status->getValue(cStringW(L"CLOCK"), cStringW(L"anim_frame_size")));
    const int32_t size[2] = {int32_t(cell[0]), int32_t(cell[1])};
    ASSERT_GE(frames, 2) << file;
    ASSERT_TRUE(size[0] > 0 && size[1] > 0) << file << ": anim_frame_size";

    // Every level of every pack: the clock runs over the level's time and one frame more.
    float longest = 0.0f;
    std::string where;
    for (const char* pack : game::kPackFilesOnDisk) {
        auto doc = loadXml(pack);
        if (!doc) continue;
        for (uint32_t n = 1; n <= uint32_t(game::kLevelsPerWorld); ++n) {
            float time = 0.0f;
            levelpack::readFloat(levelpack::findLevel(doc.get(), n), L"level_time", &time);
            if (time > longest) longest = time, where = std::string(pack) + " level " + std::to_string(n);
        }
    }
    ASSERT_GT(longest, 0.0f);
    EXPECT_LE(longest / float(frames), kLongestStep)
        << "the clock's hand steps every " << longest / float(frames) << " s in " << where << " (" << longest << " s, "
        << frames << " frames)";

    // The picture holds every frame, each with the hand moved on from the one before.
    const std::string picture = required(*status, file, L"CLOCK", L"picture");
    const cImage clock = loadTexture(picture, file);
    ASSERT_EQ(clock.width, uint32_t(frames * size[0])) << picture << ": " << frames << " frames of " << size[0];
    ASSERT_EQ(clock.height, uint32_t(size[1])) << picture;
    for (int32_t k = 1; k < frames; ++k) {
        int changed = 0;
        for (uint32_t y = 0; y < clock.height; ++y)
            for (uint32_t x = 0; x < uint32_t(size[0]); ++x)
                if (clock.at(uint32_t(k * size[0]) + x, y) != clock.at(uint32_t((k - 1) * size[0]) + x, y)) ++changed;
        EXPECT_GE(changed, 8) << picture << ": frame " << k + 1 << " shows the hand where frame " << k << " had it";
    }
}

// The score files of the three worlds and the bonus bar's file hold every key the score table
// and the bar read: a missing key reads 0 without a word, so a level would pay nothing for a
// product or never fill its bar.
TEST(DemoData, ScoreAndBonusFilesHoldEveryKey) {
    const wchar_t* const scoreKeys[] = {L"drink_1", L"cake_1",  L"snack_1", L"coffee_1", L"cream",   L"cotton_candy",
                                        L"sub_1",   L"sub_2",   L"sub_3",   L"souse_1",  L"heating", L"deliver",
                                        L"take",    L"penalty", L"tip1",    L"tip2",     L"star"};
    for (int world = 1; world <= 3; ++world) {
        const std::string file = cScoreTable::fileName(world);
        auto ini = loadIni(file);
        if (!ini) continue;
        std::map<std::wstring, int32_t> scores;
        for (const wchar_t* key : scoreKeys)
            if (!required(*ini, file, L"SCORES", key).empty()) scores[key] = integer(*ini, file, L"SCORES", key, 0);
        // Only a negative penalty is taken from an angry customer's table.
        EXPECT_LT(scores[L"penalty"], 0) << file;
        for (const wchar_t* key : {L"take", L"deliver", L"drink_1", L"star"}) EXPECT_GT(scores[key], 0) << file << ": " << wideToUtf8(key);
        for (const wchar_t* key : {L"take", L"deliver", L"pay"}) required(*ini, file, L"STRINGS", key);
        for (const char* action : {"take_", "deliver_", "money_"})
            for (int run = 1; run <= cScoreTable::kMaxRun; ++run) {
                const std::wstring key = wide(action + std::to_string(run));
                if (!required(*ini, file, L"COMBO", key.c_str()).empty()) {
                    EXPECT_GE(integer(*ini, file, L"COMBO", key, 0), 0) << file << ": " << wideToUtf8(key);
                }
            }
    }

    const std::string file = cTempBonuses::kFileName;
    auto ini = loadIni(file);
    ASSERT_TRUE(ini);
    for (const wchar_t* key : {L"tempo_perc", L"bonus_time", L"bonus_delay"}) {
        float v = -1.0f;
        stringToFloat(&v, cStringW(wide(required(*ini, file, L"BONUS", key))));
        EXPECT_GE(v, 0.0f) << file << ": " << wideToUtf8(key);
    }
    float bonusTime = 0.0f;
    stringToFloat(&bonusTime, ini->getValue(cStringW(L"BONUS"), cStringW(L"bonus_time")));
    EXPECT_GT(bonusTime, 0.0f) << file << ": a bonus mode of no time";
    // The bar reads pay_n for collecting money; money_n is the score files' name.
    for (const char* action : {"take_", "deliver_", "pay_"})
        for (int run = 1; run <= cScoreTable::kMaxRun; ++run) {
            const std::wstring key = wide(action + std::to_string(run));
            if (!required(*ini, file, L"COMBO", key.c_str()).empty()) {
                EXPECT_GT(integer(*ini, file, L"COMBO", key, 0), 0) << file << ": " << wideToUtf8(key);
            }
        }
    for (int run = 1; run <= cScoreTable::kMaxRun; ++run)
        EXPECT_TRUE(value(*ini, L"COMBO", wide("money_" + std::to_string(run))).empty())
            << file << ": money_" << run << " is never read";

    // The test pack's combo is filled by two takes in a row.
    auto pack = loadXml(restaurant_test::kTestPack);
    ASSERT_TRUE(pack);
    int32_t combo = -1;
    levelpack::readInt(levelpack::findLevel(pack.get(), 1), L"combo_sum", &combo);
    EXPECT_EQ(combo, restaurant_test::kTestPackCombo);
    EXPECT_GT(combo, 0);
    EXPECT_LE(combo, integer(*ini, file, L"COMBO", L"take_1", 0) + integer(*ini, file, L"COMBO", L"take_2", 0))
        << restaurant_test::kTestPack << ": two takes do not fill its bar";
}

namespace {

struct Box {
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    bool overlaps(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

std::string text(const Box& b) {
    return "(" + std::to_string(int(b.left)) + "," + std::to_string(int(b.top)) + ")-(" + std::to_string(int(b.right)) + "," +
           std::to_string(int(b.bottom)) + ")";
}

// Where the sprite is drawn: its four corners as the renderer places them.
Box drawnBox(cSprite* sprite) {
    const cRenderQuad& q = sprite->getQuad();
    Box b;
    for (int v = 0; v < 4; ++v) {
        const cVector2 c = q.transformedCorner(v);
        b.left = std::min(b.left, c.x);
        b.right = std::max(b.right, c.x);
        b.top = std::min(b.top, c.y);
        b.bottom = std::max(b.bottom, c.y);
    }
    return b;
}

bool shown(cSprite* sprite) {
    if (!sprite->isVisible() || sprite->getLayerTexture(0).isEmpty()) return false;
    for (unsigned v = 0; v < 4; ++v)
        if (sprite->getVertexAlpha(v) > 0) return true;
    return false;
}

void collectShown(cSceneNode* node, std::vector<cSprite*>* out) {
    for (cSceneNode* child : node->getChildren()) {
        if (cSprite* sprite = dynamic_cast<cSprite*>(child); sprite && shown(sprite)) out->push_back(sprite);
        collectShown(child, out);
    }
}

// The drawn box of a picture loaded from a section of a configuration file.
Box sectionBox(cSceneNode* parent, const cIniFile& ini, const wchar_t* section) {
    cPicture picture(parent);
    picture.loadFromIni(ini, cStringW(section));
    return drawnBox(&picture);
}

class RestaurantLayout : public game_test::LevelFixture {
protected:
    // Every station, sauce and plate installed (or none of the optional ones), and the decor
    // upgrades at the given band, for the game data's level.
    void install(bool all, int band) { game_test::installUpgrades(data.get(), all, band); }
    // Builds a day and a night level of each world, with every station and the upper decor band
    // or with the fewest and the lowest band, and hands each to check.
    template <class Check>
    void eachBuild(Check&& check) {
        for (int number : {19, 18, 39, 38, 57, 60})
            for (bool all : {true, false}) {
                data->setLevel(number);
                install(all, all ? 2 : 0);
                SCOPED_TRACE("level " + std::to_string(number) + (all ? ", everything installed" : ", the least installed"));
                cLevel* built = buildCurrent();
                ASSERT_NE(built, nullptr);
                check(built);
            }
    }
    // The bottom of the status panel's bar across the top of the screen.
    float barBottom() {
        const cIniFile* ini = getResourceManager()->getIni(cStringA("Config/Game/gi_panel_status.ini"));
        if (!ini) return 0;
        const Box bar = sectionBox(root, *ini, L"ADD_PANEL");
        EXPECT_LE(bar.top, 0.0f);
        EXPECT_GE(bar.right - bar.left, 800.0f) << "the bar spans the screen";
        return bar.bottom;
    }
};

// ---- What a player reads or clicks in the restaurant, and where it lies.

Box translated(Box b, float dx, float dy) { return {b.left + dx, b.top + dy, b.right + dx, b.bottom + dy}; }

// The box around both (an empty box, as Box starts, adds nothing).
Box united(const Box& a, const Box& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Where the art generator drew the picture's label (or table number) inside the drawn frame b:
// the box of the words it inked, as it wrote them into Data/.art-labels (in pixels of the
// texture's first frame), stretched onto b; false for a picture without words.
bool labelBox(cSprite* sprite, const Box& b, Box* out) {
    const std::map<std::string, art_labels::Label>& labels = art_labels::of(kData);
    EXPECT_GT(labels.size(), 100u) << "the label boxes of the art generator in " << (kData / ".art-labels");
    const auto it = labels.find(lower(sprite->getLayerTexture(0).str()));
    if (it == labels.end()) return false;
    const art_labels::Label& l = it->second;
    const float sx = (b.right - b.left) / l.frameWidth, sy = (b.bottom - b.top) / l.frameHeight;
    *out = {b.left + l.left * sx, b.top + l.top * sy, b.left + l.right * sx, b.top + l.bottom * sy};
    return true;
}

// The drawn box at scale 1 of a picture that pops in from nothing (order clouds).
Box boxAtFullSize(cSprite* sprite) {
    const cVector2 scale = sprite->getScale();
    sprite->setScale(cVector2(1.0f, 1.0f));
    const Box b = drawnBox(sprite);
    sprite->setScale(scale);
    return b;
}

// Things a player reads or clicks; one may lie on the thing it belongs to (a label on its
// station, a plate on its counter, a guest at its table), on nothing else.
struct Thing {
    std::string name;
    Box box;
    int owner = -1;
    bool label = false;   // the words written on its owner
};

class Things {
public:
    int add(const std::string& name, const Box& box, int owner = -1) {
        all.push_back({name, box, owner});
        return int(all.size()) - 1;
    }
    // The sprite's drawn box and the label written on it.
    int addSprite(const std::string& name, cSprite* sprite, int owner = -1) {
        if (!sprite || sprite->getLayerTexture(0).isEmpty()) return -1;
        const Box box = drawnBox(sprite);
        const int k = add(name, box, owner);
        if (auto* target = dynamic_cast<cClickTarget*>(sprite)) spots[k] = target->getControlPoint();
        Box label;
        if (labelBox(sprite, box, &label)) all[size_t(add(name + "'s label", label, k))].label = true;
        return k;
    }
    // A table: the waitress serves it standing in front of it, at its control point.
    int addTable(const std::string& name, cTable* table) {
        const int k = addSprite(name, table);
        if (k >= 0) served.insert(k);
        return k;
    }
    // A base that other things stand on and nobody clicks (a counter, the plates' table).
    void markBase(int k) {
        if (k >= 0) bases.insert(k);
    }
    // Whether the waitress standing at p may stand in front of the thing a: a table she serves
    // there, or what belongs to it (its guest, cloud and number); or a base. Never a station:
    // she stands beside or below it, and what it tells stays in view.
    bool mayStandBefore(int a, const cVector2& p) const {
        for (int k = a; k >= 0; k = all[size_t(k)].owner)
            if (const auto it = spots.find(k); served.count(k) && it != spots.end() && it->second.x == p.x && it->second.y == p.y)
                return true;
        return bases.count(a) != 0;
    }
    bool belongs(int a, int b) const {
        for (int k = all[size_t(a)].owner; k >= 0; k = all[size_t(k)].owner)
            if (k == b) return true;
        return false;
    }
    // Every two things that overlap without one belonging to the other.
    void expectApart() const {
        for (size_t a = 0; a < all.size(); ++a)
            for (size_t b = a + 1; b < all.size(); ++b)
                if (all[a].box.overlaps(all[b].box) && !belongs(int(a), int(b)) && !belongs(int(b), int(a)))
                    ADD_FAILURE() << all[a].name << " at " << text(all[a].box) << " and " << all[b].name << " at " << text(all[b].box)
                                  << " cover each other";
    }
    std::vector<Thing> all;
    // Where the waitress stands to use a thing that a click sends her to, by its index.
    std::map<int, cVector2> spots;
    std::set<int> served, bases;   // the tables, the bases
};

// Table n (1 to 6): the name everything of it starts with.
std::string tableName(int n) { return "table " + std::to_string(n); }

// The guests of every kind seated at table n (1 to 6) and their mood marks above them.
void addGuests(Things* things, cSceneNode* root, int n, int table) {
    Box guests, moods;
    for (int kind = 1; kind <= 9; ++kind) {
        const std::string name = "Config/Game/c_0" + std::to_string(kind) + ".ini";
        const cIniFile* ini = getResourceManager()->getIni(cStringA(name));
        if (!ini) continue;
        float seat[2] = {0, 0}, off[2] = {0, 0};
        parseVector2(seat, ini->getValue(cStringW(L"COMMON"), cStringW(L"position_") + intToString(n)));
        parseVector2(off, ini->getValue(cStringW(L"COMMON"), cStringW(L"off_mood")));
        cPicture guest(root), mood(root);
        guest.loadFromIni(*ini, cStringW(L"COMMON"));
        guest.setPosition(cVector2(seat[0], seat[1]));
        mood.loadFromIni(*ini, cStringW(L"MOOD"));
        mood.setPosition(cVector2(seat[0] + off[0], seat[1] + off[1]));
        guests = united(guests, drawnBox(&guest));
        moods = united(moods, drawnBox(&mood));
    }
    const int guest = things->add(tableName(n) + "'s guest", guests, table);
    things->add(tableName(n) + "'s guest's mood", moods, guest);
}

// Every place the waitress stands to use something (the control points of the path graph).
std::vector<cVector2> spotsOf(cLevel* level) {
    std::vector<cVector2> spots;
    std::vector<cClickTarget*> targets = level->getBlockableTargets();
    if (cSubStation* subs = level->getSubStation())
        for (int i = 0; i < subs->getPlaceCount(); ++i) targets.push_back(subs->getPlace(i));
    for (cClickTarget* target : targets) {
        const cVector2 p = target->getControlPoint();
        if (std::none_of(spots.begin(), spots.end(), [&](const cVector2& q) { return q.x == p.x && q.y == p.y; })) spots.push_back(p);
    }
    return spots;
}

// The waitress's figure where she would stand at p (the level has a waitress).
Box waitressAt(cLevel* level, const cVector2& p) {
    cWaitress* waitress = level->getWaitress();
    const cVector2 d = p - waitress->getPosition();
    return translated(drawnBox(waitress), d.x, d.y);
}

// The waitress's figure at every place she stands.
std::vector<Thing> waitressSpots(cLevel* level) {
    std::vector<Thing> spots;
    if (!level->getWaitress()) return spots;
    for (const cVector2& p : spotsOf(level)) {
        const Box her = waitressAt(level, p);
        spots.push_back({"the waitress at " + text(her), her});
    }
    return spots;
}

// Everything of the built level a player reads or clicks: stations with their labels, the
// tables with their numbers, order clouds, guests and moods, the sub counter with its breads,
// plates and the cook (where he stands and where he works), the room's lamps and windows.
Things restaurantThings(cLevel* level, cSceneNode* root) {
    Things things;
    const std::pair<const char*, cSprite*> stations[] = {
        {"the drink station", level->getDrinkStation()}, {"the snack station", level->getSnackStation()},
        {"the cream station", level->getCreamStation()}, {"the coffee machine", level->getCoffeeStation()},
        {"the trash", level->getTrash()},
    };
    for (auto [name, sprite] : stations) things.addSprite(name, sprite);
    if (cCakeStation* cake = level->getCakeStation()) {
        // The cakes' cover stands on its table.
        const int k = things.addSprite("the cake station's table", cake->getTable());
        things.markBase(k);
        things.addSprite("the cake station", cake, k);
    }
    if (cCottonStation* cotton = level->getCottonStation()) {
        // The stand and a finished portion where it waits (on its own part where each machine's
        // choice stands, or in the bowl).
        const int k = things.addSprite("the cotton candy stand", cotton);
        for (int m = 0; m < cotton->getMachineCount(); ++m) {
            if (cCottonItem* item = cotton->getItemPart(m)) things.addSprite("the cotton candy portion " + std::to_string(m + 1), item, k);
            else if (m == 0) things.addSprite("the cotton candy portion in the bowl", cotton->getItemPicture(0), k);
        }
    }
    // Oven 2 stands on a base that lies on oven 1. Each oven shows its progress while it bakes
    // and pushes the baked sub out in front of its door.
    int below = -1;
    for (int n = 1; n <= 2; ++n)
        if (cOven* oven = level->getOven(n)) {
            const std::string name = "oven " + std::to_string(n);
            const int k = things.addSprite(name, oven);
            things.addSprite(name + "'s progress", oven->getProgress(), k);
            cItemHolder* sub = oven->getItem();
            sub->setState(ITEM_FIRST_SUB + 1);
            things.addSprite(name + "'s baked sub", sub, k);
            sub->setState(0);
            if (oven->getBase() && oven->getBase()->isVisible()) things.addSprite("oven 2's base", oven->getBase(), below);
            below = k;
        }
    for (int s = 0; s < 3; ++s)
        if (cSouseStation* sauce = level->getSauceStation(s)) things.addSprite("sauce station " + std::to_string(s + 1), sauce);
    for (cTable* table : level->getTables()) {
        if (!table) continue;
        const int n = table->getIndex();
        const int k = things.addTable(tableName(n), table);
        // The second bubble of a double order hangs on the first.
        const int cloud = things.add(tableName(n) + "'s order cloud", boxAtFullSize(table->getCloud()), k);
        things.add(tableName(n) + "'s second order cloud", boxAtFullSize(table->getCloud()->getSecondBubble()), cloud);
        addGuests(&things, root, n, k);
    }
    cRoom* room = level->getRoom();
    int counter = -1, plates = -1;
    if (room) {
        counter = things.addSprite("the sub counter", room->getPart("SUBS_COUNTER"));
        plates = things.addSprite("the plates' table", room->getSubTable(), counter);
        things.markBase(counter);
        things.markBase(plates);
        // The stations on the back counter stand in front of the windows' lower half; the upper
        // half, with the view through it, stays clear.
        if (cPicture* windows = room->getPart("DOORS_WINDOWS"); windows && !windows->getLayerTexture(0).isEmpty()) {
            Box upper = drawnBox(windows);
            upper.bottom = (upper.top + upper.bottom) / 2;
            things.add("the windows' upper half", upper);
        }
        int lamp = 0;
        for (cPicture* p : room->getLamps()) things.addSprite("lamp " + std::to_string(++lamp), p);
    }
    if (cSubStation* subs = level->getSubStation()) {
        for (int i = 0; i < subs->getSubCount(); ++i) things.addSprite("bread " + std::to_string(i + 1), subs->getSub(i), counter);
        for (int i = 0; i < subs->getPlaceCount(); ++i)
            things.addSprite("plate " + std::to_string(i + 1), subs->getPlace(i), plates >= 0 ? plates : counter);
        // The cook stands behind his counter: what a player sees of him is his head and his
        // label, where he rests and where he works.
        if (cSandwichMaker* cook = subs->getMaker()) {
            Box seen = drawnBox(cook), label;
            const bool labelled = labelBox(cook, seen, &label);
            if (labelled) seen.bottom = label.bottom;
            const cVector2 work = cook->getWorkPosition() - cook->getPosition();
            int rests = -1;
            for (const cVector2 d : {cVector2(), work}) {
                const int k = things.add(rests < 0 ? "the cook" : "the cook at work", translated(seen, d.x, d.y), rests);
                if (labelled)
                    things.all[size_t(things.add(things.all[size_t(k)].name + "'s label", translated(label, d.x, d.y), k))].label = true;
                if (rests < 0) rests = k;
            }
            // The sign over him while he makes a sub.
            if (cPicture* sign = subs->getSign()) things.add("the cook's sign", drawnBox(sign), rests);
        }
    }
    return things;
}


// The score picture at every step of its track, its caption and the goal and expert marks,
// from the status panel's file as the panel lays them out.
std::vector<Thing> statusTrack(cSceneNode* root) {
    std::vector<Thing> track;
    const cIniFile* ini = getResourceManager()->getIni(cStringA("Config/Game/gi_panel_status.ini"));
    if (!ini) return track;
    cPicture score(root);
    score.loadFromIni(*ini, cStringW(L"SCORE_PIC"));
    const Box start = drawnBox(&score);
    float goal[2] = {0, 0}, expert[2] = {0, 0};
    parseVector2(goal, ini->getValue(cStringW(L"SCORE_PIC"), cStringW(L"off_goal")));
    parseVector2(expert, ini->getValue(cStringW(L"SCORE_PIC"), cStringW(L"off_expert")));
    const int n1 = std::max(1, int(goal[1])), n2 = std::max(1, int(expert[1]));
    for (int i = 0; i <= n1 + n2; ++i) {
        const float a = float(std::min(i, n1)) / float(n1), b = float(std::max(0, i - n1)) / float(n2);
        const Box at = translated(start, -goal[0] * a - expert[0] * b, -goal[1] * a - expert[1] * b);
        track.push_back({"the score at step " + std::to_string(i) + " " + text(at), at});
    }
    // The caption stands under or over the start of the track, where the slide-in leaves it.
    const Box caption = sectionBox(root, *ini, L"SCORE_PIC_TEXT");
    track.push_back({"the score caption", translated(caption, (start.left + start.right - caption.left - caption.right) / 2, 0)});
    track.push_back({"the goal mark", sectionBox(root, *ini, L"GOAL_PIC")});
    track.push_back({"the expert mark", sectionBox(root, *ini, L"EXPERT_PIC")});
    return track;
}

}  // namespace

TEST_F(RestaurantLayout, EveryWorldsRestaurantLiesOnTheScreenBelowTheStatusBar) {
    const float top = barBottom();
    ASSERT_GT(top, 0.0f);
    eachBuild([&](cLevel* built) {
        std::vector<cSprite*> sprites;
        collectShown(built, &sprites);
        EXPECT_GT(sprites.size(), 25u);
        for (cSprite* sprite : sprites) {
            // The restaurant: the worlds' rooms, stations, tables and items, and the
            // characters (not the level's fader and effects).
            const std::string texture = sprite->getLayerTexture(0).str();
            const std::string name = lower(texture);
            if (name.rfind("game/worlds/", 0) != 0 && name.rfind("game/characters/", 0) != 0) continue;
            if (game_test::passesBy(texture)) continue;
            const Box b = drawnBox(sprite);
            EXPECT_TRUE(b.left >= 0 && b.right <= 800 && b.top >= top && b.bottom <= 600)
                << texture << " is drawn at " << text(b) << ", outside 0..800 x " << top << "..600";
        }
    });
    // The guests (not seated yet when a level is built) at each of their six seats, with their
    // mood above them.
    for (int kind = 1; kind <= 9; ++kind) {
        const std::string name = "Config/Game/c_0" + std::to_string(kind) + ".ini";
        const cIniFile* ini = getResourceManager()->getIni(cStringA(name));
        ASSERT_NE(ini, nullptr) << name;
        cPicture guest(root);
        guest.loadFromIni(*ini, cStringW(L"COMMON"));
        for (int seat = 1; seat <= 6; ++seat) {
            float p[2] = {-1e4f, -1e4f};
            parseVector2(p, ini->getValue(cStringW(L"COMMON"), cStringW(L"position_") + intToString(seat)));
            guest.setPosition(cVector2(p[0], p[1]));
            Box b = drawnBox(&guest);
            b.top -= 52 + 16;   // the mood mark
            EXPECT_TRUE(b.left >= 0 && b.right <= 800 && b.top >= top && b.bottom <= 600)
                << name << " seat " << seat << " at " << text(b);
        }
    }
}

// What passes by outside (horses, balloons) is drawn behind the wall, which is open only where
// the windows' views are: it shows through the windows and nowhere else.
TEST_F(RestaurantLayout, WhatPassesByShowsOnlyThroughTheWindows) {
    for (int number : {39, 38, 57, 60}) {
        data->setLevel(number);
        install(true, number % 2 ? 2 : 0);
        SCOPED_TRACE("level " + std::to_string(number));
        cLevel* built = buildCurrent();
        ASSERT_NE(built, nullptr);
        cRoom* room = built->getRoom();
        ASSERT_NE(room, nullptr);
        cPicture* wall = room->getPart("WALL");
        cPicture* windows = room->getPart("DOORS_WINDOWS");
        ASSERT_TRUE(wall && windows);
        std::vector<cSprite*> sprites, passers, views;
        collectShown(built, &sprites);
        for (cSprite* sprite : sprites) {
            const std::string texture = lower(sprite->getLayerTexture(0).str());
            if (game_test::passesBy(texture)) passers.push_back(sprite);
            if (texture.find("/back_scroll") != std::string::npos) views.push_back(sprite);
        }
        EXPECT_FALSE(passers.empty());
        ASSERT_FALSE(views.empty());
        for (cSprite* passer : passers)
            EXPECT_LT(passer->getDeep(), wall->getDeep()) << passer->getLayerTexture(0).str() << " is drawn over the wall";
        // Every opening of the wall lies in the windows and shows a view.
        const cImage image = loadTexture(wall->getLayerTexture(0).str(), "the wall");
        const Box drawn = drawnBox(wall), frame = drawnBox(windows);
        ASSERT_EQ(int(drawn.right - drawn.left), int(image.width));
        int open = 0;
        for (uint32_t y = 0; y < image.height; ++y)
            for (uint32_t x = 0; x < image.width; ++x) {
                if (image.at(x, y) >> 24) continue;
                ++open;
                const float sx = drawn.left + float(x) + 0.5f, sy = drawn.top + float(y) + 0.5f;
                const bool inWindows = sx > frame.left && sx < frame.right && sy > frame.top && sy < frame.bottom;
                const bool onView = std::any_of(views.begin(), views.end(), [&](cSprite* v) {
                    const Box b = drawnBox(v);
                    return sx > b.left && sx < b.right && sy > b.top && sy < b.bottom;
                });
                if (!inWindows || !onView) {
                    ADD_FAILURE() << "the wall is open at (" << sx << "," << sy << "), " << (inWindows ? "where no view is" : "outside the windows");
                    return;
                }
            }
        EXPECT_GT(open, 10000) << "the windows' opening";
    }
}

TEST_F(RestaurantLayout, NoStatusMarkCoversATutorialHint) {
    const cIniFile* status = getResourceManager()->getIni(cStringA("Config/Game/gi_panel_status.ini"));
    ASSERT_NE(status, nullptr);
    const Box marks[] = {sectionBox(root, *status, L"GOAL_PIC"), sectionBox(root, *status, L"EXPERT_PIC")};
    for (const Box& mark : marks) EXPECT_GT(mark.right - mark.left, 20.0f);
    for (int n = 1; n <= 4; ++n) {
        // The tutorial level loads its bubbles.
        data->setLevel(n);
        install(false, 0);
        ASSERT_NE(buildCurrent(), nullptr);
        const std::string name = "config/game/hints_" + std::to_string(n) + ".ini";
        const std::unique_ptr<cIniFile> ini = loadIni(name);
        ASSERT_NE(ini, nullptr) << name;
        int bubbles = 0;
        for (int k = 1; !ini->getValue(cStringW(L"HINT_") + intToString(k), cStringW(L"position")).isEmpty(); ++k, ++bubbles) {
            const cStringW section = cStringW(L"HINT_") + intToString(k);
            const Box bubble = sectionBox(root, *ini, section.c_str());
            EXPECT_GT(bubble.right - bubble.left, 100.0f) << name << " " << section.toNarrow();
            for (const Box& mark : marks)
                EXPECT_FALSE(bubble.overlaps(mark)) << name << " " << section.toNarrow() << " at " << text(bubble) << " lies under the mark at " << text(mark);
        }
        EXPECT_GT(bubbles, 5) << name;
    }
}

TEST_F(RestaurantLayout, NothingAPlayerReadsOrClicksCoversAnother) {
    eachBuild([&](cLevel* built) {
        const Things things = restaurantThings(built, root);
        EXPECT_GT(things.all.size(), 40u);
        things.expectApart();
    });
}

// Wherever the waitress stands to use something (and at the start, table 1's place), her
// whole figure stands clear of everything a player reads or clicks: every station with its
// label and what it tells (the oven's progress and the sub it pushes out, the floss stand's
// portions), the one she uses too, for she stands beside or below it; a table's number, a
// guest, a cloud, a bread or a plate. Only a table she serves there (with its guest) and the
// counters things stand on lie behind her, and the point she stands on lies outside it all.
TEST_F(RestaurantLayout, TheWaitressCoversNothingButTheTableSheServes) {
    eachBuild([&](cLevel* built) {
        ASSERT_NE(built->getWaitress(), nullptr);
        const Things things = restaurantThings(built, root);
        const std::vector<cVector2> spots = spotsOf(built);
        EXPECT_GT(spots.size(), 8u);
        for (const cVector2& p : spots) {
            const Box her = waitressAt(built, p);
            for (size_t k = 0; k < things.all.size(); ++k) {
                const Thing& t = things.all[k];
                const bool standsInside = p.x > t.box.left && p.x < t.box.right && p.y > t.box.top && p.y < t.box.bottom;
                EXPECT_FALSE(standsInside) << "the waitress at (" << p.x << "," << p.y << ") stands inside " << t.name << " at " << text(t.box);
                if (!her.overlaps(t.box) || things.mayStandBefore(int(k), p)) continue;
                ADD_FAILURE() << "the waitress at (" << p.x << "," << p.y << "), drawn at " << text(her) << ", covers " << t.name
                              << " at " << text(t.box);
            }
        }
    });
}

// Each guest is seen to belong to his table: his figure (of every guest kind) sits at his own
// table's picture, stool and top, and a clear gap apart from every other table's, so a player
// never takes him for the guest of the table beside or above him.
TEST_F(RestaurantLayout, EveryGuestSitsAtHisOwnTableAClearGapFromTheNext) {
    constexpr float kClearGap = 16.0f;
    // The distance between two boxes; 0 when they meet.
    auto gap = [](const Box& a, const Box& b) {
        const float dx = std::max({0.0f, a.left - b.right, b.left - a.right});
        const float dy = std::max({0.0f, a.top - b.bottom, b.top - a.bottom});
        return std::hypot(dx, dy);
    };
    eachBuild([&](cLevel* built) {
        const Things things = restaurantThings(built, root);
        auto box = [&](const std::string& name) {
            for (const Thing& t : things.all)
                if (t.name == name) return t.box;
            ADD_FAILURE() << "no " << name;
            return Box{};
        };
        for (int n = 1; n <= 6; ++n) {
            const Box guest = box(tableName(n) + "'s guest");
            for (int m = 1; m <= 6; ++m) {
                const Box table = box(tableName(m));
                if (m == n) {
                    EXPECT_TRUE(guest.overlaps(table)) << tableName(n) << "'s guest at " << text(guest) << " sits away from it at " << text(table);
                    continue;
                }
                EXPECT_GE(gap(guest, table), kClearGap) << tableName(n) << "'s guest at " << text(guest) << " sits "
                                                        << gap(guest, table) << " px from " << tableName(m) << " at " << text(table);
            }
        }
    });
}

// The marks a queued click shows on its target sit on no label (a station's, a table's number,
// the cook's where he rests and where he works) and below the status bar.
TEST_F(RestaurantLayout, NoPointerMarkSitsOnALabel) {
    const float top = barBottom();
    ASSERT_GT(top, 0.0f);
    eachBuild([&](cLevel* built) {
        const Things things = restaurantThings(built, root);
        std::vector<cClickTarget*> targets = built->getBlockableTargets();
        if (cSubStation* subs = built->getSubStation()) {
            for (int i = 0; i < subs->getSubCount(); ++i) targets.push_back(subs->getSub(i));
            for (int i = 0; i < subs->getPlaceCount(); ++i) targets.push_back(subs->getPlace(i));
        }
        if (cCottonStation* cotton = built->getCottonStation())
            for (int m = 0; m < cotton->getMachineCount(); ++m)
                for (cClickTarget* part : {static_cast<cClickTarget*>(cotton->getCandy(m)), static_cast<cClickTarget*>(cotton->getItemPart(m))})
                    if (part) targets.push_back(part);
        int marks = 0;
        for (cClickTarget* target : targets)
            for (int i = 0; i < 2; ++i) {
                const Box mark = drawnBox(target->getPointer(i));
                const std::string name = "the mark " + std::to_string(i + 1) + " of kind " + std::to_string(target->getKind()) + " at " + text(mark);
                ++marks;
                EXPECT_GE(mark.top, top) << name << " reaches into the status bar";
                for (const Thing& t : things.all)
                    if (t.label && mark.overlaps(t.box)) ADD_FAILURE() << name << " sits on " << t.name << " at " << text(t.box);
            }
        EXPECT_GT(marks, 12);
    });
}

TEST_F(RestaurantLayout, TheStatusTrackCoversNothingOfTheRestaurantAtAnyScore) {
    const std::vector<Thing> track = statusTrack(root);
    ASSERT_GT(track.size(), 10u);
    // Within the status bar: clear of its other parts.
    const cIniFile* status = getResourceManager()->getIni(cStringA("Config/Game/gi_panel_status.ini"));
    ASSERT_NE(status, nullptr);
    std::vector<Thing> bar;
    for (const wchar_t* section : {L"CLOCK", L"LEVEL_PIC", L"BONUS", L"BONUS_ACTIVE"})
        bar.push_back({cStringW(section).toNarrow(), sectionBox(root, *status, section)});
    float pause[2] = {0, 0}, size[2] = {0, 0};
    parseVector2(pause, status->getValue(cStringW(L"PAUSE"), cStringW(L"position")));
    parseVector2(size, status->getValue(cStringW(L"PAUSE"), cStringW(L"size")));
    bar.push_back({"PAUSE", {pause[0] - size[0] / 2, pause[1] - size[1] / 2, pause[0] + size[0] / 2, pause[1] + size[1] / 2}});
    for (const Thing& t : track) {
        EXPECT_TRUE(t.box.left >= 0 && t.box.right <= 800 && t.box.top >= 0 && t.box.bottom <= 600) << t.name << " off the screen";
        for (const Thing& part : bar)
            EXPECT_FALSE(t.box.overlaps(part.box)) << t.name << " covers the status bar's " << part.name << " at " << text(part.box);
    }
    eachBuild([&](cLevel* built) {
        std::vector<Thing> things = restaurantThings(built, root).all;
        for (const Thing& spot : waitressSpots(built)) things.push_back(spot);
        for (const Thing& t : track)
            for (const Thing& thing : things)
                EXPECT_FALSE(t.box.overlaps(thing.box)) << t.name << " covers " << thing.name << " at " << text(thing.box);
    });
}

// The thief on his way to each table's money, from where he fades in to where he takes it,
// with a guest seated at every other table: nothing of the restaurant drawn after him (a
// table, a guest, a mood, a cloud, a station, a counter) lies over him, and he lies over no
// other guest's mood or order cloud. The waitress, who walks anywhere, is left out.
TEST_F(RestaurantLayout, TheThiefIsSeenWholeOnHisWayToEveryTable) {
    const cIniFile* config = getResourceManager()->getIni(cStringA("Config/Game/c_thief.ini"));
    const cIniFile* guestIni = getResourceManager()->getIni(cStringA("Config/Game/c_01.ini"));
    ASSERT_TRUE(config && guestIni);
    float appear = -1;
    stringToFloat(&appear, config->getValue(cStringW(L"COMMON"), cStringW(L"appear_distance")));
    ASSERT_GE(appear, 0.0f);
    eachBuild([&](cLevel* built) {
        struct Drawn {
            std::string name;
            Box box;
            float deep;
            bool read;   // a mood or a cloud: read while the thief creeps
            int table;   // of this table, 0 for none
        };
        std::vector<Drawn> all;
        std::vector<cSprite*> sprites;
        collectShown(built, &sprites);
        for (cSprite* s : sprites) {
            bool walker = false;
            for (cSceneNode* n = s; n && !walker; n = n->getParent()) walker = n == built->getWaitress();
            if (s != built->getFader() && !walker) all.push_back({s->getLayerTexture(0).str(), drawnBox(s), s->getDeep(), false, 0});
        }
        // A guest at every table, where it sits, with its mood and order cloud.
        float seat[2] = {0, 0}, off[2] = {0, 0};
        parseVector2(off, guestIni->getValue(cStringW(L"COMMON"), cStringW(L"off_mood")));
        for (cTable* table : built->getTables()) {
            if (!table) continue;
            const int n = table->getIndex();
            auto* guest = new cCustomer(built, 0);
            table->seatCustomer(guest);
            parseVector2(seat, guestIni->getValue(cStringW(L"COMMON"), cStringW(L"position_") + intToString(n)));
            cPicture* mood = guest->getMoodPicture();
            const Box body = translated(drawnBox(guest), seat[0] - guest->getPosition().x, seat[1] - guest->getPosition().y);
            const Box face = translated(drawnBox(mood), seat[0] + off[0] - mood->getPosition().x, seat[1] + off[1] - mood->getPosition().y);
            all.push_back({tableName(n) + "'s guest", body, guest->getDeep(), false, n});
            all.push_back({tableName(n) + "'s guest's mood", face, mood->getDeep(), true, n});
            all.push_back({tableName(n) + "'s order cloud", boxAtFullSize(table->getCloud()), table->getCloud()->getDeep(), true, n});
        }
        for (cTable* target : built->getTables()) {
            if (!target) continue;
            const int n = target->getIndex();
            SCOPED_TRACE("the thief of table " + std::to_string(n));
            cThief thief(built, target, 6.0f, 3);
            // Where he stands on his way: sliding in to his start, then each step along at the
            // height it starts from, and on its point.
            std::vector<cVector2> points = {thief.getStartPosition(n - 1)};
            points.insert(points.end(), thief.getPath().begin(), thief.getPath().end());
            std::vector<cVector2> way;
            cVector2 from = points.front() - cVector2(appear, 0.0f);
            for (const cVector2& to : points) {
                for (float x = from.x; x < to.x; x += 2.0f) way.push_back(cVector2(x, from.y));
                way.push_back(to);
                from = to;
            }
            const Box figure = drawnBox(&thief);
            std::set<std::string> reported;
            for (const cVector2& p : way) {
                const Box him = translated(figure, p.x - thief.getPosition().x, p.y - thief.getPosition().y);
                for (const Drawn& d : all) {
                    if (d.table == n || !him.overlaps(d.box)) continue;
                    const bool over = d.deep > thief.getDeep();
                    if ((over || d.read) && reported.insert(d.name).second)
                        ADD_FAILURE() << "the thief at (" << p.x << "," << p.y << "), drawn at " << text(him)
                                      << (over ? ", lies under " : ", covers ") << d.name << " at " << text(d.box);
                }
            }
        }
    });
}

namespace {

// What each hint of the tutorial levels talks about (the names of restaurantThings, and the
// status bar's bonus bar; a name stands for the thing and everything of it: a table with its
// number, clouds, guest, mood and money), and what its arrows point at: each arrow along a line
// through the drawn centre of one of the aims, its tip on what takes the click there, and a hint
// without aims has no arrow. A hint shown while its step still holds back what it names (a
// machine at work, guests choosing, money not yet to take) aims at nothing: the arrow comes with
// the hint whose step takes the click. A table is aimed at while its guest sits there, its money
// once she has gone.
struct HintTarget {
    int file, hint;
    std::vector<std::string> targets;
    std::vector<std::string> aims;
};

const HintTarget kHintTargets[] = {
    {1, 1, {"bread 1"}, {"bread 1"}},
    {1, 2, {"plate 1"}, {}},
    {1, 3, {"table 2"}, {"table 2"}},
    {1, 4, {"table 2"}, {}},
    {1, 5, {"bread 2", "table 2"}, {"bread 2"}},
    {1, 6, {"plate 1", "the cook", "the trash"}, {}},
    {1, 7, {"plate 1"}, {"plate 1"}},
    {1, 8, {"table 2"}, {"table 2"}},
    {1, 9, {"table 2"}, {"table 2's money"}},
    {1, 10, {"the cake station"}, {"the cake station"}},
    {1, 11, {"the trash"}, {"the trash"}},
    {2, 1, {"table 2"}, {"table 2"}},
    {2, 2, {"table 2"}, {}},
    {2, 3, {"the coffee machine", "table 2"}, {"the coffee machine"}},
    {2, 4, {"the coffee machine"}, {}},
    {2, 5, {"the coffee machine"}, {"the coffee machine"}},
    {2, 6, {"table 2"}, {"table 2"}},
    {2, 7, {"table 2"}, {"table 2's money"}},
    {2, 8, {"table 3"}, {"table 3"}},
    {2, 9, {"table 3"}, {}},
    {2, 10, {"the coffee machine", "table 3"}, {"the coffee machine"}},
    {2, 11, {"the coffee machine"}, {}},
    {2, 12, {"the coffee machine"}, {"the coffee machine"}},
    {2, 13, {"the cream station"}, {"the cream station"}},
    {2, 14, {"table 3"}, {"table 3"}},
    {2, 15, {"table 3"}, {"table 3's money"}},
    {3, 1, {"table 2"}, {"table 2"}},
    {3, 2, {"table 2"}, {}},
    {3, 3, {"bread 1", "table 2"}, {"bread 1"}},
    {3, 4, {"plate 1", "the cook"}, {}},
    {3, 5, {"plate 1"}, {"plate 1"}},
    {3, 6, {"oven 1"}, {"oven 1"}},
    {3, 7, {"oven 1"}, {}},
    {3, 8, {"oven 1"}, {"oven 1"}},
    {3, 9, {"table 2"}, {"table 2"}},
    {3, 10, {"table 2"}, {"table 2's money"}},
    {4, 1, {"table 2", "table 3"}, {}},
    {4, 2, {"table 2"}, {"table 2"}},
    {4, 3, {"table 3"}, {"table 3"}},
    {4, 4, {"table 2", "table 3"}, {}},
    {4, 5, {"the drink station", "table 2"}, {"the drink station"}},
    {4, 6, {"table 2"}, {"table 2"}},
    {4, 7, {"the cake station", "table 3"}, {"the cake station"}},
    {4, 8, {"table 3"}, {"table 3"}},
    {4, 9, {"table 2", "table 3"}, {}},
    {4, 10, {"table 2"}, {"table 2's money"}},
    {4, 11, {"table 3"}, {"table 3's money"}},
    {4, 12, {"the bonus bar"}, {"the bonus bar"}},
    {4, 13, {"the bonus bar"}, {"the bonus bar"}},
};

// Whether an arrow drawn in the box a, turned to direction, points from beside b at its drawn
// centre: the centre lies on the arrow's line, ahead of the arrow's middle.
bool aimsAtCentre(const Box& a, const std::string& direction, const Box& b) {
    const float slack = 6.0f;
    const float ax = (a.left + a.right) / 2, ay = (a.top + a.bottom) / 2;
    const float bx = (b.left + b.right) / 2, by = (b.top + b.bottom) / 2;
    if (direction == "UP") return std::fabs(ax - bx) <= slack && by < ay;
    if (direction == "LEFT") return std::fabs(ay - by) <= slack && bx < ax;
    if (direction == "RIGHT") return std::fabs(ay - by) <= slack && bx > ax;
    return std::fabs(ax - bx) <= slack && by > ay;   // down
}

using restaurant_test::arrowTip;
using restaurant_test::pointsAround;
using restaurant_test::insideHitPolygon;
using restaurant_test::levelTargets;

// The target a click on the aim goes to (named as restaurantThings names it; a table's money
// is clicked on the table); null for what takes no click (the bonus bar).
cClickTarget* aimTarget(cLevel* level, const std::string& aim) {
    for (cTable* table : level->getTables())
        if (table && (aim == tableName(table->getIndex()) || aim == tableName(table->getIndex()) + "'s money")) return table;
    const std::pair<const char*, cClickTarget*> stations[] = {
        {"the drink station", level->getDrinkStation()}, {"the cake station", level->getCakeStation()},
        {"the coffee machine", level->getCoffeeStation()}, {"the cream station", level->getCreamStation()},
        {"the trash", level->getTrash()}, {"oven 1", level->getOven(1)}};
    for (auto [name, target] : stations)
        if (aim == name) return target;
    if (cSubStation* subs = level->getSubStation())
        for (int i = 0; i < 3; ++i) {
            if (aim == "bread " + std::to_string(i + 1)) return subs->getSub(i);
            if (aim == "plate " + std::to_string(i + 1)) return subs->getPlace(i);
        }
    return nullptr;
}

// The point lies in the hit shape of every kind of guest seated at table n (1 to 6): a click
// there goes to the guest's table. Each kind is a real guest of the level, on its seat.
bool everyGuestTakes(cLevel* level, int n, const cVector2& p) {
    for (int32_t kind = 0; kind <= game::kMaxCustomerKind; ++kind) {
        auto guest = std::make_unique<cCustomer>(level, kind);
        guest->setPosition(guest->getSeatPosition(n - 1));
        if (!insideHitPolygon(*guest, p)) return false;
    }
    return true;
}

// The tables of the guests written for tutorial level n (data/levels/world1.lvl): the only
// guests that come while its bubbles show (the level's crowd comes once the script has ended).
std::set<int> lessonTables(int n) {
    std::ifstream in(fs::path(RW_SOURCE_DIR) / "data" / "levels" / "world1.lvl");
    std::set<int> tables;
    int level = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string word;
        int number = 0;
        if (!(words >> word >> number)) continue;
        if (word == "level") level = number;
        if (word == "guest" && level == n) tables.insert(number);
    }
    EXPECT_FALSE(tables.empty()) << "the guests of tutorial level " << n;
    return tables;
}

// Whether the thing (at box) is gone from its table, or hidden, by the time the aim, a table's
// money (at coins), lies there: the guest who paid has taken her order clouds and her mood with
// her, and the coins lie over the table's number.
bool goneWhenMoneyLies(const std::string& thing, const Box& box, const std::string& aim, const Box& coins) {
    const size_t money = aim.rfind("'s money");
    if (money == std::string::npos || money + 8 != aim.size()) return false;
    const std::string table = aim.substr(0, money);
    for (const char* part : {"'s order cloud", "'s second order cloud", "'s guest's mood"})
        if (thing == table + part) return true;
    return thing == table + "'s label" && box.left >= coins.left && box.right <= coins.right && box.top >= coins.top &&
           box.bottom <= coins.bottom;
}

// The box around the pixels the sprite draws in its frame on show (its quad where its texture
// cannot be read).
Box inkBox(cSprite* sprite) {
    const std::vector<cVector2> pixels = restaurant_test::drawnFrame(*sprite).pixels;
    if (pixels.empty()) return drawnBox(sprite);
    Box b;
    for (const cVector2& p : pixels) b = united(b, Box{p.x - 0.5f, p.y - 0.5f, p.x + 0.5f, p.y + 0.5f});
    return b;
}

// The money a happy guest leaves on each table: all three coins where the table lays them, as
// drawn.
void addMoney(Things* things, cLevel* level) {
    for (cTable* table : level->getTables()) {
        if (!table) continue;
        Box pile;
        for (int k = 0; k < 3; ++k) {
            cItemHolder* coin = table->getMoneyBox(k);
            coin->setPosition(table->getItemPlace(k));
            coin->setState(ITEM_MONEY);
            pile = united(pile, inkBox(coin));
            coin->setState(ITEM_NONE);
        }
        const std::string name = tableName(table->getIndex());
        int owner = -1;
        for (size_t i = 0; i < things->all.size() && owner < 0; ++i)
            if (things->all[i].name == name) owner = int(i);
        things->add(name + "'s money", pile, owner);
    }
}

// Whether the thing tells nothing while an arrow points at the aim: the money a table's guest
// leaves is not there while she sits, and an oven's progress runs only while it bakes, when the
// step takes no click on it (the bubble of the baking has no arrow).
bool silentWhileAimedAt(const std::string& thing, const std::string& aim) {
    const bool table = aim.rfind("table ", 0) == 0 && aim.find('\'') == std::string::npos;
    return (table && thing == aim + "'s money") || (aim.rfind("oven ", 0) == 0 && thing == aim + "'s progress");
}

// Whether an arrow pointing at the aim may lie on the thing: the aim itself, the table whose top
// holds the money it points at, the guest seated at the table it points at (she takes the
// table's clicks); never their labels.
bool reachedByTip(const std::string& thing, const std::string& aim) {
    if (thing == aim) return true;
    const size_t money = aim.rfind("'s money");
    if (money != std::string::npos && money + 8 == aim.size()) return thing == aim.substr(0, money);
    return thing == aim + "'s guest";
}

// The bounds of the target's hit polygon as the level tests it now.
Box hitBounds(const cClickTarget& target) {
    Box b;
    cVector2 origin;
    if (!restaurant_test::hitOrigin(target, &origin)) return b;
    for (const cVector2& corner : target.getHitPolygon())
        b = {std::min(b.left, origin.x + corner.x), std::min(b.top, origin.y + corner.y),
             std::max(b.right, origin.x + corner.x), std::max(b.bottom, origin.y + corner.y)};
    return b;
}

std::string text(const cVector2& p) { return "(" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + ")"; }

bool inside(const Box& b, const cVector2& p) { return p.x >= b.left && p.x <= b.right && p.y >= b.top && p.y <= b.bottom; }

bool isOf(const std::string& name, const std::string& target) {
    return name == target || name.rfind(target + "'s ", 0) == 0 || name.rfind(target + " at ", 0) == 0;
}

}  // namespace

// Every bubble and arrow of the tutorial levels of both game modes, as a player reaches them (no
// shop comes before level 5): on the play field; clear of every label and table number and of
// the guests, moods, order clouds and money of every table seated during the lesson; clear of
// what its hint names and of the waitress where she stands to use it; each arrow pointing from
// beside it at the drawn centre of what the hint has the player click or look at (a station, a
// table, its money), with its tip as drawn in every frame of its bob where a person clicks: well
// inside the click area of that target as it stands then (a table's or its seated guest's; for
// money, on the coins and the table), every point within kTipMargin pixels of the tip too, and
// on no other target; an arrow at what takes no click reaches into it.
TEST_F(RestaurantLayout, EveryTutorialBubbleStandsBesideWhatItPointsAt) {
    const float kTipMargin = 6.0f;
    const float top = barBottom();
    for (int mode = 0; mode <= 1; ++mode) {
        for (int n = 1; n <= 4; ++n) {
            SCOPED_TRACE(std::string(mode ? "hard" : "easy") + " tutorial level " + std::to_string(n));
            data->setDifficulty(mode);
            for (int won = 1; won < n; ++won) {
                data->setLevel(won);
                data->recordLevelResult(false);
            }
            data->setLevel(n);
            cLevel* built = buildCurrent();
            ASSERT_NE(built, nullptr);
            ASSERT_TRUE(built->getGenerator() && built->getWaitress());
            Things things = restaurantThings(built, root);
            addMoney(&things, built);
            const cIniFile* status = getResourceManager()->getIni(cStringA("Config/Game/gi_panel_status.ini"));
            ASSERT_NE(status, nullptr);
            things.add("the bonus bar", sectionBox(root, *status, L"BONUS"));
            const std::set<int> seated = lessonTables(n);
            std::vector<const Thing*> onShow;
            for (const Thing& t : things.all) {
                bool shows = t.name.ends_with("'s label");
                for (int table : seated)
                    for (const char* part : {"'s guest", "'s order cloud", "'s second order cloud", "'s money"})
                        shows = shows || t.name.rfind(tableName(table) + part, 0) == 0;
                if (shows) onShow.push_back(&t);
            }
            EXPECT_GT(onShow.size(), 10u);
            const std::string name = "config/game/hints_" + std::to_string(n) + ".ini";
            const std::unique_ptr<cIniFile> ini = loadIni(name);
            ASSERT_NE(ini, nullptr);
            cPicture arrow(root);
            arrow.loadFromIni(*ini, cStringW(L"ARROW"));
            for (int k = 1; !ini->getValue(cStringW(L"HINT_") + intToString(k), cStringW(L"position")).isEmpty(); ++k) {
                const std::string hint = "HINT_" + std::to_string(k);
                const Box bubble = sectionBox(root, *ini, wide(hint).c_str());
                EXPECT_TRUE(bubble.left >= 0 && bubble.right <= 800 && bubble.top >= top && bubble.bottom <= 600)
                    << hint << " at " << text(bubble) << " off the play field";
                // An arrow as drawn in every frame of its bob: the box around its drawn pixels,
                // those pixels, and its tip in each frame; and the level's own.
                struct Arrow {
                    Box box;
                    std::vector<cVector2> ink;
                    std::string direction;
                    std::vector<cVector2> tips;
                    const cPicture* live = nullptr;
                    // Some drawn pixel of the arrow lies on the box.
                    bool meets(const Box& b) const {
                        return std::any_of(ink.begin(), ink.end(), [&](const cVector2& p) {
                            return p.x + 0.5f > b.left && p.x - 0.5f < b.right && p.y + 0.5f > b.top && p.y - 0.5f < b.bottom;
                        });
                    }
                };
                std::vector<Arrow> arrows;
                for (const char* a : {"_ARROW_1", "_ARROW_2"}) {
                    const cStringW section = wide(hint + a).c_str();
                    float xy[2] = {-100, -100};
                    parseVector2(xy, ini->getValue(section, cStringW(L"position")));
                    if (xy[0] == -100 && xy[1] == -100) continue;
                    arrow.setPosition(cVector2(xy[0], xy[1]));
                    arrow.setAngle(cHints::directionAngle(ini->getValue(section, cStringW(L"direction"))));
                    const cHint* shown = built->getHints() ? built->getHints()->getHint(size_t(k - 1)) : nullptr;
                    const cPicture* live = !shown ? nullptr : a[7] == '1' ? shown->getArrow1() : shown->getArrow2();
                    Arrow drawn{Box(), {}, ini->getValue(section, cStringW(L"direction")).toNarrow(), {}, live};
                    EXPECT_NE(live, nullptr) << hint << a << " is not among the level's hints";
                    for (uint32_t f = 1; f <= arrow.getLayer0FrameCount(); ++f) {
                        arrow.setLayer0Frame(f);
                        drawn.tips.push_back(arrowTip(arrow));
                        const std::vector<cVector2> ink = restaurant_test::drawnFrame(arrow).pixels;
                        drawn.ink.insert(drawn.ink.end(), ink.begin(), ink.end());
                        drawn.box = united(drawn.box, inkBox(&arrow));
                    }
                    EXPECT_FALSE(drawn.ink.empty()) << hint << a << " draws nothing";
                    EXPECT_FALSE(drawn.meets(bubble)) << hint << a << " lies on its bubble";
                    arrows.push_back(std::move(drawn));
                }
                const HintTarget* target = nullptr;
                for (const HintTarget& t : kHintTargets)
                    if (t.file == n && t.hint == k) target = &t;
                if (!target || target->aims.empty()) {
                    EXPECT_TRUE(arrows.empty()) << hint << " points, but at nothing the test knows";
                }
                // Each arrow points at the drawn centre of one of the aims (its name, "" for none).
                std::vector<std::string> aimedAt(arrows.size());
                std::vector<Box> aimBoxes(arrows.size());
                for (size_t a = 0; target && a < arrows.size(); ++a) {
                    std::string centres;
                    const Box* aimBox = nullptr;
                    for (const Thing& thing : things.all) {
                        if (std::find(target->aims.begin(), target->aims.end(), thing.name) == target->aims.end()) continue;
                        if (aimsAtCentre(arrows[a].box, arrows[a].direction, thing.box)) {
                            aimedAt[a] = thing.name;
                            aimBox = &thing.box;
                            aimBoxes[a] = thing.box;
                        }
                        const Box& b = thing.box;
                        centres += " " + thing.name + " (" + std::to_string(int((b.left + b.right) / 2)) + "," +
                                   std::to_string(int((b.top + b.bottom) / 2)) + ")";
                    }
                    EXPECT_NE(aimedAt[a], "") << hint << "'s arrow at " << text(arrows[a].box) << " (" << arrows[a].direction
                                              << ") points at the centre of none of" << centres;
                    cClickTarget* clicked = aimedAt[a].empty() ? nullptr : aimTarget(built, aimedAt[a]);
                    const Box& box = arrows[a].box;
                    if (!clicked) {
                        // What takes no click (the bonus bar): the arrow reaches into it, drawn over
                        // the status bar.
                        for (const cVector2& tip : arrows[a].tips)
                            EXPECT_TRUE(!aimBox || inside(*aimBox, tip))
                                << hint << "'s arrow at " << text(box) << " stops at " << text(tip) << ", short of " << aimedAt[a]
                                << (aimBox ? " at " + text(*aimBox) : "");
                        for (const wchar_t* part : {L"ADD_PANEL", L"BONUS", L"BONUS_PROGRESS", L"BONUS_ACTIVE"}) {
                            cPicture under(root);
                            under.loadFromIni(*status, cStringW(part));
                            EXPECT_TRUE(arrows[a].live && arrows[a].live->getDeep() > under.getDeep())
                                << hint << "'s arrow is drawn under the status bar's " << wideToUtf8(part);
                        }
                        continue;
                    }
                    // Beside it, its tip where a person clicks: well inside what takes the click, on
                    // nothing else, in every frame of its bob.
                    const cVector2 middle((box.left + box.right) / 2, (box.top + box.bottom) / 2);
                    EXPECT_FALSE(inside(*aimBox, middle)) << hint << "'s arrow at " << text(box) << " lies on " << aimedAt[a] << " at "
                                                          << text(*aimBox);
                    const auto* table = dynamic_cast<const cTable*>(clicked);
                    const bool money = aimedAt[a].ends_with("'s money");
                    auto takes = [&](const cVector2& p) {
                        return insideHitPolygon(*clicked, p) || (table && !money && everyGuestTakes(built, table->getIndex(), p));
                    };
                    for (size_t f = 0; f < arrows[a].tips.size(); ++f) {
                        const cVector2 tip = arrows[a].tips[f];
                        for (const cVector2& p : pointsAround(tip, kTipMargin))
                            if (!takes(p)) {
                                ADD_FAILURE() << hint << "'s arrow's tip at " << text(tip) << " (frame " << f + 1 << ") is not "
                                              << kTipMargin << " pixels inside the click area of " << aimedAt[a] << " within "
                                              << text(hitBounds(*clicked)) << ": " << text(p) << " is outside";
                                break;
                            }
                        if (money) {
                            EXPECT_TRUE(inside(*aimBox, tip))
                                << hint << "'s arrow's tip at " << text(tip) << " (frame " << f + 1 << ") is off the coins at " << text(*aimBox);
                        }
                        for (const cClickTarget* other : levelTargets(*built))
                            EXPECT_TRUE(other == clicked || !insideHitPolygon(*other, tip))
                                << hint << "'s arrow's tip at " << text(tip) << " (frame " << f + 1
                                << ") lies on another target too (kind " << other->getKind() << ")";
                    }
                }
                auto expectClear = [&](const std::string& what, const Box& box) {
                    EXPECT_FALSE(bubble.overlaps(box)) << hint << " at " << text(bubble) << " covers " << what << " at " << text(box);
                    for (size_t a = 0; a < arrows.size(); ++a)
                        EXPECT_TRUE(!arrows[a].meets(box) || goneWhenMoneyLies(what, box, aimedAt[a], aimBoxes[a]) ||
                                    silentWhileAimedAt(what, aimedAt[a]) || reachedByTip(what, aimedAt[a]))
                            << hint << "'s arrow at " << text(arrows[a].box) << " covers " << what << " at " << text(box);
                };
                for (const Thing* thing : onShow) expectClear(thing->name, thing->box);
                if (!target) continue;
                size_t named = 0, aims = 0;
                for (size_t i = 0; i < things.all.size(); ++i) {
                    const Thing& thing = things.all[i];
                    bool isNamed = false;
                    for (const std::string& t : target->targets) isNamed = isNamed || isOf(thing.name, t);
                    if (!isNamed) continue;
                    ++named;
                    expectClear(thing.name, thing.box);
                    if (const auto spot = things.spots.find(int(i)); spot != things.spots.end())
                        expectClear("the waitress at " + thing.name, waitressAt(built, spot->second));
                    aims += std::count(target->aims.begin(), target->aims.end(), thing.name);
                }
                EXPECT_GT(named, 0u) << hint << " names nothing the level built";
                EXPECT_EQ(aims, target->aims.size()) << hint << ": an aim that is not among what it names";
            }
        }
    }
}

// ---- The words a player reads: every label the art lists draw (and the words of the pictures
// made of parts) and every text of the configuration that a screen shows.

namespace {

struct ShownText {
    std::string where, text;
};

// The labels and sentences of data/art/*.txt, as drawn ("_" between words).
std::vector<ShownText> artWords() {
    std::vector<ShownText> out;
    for (const auto& entry : fs::directory_iterator(fs::path(RW_SOURCE_DIR) / "data" / "art")) {
        std::ifstream in(entry.path());
        std::string line, path;
        for (int number = 1; std::getline(in, line); ++number) {
            std::istringstream words(line);
            std::vector<std::string> fields;
            for (std::string w; words >> w;) fields.push_back(w);
            if (fields.size() < 6 || fields[0][0] == '#') continue;
            const std::string where = entry.path().filename().string() + ":" + std::to_string(number);
            std::string label;
            if (fields[0] != "+") {
                path = fields[0];
                label = fields[5];
            } else if (fields[5] == "text" || fields[5] == "centre") {
                for (size_t i = 8; i < fields.size(); ++i) label += (i > 8 ? " " : "") + fields[i];
                out.push_back({where, label});   // sentences are written with blanks
                continue;
            } else if (fields[5] != "picture" && fields.size() >= 8) {
                label = fields[7];
            }
            if (label == "_" || label.empty()) continue;
            if (label == "-") {
                out.push_back({where, path});   // the file's name
                continue;
            }
            std::replace(label.begin(), label.end(), '_', ' ');
            out.push_back({where + " (" + path + ")", label});
        }
    }
    return out;
}

// The texts of the configuration files that a screen shows (titles, buttons, panel texts, the
// shop's names and clouds, the level-start and results texts).
std::vector<ShownText> configWords() {
    static const char* const kShownKeys[] = {"string", "text", "name_upgrade", "cloud_text", "continue", "start_title",
                                             "start_world_desc", "deliver", "pay", "take", "window_title"};
    std::vector<ShownText> out;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(RW_SOURCE_DIR) / "data" / "config")) {
        if (entry.path().extension() != ".ini") continue;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            const size_t eq = line.find("=\"");
            if (eq == std::string::npos || line.back() != '"') continue;
            const std::string key = line.substr(0, eq), value = line.substr(eq + 2, line.size() - eq - 3);
            bool shown = false;
            for (const char* k : kShownKeys) {
                const size_t n = std::strlen(k);   // the key, or the key and a number or a suffix
                shown = shown || (key.rfind(k, 0) == 0 && (key.size() == n || key[n] == '_' || std::isdigit(static_cast<unsigned char>(key[n]))));
            }
            shown = shown && !(key.size() > 4 && key.compare(key.size() - 4, 4, "_pic") == 0);   // a picture's name
            if (shown && !value.empty())
                out.push_back({entry.path().filename().string() + ":" + std::to_string(number) + " " + key, value});
        }
    }
    return out;
}

// Why a text a player reads is not the player's word, or "" when it is.
std::string notThePlayersWord(const std::string& text) {
    // Second names of one thing, and internal names: the player's name is in brackets.
    static const std::pair<const char*, const char*> kOtherNames[] = {
        {"harold", "Cook"},         {"sandwich maker", "Cook"},     {"lucinda", "the waitress"},
        {"cotton", "Candy floss"},  {"souse", "Sauce"},             {"sub place", "Plates"},
        {"subs tables", "Plates"},  {"interior", "Windows, Hand rail"}, {"lvl", "Level"},
        {"upg", "a tier I, II, III"},
        // What a player clicks at the counter is a bread; the sub is what the cook makes of it.
        {"first sub", "bread"},     {"second sub", "bread"},      {"third sub", "bread"},
    };
    std::string lower;   // "/n" breaks a configured text's line
    for (size_t i = 0; i < text.size(); ++i)
        if (text.compare(i, 2, "/n") == 0) lower += ' ', ++i;
        else lower += char(std::tolower(static_cast<unsigned char>(text[i])));
    for (const auto& [name, player] : kOtherNames) {
        const size_t at = lower.find(name);
        const size_t end = at + std::strlen(name);
        if (at != std::string::npos && (at == 0 || !std::isalpha(static_cast<unsigned char>(lower[at - 1]))) &&
            (end >= lower.size() || !std::isalpha(static_cast<unsigned char>(lower[end]))))
            return std::string("says '") + name + "' (the player's word is " + player + ")";
    }
    if (lower.find(".dds") != std::string::npos || lower.find(".png") != std::string::npos) return "names a file";
    if (text.find('_') != std::string::npos) return "shows an underscore";
    // An id: a word of letters and digits together ("c01", "Interior1", "upg2") or a number of
    // three digits or more glued to a letter.
    std::istringstream words(lower);
    for (std::string word; words >> word;) {
        bool letter = false, digit = false;
        for (char c : word) {
            letter = letter || std::isalpha(static_cast<unsigned char>(c));
            digit = digit || std::isdigit(static_cast<unsigned char>(c));
        }
        if (letter && digit) return "holds an id ('" + word + "')";
    }
    return "";
}

}  // namespace

TEST(DemoData, EveryWordAPlayerReadsIsThePlayersWord) {
    // The rule itself, on what it must catch and let pass.
    for (const char* bad : {"Harold 2", "Cotton candy II", "Souse 301", "help_page1.dds", "Subs Tables 101",
                            "Interior1", "combo_order_glow", "Sandwich maker II", "Click the first sub"})
        EXPECT_NE(notThePlayersWord(bad), "") << bad;
    for (const char* good : {"Cook II", "Candy floss", "Level #LEVEL#", "Levels 1-10", "Table 2: take the money", "Sauce",
                             "Click the first bread/nto make a sub"})
        EXPECT_EQ(notThePlayersWord(good), "") << good;

    size_t read = 0;
    for (const auto& list : {artWords(), configWords()})
        for (const ShownText& shown : list) {
            ++read;
            const std::string why = notThePlayersWord(shown.text);
            EXPECT_EQ(why, "") << shown.where << ": \"" << shown.text << "\" " << why;
        }
    EXPECT_GT(read, 300u);
}

// A guest's cloud stays empty until her order is taken, so the first help page teaches that
// click before the station's, in the words of the lessons that teach it in the levels.
TEST(DemoData, TheFirstHelpPageTeachesTakingTheOrderInTheLessonsWords) {
    const std::string kTakeOrder = "take the order";
    bool lessonsSayIt = false;
    std::vector<std::string> page;
    for (const ShownText& shown : artWords()) {
        if (shown.where.rfind("hints.txt:", 0) == 0 && shown.text.find(kTakeOrder) != std::string::npos) lessonsSayIt = true;
        if (shown.where.rfind("help.txt:", 0) == 0 && page.size() < 5) page.push_back(shown.text);
    }
    ASSERT_TRUE(lessonsSayIt) << "no lesson says \"" << kTakeOrder << "\"";
    ASSERT_FALSE(page.empty());
    auto sentence = [&](const std::string& words) {
        for (size_t i = 0; i < page.size(); ++i)
            if (page[i].find(words) != std::string::npos) return int(i);
        return -1;
    };
    const int take = sentence(kTakeOrder), station = sentence("Click the station");
    EXPECT_GE(take, 0) << "the first help page never says \"" << kTakeOrder << "\"";
    EXPECT_GE(station, 0) << "the first help page never says to click the station";
    EXPECT_LT(take, station) << "the first help page teaches the station before taking the order";
}

// A selected shop piece (the _a picture, which the selection shows and the pointed-at offer
// blinks) is the offered upgrade itself in a rim, never an empty frame: inside its rim it is the
// offered picture pixel for pixel.
TEST(DemoData, ASelectedShopPieceShowsItsUpgrade) {
    size_t seen = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kData / "shop" / "preview")) {
        const std::string name = entry.path().filename().string();
        if (name.size() < 7 || name.compare(name.size() - 6, 6, "_a.dds") != 0) continue;
        const std::string selectedName = fs::relative(entry.path(), kData).generic_string();
        const std::string offeredName = selectedName.substr(0, selectedName.size() - 6) + ".dds";
        SCOPED_TRACE(selectedName);
        const cImage selected = loadTexture(selectedName, "the shop"), offered = loadTexture(offeredName, "the shop");
        ASSERT_EQ(selected.width, offered.width);
        ASSERT_EQ(selected.height, offered.height);
        const uint32_t rim = std::max(3u, std::min(selected.width, selected.height) / 14);
        size_t differ = 0, opaque = 0;
        for (uint32_t y = rim; y + rim < selected.height; ++y)
            for (uint32_t x = rim; x + rim < selected.width; ++x) {
                differ += selected.at(x, y) != offered.at(x, y);
                opaque += (selected.at(x, y) >> 24) == 0xFF;
            }
        EXPECT_EQ(differ, 0u) << "inside its rim it is the offered picture";
        EXPECT_GT(opaque, size_t(selected.width) * selected.height / 8) << "not an empty frame";
        ++seen;
    }
    EXPECT_GT(seen, 40u);
}

// ---- The order clouds as the game lays them out and draws them.

namespace {

using readability_test::Frame;
using Pixels = readability_test::Box;

// A drawn pixel differs from another: some channel apart by more than a faint edge's blend.
bool apart(uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 32) return true;
    return false;
}

// The pixels of a frame within a box, row by row (black outside the frame).
std::vector<uint32_t> cut(const Frame& frame, const Pixels& box) {
    std::vector<uint32_t> out;
    out.reserve(size_t(box.width()) * size_t(box.height()));
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            out.push_back(x >= 0 && y >= 0 && x < int(frame.width) && y < int(frame.height) ? frame.at(x, y) : 0u);
    return out;
}

Pixels united(const Pixels& a, const Pixels& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Places on the screen relative to a point of their picture, so that pictures drawn in
// different places are laid one on the other.
using Ink = std::set<std::pair<int, int>>;

// Two inks are alike in shape when, laid on each other, they share more than three quarters of
// the two together.
bool alikeInShape(const Ink& p, const Ink& q) {
    size_t both = 0;
    for (const auto& at : p) both += q.count(at);
    return float(both) > 0.75f * float(p.size() + q.size() - both);
}

// Two mean colours are alike when they lie within 60 of each other in RGB.
bool alikeInColour(const float (&p)[3], const float (&q)[3]) {
    return std::hypot(p[0] - q[0], std::hypot(p[1] - q[1], p[2] - q[2])) <= 60.0f;
}

void addColour(float (&rgb)[3], uint32_t pixel) {
    for (int c = 0; c < 3; ++c) rgb[c] += float((pixel >> (16 - 8 * c)) & 0xFF);
}

bool nearWhite(uint32_t c) { return ((c >> 16) & 0xFF) >= 230 && ((c >> 8) & 0xFF) >= 230 && (c & 0xFF) >= 230; }

// One picture of a cloud's order (its bread, or one of the marks on it) as the game drew it:
// where its quad landed, and at each pixel of the cloud's box whether it is ink (drawn at least
// half opaque) and the picture's own colour there. Both come from drawing it twice, over the
// bubbles and alone on the black back buffer: over a bubble of colour u the first gives
// a c + (1 - a) u and the second a c, so its opacity a and colour c follow. Off the bubbles all
// that shows of it is ink.
struct CloudPicture {
    std::string name;
    Pixels quad;
    std::vector<bool> ink;
    std::vector<uint32_t> colour;

    CloudPicture(std::string what, const Pixels& drawn, const std::vector<uint32_t>& over, const std::vector<uint32_t>& alone,
                 const std::vector<uint32_t>& under)
        : name(std::move(what)), quad(drawn), ink(under.size(), false), colour(under.size(), 0u) {
        for (size_t i = 0; i < under.size(); ++i) {
            int light = 0, shift = 0;   // the bubble's lightest channel
            for (int s : {0, 8, 16})
                if (const int v = int((under[i] >> s) & 0xFF); v > light) {
                    light = v;
                    shift = s;
                }
            if (light < 64) {
                ink[i] = apart(alone[i], 0u);
                colour[i] = alone[i];
                continue;
            }
            const float opacity = 1.0f - float(int((over[i] >> shift) & 0xFF) - int((alone[i] >> shift) & 0xFF)) / float(light);
            if (opacity < 0.5f) continue;
            ink[i] = true;
            for (int s : {0, 8, 16})
                colour[i] |= uint32_t(std::min(255.0f, std::round(float((alone[i] >> s) & 0xFF) / opacity))) << s;
        }
    }
};

// A cloud at rest with its order, drawn by the game's renderer and read back over the box of
// everything the cloud draws.
struct DrawnCloud {
    Pixels box;
    Pixels bubble;                    // the quad of the bubble that holds the order
    std::vector<bool> onBubble;       // that bubble's own pixels
    std::vector<CloudPicture> parts;  // the bread first, then each mark the cloud shows
    std::vector<uint32_t> tile;       // kTile x kTile of the cloud as a player sees it

    static constexpr int kTile = 80;
    size_t size() const { return onBubble.size(); }
    // A pixel of the box as a place relative to the given point.
    std::pair<int, int> at(size_t i, int x, int y) const {
        return {box.left + int(i % size_t(box.width())) - x, box.top + int(i / size_t(box.width())) - y};
    }
};

// Order clouds built as a table builds its own (their configuration, their bubbles and items and
// the pictures these load are the game's), one in each cell of a grid over the screen, shown
// as a guest shows an order: one order in the big bubble, the first of a guest's two orders in
// the small bubble while the big one waits empty behind it.
class OrderClouds : public game_test::LevelFixture {
protected:
    struct Order {
        ItemId sub;
        bool small;
    };

    // Every order in a cloud of its own, as many at once as the grid holds: each goes to look
    // with its index once every cloud rests with its order shown.
    template <class Look>
    void drawEach(const std::vector<Order>& orders, Look&& look) {
        const int columns = int(getGraphics()->getWidth()) / kCellWidth, rows = int(getGraphics()->getHeight()) / kCellHeight;
        const size_t cells = size_t(columns * rows);
        for (size_t first = 0; first < orders.size(); first += cells) {
            const size_t n = std::min(cells, orders.size() - first);
            while (clouds.size() < n) {
                const int k = int(clouds.size());
                auto* cloud = new cOrderCloud(root, 1 + k % 6);
                cloud->setPosition(cVector2());
                const cVector2 centre(float(k % columns * kCellWidth + kCellWidth / 2), float(k / columns * kCellHeight + kCellHeight / 2));
                cloud->setPosition(centre - cloud->getPosition());
                cloud->setDeep(100.0f);
                clouds.push_back(cloud);
            }
            for (size_t i = 0; i < n; ++i) {
                const Order& order = orders[first + i];
                if (order.small) clouds[i]->showSecondItem(order.sub);
                else clouds[i]->showFirstItem(order.sub);
            }
            ASSERT_TRUE(genv->framesUntil([&] {
                for (size_t i = 0; i < n; ++i)
                    if (!rests(clouds[i], orders[first + i].small)) return false;
                return true;
            })) << "a cloud never rests with its order shown";
            std::vector<const Order*> shown;
            for (size_t i = 0; i < n; ++i) shown.push_back(&orders[first + i]);
            const std::vector<DrawnCloud> drawn = draw(shown);
            for (size_t i = 0; i < n; ++i) look(first + i, drawn[i]);
            for (size_t i = 0; i < n; ++i) clouds[i]->showFirstItem(0);
            ASSERT_TRUE(genv->framesUntil([&] {
                for (size_t i = 0; i < n; ++i)
                    if (clouds[i]->isOwnVisible()) return false;
                return true;
            })) << "a cloud never goes";
        }
    }

private:
    static constexpr int kCellWidth = 80, kCellHeight = 66;
    // What each sprite of a shown cloud is.
    enum Part { kBubbles, kOwnBubble, kBread, kMark };
    static constexpr const char* kMarkNames[3] = {"its first sauce", "its second sauce", "its flame"};

    static cSprite* bubbleOf(cOrderCloud* cloud, bool small) { return small ? cloud->getSecondBubble() : cloud; }
    static cCloudItem* itemOf(cOrderCloud* cloud, bool small) { return small ? cloud->getSecondItemHolder() : cloud->getFirstItem(); }

    static bool rests(cOrderCloud* cloud, bool small) {
        const cSprite* bubble = bubbleOf(cloud, small);
        return cloud->getFirstState() == 0 && cloud->getSecondState() == 0 && bubble->isVisible() && bubble->getScale().x == 1.0f &&
               itemOf(cloud, small)->getVertexAlpha(0) == 255u;
    }

    // The shown clouds (the first ones of the grid) drawn part by part, every cloud at once:
    // their own bubbles, all their bubbles, the bread and each kind of mark over the bubbles and
    // alone, and everything.
    std::vector<DrawnCloud> draw(const std::vector<const Order*>& shown) {
        struct Drawn {
            cSprite* sprite;
            size_t cloud;
            Part part;
            int mark;
        };
        std::vector<Drawn> sprites;   // in drawing order
        for (cSprite* s : getRenderSetSnapshot())
            for (const cSceneNode* n = s; n; n = n->getParent()) {
                const auto it = std::find(clouds.begin(), clouds.begin() + std::ptrdiff_t(shown.size()), n);
                if (it == clouds.begin() + std::ptrdiff_t(shown.size())) continue;
                const size_t k = size_t(it - clouds.begin());
                cCloudItem* item = itemOf(*it, shown[k]->small);
                const cSprite* marks[3] = {item->getSouseOverlay(), item->getSouse1Overlay(), item->getHotOverlay()};
                const int mark = int(std::find(marks, marks + 3, s) - marks);
                const Part part = s == bubbleOf(*it, shown[k]->small) ? kOwnBubble : s == item ? kBread : mark < 3 ? kMark : kBubbles;
                sprites.push_back({s, k, part, mark});
                break;
            }
        auto pass = [&](auto&& keep) {
            std::vector<cSprite*> kept;
            for (const Drawn& d : sprites)
                if (keep(d)) kept.push_back(d.sprite);
            return readability_test::drawOnly(kept);
        };
        auto bubbles = [](const Drawn& d) { return d.part == kBubbles || d.part == kOwnBubble; };
        const Frame own = pass([](const Drawn& d) { return d.part == kOwnBubble; });
        const Frame under = pass(bubbles);
        const Frame breadOver = pass([&](const Drawn& d) { return bubbles(d) || d.part == kBread; });
        const Frame breadAlone = pass([](const Drawn& d) { return d.part == kBread; });
        std::vector<Frame> markOver, markAlone;
        for (int m = 0; m < 3; ++m) {
            markOver.push_back(pass([&](const Drawn& d) { return bubbles(d) || (d.part == kMark && d.mark == m); }));
            markAlone.push_back(pass([&](const Drawn& d) { return d.part == kMark && d.mark == m; }));
        }
        const Frame whole = pass([](const Drawn&) { return true; });

        std::vector<DrawnCloud> drawn(shown.size());
        for (size_t k = 0; k < shown.size(); ++k) {
            DrawnCloud& d = drawn[k];
            cOrderCloud* cloud = clouds[k];
            d.bubble = readability_test::screenBox(bubbleOf(cloud, shown[k]->small));
            d.box = d.bubble;
            for (const Drawn& s : sprites)
                if (s.cloud == k) d.box = united(d.box, readability_test::screenBox(s.sprite));
            const std::vector<uint32_t> ownCut = cut(own, d.box), underCut = cut(under, d.box);
            d.onBubble.resize(ownCut.size());
            for (size_t i = 0; i < ownCut.size(); ++i) {
                const auto [x, y] = d.at(i, 0, 0);
                d.onBubble[i] = apart(ownCut[i], 0u) && x >= d.bubble.left && x < d.bubble.right && y >= d.bubble.top && y < d.bubble.bottom;
            }
            cCloudItem* item = itemOf(cloud, shown[k]->small);
            d.parts.emplace_back("its bread", readability_test::screenBox(item), cut(breadOver, d.box), cut(breadAlone, d.box), underCut);
            cSprite* const marks[3] = {item->getSouseOverlay(), item->getSouse1Overlay(), item->getHotOverlay()};
            for (int m = 0; m < 3; ++m)
                if (std::any_of(sprites.begin(), sprites.end(), [&](const Drawn& s) { return s.sprite == marks[m]; }))
                    d.parts.emplace_back(kMarkNames[m], readability_test::screenBox(marks[m]),
                                         cut(markOver[size_t(m)], d.box), cut(markAlone[size_t(m)], d.box), underCut);
            const Pixels cloudBox = readability_test::screenBox(cloud);
            const int cx = (cloudBox.left + cloudBox.right) / 2, cy = (cloudBox.top + cloudBox.bottom) / 2;
            d.tile = cut(whole, {cx - DrawnCloud::kTile / 2, cy - DrawnCloud::kTile / 2, cx + DrawnCloud::kTile / 2, cy + DrawnCloud::kTile / 2});
        }
        return drawn;
    }

    std::vector<cOrderCloud*> clouds;   // children of the root
};

}  // namespace

// What a cloud draws of an order is told apart as the game draws it: the three sauces and the
// flame of a baked sub, and the three breads, each differ from the others of their kind in
// colour (the mean of its coloured ink, a white rim left out, apart in RGB) and in shape (their
// ink laid centre on centre shares at most three quarters of the two together).
TEST_F(OrderClouds, AnOrdersMarksAndBreadsAreToldApartInItsCloud) {
    struct Look {
        std::string name;
        Ink ink;   // relative to the centre of its quad
        float rgb[3] = {0, 0, 0};
    };
    const std::vector<Order> orders = {{subId(1, 0, false), false}, {subId(2, 0, false), false}, {subId(3, 0, false), false},
                                       {subId(1, 1, false), false}, {subId(1, 2, false), false}, {subId(1, 3, false), false},
                                       {subId(1, 0, true), false}};
    const char* const names[] = {"bread 1", "bread 2", "bread 3", "sauce 1", "sauce 2", "sauce 3", "the flame"};
    std::vector<Look> looks(orders.size());
    drawEach(orders, [&](size_t i, const DrawnCloud& d) {
        Look& look = looks[i];
        look.name = names[i];
        ASSERT_EQ(d.parts.size(), i < 3 ? 1u : 2u) << look.name << ": the cloud shows the bread and at most one mark";
        const CloudPicture& picture = d.parts.back();
        const int x = (picture.quad.left + picture.quad.right) / 2, y = (picture.quad.top + picture.quad.bottom) / 2;
        size_t n = 0;
        for (size_t p = 0; p < d.size(); ++p) {
            if (!picture.ink[p]) continue;
            look.ink.insert(d.at(p, x, y));
            if (nearWhite(picture.colour[p])) continue;
            addColour(look.rgb, picture.colour[p]);
            ++n;
        }
        EXPECT_GT(n, 40u) << look.name << ": too little ink to read";
        for (float& c : look.rgb) c /= float(std::max<size_t>(n, 1));
    });
    if (HasFatalFailure()) return;
    const std::pair<size_t, size_t> kinds[] = {{0, 3}, {3, 7}};   // the breads, the marks
    for (const auto& [from, to] : kinds)
        for (size_t a = from; a < to; ++a)
            for (size_t b = a + 1; b < to; ++b) {
                const Look &p = looks[a], &q = looks[b];
                EXPECT_FALSE(alikeInColour(p.rgb, q.rgb)) << p.name << " and " << q.name << " are alike in colour";
                EXPECT_FALSE(alikeInShape(p.ink, q.ink)) << p.name << " and " << q.name << " are alike in shape";
            }
}

// Every kind of sub order the guests of the packs give (no sauce, one or two, baked or not, in
// the big bubble or in the small one that a double order's first order shows in), each with
// every bread and every sauce set of that many sauces, in an order cloud as the game draws it.
// The cloud shows every mark of the order, enough of the bread stays uncovered by them to tell
// its kind at a glance, the three breads under the same marks stay apart in colour and shape,
// and bread and marks lie on their bubble. The clouds are kept in clouds/every_order.png, a row
// of three breads each.
TEST_F(OrderClouds, EveryOrderOfEveryPackShowsItsBreadInItsCloud) {
    // The sub orders of the packs as the game reads the order codes, under every set of sauce
    // stations: one station leaves a one-sauce code no choice and two leave a two-sauce code
    // none, so every sauce set a code gives comes whatever the draws. A guest with two orders
    // shows the first in the small bubble.
    struct Kind {
        int sauceSet;
        bool baked, small;
        bool operator<(const Kind& o) const { return std::tie(sauceSet, baked, small) < std::tie(o.sauceSet, o.baked, o.small); }
    };
    std::set<Kind> kinds;
    rwSrand(1);
    for (const char* pack : game::kPackFilesOnDisk) {
        auto doc = loadXml(pack);
        if (!doc) continue;
        for (uint32_t n = 1; n <= levelpack::countLevels(doc.get()); ++n) {
            const cXmlNode* level = levelpack::findLevel(doc.get(), n);
            for (int i = 1; level && i <= cCustomerGenerator::kLines; ++i) {
                const cXmlNode* line = levelpack::child(level, ("Line_" + std::to_string(i)).c_str());
                for (int j = 1; line; ++j) {
                    const cXmlNode* human = levelpack::child(line, ("Human_" + std::to_string(j)).c_str());
                    if (!human) break;
                    int32_t codes[2] = {0, 0};
                    levelpack::readInt(human, L"order_1", &codes[0]);
                    levelpack::readInt(human, L"order_2", &codes[1]);
                    for (int stations = 0; stations < 8; ++stations) {
                        world_textures::Upgrades u;
                        u.sauce1 = stations & 1;
                        u.sauce2 = (stations >> 1) & 1;
                        u.sauce3 = (stations >> 2) & 1;
                        const ItemId items[2] = {cCustomerGenerator::orderToItem(codes[0], u), cCustomerGenerator::orderToItem(codes[1], u)};
                        for (int k = 0; k < 2; ++k)
                            if (isSub(items[k])) kinds.insert({subSauceSet(items[k]), isBakedSub(items[k]), k == 0 && items[1] != 0});
                    }
                }
            }
        }
    }
    ASSERT_FALSE(kinds.empty()) << "no guest of the packs orders a sub";
    EXPECT_TRUE(std::any_of(kinds.begin(), kinds.end(), [](const Kind& k) { return k.sauceSet >= 4 && k.baked && k.small; }))
        << "no double order of a sub with two sauces and a flame";

    // What of a bread its marks leave (its ink where no mark's ink lies, relative to its
    // bubble's corner), and its mean colour there.
    struct Seen {
        std::string what;   // the order
        Ink ink;
        float rgb[3] = {0, 0, 0};
    };
    std::vector<Order> orders;
    for (const Kind& kind : kinds)
        for (int bread = 1; bread <= 3; ++bread) orders.push_back({subId(bread, kind.sauceSet, kind.baked), kind.small});
    std::vector<Seen> seen(orders.size());
    std::vector<std::vector<uint32_t>> tiles(orders.size());
    drawEach(orders, [&](size_t i, const DrawnCloud& d) {
        const ItemId sub = orders[i].sub;
        Seen& s = seen[i];
        s.what = std::string(orders[i].small ? "the small" : "the big") + " bubble, sauces " + std::to_string(firstSauce(sub)) +
                 std::to_string(secondSauce(sub)) + (isBakedSub(sub) ? ", baked" : "");
        const std::string name = "bread " + std::to_string(subBread(sub)) + " in " + s.what;
        tiles[i] = d.tile;
        const size_t marks = size_t(firstSauce(sub) != 0) + size_t(secondSauce(sub) != 0) + size_t(isBakedSub(sub));
        EXPECT_EQ(d.parts.size(), 1 + marks) << name << ": the cloud shows " << d.parts.size() - 1 << " of its " << marks << " marks";
        const CloudPicture& bread = d.parts.front();
        size_t count = 0;
        for (size_t p = 0; p < d.size(); ++p) {
            if (!bread.ink[p]) continue;
            ++count;
            if (std::any_of(d.parts.begin() + 1, d.parts.end(), [&](const CloudPicture& mark) { return mark.ink[p]; })) continue;
            s.ink.insert(d.at(p, d.bubble.left, d.bubble.top));
            addColour(s.rgb, bread.colour[p]);
        }
        for (float& c : s.rgb) c /= float(std::max<size_t>(s.ink.size(), 1));
        EXPECT_GE(float(s.ink.size()), 0.7f * float(count))
            << name << ": its marks cover " << count - s.ink.size() << " of its " << count << " pixels";
        for (const CloudPicture& part : d.parts) {
            size_t ink = 0, on = 0;
            for (size_t p = 0; p < d.size(); ++p)
                if (part.ink[p]) {
                    ++ink;
                    on += d.onBubble[p];
                }
            EXPECT_GT(ink, 20u) << name << ": " << part.name << " is hardly seen";
            EXPECT_GE(float(on), 0.9f * float(ink)) << name << ": " << part.name << " lies off its bubble";
        }
    });
    if (HasFatalFailure()) return;

    constexpr int kSide = DrawnCloud::kTile;
    std::vector<uint32_t> sheet;   // every cloud checked, in rows of the three breads
    for (size_t first = 0; first < orders.size(); first += 3) {
        for (size_t a = first; a < first + 3; ++a)
            for (size_t b = a + 1; b < first + 3; ++b) {
                const std::string pair = "breads " + std::to_string(subBread(orders[a].sub)) + " and " +
                                         std::to_string(subBread(orders[b].sub)) + " in " + seen[a].what;
                EXPECT_FALSE(alikeInColour(seen[a].rgb, seen[b].rgb)) << pair << " are alike in colour";
                EXPECT_FALSE(alikeInShape(seen[a].ink, seen[b].ink)) << pair << " are alike in shape";
            }
        for (int y = 0; y < kSide; ++y)
            for (size_t a = first; a < first + 3; ++a)
                for (int x = 0; x < kSide; ++x) sheet.push_back(0xFF000000u | tiles[a][size_t(y) * kSide + size_t(x)]);
    }
    render_test::saveTestFrame(sheet, 3 * kSide, uint32_t(orders.size() / 3) * kSide, "clouds/every_order.png");
}
