// The save file: its exact bytes, damaged files, and saving that never loses the old file.
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>
#include <set>

#include "engine/core/FileSystem.h"
#include "game/data/cProfile.h"
#include "tests/engine/core/test_file_env.h"
#include "tests/engine/core/test_ordinary_user.h"
#include "tests/engine/core/test_unread_pipe.h"
#include "tests/game/data/test_gamedata_fixture.h"

using namespace gamedata_test;

namespace {

int32_t readInt(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24));
}
void writeInt(std::vector<uint8_t>& b, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

SaveImage twoProfiles() {
    SaveImage image;
    image.currentProfile = 1;
    image.soundVolume = 70;
    image.musicVolume = 35;
    cProfile a;
    a.setName(L"Anna");
    a.level = 5;
    a.reachedLevel = 6;
    a.markedLevel = 4;
    a.difficulty = 0;
    a.values[PA_BEST_SCORE][4] = 1234;
    cProfile b;
    b.setName(L"Zo\u00eb \u65e5\u672c");  // a non-ASCII name
    b.level = 60;
    b.reachedLevel = 61;
    b.difficulty = 1;
    b.values[PA_INTERIOR_2][59] = 2;
    image.profiles = {a, b};
    cHighscore h;
    h.setName(L"Zo\u00eb \u65e5\u672c");
    h.score = 999;
    image.highscores = {h};
    return image;
}

std::vector<uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void put(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::set<std::filesystem::path> entries(const std::filesystem::path& folder) {
    return std::set<std::filesystem::path>(std::filesystem::directory_iterator(folder), {});
}

using file_test::asOrdinaryUser;
using file_test::LoweredLimit;
using file_test::kNobody;

}  // namespace

TEST(SaveFileFormat, TwoProfilesHaveTheExactLayoutAndReadBackEqual) {
    SaveImage image = twoProfiles();
    std::vector<uint8_t> bytes = encodeSaveFile(image);

    ASSERT_EQ(bytes.size(), 1340u + 2 * 8304u);
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4)), (std::vector<uint8_t>{0x53, 0x53, 0, 0}));
    EXPECT_EQ(readInt(bytes, 4), 1);
    EXPECT_EQ(readInt(bytes, 8), 70);
    EXPECT_EQ(readInt(bytes, 12), 35);
    EXPECT_EQ(readInt(bytes, 16), 2);
    // Profile 0 at 20: name "Anna" in UTF-16LE, then level, reached, marked, difficulty.
    EXPECT_EQ(bytes[20], 'A');
    EXPECT_EQ(bytes[21], 0);
    EXPECT_EQ(bytes[26], 'a');
    EXPECT_EQ(bytes[28], 0);
    EXPECT_EQ(readInt(bytes, 20 + 128), 5);
    EXPECT_EQ(readInt(bytes, 20 + 132), 6);
    EXPECT_EQ(readInt(bytes, 20 + 136), 4);
    EXPECT_EQ(readInt(bytes, 20 + 140), 0);
    EXPECT_EQ(readInt(bytes, 20 + 144 + 240 * PA_BEST_SCORE + 4 * (5 - 1)), 1234);
    EXPECT_EQ(readInt(bytes, 20 + 144 + 240 * PA_MINIGAME_VARIANT), -1);
    // Profile 1 at 20 + 8304: the non-ASCII units, little-endian.
    const size_t p1 = 20 + 8304;
    EXPECT_EQ(bytes[p1 + 4], 0xEB);  // U+00EB
    EXPECT_EQ(bytes[p1 + 5], 0x00);
    EXPECT_EQ(bytes[p1 + 8], 0xE5);  // U+65E5
    EXPECT_EQ(bytes[p1 + 9], 0x65);
    EXPECT_EQ(readInt(bytes, p1 + 128), 60);
    EXPECT_EQ(readInt(bytes, p1 + 132), 61);
    EXPECT_EQ(readInt(bytes, p1 + 140), 1);
    EXPECT_EQ(readInt(bytes, p1 + 144 + 240 * PA_INTERIOR_2 + 4 * 59), 2);
    // Ten highscore records after the profiles; missing entries are empty.
    const size_t hs = 20 + 2 * 8304;
    EXPECT_EQ(bytes[hs + 4], 0xEB);
    EXPECT_EQ(readInt(bytes, hs + 128), 999);
    for (int i = 1; i < 10; ++i) {
        EXPECT_EQ(bytes[hs + 132 * i], 0);
        EXPECT_EQ(readInt(bytes, hs + 132 * i + 128), 0);
    }

    SaveImage back = decodeSaveFile(bytes.data(), bytes.size());
    EXPECT_EQ(back.currentProfile, 1);
    EXPECT_EQ(back.soundVolume, 70);
    EXPECT_EQ(back.musicVolume, 35);
    ASSERT_EQ(back.profiles.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(std::memcmp(&back.profiles[i], &image.profiles[i], sizeof(cProfile)), 0) << "profile " << i;
    EXPECT_EQ(back.profiles[1].getName(), L"Zo\u00eb \u65e5\u672c");
    ASSERT_EQ(back.highscores.size(), 10u);
    EXPECT_EQ(back.highscores[0].score, 999);
    EXPECT_EQ(encodeSaveFile(back), bytes);
}

TEST(SaveFileFormat, NewProfileHoldsTheInitialArrays) {
    cProfile p;
    EXPECT_EQ(p.getName(), L"");
    EXPECT_EQ(p.level, 1);
    EXPECT_EQ(p.reachedLevel, 1);
    EXPECT_EQ(p.markedLevel, 1);
    EXPECT_EQ(p.difficulty, -1);
    for (int level : {1, 40, 41, 60}) {
        int k = level - 1;
        EXPECT_EQ(p.values[PA_MINIGAME_VARIANT][k], -1);
        EXPECT_EQ(p.values[PA_COTTON_1][k], level >= 41 ? 2 : 0) << level;
        EXPECT_EQ(p.values[PA_COTTON_2][k], level >= 41 ? 2 : 0) << level;
        EXPECT_EQ(p.values[PA_SUB_1][k], 1);
        EXPECT_EQ(p.values[PA_SUB_2][k], 0);
        EXPECT_EQ(p.values[PA_SUB_PLACE_1][k], 1);
        EXPECT_EQ(p.values[PA_SANDWICH_MAKER][k], 1);
        EXPECT_EQ(p.values[PA_INTERIOR_2][k], 1);
        EXPECT_EQ(p.values[PA_DRINK][k], 0);
    }
}

TEST(SaveFileFormat, LongNamesAreCutAtACharacterBoundaryAndTerminated) {
    cProfile p;
    p.setName(std::wstring(100, L'x'));
    EXPECT_EQ(p.getName(), std::wstring(63, L'x'));
    EXPECT_EQ(p.name[63], 0);
    // A surrogate pair that would straddle the limit is left out whole.
    std::wstring pairAtEnd = std::wstring(62, L'y') + wchar_t(0xD83D) + wchar_t(0xDE00);
    p.setName(pairAtEnd);
    EXPECT_EQ(p.getName(), std::wstring(62, L'y'));
    std::wstring pairInside = std::wstring(61, L'y') + wchar_t(0xD83D) + wchar_t(0xDE00) + L"zz";
    p.setName(pairInside);
    EXPECT_EQ(p.getName(), std::wstring(61, L'y') + wchar_t(0xD83D) + wchar_t(0xDE00));
    cHighscore h;
    h.setName(std::wstring(64, L'q'));
    EXPECT_EQ(h.getName().size(), 63u);
}

