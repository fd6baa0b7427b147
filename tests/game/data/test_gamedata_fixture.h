/*
 * Serves the game data tests with level packs written as XML text, turned into UTF-16 bytes and
 * parsed into nodes. GameDataFixture keeps these nodes by pack path and points cGameData's service
 * hooks at them, at its own folder and at members that record what the game asks for. SetUp saves
 * the game's hooks before replacing them and TearDown puts them back, so each test's hooks end
 * with it. A test builds its game data with make() and can call startAfresh() between the cases of
 * a table.
 */
#pragma once
// Shared set-up of the game data tests: a temporary common folder, level packs built in
// memory, recorded settings, volumes, pauses and log lines.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/cXmlNode.h"
#include "game/data/cGameData.h"

namespace gamedata_test {

// UTF-16LE bytes with a byte-order mark of ASCII/UTF-8 text (code points below U+10000).
inline std::vector<uint8_t> utf16(const std::string& text) {
    std::vector<uint8_t> out = {0xFF, 0xFE};
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        uint32_t cp = c;
        // The lead byte gives the count of continuation bytes and the mask keeps its payload bits:
        // "é" is C3 A9, so extra is 1, cp starts as C3 & 1F = 3, and (3 << 6) | 29 gives E9.
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (extra) cp = c & (0x3F >> extra);
        // The bound on i + k stops at a sequence cut short at the end of the text.
        for (int k = 1; k <= extra && i + k < text.size(); ++k) cp = (cp << 6) | (text[i + k] & 0x3F);
        i += 1 + extra;
        // Low byte first, to match the FF FE mark.
        out.push_back(static_cast<uint8_t>(cp & 0xFF));
        out.push_back(static_cast<uint8_t>((cp >> 8) & 0xFF));
    }
    return out;
}

inline std::unique_ptr<cXmlNode> parseXml(const std::string& text, const std::string& name = "test.qpk") {
    auto bytes = utf16(text);
    return cXmlNode::fromBytes(bytes.data(), bytes.size(), cStringA(name));
}

// Attributes of one level element, by name; "" leaves an attribute out.
using LevelAttributes = std::map<std::string, std::string>;

// A pack of `count` levels whose attributes come from attributesOf(level in pack).
inline std::string packText(int count, int graphicsSet, const std::function<LevelAttributes(int)>& attributesOf,
                            int elements = -1) {
    // A different element count lets a test build a pack whose count_levels disagrees with the
    // Level elements it holds.
    if (elements < 0) elements = count;
    std::string t = "<pack count_levels=\"" + std::to_string(count) + "\">\n";
    for (int n = 1; n <= elements; ++n) {
        // Defaults for level n, overridden by attributesOf: level 3 gets goal 53, expert 93 and
        // level_time "103.5".
        LevelAttributes a = {{"num_graphics_set", std::to_string(graphicsSet)},
                             {"min_goal", "100"},
                             {"goal", std::to_string(50 + n)},
                             {"expert", std::to_string(90 + n)},
                             {"level_time", std::to_string(100 + n) + ".5"}};
        if (attributesOf)
            for (const auto& [k, v] : attributesOf(n)) a[k] = v;
        t += "<Level_" + std::to_string(n);
        for (const auto& [k, v] : a)
            if (!v.empty()) t += " " + k + "=\"" + v + "\"";
        // Every level gets one guest, in Line_1, ordering code 5.
        t += "><Line_1><Human_1 type=\"1\" order_1=\"5\" time=\"1\" abs_time=\"1\"/></Line_1></Level_" +
             std::to_string(n) + ">\n";
    }
    return t + "</pack>\n";
}

class GameDataFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // Parameterized test names hold '/', which would otherwise nest folders.
        for (char& c : name)
            if (c == '/') c = '_';
        m_folder = std::filesystem::path(RW_TEST_OUTPUT_DIR) / "gamedata" / name;
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        // Default packs: three worlds of 20 levels; the hard world 1 differs in goal.
        setPack("Packs/1/pack.qpk", packText(20, 1, nullptr));
        setPack("Packs/1/pack2.qpk", packText(20, 1, [](int) { return LevelAttributes{{"goal", "77"}}; }));
        setPack("Packs/2/pack.qpk", packText(20, 2, nullptr));
        setPack("Packs/3/pack.qpk", packText(20, 3, nullptr));
        // Saved before any hook is replaced, so TearDown can restore the game's own services.
        m_saved = cGameData::services();
        auto& s = cGameData::services();
        s.commonFolder = [this] { return m_folder.string() + "/"; };
        s.getPack = [this](const cStringA& name) -> const cXmlNode* {
            auto it = m_packs.find(name);
            // An unknown pack name throws, as a resource that is not loaded would.
            if (it == m_packs.end()) throw cStringA("Resource '" + name + "' is not loaded.");
            return it->second.get();
        };
        s.readSetting = [this](const char* section, const char* key, int32_t* value) {
            auto it = m_settings.find(std::string(section) + "/" + key);
            // A missing key returns false and leaves *value as the caller set it.
            if (it == m_settings.end()) return false;
            *value = it->second;
            return true;
        };
        s.applyVolumes = [this](int32_t sound, int32_t music) { m_applied = {sound, music}; };
        s.sleep = [this](int ms) { m_sleeps.push_back(ms); };
        s.log = [this](const std::string& line) { m_log.push_back(line); };
        s.warn = [this](const std::string& text) { m_warnings.push_back(text); };
        s.setUnsaved = [this](const std::string& text) { m_unsaved = text; };
    }
    void TearDown() override {
        // The game data is destroyed while the fixture's hooks are still installed.
        m_data.reset();
        cGameData::services() = m_saved;
    }

    void setPack(const std::string& name, const std::string& text) { m_packs[name] = parseXml(text, name); }
    cGameData& make(bool normal = true, const std::string& pack = "") {
        // Only one cGameData lives at a time: the old one goes before the new one is built.
        m_data.reset();
        m_data = std::make_unique<cGameData>(normal, cStringA(pack));
        return *m_data;
    }
    // A case of a table starts from an empty folder (one a case made unwritable too), nothing
    // logged, told or slept, and no game data.
    void startAfresh() {
        namespace fs = std::filesystem;
        m_data.reset();
        std::error_code ec;
        // Write permission is given back first so remove_all can clear a folder a case made
        // unwritable; the error code keeps a failure from throwing.
        fs::permissions(m_folder, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        m_sleeps.clear();
        m_log.clear();
        m_warnings.clear();
        // The sentinel shows whether setUnsaved was ever called in this case.
        m_unsaved = "(never set)";
    }
    std::filesystem::path savePath() const { return m_folder / "data.ssp"; }
    std::vector<uint8_t> readSave() const {
        std::ifstream in(savePath(), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    void writeSave(const std::vector<uint8_t>& bytes) const {
        std::ofstream out(savePath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::filesystem::path m_folder;
    std::map<std::string, std::unique_ptr<cXmlNode>> m_packs;
    std::map<std::string, int32_t> m_settings;
    // -100 marks volumes never applied.
    std::pair<int32_t, int32_t> m_applied{-100, -100};
    std::vector<int> m_sleeps;
    std::vector<std::string> m_log;
    std::vector<std::string> m_warnings;   // told to the player at once
    std::string m_unsaved = "(never set)"; // what the end of the program would tell
    std::unique_ptr<cGameData> m_data;
    cGameData::Services m_saved;
};

}  // namespace gamedata_test
