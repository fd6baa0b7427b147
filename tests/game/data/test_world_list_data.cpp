// The world file lists against the built Data folder: every single file that the list of any
// level names, at the lowest and at the highest upgrades, exists and is a readable image. The
// game would stop with a fatal "not loaded" at the first level that needs a missing one. And
// what the player buys is seen, in the states of the stations the demo's levels and shops
// reach: every picture that a tier for sale puts in place of the one in force is drawn apart
// from it, and a station nobody bought up wears no upgrade's mark.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/cXmlNode.h"
#include "engine/media/ImageDecoder.h"
#include "game/data/GameConstants.h"
#include "game/data/StationTextures.h"
#include "game/data/WorldTextures.h"
#include "game/data/cGameData.h"
#include "game/shop/ShopCatalogue.h"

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

using U = world_textures::Upgrades;

// A picture a state of the stations shows, with the tier of the part that put it there.
struct Shown {
    std::string name;  // empty where nothing is built in its place
    int tier;
    // A light laid over its station (the coffee machine's ready glow): it takes the gold of an
    // upgrade with the first one and carries no mark, which the station under it shows.
    bool light = false;
};

// Every place of the stations' pictures by their own naming rules, empty ones included, in one
// fixed order (the same place of two states is the same part of the same station): the
// candy-floss stand follows its first machine but for the second machine's choice, the breads
// on the counter (those the level serves) follow the counter.
std::vector<Shown> shownPictures(int set, int world, const U& u) {
    const station_textures::Names n = station_textures::names(set, world, u);
    std::vector<Shown> out = {{n.drink, u.drink},          {n.cakeCover, u.cake},         {n.cakeTable, u.cake},
                              {n.snack, u.snack},          {n.coffeeStand, u.coffee},     {n.coffeeWork, u.coffee},
                              {n.coffeeGlow, u.coffee, true}, {n.sauce[0], u.sauce1},     {n.sauce[1], u.sauce2},
                              {n.sauce[2], u.sauce3}};
    for (int k = 0; k < 2; ++k) {
        const station_textures::Oven& o = n.oven[k];
        for (const std::string* s : {&o.open, &o.work, &o.progress, &o.base}) out.push_back({*s, k ? u.oven2 : u.oven1});
    }
    const station_textures::Cotton& c = n.cotton;
    for (const std::string* s : {&c.stand, &c.lid, &c.work[0], &c.work[1], &c.item[0], &c.item[1], &c.choice[0],
                                 &c.part[0], &c.part[1]})
        out.push_back({*s, u.cotton1});
    out.push_back({c.choice[1], u.cotton2});
    const int breads[3] = {u.sub1, u.sub2, u.sub3};
    for (int bread = 1; bread <= 3; ++bread)
        for (bool making : {false, true})
            out.push_back({breads[bread - 1] ? world_textures::subTexture(set, bread, u.counter, making) : std::string(),
                           u.counter});
    return out;
}

// A state of the stations that a player of the demo reaches, and where one part's tier is
// bought, the state in force when the shop offers it (the part one tier lower: the shop sells
// a station one tier at a time).
struct Reached {
    int set = 1, world = 1;
    U state;
    bool bought = false;
    U present{};
};

bool same(const U& a, const U& b) { return std::memcmp(&a, &b, sizeof(U)) == 0; }

