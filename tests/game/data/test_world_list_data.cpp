// The world file lists against the built Data folder: every single file that the list of any
// level names, at the lowest and at the highest upgrades, exists and is a readable image. The
// game would stop with a fatal "not loaded" at the first level that needs a missing one. And
// what the player buys is seen: every picture that a station's upgrade puts in place of its
// basic one is drawn apart from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/media/ImageDecoder.h"
#include "game/data/GameConstants.h"
#include "game/data/StationTextures.h"
#include "game/data/WorldTextures.h"

namespace fs = std::filesystem;

namespace {

const fs::path kData = fs::path(RW_DIST_DIR) / "Data";

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

world_textures::Upgrades uniform(int v) {
    world_textures::Upgrades u;
    u.cake = u.coffee = u.cotton1 = u.cotton2 = u.drink = u.oven1 = u.oven2 = u.snack = v;
    u.sauce1 = u.sauce2 = u.sauce3 = u.subPlace1 = u.subPlace2 = u.subPlace3 = v;
    u.counter = u.tables = u.floor = u.wall = u.interior1 = u.interior2 = v;
    return u;
}

// The image of a resource name, or an empty one with `fault` saying what is wrong.
cImage readImage(const std::string& name, std::string* fault) {
    std::ifstream in(kData / lower(name), std::ios::binary);
    if (!in) {
        *fault = "missing";
        return {};
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        cImage image = decodeImage(bytes.data(), bytes.size());
        if (image.width == 0 || image.height == 0) *fault = "empty image";
        return image;
    } catch (...) {
        *fault = "cannot be decoded";
    }
    return {};
}

// Empty when the file is a readable image, else what is wrong.
std::string checkImage(const std::string& name) {
    std::string fault;
    readImage(name, &fault);
    return fault;
}

// Every slot of the stations' names, empty ones included, in one fixed order: the same slot of
// two levels' names is the same part of the same station.
std::vector<std::string> slots(const station_textures::Names& n) {
    std::vector<std::string> out = {n.drink, n.cakeCover, n.cakeTable, n.snack, n.cream, n.trash, n.coffeeStand,
                                    n.coffeeWork, n.coffeeGlow, n.sauce[0], n.sauce[1], n.sauce[2]};
    for (const station_textures::Oven& o : n.oven) out.insert(out.end(), {o.open, o.work, o.progress, o.base});
    const station_textures::Cotton& c = n.cotton;
    out.insert(out.end(), {c.stand, c.lid, c.work[0], c.work[1], c.item[0], c.item[1], c.choice[0], c.choice[1],
                           c.part[0], c.part[1]});
    return out;
}

// Each picture that a station's upgrade (2 or more) shows in place of the one of the basic
// station (upgrade 1), by the stations' own naming rules, with that basic picture: every
// station alone raised, in each world, with and without the second oven and the second candy
// floss machine; and the breads on the counter, which follow the counter's upgrade.
std::set<std::pair<std::string, std::string>> upgradedPictures() {
    using U = world_textures::Upgrades;
    static const std::pair<const char*, int U::*> kStations[] = {
        {"drink", &U::drink},     {"cake", &U::cake},       {"snack", &U::snack},     {"coffee", &U::coffee},
        {"cream", &U::cream},     {"sauce 1", &U::sauce1},  {"sauce 2", &U::sauce2},  {"sauce 3", &U::sauce3},
        {"oven 1", &U::oven1},    {"oven 2", &U::oven2},    {"machine 1", &U::cotton1}, {"machine 2", &U::cotton2}};
    std::set<std::pair<std::string, std::string>> pairs;   // (upgraded, basic)
    auto pair = [&](const std::string& basic, const std::string& upgraded) {
        if (!basic.empty() && !upgraded.empty() && basic != upgraded) pairs.emplace(upgraded, basic);
    };
    for (int world = 1; world <= game::kWorldCount; ++world)
        for (int second : {0, 1}) {
            U basic;
            for (const auto& station : kStations) basic.*station.second = 1;
            basic.oven2 = basic.cotton2 = second;
            const std::vector<std::string> before = slots(station_textures::names(world, world, basic));
            for (const auto& station : kStations)
                for (int level = 2; level <= 3; ++level) {
                    if (basic.*station.second == 0) continue;
                    U raised = basic;
                    raised.*station.second = level;
                    const std::vector<std::string> after = slots(station_textures::names(world, world, raised));
                    for (size_t i = 0; i < before.size(); ++i) pair(before[i], after[i]);
                }
            for (int bread = 1; bread <= 3; ++bread)
                for (bool making : {false, true})
                    for (int level = 2; level <= 3; ++level)
                        pair(world_textures::subTexture(world, bread, 1, making), world_textures::subTexture(world, bread, level, making));
        }
    return pairs;
}

// The share of the pixels drawn in either picture (not clear) whose colour or cover differs
// by more than a faint shade: what a player sees change.
double changedShare(const cImage& a, const cImage& b) {
    size_t drawn = 0, changed = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        const uint32_t p = a.pixels[i], q = b.pixels[i];
        if ((p >> 24) < 16 && (q >> 24) < 16) continue;
        ++drawn;
        int most = 0;
        for (int shift = 0; shift < 32; shift += 8) most = std::max(most, std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)));
        changed += most > 40;
    }
    return drawn ? double(changed) / double(drawn) : 0.0;
}

}  // namespace