struct DamagedSave {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    bool refused;
    std::function<void(const SaveImage&)> check;
};

TEST(SaveFileFormat, DamagedFilesAreRefusedOrRepaired) {
    const std::vector<uint8_t> good = encodeSaveFile(twoProfiles());
    const size_t p0 = 20, p1 = 20 + 8304;
    std::vector<DamagedSave> cases = {
        {"empty", [](auto& b) { b.clear(); }, true, nullptr},
        {"header only", [](auto& b) { b.resize(20); }, true, nullptr},
        {"cut by one byte", [](auto& b) { b.pop_back(); }, true, nullptr},
        {"cut inside a profile", [](auto& b) { b.resize(20 + 8304 + 100); }, true, nullptr},
        {"one byte too many", [](auto& b) { b.push_back(0); }, true, nullptr},
        {"wrong magic", [](auto& b) { b[0] = 0x41; b[1] = 0x41; }, true, nullptr},
        {"huge count", [](auto& b) { writeInt(b, 16, -1); }, true, nullptr},
        {"count larger than the file", [](auto& b) { writeInt(b, 16, 3); }, true, nullptr},
        {"count smaller than the file", [](auto& b) { writeInt(b, 16, 1); }, true, nullptr},
        {"index past the list", [](auto& b) { writeInt(b, 4, 7); }, false,
         [](const SaveImage& s) { EXPECT_EQ(s.currentProfile, 0); }},
        {"index none", [](auto& b) { writeInt(b, 4, -1); }, false,
         [](const SaveImage& s) { EXPECT_EQ(s.currentProfile, 0); }},
        {"levels out of range",
         [&](auto& b) {
             writeInt(b, p0 + 128, 0);
             writeInt(b, p0 + 132, 1000);
             writeInt(b, p0 + 136, -3);
             writeInt(b, p1 + 128, 99);
             writeInt(b, p1 + 132, -7);
             writeInt(b, p1 + 140, 5);
         },
         false,
         [](const SaveImage& s) {
             EXPECT_EQ(s.profiles[0].level, 1);
             EXPECT_EQ(s.profiles[0].reachedLevel, 61);
             EXPECT_EQ(s.profiles[0].markedLevel, 1);
             EXPECT_EQ(s.profiles[1].level, 60);
             EXPECT_EQ(s.profiles[1].reachedLevel, 1);
             EXPECT_EQ(s.profiles[1].difficulty, 1);
         }},
        {"unterminated names and odd volumes",
         [&](auto& b) {
             for (size_t i = 0; i < 128; i += 2) b[p0 + i] = 'n', b[p0 + i + 1] = 0;
             for (size_t i = 0; i < 128; i += 2) b[20 + 2 * 8304 + i] = 'h', b[20 + 2 * 8304 + i + 1] = 0;
             writeInt(b, 8, 5000);
             writeInt(b, 12, -9);
         },
         false,
         [](const SaveImage& s) {
             EXPECT_EQ(s.profiles[0].getName(), std::wstring(63, L'n'));
             EXPECT_EQ(s.highscores[0].getName(), std::wstring(63, L'h'));
             EXPECT_EQ(s.soundVolume, 100);
             EXPECT_EQ(s.musicVolume, -1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        if (c.refused) {
            EXPECT_ANY_THROW(decodeSaveFile(bytes.data(), bytes.size()));
        } else {
            SaveImage image;
            ASSERT_NO_THROW(image = decodeSaveFile(bytes.data(), bytes.size()));
            c.check(image);
        }
    }
}

TEST(SaveFileFormat, AFileWithoutProfilesReadsNoHighscores) {
    SaveImage image;
    image.currentProfile = 0;
    cHighscore h;
    h.setName(L"ghost");
    h.score = 10;
    image.highscores = {h};
    std::vector<uint8_t> bytes = encodeSaveFile(image);
    ASSERT_EQ(bytes.size(), 1340u);
    SaveImage back = decodeSaveFile(bytes.data(), bytes.size());
    EXPECT_TRUE(back.profiles.empty());
    EXPECT_TRUE(back.highscores.empty());
    EXPECT_EQ(back.currentProfile, -1);
}

// ---------------------------------------------------------------- loading and saving

class SaveFile : public GameDataFixture {};

TEST_F(SaveFile, FirstStartRetriesThenTakesTheVolumesFromTheSettings) {
    m_settings = {{"Sound/music_volume", 40}, {"Sound/sound_volume", 80}};
    cGameData& data = make();
    EXPECT_EQ(m_sleeps, std::vector<int>(11, 100));
    EXPECT_EQ(data.getProfileCount(), 0);
    EXPECT_EQ(data.getCurrentProfileIndex(), -1);
    EXPECT_EQ(data.getHighscoreCount(), 0);
    EXPECT_EQ(data.getSoundVolume(), 80);
    EXPECT_EQ(data.getMusicVolume(), 40);
    EXPECT_EQ(m_applied, (std::pair<int32_t, int32_t>{80, 40}));
    EXPECT_FALSE(std::filesystem::exists(savePath()));
}

TEST_F(SaveFile, ProfilesVolumesAndHighscoresSurviveARestart) {
    {
        cGameData& data = make();
        data.addProfile(cStringW(L"Anna"));
        data.addProfile(cStringW(L"B\u00e9la"));
        data.setSoundVolume(55);
        data.setMusicVolume(22);
        data.setLevel(3);
        data.setScore(500);
        data.recordLevelResult(true);
        data.saveNow();
        EXPECT_EQ(data.getLastSaveError(), "");
    }
    EXPECT_EQ(readSave().size(), 1340u + 2 * 8304u);
    EXPECT_FALSE(std::filesystem::exists(m_folder / "temp_data.ssp"));
    m_sleeps.clear();
    cGameData& data = make();
    EXPECT_TRUE(m_sleeps.empty());
    EXPECT_EQ(data.getProfileCount(), 2);
    EXPECT_EQ(data.getCurrentProfileIndex(), 1);
    EXPECT_EQ(data.getProfileName(), L"B\u00e9la");
    EXPECT_EQ(data.getProfileNameAt(0), L"Anna");
    EXPECT_EQ(data.getLevel(), 3);
    EXPECT_EQ(data.getReachedLevel(), 4);
    EXPECT_EQ(data.getBestScore(0), 500);
    EXPECT_EQ(m_applied, (std::pair<int32_t, int32_t>{55, 22}));
    cStringW name;
    int32_t score = 0;
    data.getHighscore(0, name, score);
    EXPECT_EQ(name, L"B\u00e9la");
    EXPECT_EQ(score, 500);
}

TEST_F(SaveFile, DamagedSaveStartsAsWithoutOneAndIsKeptAside) {
    std::vector<uint8_t> bytes = encodeSaveFile(twoProfiles());
    bytes.resize(bytes.size() - 10);
    writeSave(bytes);
    m_settings = {{"Sound/sound_volume", 33}};
    cGameData& data = make();
    EXPECT_EQ(data.getProfileCount(), 0);
    EXPECT_EQ(data.getSoundVolume(), 33);
    EXPECT_NE(data.getLastSaveError(), "");
    ASSERT_FALSE(m_log.empty());
    EXPECT_NE(m_log[0].find("data.ssp"), std::string::npos);
    // The player is told, with where the copy is.
    ASSERT_EQ(m_warnings.size(), 1u);
    EXPECT_NE(m_warnings[0].find("Your saved game could not be used"), std::string::npos) << m_warnings[0];
    EXPECT_NE(m_warnings[0].find("is damaged"), std::string::npos) << m_warnings[0];
    EXPECT_NE(m_warnings[0].find("A copy of it is kept as \"" + (m_folder / "data_damaged.ssp").string() + "\""),
              std::string::npos)
        << m_warnings[0];
    // The damaged bytes stay where they were and a copy is kept before any later save.
    EXPECT_EQ(readSave(), bytes);
    std::ifstream kept(m_folder / "data_damaged.ssp", std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(kept), {}), bytes);
    // Later starts before the next save meet the same bytes: they are not kept twice, and each
    // start tells where the copy is.
    m_warnings.clear();
    for (int start = 0; start < 2; ++start) make();
    EXPECT_FALSE(std::filesystem::exists(m_folder / "data_damaged_2.ssp"));
    ASSERT_EQ(m_warnings.size(), 2u);
    EXPECT_NE(m_warnings[1].find((m_folder / "data_damaged.ssp").string()), std::string::npos) << m_warnings[1];
    EXPECT_EQ(readSave(), bytes);
    cGameData& again = make();
    again.addProfile(cStringW(L"New"));
    EXPECT_EQ(readSave().size(), 1340u + 8304u);
    EXPECT_FALSE(std::filesystem::exists(m_folder / "data_damaged_2.ssp"));
}

// A damaged save far larger than any save is still the player's file: its copy is the whole
// file, not what the reading took of it, and only then does a save replace it.
TEST_F(SaveFile, ADamagedSaveLargerThanTheReadLimitIsKeptWhole) {
    namespace fs = std::filesystem;
    const off_t size = (off_t(64) << 20) + 4096;
    const std::string end = "the end of a large file";
    writeSave(encodeSaveFile(twoProfiles()));
    {
        fs::resize_file(savePath(), static_cast<uintmax_t>(size));   // the rest reads as zeros
        std::fstream out(savePath(), std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(size - static_cast<off_t>(end.size()));
        out << end;
    }
    auto tail = [&](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        in.seekg(size - static_cast<off_t>(end.size()));
        std::string bytes(end.size(), '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return bytes;
    };
    const fs::path kept = m_folder / "data_damaged.ssp";
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        m_warnings.clear();
        cGameData& data = make();
        EXPECT_EQ(data.getProfileCount(), 0);
        ASSERT_EQ(m_warnings.size(), 1u);
        EXPECT_NE(m_warnings[0].find("A copy of it is kept as \"" + kept.string() + "\""), std::string::npos) << m_warnings[0];
        ASSERT_EQ(fs::file_size(kept), static_cast<uintmax_t>(size));
        EXPECT_EQ(tail(kept), end);
        EXPECT_FALSE(fs::exists(m_folder / "data_damaged_2.ssp"));   // the same file is kept once
    }
    m_data->addProfile(cStringW(L"New"));
    EXPECT_EQ(readSave().size(), saveFileSize(1));
    EXPECT_EQ(fs::file_size(kept), static_cast<uintmax_t>(size));
    fs::remove(kept);
}

// A run ended between writing "temp_data.ssp" and moving it over the save leaves the file
// behind, at whatever step it ended. A start makes the player's save of one that reads whole
// where no save reads (the damaged one kept aside first); removes it beside a save that
// reads; and keeps it aside like an unusable save, the same bytes once, when there is none.
TEST_F(SaveFile, AStartSettlesWhatAnUnfinishedSaveLeft) {
    namespace fs = std::filesystem;
    const fs::path temp = m_folder / "temp_data.ssp", kept = m_folder / "data_damaged.ssp",
                   kept2 = m_folder / "data_damaged_2.ssp";
    const std::vector<uint8_t> good = encodeSaveFile(twoProfiles());
    SaveImage one = twoProfiles();
    one.profiles.resize(1);
    one.currentProfile = 0;
    const std::vector<uint8_t> firstSave = encodeSaveFile(one), half(firstSave.begin(), firstSave.begin() + 500);
    std::vector<uint8_t> damaged = good;
    damaged.resize(damaged.size() - 10);
    struct Case {
        const char* what;
        std::function<void()> prepare;
        int profiles;         // read at the start
        const char* logged;   // how the leftover is logged ("" for no line about it)
        const char* told;     // a text of the warning at the start ("": none)
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {"whole, with no save", [&] { put(temp, firstSave); }, 1, "reads whole and is now the save file", "",
         [&] {
             EXPECT_EQ(readSave(), firstSave);
             EXPECT_EQ(m_data->getProfileName(), L"Anna");
             EXPECT_FALSE(fs::exists(kept));
         }},
        {"cut short, with no save", [&] { put(temp, half); }, 0, "is kept as \"data_damaged.ssp\"", "",
         [&] { EXPECT_EQ(fileBytes(kept), half); }},
        {"empty, with no save", [&] { put(temp, {}); }, 0, "is kept as \"data_damaged.ssp\"", "",
         [&] { EXPECT_TRUE(fileBytes(kept).empty()); }},
        {"cut short, with no save, its bytes kept already",
         [&] {
             put(kept, half);
             put(temp, half);
         },
         0, "is kept already as \"data_damaged.ssp\"", "",
         [&] {
             EXPECT_EQ(fileBytes(kept), half);
             EXPECT_FALSE(fs::exists(kept2));
         }},
        {"cut short, with no save, beside a kept copy of other bytes",
         [&] {
             put(kept, firstSave);
             put(temp, half);
         },
         0, "is kept as \"data_damaged_2.ssp\"", "",
         [&] {
             EXPECT_EQ(fileBytes(kept), firstSave);
             EXPECT_EQ(fileBytes(kept2), half);
         }},
        {"whole, beside a save", [&] { writeSave(good), put(temp, firstSave); }, 2, "is removed", "",
         [&] { EXPECT_EQ(readSave(), good); }},
        {"cut short, beside a save", [&] { writeSave(good), put(temp, half); }, 2, "is removed", "",
         [&] { EXPECT_EQ(readSave(), good); }},
        {"whole, beside a damaged save", [&] { put(savePath(), damaged), put(temp, firstSave); }, 1,
         "reads whole and is now the save file", "",
         [&] {
             EXPECT_EQ(readSave(), firstSave);
             EXPECT_EQ(fileBytes(kept), damaged);
             EXPECT_EQ(m_data->getProfileName(), L"Anna");
         }},
        {"whole, beside a damaged save kept already",
         [&] {
             put(savePath(), damaged);
             put(kept, damaged);
             put(temp, firstSave);
         },
         1, "reads whole and is now the save file", "",
         [&] {
             EXPECT_EQ(readSave(), firstSave);
             EXPECT_FALSE(fs::exists(kept2));
         }},
        // What the damaged save is, it is told as ever; the leftover added nothing to it.
        {"cut short, beside a damaged save", [&] { put(savePath(), damaged), put(temp, half); }, 0, "is removed",
         "is damaged", [&] { EXPECT_EQ(fileBytes(kept), damaged); }},
        // A linked save is written through a file beside where the link leads, never through
        // this one: it is not made the save.
        {"whole, beside a link to nothing",
         [&] {
             put(temp, firstSave);
             fs::create_symlink(m_folder / "mine.ssp", savePath());
         },
         0, "is kept as \"data_damaged.ssp\"", "there is no file",
         [&] {
             EXPECT_EQ(fileBytes(kept), firstSave);
             EXPECT_TRUE(fs::is_symlink(savePath()));
         }},
        {"a folder of that name is none of the game's", [&] { fs::create_directory(temp); }, 0, "", "",
         [&] { EXPECT_TRUE(fs::is_directory(temp)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startAfresh();
        c.prepare();
        cGameData& data = make();
        EXPECT_EQ(data.getProfileCount(), c.profiles);
        std::string log;
        for (const std::string& line : m_log) log += line + "\n";
        const std::string about = "\"$common$/temp_data.ssp\", left by a save that did not finish, ";
        if (*c.logged) {
            EXPECT_NE(log.find(about + c.logged), std::string::npos) << log;
            EXPECT_FALSE(fs::exists(temp));
        } else {
            EXPECT_EQ(log.find(about), std::string::npos) << log;
        }
        if (*c.told) {
            ASSERT_EQ(m_warnings.size(), 1u);
            EXPECT_NE(m_warnings[0].find(c.told), std::string::npos) << m_warnings[0];
        } else {
            EXPECT_TRUE(m_warnings.empty()) << m_warnings[0];
        }
        c.check();
    }
}

// What loading and the next save make of each state the save file can be found in. Each
// row starts from an empty folder; after loading, a new profile is added, which saves.
TEST_F(SaveFile, EveryFileStateIsLoggedKeptOrSavedOverAsItDeserves) {
    namespace fs = std::filesystem;
    const std::vector<uint8_t> good = encodeSaveFile(twoProfiles());
    std::vector<uint8_t> damaged = good;
    damaged.resize(damaged.size() - 10);
    const std::vector<uint8_t> firstCopy = {'f', 'i', 'r', 's', 't'};
    auto keptName = [](int n) { return n == 1 ? std::string("data_damaged.ssp") : "data_damaged_" + std::to_string(n) + ".ssp"; };

    struct Row {
        const char* what;
        std::function<void()> prepare;
        const char* logged;  // a text some log line holds after loading ("" for no line at all)
        bool savedOver;      // the save after loading writes a new data.ssp
        std::function<void()> check;
        const char* told = "";  // a text the player's warning at the start holds ("": none)
    };
    std::vector<Row> rows = {
        {"missing", [] {}, "", true, [&] { EXPECT_EQ(m_sleeps.size(), 11u); }},
        // Root reads through any permission bits: a folder in the file's place fails to read
        // for every user.
        {"unreadable: a folder stands in its place",
         [&] {
             fs::create_directory(savePath());
             put(savePath() / "inside", firstCopy);
         },
         "is a folder, not a file", true,
         [&] {
             EXPECT_TRUE(fs::is_directory(m_folder / "data_damaged.ssp"));
             EXPECT_EQ(fileBytes(m_folder / "data_damaged.ssp" / "inside"), firstCopy);
         },
         "data.ssp\" is a folder, not a file.\n\nIt is kept as \""},
        // A pipe would hold the start (it has no writer) and never ends: never read or copied.
        {"a pipe stands in its place", [&] { ASSERT_EQ(::mkfifo(savePath().c_str(), 0600), 0); }, "is a pipe, not a file",
         true, [&] { EXPECT_EQ(fs::status(m_folder / "data_damaged.ssp").type(), fs::file_type::fifo); },
         "data.ssp\" is a pipe, not a file.\n\nIt is kept as \""},
        {"damaged and not keepable",
         [&] {
             put(savePath(), damaged);
             for (int n = 1; n <= game::kSaveDamagedCopies; ++n) put(m_folder / keptName(n), firstCopy);
         },
         "could not be kept", false,
         [&] {
             EXPECT_NE(m_data->getLastSaveError(), "");
             for (int n = 1; n <= game::kSaveDamagedCopies; ++n) EXPECT_EQ(fileBytes(m_folder / keptName(n)), firstCopy) << n;
             EXPECT_FALSE(fs::exists(m_folder / keptName(game::kSaveDamagedCopies + 1)));
             // Once a name is free again, the next save keeps the file there and goes on.
             fs::remove(m_folder / keptName(50));
             m_data->saveNow();
             EXPECT_EQ(m_data->getLastSaveError(), "");
             EXPECT_EQ(fileBytes(m_folder / keptName(50)), damaged);
             EXPECT_EQ(readSave().size(), 1340u + 8304u);
         },
         "It could not be kept aside (every name for a kept copy is taken), so nothing will be saved over it until "
         "it can be. Move some of the kept copies (\"data_damaged*.ssp\") out of the folder \""},
        // A kept copy is made anew: what stands at a name is never written over or through,
        // and the copy is no more open than the file.
        {"second incident",
         [&] {
             put(m_folder / "data_damaged.ssp", firstCopy);
             put(savePath(), damaged);
             fs::permissions(savePath(), fs::perms::owner_read | fs::perms::owner_write);
         },
         "data_damaged_2.ssp", true,
         [&] {
             EXPECT_EQ(fileBytes(m_folder / "data_damaged.ssp"), firstCopy);
             EXPECT_EQ(fileBytes(m_folder / "data_damaged_2.ssp"), damaged);
             EXPECT_EQ(file_test::modeOf(m_folder / "data_damaged_2.ssp"), "600");
         },
         "data_damaged_2.ssp\""},
        {"second incident, a link to another file at the first copy's name",
         [&] {
             put(m_folder / "victim.ssp", firstCopy);
             fs::create_symlink(m_folder / "victim.ssp", m_folder / "data_damaged.ssp");
             put(savePath(), damaged);
         },
         "data_damaged_2.ssp", true,
         [&] {
             EXPECT_EQ(fileBytes(m_folder / "victim.ssp"), firstCopy);
             EXPECT_TRUE(fs::is_symlink(m_folder / "data_damaged.ssp"));
             EXPECT_EQ(fileBytes(m_folder / "data_damaged_2.ssp"), damaged);
         },
         "data_damaged_2.ssp\""},
        // Through the link the damaged bytes seem kept already; they are not kept anywhere.
        {"second incident, a link to the save itself at the first copy's name",
         [&] {
             fs::create_symlink("data.ssp", m_folder / "data_damaged.ssp");
             put(savePath(), damaged);
         },
         "data_damaged_2.ssp", true,
         [&] {
             EXPECT_EQ(fs::read_symlink(m_folder / "data_damaged.ssp"), "data.ssp");
             EXPECT_EQ(fileBytes(m_folder / "data_damaged_2.ssp"), damaged);
         },
         "data_damaged_2.ssp\""},
        {"profile index outside the list",
         [&] {
             std::vector<uint8_t> bytes = good;
             writeInt(bytes, 4, 7);
             put(savePath(), bytes);
         },
         "profile 7", true,
         [&] {
             EXPECT_EQ(m_data->getProfileNameAt(0), L"Anna");
             EXPECT_FALSE(fs::exists(m_folder / "data_damaged.ssp"));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        startAfresh();
        row.prepare();
        const std::vector<uint8_t> before = fs::is_regular_file(fs::symlink_status(savePath())) ? readSave() : std::vector<uint8_t>();

        cGameData& data = make();
        std::string log;
        for (const std::string& line : m_log) log += line + "\n";
        if (*row.logged)
            EXPECT_NE(log.find(row.logged), std::string::npos) << log;
        else
            EXPECT_EQ(log, "");
        const size_t profiles = static_cast<size_t>(data.getProfileCount());
        if (*row.told) {
            ASSERT_EQ(m_warnings.size(), 1u);
            EXPECT_NE(m_warnings[0].find(row.told), std::string::npos) << m_warnings[0];
        } else {
            EXPECT_TRUE(m_warnings.empty()) << m_warnings[0];
        }
        m_warnings.clear();

        data.addProfile(cStringW(L"New"));
        if (row.savedOver) {
            if (fs::is_regular_file(fs::symlink_status(savePath())))
                EXPECT_EQ(readSave().size(), saveFileSize(profiles + 1));
            else
                ADD_FAILURE() << "data.ssp is not a file written by the save";
        } else {
            EXPECT_EQ(readSave(), before);
        }
        row.check();
    }
}

// A save that is a symbolic link is read and written where the link leads: the link stays a
// link, the file there is replaced by one written beside it, and what cannot be used there is
// told with its path. Each case starts from an empty folder; after loading, a new profile is
// added, which saves.
class LinkedSave : public GameDataFixture {
protected:
    struct Case {
        const char* what;
        std::filesystem::path link;      // what data.ssp links to
        std::function<void()> prepare;   // what stands there
        int profiles;                    // read at the start
        const char* told;                // a text of the warning at the start ("": none)
        std::function<void()> check;     // after the save that follows
    };
    void SetUp() override {
        GameDataFixture::SetUp();
        m_elsewhere = m_folder / "elsewhere";
        m_mine = m_elsewhere / "mine.ssp";
        m_good = encodeSaveFile(twoProfiles());
        m_damaged = m_good;
        m_damaged.resize(m_damaged.size() - 10);
    }
    void run(const Case& c) {
        namespace fs = std::filesystem;
        SCOPED_TRACE(c.what);
        startAfresh();
        fs::create_directories(m_elsewhere);
        c.prepare();
        fs::create_symlink(c.link, savePath());
        const fs::path target = c.link.is_absolute() ? c.link : m_folder / c.link;

        cGameData& data = make();
        EXPECT_EQ(data.getProfileCount(), c.profiles);
        if (*c.told) {
            ASSERT_EQ(m_warnings.size(), 1u);
            EXPECT_NE(m_warnings[0].find(c.told), std::string::npos) << m_warnings[0];
            // The player reads where the save really is.
            EXPECT_NE(m_warnings[0].find("\"" + target.string() + "\""), std::string::npos) << m_warnings[0];
        } else {
            EXPECT_TRUE(m_warnings.empty()) << m_warnings[0];
        }
        data.addProfile(cStringW(L"New"));
        EXPECT_TRUE(fs::is_symlink(savePath()));
        std::error_code ec;
        EXPECT_EQ(fs::read_symlink(savePath(), ec), c.link);
        EXPECT_FALSE(fs::exists(m_elsewhere / "temp_mine.ssp"));
        EXPECT_FALSE(fs::exists(m_folder / "temp_data.ssp"));
        c.check();
    }

    std::filesystem::path m_elsewhere, m_mine;
    std::vector<uint8_t> m_good, m_damaged;
};

TEST_F(LinkedSave, ItIsReadAndWrittenWhereTheLinkLeads) {
    namespace fs = std::filesystem;
    const std::vector<Case> cases = {
        {"a link to a save", m_mine, [&] { put(m_mine, m_good); }, 2, "",
         [&] { EXPECT_EQ(fileBytes(m_mine).size(), saveFileSize(3)); }},
        {"a relative link to a save", "elsewhere/mine.ssp", [&] { put(m_mine, m_good); }, 2, "",
         [&] { EXPECT_EQ(fileBytes(m_mine).size(), saveFileSize(3)); }},
        {"a link to a damaged save", m_mine, [&] { put(m_mine, m_damaged); }, 0, "data_damaged.ssp\"",
         [&] {
             EXPECT_EQ(fileBytes(m_folder / "data_damaged.ssp"), m_damaged);
             EXPECT_EQ(fileBytes(m_mine).size(), saveFileSize(1));
         }},
        // The place the player keeps the save in is missing: said so at its own path, and
        // the first save puts the file there.
        {"a link to nothing", m_mine, [] {}, 0, "there is no file \"",
         [&] { EXPECT_EQ(fileBytes(m_mine).size(), saveFileSize(1)); }},
        {"a link to a folder", m_elsewhere / "folder",
         [&] {
             fs::create_directories(m_elsewhere / "folder");
             put(m_elsewhere / "folder" / "inside", {'x'});
         },
         0, "links to the folder",
         [&] {
             EXPECT_NE(m_data->getLastSaveError(), "");
             EXPECT_EQ(fileBytes(m_elsewhere / "folder" / "inside"), std::vector<uint8_t>{'x'});
             EXPECT_FALSE(fs::exists(fs::symlink_status(m_folder / "data_damaged.ssp")));
         }},
    };
    for (const Case& c : cases) run(c);
}

TEST_F(LinkedSave, AFileThatCannotBeReadThereIsNeitherCopiedNorMoved) {
    namespace fs = std::filesystem;
    // Reading address 0 fails with EIO: nothing to copy, and the link is not moved.
    if (!fs::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc/self/mem, a file that opens but cannot be read";
    run({"a link to a file that cannot be read", "/proc/self/mem", [] {}, 0, "could not be kept aside",
         [&] { EXPECT_FALSE(fs::exists(fs::symlink_status(m_folder / "data_damaged.ssp"))); }});
}

TEST_F(LinkedSave, ADeviceThatNeverEndsIsNotCopied) {
    namespace fs = std::filesystem;
    // Neither read nor copied: a copy of it would fill the disk.
    if (!fs::exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero, a device that never ends";
    run({"a link to a device that never ends", "/dev/zero", [] {}, 0, "links to the device", [&] {
             EXPECT_FALSE(fs::exists(fs::symlink_status(m_folder / "data_damaged.ssp")));
             EXPECT_NE(m_data->getLastSaveError(), "");
         }});
}

TEST_F(SaveFile, AStoredIndexOutsideTheListSelectsTheFirstProfile) {
    SaveImage image = twoProfiles();
    image.currentProfile = 5;
    writeSave(encodeSaveFile(image));
    cGameData& data = make();
    EXPECT_EQ(data.getCurrentProfileIndex(), 0);
    EXPECT_EQ(data.getProfileName(), L"Anna");
    EXPECT_EQ(data.getLevel(), 5);
}

TEST_F(SaveFile, AFailedWriteLeavesTheOldSaveWhole) {
    namespace fs = std::filesystem;
    make().addProfile(cStringW(L"Anna"));
    std::vector<uint8_t> before = readSave();
    ASSERT_EQ(before.size(), 1340u + 8304u);
    // The temporary file cannot be created: the process may open no more files.
    m_sleeps.clear();
    {
        const LoweredLimit noMoreFiles(RLIMIT_NOFILE, LoweredLimit::noFileOpens());
        ASSERT_TRUE(noMoreFiles.lowered());
        m_data->saveNow();
        m_data->addProfile(cStringW(L"Other"));
    }
    EXPECT_EQ(m_data->getLastSaveError(), "File \"$common$/temp_data.ssp\" cannot be created: " + std::string(std::strerror(EMFILE)));
    EXPECT_EQ(m_sleeps.size(), 11u * 2);  // each save tried 11 times
    EXPECT_EQ(readSave(), before);
    EXPECT_EQ(entries(m_folder), std::set<fs::path>{savePath()});
    // Once the way is free again, the next save writes everything.
    m_data->saveNow();
    EXPECT_EQ(m_data->getLastSaveError(), "");
    before = readSave();
    EXPECT_EQ(before.size(), 1340u + 2 * 8304u);

    // The temporary file opens but cannot be written whole: no room for a file of its size.
    {
        const LoweredLimit noRoom(RLIMIT_FSIZE, 4096);
        ASSERT_TRUE(noRoom.lowered());
        m_data->saveNow();
    }
    EXPECT_EQ(m_data->getLastSaveError(), "File \"$common$/temp_data.ssp\" cannot be written: " + std::string(std::strerror(EFBIG)));
    EXPECT_EQ(readSave(), before);
    EXPECT_EQ(entries(m_folder), std::set<fs::path>{savePath()});
    m_data->saveNow();
    EXPECT_EQ(m_data->getLastSaveError(), "");
}

// The save is written through a temporary file made anew, beside the save or where its link
// leads: what stands at its name (a link to another file, a pipe nobody reads) is removed
// unread, never written through or waited on; a folder there, which cannot be removed, is
// left as it is. The save is stored all the same, keeps its permission bits, and no
// temporary file is left.
TEST_F(SaveFile, NothingIsWrittenThroughWhatStandsAtTheTemporaryName) {
    namespace fs = std::filesystem;
    const std::vector<uint8_t> good = encodeSaveFile(twoProfiles());
    const std::vector<uint8_t> victimBytes = {'v', 'i', 'c', 't', 'i', 'm'};
    std::unique_ptr<file_test::UnreadPipe> pipe;
    struct Case {
        const char* what;
        bool linked;   // data.ssp links to elsewhere/mine.ssp
        std::function<void(const fs::path& temp)> prepare;
        bool stays;    // what stood there is still there
    };
    const fs::path victim = m_folder / "victim.ssp", nothing = m_folder / "nothing.ssp";
    auto linkToVictim = [&](const fs::path& temp) { fs::create_symlink(victim, temp); };
    auto unreadPipe = [&](const fs::path& temp) {
        pipe = std::make_unique<file_test::UnreadPipe>(temp);
        ASSERT_TRUE(pipe->ok()) << std::strerror(errno);
    };
    auto folder = [&](const fs::path& temp) {
        fs::create_directory(temp);
        put(temp / "inside", {'x'});
    };
    const std::vector<Case> cases = {
        {"a link to another file", false, linkToVictim, false},
        {"a link to another file, beside a linked save", true, linkToVictim, false},
        {"a link to nothing", false, [&](const fs::path& temp) { fs::create_symlink(nothing, temp); }, false},
        {"a pipe nobody reads", false, unreadPipe, false},
        {"a pipe nobody reads, beside a linked save", true, unreadPipe, false},
        {"a folder", false, folder, true},
        {"a folder, beside a linked save", true, folder, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startAfresh();
        put(victim, victimBytes);
        const fs::path file = c.linked ? m_folder / "elsewhere" / "mine.ssp" : savePath();
        const fs::path temp = file.parent_path() / ("temp_" + file.filename().string());
        fs::create_directories(file.parent_path());
        put(file, good);
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
        if (c.linked) fs::create_symlink(file, savePath());
        c.prepare(temp);
        if (HasFatalFailure()) return;
        cGameData& data = make();
        EXPECT_EQ(data.getProfileCount(), 2);
        data.addProfile(cStringW(L"New"));
        if (pipe) {
            EXPECT_FALSE(pipe->waitedOn()) << "the save waited on the pipe";
            EXPECT_EQ(pipe->written().size(), 0u);
            pipe.reset();
        }
        EXPECT_EQ(data.getLastSaveError(), "");
        EXPECT_EQ(fileBytes(victim), victimBytes);
        EXPECT_FALSE(fs::exists(fs::symlink_status(nothing)));
        if (!fs::is_regular_file(fs::symlink_status(file))) {
            ADD_FAILURE() << "the save is no file any more";
            continue;
        }
        EXPECT_EQ(fileBytes(file).size(), saveFileSize(3));
        EXPECT_EQ(file_test::modeOf(file), "600");
        std::set<fs::path> expected = {file};
        if (c.stays) expected.insert(temp);
        if (!c.linked) expected.insert(victim);
        EXPECT_EQ(entries(file.parent_path()), expected);
        if (c.stays) {
            EXPECT_EQ(fileBytes(temp / "inside"), std::vector<uint8_t>{'x'});
        }
        EXPECT_TRUE(m_warnings.empty()) << m_warnings[0];
    }
}

// A failed save is told to the player at once with its reason, once per run of failures (and
// again when the reason changes); the end of the program gets what still fails after one
// more try at the end.
TEST_F(SaveFile, AFailedSaveIsToldAtOnceAndAgainAtTheEndWhileItStillFails) {
    namespace fs = std::filesystem;
    const fs::path save = savePath(), away = m_folder / "away.ssp";
    // A folder in the save's place, the save file moved away meanwhile: no save can replace it.
    auto block = [&] {
        fs::rename(save, away);
        fs::create_directory(save);
    };
    auto unblock = [&] {
        fs::remove(save);
        fs::rename(away, save);
    };
    make().addProfile(cStringW(L"Anna"));
    EXPECT_TRUE(m_warnings.empty());
    EXPECT_EQ(m_unsaved, "");
    EXPECT_FALSE(m_data->didLastSaveFail());

    block();
    m_data->saveNow();
    EXPECT_TRUE(m_data->didLastSaveFail());
    ASSERT_EQ(m_warnings.size(), 1u);
    const std::string& told = m_warnings[0];
    EXPECT_EQ(told.find("Your progress could not be saved.\n\nFile \"" + save.string() + "\" cannot be replaced: " +
                        std::strerror(EISDIR) + "."),
              0u)
        << told;
    EXPECT_NE(told.find("A folder stands at \"" + save.string() + "\", where the game writes its save: move that folder "
                        "away."),
              std::string::npos)
        << told;
    EXPECT_NE(m_unsaved.find("move that folder away"), std::string::npos) << m_unsaved;
    EXPECT_NE(m_unsaved.find("could not be saved before the game ended"), std::string::npos) << m_unsaved;
    EXPECT_NE(m_unsaved.find(std::strerror(EISDIR)), std::string::npos) << m_unsaved;
    m_data->saveNow();   // the same failure again: logged, not told again
    EXPECT_EQ(m_warnings.size(), 1u);
    const size_t toldSoFar = m_warnings.size();
    // A save that succeeds clears what the end would tell; the next failure is told again.
    unblock();
    m_data->saveNow();
    EXPECT_EQ(m_unsaved, "");
    EXPECT_EQ(m_warnings.size(), toldSoFar);
    block();
    m_data->saveNow();
    EXPECT_EQ(m_warnings.size(), toldSoFar + 1);

    // At the end the failed save is tried once more: still failing, the end tells it.
    const std::vector<uint8_t> before = fileBytes(away);
    m_unsaved.clear();
    m_data.reset();
    EXPECT_NE(m_unsaved.find("could not be saved before the game ended"), std::string::npos) << m_unsaved;
    EXPECT_TRUE(fs::is_directory(save));
    EXPECT_EQ(fileBytes(away), before);

    // Once the way is free by the end, the last save reaches the file and nothing is told.
    unblock();
    cGameData& data = make();
    block();
    data.addProfile(cStringW(L"Bert"));
    EXPECT_TRUE(data.didLastSaveFail());
    fs::remove(save);
    m_warnings.clear();
    m_data.reset();
    EXPECT_EQ(m_unsaved, "");
    EXPECT_TRUE(m_warnings.empty());
    EXPECT_EQ(readSave().size(), saveFileSize(2));
}

TEST_F(SaveFile, AFailedSaveIsToldAgainWhenItFailsForAnotherReason) {
    make().addProfile(cStringW(L"Anna"));
    {
        const LoweredLimit noMoreFiles(RLIMIT_NOFILE, LoweredLimit::noFileOpens());   // it cannot be created
        ASSERT_TRUE(noMoreFiles.lowered());
        m_data->saveNow();
    }
    {
        const LoweredLimit noRoom(RLIMIT_FSIZE, 4096);   // now it cannot be written
        ASSERT_TRUE(noRoom.lowered());
        m_data->saveNow();
        m_data->saveNow();
    }
    ASSERT_EQ(m_warnings.size(), 2u);
    EXPECT_NE(m_warnings[0].find("cannot be created: " + std::string(std::strerror(EMFILE))), std::string::npos)
        << m_warnings[0];
    EXPECT_NE(m_warnings[1].find("cannot be written: " + std::string(std::strerror(EFBIG))), std::string::npos)
        << m_warnings[1];
}

// Every box about the save names what stands in its way, in words of its own, with what the
// player can do about that and no advice meant for another cause. Each case starts from an
// empty folder, starts, and saves once (a new player where none was read); the boxes are the
// start's, the save's, and what the end of the program would tell. Root reads and writes
// through any rights, so the cases about rights run in a child process as the user "nobody",
// who then owns what the case made: the rights the case takes away are what stop the game; a
// full disk is a small disk of its own, mounted over the folder in a child process. So
// that this user reaches them wherever the build lies (under a home only its owner enters),
// the cases run in a folder of their own under /tmp, removed after.
class SaveBox;
struct SaveBoxCase {
    // One piece of each cause's advice.
    enum Advice { RELINK, MAKE_FOLDER, FREE_SPACE, MAKE_WRITABLE, MAKE_READABLE };
    const char* name;
    const char* needs;                          // a file the case needs ("" for none)
    std::function<void(SaveBox&)> prepare;      // before the start
    std::function<void(SaveBox&)> meanwhile;    // between the start and the save
    // A text of each box, in order; {save}, {temp}, {elsewhere} and {folder} stand for those
    // paths.
    std::vector<std::string> told;
    Advice advises;
    enum Run { HERE, AS_USER, ON_SMALL_DISK } run = HERE;   // as the user "nobody"; with the folder on a small disk
};

// A case is named by its name where a test fails.
void PrintTo(const SaveBoxCase& c, std::ostream* out) { *out << c.name; }

class SaveBox : public GameDataFixture, public ::testing::WithParamInterface<SaveBoxCase> {
public:
    static std::vector<SaveBoxCase> cases();

protected:
    void SetUp() override {
        GameDataFixture::SetUp();
        std::string place = "/tmp/rw-save-box-XXXXXX";
        ASSERT_NE(::mkdtemp(place.data()), nullptr) << std::strerror(errno);
        m_place = place;
        // Anyone may pass through to the game's folder, whatever the mask of new files.
        std::filesystem::permissions(m_place, std::filesystem::perms::owner_all | std::filesystem::perms::group_exec |
                                                  std::filesystem::perms::others_exec);
        m_folder = m_place / "save";
        std::filesystem::create_directory(m_folder);
    }
    void TearDown() override {
        GameDataFixture::TearDown();
        if (m_place.empty()) return;
        std::error_code ignored;
        std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(m_place, ignored);
    }
    std::filesystem::path elsewhere() const { return m_folder / "elsewhere"; }
    std::filesystem::path temp() const { return m_folder / "temp_data.ssp"; }
    // The text with the paths put in for their names.
    std::string placed(std::string text) const {
        const std::pair<const char*, std::filesystem::path> names[] = {
            {"{save}", savePath()}, {"{temp}", temp()}, {"{elsewhere}", elsewhere()}, {"{folder}", m_folder}};
        for (const auto& [name, path] : names)
            for (size_t at; (at = text.find(name)) != std::string::npos;) text.replace(at, std::strlen(name), path.string());
        return text;
    }
    std::filesystem::path m_place;
};

std::vector<SaveBoxCase> SaveBox::cases() {
    using Case = SaveBoxCase;
    namespace fs = std::filesystem;
    const std::string unsaved = "could not be saved before the game ended";
    auto good = [] { return encodeSaveFile(twoProfiles()); };
    return {
        {"link_to_a_folder", "",
         [](SaveBox& t) { fs::create_directories(t.elsewhere()), fs::create_symlink(t.elsewhere(), t.savePath()); },
         [](SaveBox&) {},
         {"\"{save}\" links to the folder \"{elsewhere}\", not to a file.\n\nNothing is saved while",
          "\"{save}\" links to the folder \"{elsewhere}\", not to a file, so nothing is saved there.", unsaved},
         Case::RELINK},
        {"link_to_a_device", "/dev/null", [](SaveBox& t) { fs::create_symlink("/dev/null", t.savePath()); },
         [](SaveBox&) {}, {"\"{save}\" links to the device \"/dev/null\", not to a file.", "\"{save}\" links to the device", unsaved},
         Case::RELINK},
        {"link_into_a_folder_that_is_not_there", "",
         [](SaveBox& t) { fs::create_symlink(t.elsewhere() / "mine.ssp", t.savePath()); }, [](SaveBox&) {},
         {"there is no file \"{elsewhere}/mine.ssp\"",
          "File \"{elsewhere}/temp_mine.ssp\" cannot be created: " + std::string(std::strerror(ENOENT)) + ".", unsaved},
         Case::MAKE_FOLDER},
        {"full_disk", "", [good](SaveBox& t) { t.writeSave(good()); },
         [](SaveBox& t) {
             std::ofstream filler(t.m_folder / "filler", std::ios::binary);
             const std::string block(4096, 'x');
             while (filler.write(block.data(), static_cast<std::streamsize>(block.size())).flush()) {
             }
         },
         {"File \"{temp}\" cannot be written: " + std::string(std::strerror(ENOSPC)) +
              ".\n\nThere is no room left on the disk that holds the folder \"{folder}\"",
          unsaved},
         Case::FREE_SPACE, Case::ON_SMALL_DISK},
        {"folder_the_game_may_not_write", "",
         [good](SaveBox& t) {
             t.writeSave(good());
             fs::permissions(t.m_folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                             fs::perm_options::remove);
         },
         [](SaveBox&) {},
         {"File \"{temp}\" cannot be created: " + std::string(std::strerror(EACCES)) +
              ".\n\nThe game may not write in the folder \"{folder}\": make it writable.",
          unsaved},
         Case::MAKE_WRITABLE, Case::AS_USER},
        {"link_to_a_file_the_game_may_not_read", "",
         [good](SaveBox& t) {
             fs::create_directories(t.elsewhere());
             put(t.elsewhere() / "mine.ssp", good());
             fs::permissions(t.elsewhere() / "mine.ssp", fs::perms::none);
             fs::create_symlink(t.elsewhere() / "mine.ssp", t.savePath());
         },
         [](SaveBox&) {}, {"cannot be read (" + std::string(std::strerror(EACCES)) + ")", "could not be kept aside", unsaved},
         Case::MAKE_READABLE, Case::AS_USER},
    };
}

TEST_P(SaveBox, NamesItsOwnCause) {
    const SaveBoxCase& c = GetParam();
    const std::vector<std::string> advice = {"Point the link at a file", "does not exist: make it",
                                             "free some space on it", "may not write in the folder", "may not read"};
    if (*c.needs && !std::filesystem::exists(c.needs))
        GTEST_SKIP() << c.name << " cannot be tried: no " << c.needs << " to stand for the cause";
    if (c.run != SaveBoxCase::ON_SMALL_DISK) c.prepare(*this);
    if (c.run == SaveBoxCase::AS_USER) {
        ASSERT_EQ(file_test::giveToNobody(m_folder), "");
    }
    auto boxes = [&] {
        if (c.run == SaveBoxCase::ON_SMALL_DISK) c.prepare(*this);
        cGameData& data = make();
        c.meanwhile(*this);
        if (data.getProfileCount() == 0)
            data.addProfile(cStringW(L"New"));
        else
            data.saveNow();
        std::vector<std::string> told = m_warnings;
        told.push_back(m_unsaved);
        return told;
    };
    std::string why;
    const std::optional<std::vector<std::string>> run = c.run == SaveBoxCase::AS_USER ? asOrdinaryUser(m_folder, boxes, &why)
                                                        : c.run == SaveBoxCase::ON_SMALL_DISK
                                                            ? file_test::onSmallDisk(m_folder, size_t(256) << 10, boxes, &why)
                                                            : boxes();
    if (!run) GTEST_SKIP() << c.name << " cannot be tried: " << why;
    const std::vector<std::string>& told = *run;
    ASSERT_EQ(told.size(), c.told.size());
    for (size_t i = 0; i < told.size(); ++i) {
        EXPECT_NE(told[i].find(placed(c.told[i])), std::string::npos) << "box " << i << ": " << told[i];
        for (size_t a = 0; a < advice.size(); ++a)
            EXPECT_EQ(told[i].find(advice[a]) != std::string::npos, a == size_t(c.advises))
                << "advice \"" << advice[a] << "\" in box " << i << ": " << told[i];
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCause, SaveBox, ::testing::ValuesIn(SaveBox::cases()),
                         [](const ::testing::TestParamInfo<SaveBoxCase>& info) { return std::string(info.param.name); });

TEST_F(SaveFile, SinglePackModeNeitherReadsNorWrites) {
    SaveImage image = twoProfiles();
    writeSave(encodeSaveFile(image));
    std::vector<uint8_t> before = readSave();
    m_settings = {{"Sound/music_volume", 12}};
    cGameData& data = make(false, "Packs/2/pack.qpk");
    EXPECT_FALSE(data.isNormalMode());
    EXPECT_EQ(data.getProfileCount(), 0);
    EXPECT_EQ(data.getMusicVolume(), 12);
    EXPECT_EQ(data.getWorld(), 1);
    EXPECT_EQ(data.getGraphicsSet(), 2);
    data.setScore(100);
    data.recordLevelResult(true);
    data.addHighscore(100);
    data.saveNow();
    EXPECT_EQ(data.getHighscoreCount(), 0);
    EXPECT_EQ(readSave(), before);
}

TEST_F(SaveFile, AStoredHighscoreNameMatchesUpToItsTerminator) {
    // Bytes after a name's terminator (left by another writer) do not make a second entry.
    SaveImage image = twoProfiles();
    image.currentProfile = 0;
    image.highscores[0].setName(L"Anna");
    image.highscores[0].name[5] = u'x';
    image.highscores[0].score = 500;
    writeSave(encodeSaveFile(image));
    cGameData& data = make();
    ASSERT_EQ(data.getProfileName(), L"Anna");
    data.addHighscore(600);
    cStringW name;
    int32_t score = 0;
    data.getHighscore(0, name, score);
    EXPECT_EQ(name, L"Anna");
    EXPECT_EQ(score, 600);
    data.getHighscore(1, name, score);
    EXPECT_NE(name, L"Anna");
    data.addHighscore(550);  // lower than its entry: kept
    data.getHighscore(0, name, score);
    EXPECT_EQ(score, 600);
}

TEST_F(SaveFile, StoredHighscoresAreTakenBestFirst) {
    SaveImage image = twoProfiles();
    image.currentProfile = 0;  // "Anna"
    image.highscores.clear();
    for (auto [name, score] : {std::pair{L"low", 10}, {L"high", 50}, {L"mid", 30}, {L"mid2", 30}}) {
        cHighscore h;
        h.setName(name);
        h.score = score;
        image.highscores.push_back(h);
    }
    writeSave(encodeSaveFile(image));
    cGameData& data = make();
    data.addHighscore(40);
    std::wstring order;
    for (int i = 0; i < data.getHighscoreCount(); ++i) {
        cHighscore h;
        data.getHighscoreAt(i, h);
        if (h.score > 0) order += h.getName() + L"=" + std::to_wstring(h.score) + L" ";
    }
    EXPECT_EQ(order, L"high=50 Anna=40 mid=30 mid2=30 low=10 ");
    EXPECT_EQ(data.getHighscoreCount(), 10);
}