// Every state of the stations in the demo's levels, in both game modes: each level's own as a
// new player has it, and at each shop (before a level from 5 on but the first of a world) every
// tier it can sell of a part whose pictures an upgrade changes, by the shop's own catalogue:
// from the level in force (the level just played) up to the highest tier for sale, one part
// raised at a time, as the offer writes it into the level. Walked once for the tests that read it.
std::vector<Reached> walkReachedStates() {
    std::map<std::string, std::unique_ptr<cXmlNode>> packs;
    for (const char* file : game::kPackFilesOnDisk) {
        std::ifstream in(kData / file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        packs[file] = cXmlNode::fromBytes(bytes.data(), bytes.size(), cStringA(file));
    }
    // The walk's saves go to a folder of this process's own: the tests that walk run side by side.
    const fs::path folder = fs::path(RW_TEST_OUTPUT_DIR) / ("world_list_data-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const cGameData::Services saved = cGameData::services();
    cGameData::Services& s = cGameData::services();
    s.commonFolder = [&] { return folder.string() + "/"; };
    s.getPack = [&](const cStringA& name) -> const cXmlNode* { return packs.at(lower(name.str())).get(); };
    s.readSetting = nullptr;
    s.applyVolumes = nullptr;
    s.sleep = nullptr;
    s.log = nullptr;
    const int kParts[] = {shop::ITEM_OVEN,  shop::ITEM_COTTON, shop::ITEM_COFFEE, shop::ITEM_SOUSE,
                          shop::ITEM_SNACK, shop::ITEM_CAKE,   shop::ITEM_DRINK,  shop::ITEM_COUNTER};
    std::vector<Reached> reached;
    for (int difficulty : {0, 1}) {
        cGameData data(true, cStringA());
        data.addProfile(cStringW(L"Tester"));
        data.setDifficulty(difficulty);
        for (int level = 1; level <= (difficulty ? game::kLevelsPerWorld : game::kLevelCount); ++level) {
            data.setLevel(level);
            data.initLevelUpgrades();
            const Reached own{data.getGraphicsSet(), data.getWorld(), world_textures::currentUpgrades()};
            reached.push_back(own);
            const bool shopOpens = level >= 5 && level != game::firstLevelOfWorld(data.getWorld());
            for (int part : kParts) {
                const shop::UpgradeRange range = shop::getUpgradeRange(data, part, data.getWorld());
                if (!shopOpens || range.present < 1) continue;
                Reached offer = own;
                offer.bought = true;
                for (int tier = range.present + 1; tier <= range.maximum; ++tier) {
                    shop::writeLevel(data, part, tier, true, tier);
                    offer.present = offer.state;
                    offer.state = world_textures::currentUpgrades();
                    reached.push_back(offer);
                }
                shop::writeLevel(data, part, range.present, false, range.present);
                EXPECT_TRUE(same(world_textures::currentUpgrades(), own.state))
                    << "level " << level << ": the shop's " << shop::itemName(part) << " does not put its level back";
            }
        }
    }
    cGameData::services() = saved;
    fs::remove_all(folder);
    return reached;
}
const std::vector<Reached>& reachedStates() {
    static const std::vector<Reached> reached = walkReachedStates();
    return reached;
}

// Each picture that a bought tier puts in place of the one it replaces, with that one (a light
// only where it turns gold).
std::set<std::pair<std::string, std::string>> upgradedPictures(const std::vector<Reached>& reached) {
    std::set<std::pair<std::string, std::string>> pairs;   // (upgraded, replaced)
    for (const Reached& r : reached) {
        if (!r.bought) continue;
        const std::vector<Shown> before = shownPictures(r.set, r.world, r.present),
                                 after = shownPictures(r.set, r.world, r.state);
        for (size_t i = 0; i < before.size(); ++i)
            if (!before[i].name.empty() && !after[i].name.empty() && before[i].name != after[i].name &&
                !(before[i].light && before[i].tier >= 2))
                pairs.emplace(after[i].name, before[i].name);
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

// The pixels of an upgrade's gold (the trim, the tier's badge, the floss's cone and stars: a
// warm yellow of full cover), set apart from the yellows of the basic pictures (the coffee
// machine's plate of ready cups, the pretzel) by a narrow margin; a picture with kMarked of them
// or more wears an upgrade's mark.
constexpr uint32_t kUpgradeGold = 0xFFFFD23Fu;
constexpr int kMarked = 12;
int goldPixels(const cImage& image) {
    int gold = 0;
    for (uint32_t p : image.pixels) {
        auto channel = [&](int shift) { return int((p >> shift) & 0xFF); };
        auto near = [&](int shift, int margin) { return std::abs(channel(shift) - int((kUpgradeGold >> shift) & 0xFF)) <= margin; };
        gold += channel(24) >= 0xF0 && near(16, 12) && near(8, 8) && near(0, 12);
    }
    return gold;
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

// A station bought up in the shop looks upgraded: each picture a tier the shop sells puts in
// place of the one before, in every world, differs from it in a good share of what is drawn, at
// the same size (its frames and the places of its parts stay those of the one before).
TEST(WorldListData, EveryUpgradedStationPictureIsDrawnApartFromItsBasicOne) {
    constexpr double kSeen = 0.08;
    const std::set<std::pair<std::string, std::string>> pairs = upgradedPictures(reachedStates());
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
    std::cout << upgradedNames.size() << " upgraded pictures, " << pairs.size() << " with the one they replace\n";
}

// A station that nobody bought looks basic: every picture a reached state shows for a part at
// its first tier carries none of the gold of an upgrade's mark (the trim, the tier's badge, the
// candy floss's cone), whatever its name; every picture shown only from the second tier on
// carries it.
TEST(WorldListData, AStationAtItsFirstTierShowsNoUpgradesMark) {
    std::map<std::string, std::set<int>> tiers;   // picture: the tiers it is shown at
    for (const Reached& r : reachedStates())
        for (const Shown& p : shownPictures(r.set, r.world, r.state))
            if (!p.name.empty() && p.tier >= 1 && !p.light) tiers[p.name].insert(p.tier);
    int basic = 0, upgraded = 0;
    for (const auto& [name, shownAt] : tiers) {
        std::string fault;
        const cImage image = readImage(name, &fault);
        ASSERT_EQ(fault, "") << name;
        const int gold = goldPixels(image);
        if (*shownAt.begin() == 1) {
            ++basic;
            EXPECT_LT(gold, kMarked) << name << " is shown at the first tier with " << gold << " pixels of an upgrade's gold";
        } else {
            ++upgraded;
            EXPECT_GE(gold, kMarked) << name << " is shown from tier " << *shownAt.begin() << " on with only " << gold
                                     << " pixels of an upgrade's gold";
        }
    }
    EXPECT_GE(basic, 40);
    EXPECT_GE(upgraded, 40);
}