TEST(WorldListData, EveryLevelsListAtTheLowestAndHighestUpgradesIsInTheDataFolder) {
    std::set<std::string> checked;
    for (int level = 1; level <= game::kLevelCount; ++level) {
        const int world = game::worldOfLevel(level);  // the graphics set of the demo packs
        for (int upgrade : {0, 3}) {
            for (const std::string& name : world_textures::singleFiles(world, level, uniform(upgrade))) {
                if (!checked.insert(name).second) continue;
                const std::string fault = checkImage(name);
                EXPECT_TRUE(fault.empty()) << "world list of level " << level << " at upgrade " << upgrade << ": "
                                           << name << " " << fault;
            }
        }
    }
    EXPECT_GT(checked.size(), 200u);
}

// Every variant the rules can name, not only the two ends: a shop upgrade may make any of them.
TEST(WorldListData, EveryVariantOfTheRulesIsInTheDataFolder) {
    for (int world = 1; world <= game::kWorldCount; ++world)
        for (const std::string& name : world_textures::allUpgradeAndTimeFiles(world)) {
            const std::string fault = checkImage(name);
            EXPECT_TRUE(fault.empty()) << "world " << world << ": " << name << " " << fault;
        }
}

// A station bought up in the shop looks upgraded in the restaurant: each picture its upgrade
// puts in place of a basic one, in every world, differs from it in a good share of what is
// drawn, at the same size (its frames and the places of its parts stay those of the basic one).
TEST(WorldListData, EveryUpgradedStationPictureIsDrawnApartFromItsBasicOne) {
    constexpr double kSeen = 0.08;
    const std::set<std::pair<std::string, std::string>> pairs = upgradedPictures();
    std::set<std::string> upgradedNames, worlds;
    for (const auto& [upgraded, basic] : pairs) {
        upgradedNames.insert(upgraded);
        worlds.insert(upgraded.substr(0, upgraded.find('/', 12)));
        SCOPED_TRACE(upgraded + " against " + basic);
        std::string fault;
        const cImage a = readImage(basic, &fault), b = readImage(upgraded, &fault);
        ASSERT_EQ(fault, "");
        ASSERT_EQ(a.width, b.width);
        ASSERT_EQ(a.height, b.height);
        const double share = changedShare(a, b);
        EXPECT_GE(share, kSeen) << "only " << share * 100 << " % of its drawn pixels differ";
    }
    // Every world's stations, sauces, ovens, candy floss stand and breads.
    EXPECT_GE(upgradedNames.size(), 59u);
    EXPECT_EQ(worlds.size(), size_t(game::kWorldCount));
    std::cout << upgradedNames.size() << " upgraded pictures, " << pairs.size() << " with a basic one each\n";
}
