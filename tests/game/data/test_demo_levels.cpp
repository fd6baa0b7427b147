// Every level of the four demo packs in the built Data folder: playable values, orders the
// level can serve, goals as the game computes them with room between goal and expert, a
// campaign that grows, a station brought with guests who order from it, and the shapes the
// tutorial levels need.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>

#include "engine/core/Random.h"
#include "engine/core/cXmlNode.h"
#include "game/characters/cCustomerGenerator.h"
#include "game/data/LevelPack.h"
#include "game/data/WorldTextures.h"
#include "game/data/cGameData.h"
#include "game/restaurant/ItemId.h"
#include "game/scoring/cScoreTable.h"
#include "tests/game/flow/LevelFixture.h"

namespace fs = std::filesystem;

namespace {

struct Customer {
    int line, type, order1, order2;
    float time, at;
};

std::vector<Customer> customersOf(const cXmlNode* level) {
    std::vector<Customer> out;
    for (int line = 1; line <= 6; ++line) {
        const cXmlNode* l = levelpack::child(level, ("Line_" + std::to_string(line)).c_str());
        for (int n = 1; l && n < 500; ++n) {
            const cXmlNode* h = levelpack::child(l, ("Human_" + std::to_string(n)).c_str());
            if (!h) break;
            Customer c{line, 0, 0, 0, 0, 0};
            levelpack::readInt(h, L"type", &c.type);
            levelpack::readInt(h, L"order_1", &c.order1);
            levelpack::readInt(h, L"order_2", &c.order2);
            levelpack::readFloat(h, L"time", &c.time);
            levelpack::readFloat(h, L"abs_time", &c.at);
            out.push_back(c);
        }
    }
    return out;
}

int32_t intAttr(const cXmlNode* node, const wchar_t* name) {
    int32_t v = -999;
    levelpack::readInt(node, name, &v);
    return v;
}

class DemoLevels : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* file : game::kPackFilesOnDisk) {
            fs::path path = fs::path(RW_DIST_DIR) / "Data" / file;
            std::ifstream in(path, std::ios::binary);
            ASSERT_TRUE(in) << "missing " << path;
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
            ASSERT_NO_THROW(m_docs[file] = cXmlNode::fromBytes(bytes.data(), bytes.size(), cStringA(file))) << file;
        }
        // Each test has a folder of its own: CTest runs the tests of one fixture in parallel.
        m_folder = fs::path(RW_TEST_OUTPUT_DIR) / "demo_levels" /
                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        m_saved = cGameData::services();
        auto& s = cGameData::services();
        s.commonFolder = [this] { return m_folder.string() + "/"; };
        s.getPack = [this](const cStringA& name) -> const cXmlNode* {
            std::string lower = name;
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return m_docs.at(lower).get();
        };
        s.readSetting = nullptr;
        s.applyVolumes = nullptr;
        s.sleep = nullptr;
        s.log = nullptr;
    }
    void TearDown() override { cGameData::services() = m_saved; }

    std::map<std::string, std::unique_ptr<cXmlNode>> m_docs;
    fs::path m_folder;
    cGameData::Services m_saved;
};

}  // namespace

TEST_F(DemoLevels, EveryLevelOfBothCampaignsIsPlayable) {
    for (int difficulty : {0, 1}) {
        SCOPED_TRACE(difficulty ? "hard" : "easy");
        cGameData data(true, cStringA());
        data.addProfile(cStringW(L"Tester"));
        data.setDifficulty(difficulty);
        // The player's stations of every level as a new player of this game mode has them.
        for (int32_t l = 1; l <= game::kLevelCount; ++l) {
            data.setLevel(l);
            data.initLevelUpgrades();
        }
        int previousCount = 0, previousCombo = 0, previousGoalShare = 0;
        double previousDoubleShare = 0, previousPerMinute = 0;
        for (int32_t level = 1; level <= game::kLevelCount; ++level) {
            SCOPED_TRACE("level " + std::to_string(level));
            data.setLevel(level);
            const int world = game::worldOfLevel(level);
            const cXmlNode* node = data.getLevelNode();
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(data.getLevel(), level);
            EXPECT_EQ(data.getWorld(), world);
            EXPECT_EQ(data.getGraphicsSet(), world);
            EXPECT_GT(data.getMinGoal(), 0);
            EXPECT_GT(data.getGoal(), 0);
            EXPECT_GE(data.getExpertGoal(), data.getGoal());
            EXPECT_LT(data.getExpertGoal(), data.getMinGoal() + 1);  // reachable: weights below 1
            EXPECT_GT(data.getLevelTime(), 0.0f);
            int32_t combo = intAttr(node, L"combo_sum");
            EXPECT_TRUE(combo >= 10 && combo % 10 == 0) << combo;
            if (intAttr(node, L"is_thief") == 1) {
                float lo = 0, hi = -1;
                levelpack::readFloat(node, L"min_thief_time", &lo);
                levelpack::readFloat(node, L"max_thief_time", &hi);
                EXPECT_LE(lo, hi);
                EXPECT_GE(intAttr(node, L"thief_count_pnt"), 1);
            }

            int32_t upgrades[18];
            for (int a = PA_DRINK; a <= PA_SUB_PLACE_3; ++a) upgrades[a - PA_DRINK] = data.getCurrentProfile().values[a][level - 1];
            const auto customers = customersOf(node);
            ASSERT_FALSE(customers.empty());
            // Every guest arrives at least 10 s before the time runs out (nobody is seated after
            // it), the last at most 40 s before: no empty stretch at the level's end.
            float lastArrival = 0;
            for (const Customer& c : customers) lastArrival = std::max(lastArrival, c.at);
            EXPECT_LE(lastArrival, data.getLevelTime() - 10.0f);
            EXPECT_GE(lastArrival, data.getLevelTime() - 40.0f);
            for (const Customer& c : customers) {
                SCOPED_TRACE("line " + std::to_string(c.line) + " at " + std::to_string(c.at));
                EXPECT_TRUE(c.type >= 1 && c.type <= game::kMaxCustomerKind);
                EXPECT_TRUE(levelpack::isOrderServable(c.order1, upgrades, world)) << "order " << c.order1;
                if (c.order2 != 0) {
                    EXPECT_TRUE(levelpack::isOrderServable(c.order2, upgrades, world)) << "order " << c.order2;
                }
                EXPECT_GE(c.time, 0.0f);
            }
            // Sub places without a bread, or a bread without a sub place, would break the counter.
            EXPECT_NE(upgrades[PA_SUB_PLACE_1 - PA_DRINK], 0);
            // The goal weights: expert at least 1.2 times the goal (the goals the game computes
            // from them are checked below).
            const int goalShare = intAttr(node, L"goal") * 100 / intAttr(node, L"min_goal");
            EXPECT_GE(intAttr(node, L"expert") * 10, intAttr(node, L"goal") * 12);
            int doubles = 0;
            for (const Customer& c : customers) doubles += c.order2 != 0 ? 1 : 0;
            const double doubleShare = static_cast<double>(doubles) / static_cast<double>(customers.size());
            const double perMinute = static_cast<double>(customers.size()) * 60.0 / data.getLevelTime();
            // The campaign grows from level to level; within a world nothing gets easier (a world
            // may start with fewer guests than the last one ended with: it brings new stations).
            // A tutorial level's lesson runs while its clock stands: its guests a minute of level
            // time are not compared.
            if (level > 4) {
                EXPECT_GE(combo, previousCombo);
            }
            if (level != game::firstLevelOfWorld(world)) {
                EXPECT_GE(static_cast<int>(customers.size()), previousCount);
                if (level > game::kTutorialLevels.back() + 1) {
                    EXPECT_GE(perMinute, previousPerMinute - 1e-9) << "guests a minute of level time";
                }
                EXPECT_GE(doubleShare, previousDoubleShare - 1e-9);
                EXPECT_GE(goalShare, previousGoalShare);
                EXPECT_LE(goalShare, previousGoalShare + 5);
            }
            previousCount = static_cast<int>(customers.size());
            previousCombo = combo;
            previousPerMinute = perMinute;
            previousDoubleShare = doubleShare;
            previousGoalShare = goalShare;
        }
    }
}

namespace {

// Whether an item the game drew is made at station s (an index from PA_DRINK). A plate and an
// oven do not show in the item: every sub is made on a plate and every baked one in an oven,
// whichever copy the waitress takes.
bool madeAt(ItemId item, int s) {
    const int array = s + PA_DRINK;
    switch (array) {
    case PA_DRINK: return item == ITEM_DRINK;
    case PA_CAKE: return item == ITEM_CAKE;
    case PA_SNACK: return item == ITEM_SNACK;
    case PA_COFFEE: return item == ITEM_COFFEE || item == ITEM_COFFEE_CREAM;
    case PA_CREAM: return item == ITEM_COFFEE_CREAM;
    case PA_COTTON_1: return item == ITEM_COTTON_CANDY_1;
    case PA_COTTON_2: return item == ITEM_COTTON_CANDY_2;
    case PA_OVEN_1:
    case PA_OVEN_2: return isBakedSub(item);
    case PA_SAUCE_1:
    case PA_SAUCE_2:
    case PA_SAUCE_3: return firstSauce(item) == array - PA_SAUCE_1 + 1 || secondSauce(item) == array - PA_SAUCE_1 + 1;
    case PA_SUB_1:
    case PA_SUB_2:
    case PA_SUB_3: return subBread(item) == array - PA_SUB_1 + 1;
    default: return isSub(item);  // the plates
    }
}

// The items the game can draw for each order code (index: the code, 1 to 24) in the current
// level: the customer generator's own decoding under the level's stations as the game sets them
// up, over enough seeds of the game's random numbers to meet every choice it makes.
std::vector<std::set<ItemId>> drawsOfCurrentLevel() {
    const world_textures::Upgrades stations = world_textures::currentUpgrades();
    std::vector<std::set<ItemId>> items(25);
    for (int32_t code = 1; code <= 24; ++code)
        for (uint32_t seed = 1; seed <= 64; ++seed) {
            rwSrand(seed);
            items[static_cast<size_t>(code)].insert(cCustomerGenerator::orderToItem(code, stations));
        }
    return items;
}

}  // namespace

// A level that brings a station (outside the tutorial's lessons) lets the player meet it at
// once: at least two of its first eight guests, by arrival, order from it, whatever the game
// draws for their orders. Where the game makes no order the level serves at the station in
// every draw (it picks among copies: a second candy machine, a third sauce), a guest counts when
// some draw of its order is made there. The stations are a new player's of each game mode, so a
// world's first level is compared with the world before.
TEST_F(DemoLevels, ALevelThatBringsAStationHasTwoOfItsFirstEightGuestsOrderFromIt) {
    // Worlds 2 and 3 are played in both game modes: each failure is told once.
    std::vector<std::string> failures;
    for (int difficulty : {0, 1}) {
        cGameData data(true, cStringA());
        data.addProfile(cStringW(difficulty ? L"Hard" : L"Easy"));
        data.setDifficulty(difficulty);
        for (int32_t l = 1; l <= game::kLevelCount; ++l) {
            data.setLevel(l);
            data.initLevelUpgrades();
        }
        const auto& values = data.getCurrentProfile().values;
        int brought = 0;   // the stations found brought, so that an empty upgrade table cannot pass
        for (int32_t level = 1; level <= game::kLevelCount; ++level) {
            if (std::find(game::kTutorialLevels.begin(), game::kTutorialLevels.end(), level) != game::kTutorialLevels.end())
                continue;
            data.setLevel(level);
            const int world = game::worldOfLevel(level);
            int32_t stations[18];
            for (int s = 0; s < 18; ++s) stations[s] = values[PA_DRINK + s][level - 1];
            const std::vector<std::set<ItemId>> draws = drawsOfCurrentLevel();
            std::vector<Customer> first = customersOf(data.getLevelNode());
            std::stable_sort(first.begin(), first.end(), [](const Customer& a, const Customer& b) { return a.at < b.at; });
            first.resize(std::min<size_t>(first.size(), 8));
            for (int s = 0; s < 18; ++s) {
                if (stations[s] == 0 || (level > 1 && values[PA_DRINK + s][level - 2] != 0)) continue;
                ++brought;
                // Whether every draw of an order code, or some, is made at the station.
                auto always = [&](int32_t code) {
                    const std::set<ItemId>& items = draws[static_cast<size_t>(code)];
                    return std::all_of(items.begin(), items.end(), [&](ItemId item) { return madeAt(item, s); });
                };
                auto sometimes = [&](int32_t code) {
                    const std::set<ItemId>& items = draws[static_cast<size_t>(code)];
                    return std::any_of(items.begin(), items.end(), [&](ItemId item) { return madeAt(item, s); });
                };
                bool anyAlways = false;
                for (int32_t code = 1; code <= 24; ++code)
                    anyAlways = anyAlways || (levelpack::isOrderServable(code, stations, world) && always(code));
                auto from = [&](int32_t code) { return code != 0 && (anyAlways ? always(code) : sometimes(code)); };
                int ordering = 0;
                std::string orders;
                for (const Customer& c : first) {
                    ordering += from(c.order1) || from(c.order2);
                    orders += " " + std::to_string(c.order1) + (c.order2 ? "+" + std::to_string(c.order2) : "");
                }
                if (ordering >= 2) continue;
                const std::string station = cStringW(kUpgradeAttributes[s]).toNarrow().substr(3);  // without "is_"
                const std::string failure =
                    std::string(game::kPackFilesOnDisk[world == 1 ? difficulty : world]) + " level " +
                    std::to_string(data.getLevelInWorld()) + " brings " + station + ", but " + std::to_string(ordering) +
                    " of its first " + std::to_string(first.size()) + " guests order from it (orders:" + orders + ")";
                if (std::find(failures.begin(), failures.end(), failure) == failures.end()) failures.push_back(failure);
            }
        }
        // World 1 brings the snack, the sauce and the candy floss outside its lessons; worlds 2
        // and 3 bring more.
        EXPECT_GE(brought, 6) << (difficulty ? "hard" : "easy") << ": stations found brought";
    }
    for (const std::string& failure : failures) ADD_FAILURE() << failure;
}

// The goals of every level as the game computes them when it builds the level: its customer
// generator reads the level's guests from the shipped pack and prices them with the world's
// scores file (cCustomerGenerator::goalsFor). Each goal is above 0 and the expert goal at
// least 1.2 times it, after the game's rounding.
class DemoLevelGoals : public game_test::LevelFixture {};

TEST_F(DemoLevelGoals, EveryLevelsComputedGoalsLeaveRoomForExpert) {
    ASSERT_TRUE(data);
    for (int difficulty : {0, 1}) {
        SCOPED_TRACE(difficulty ? "hard" : "easy");
        data->addProfile(cStringW(difficulty ? L"Hard" : L"Easy"));
        data->setDifficulty(difficulty);
        // The stations of every level as a new player of this game mode has them: the sauces a
        // sub is drawn with, and so its price, follow them.
        for (int32_t l = 1; l <= game::kLevelCount; ++l) {
            data->setLevel(l);
            data->initLevelUpgrades();
        }
        // The hard mode differs from the easy one only in world 1's pack.
        const int32_t last = difficulty ? game::kLevelsPerWorld : game::kLevelCount;
        for (int32_t number = 1; number <= last; ++number) {
            SCOPED_TRACE("level " + std::to_string(number));
            data->setLevel(number);
            // As the level builds them: the scores of its world, then its guests, under the level.
            auto* built = new cSceneNode(root);
            cScoreTable scores(built);
            auto* generator = new cCustomerGenerator(built);
            try {
                generator->load();
            } catch (...) {
                std::string text;
                failureText(std::current_exception(), &text);
                ADD_FAILURE() << text;
            }
            EXPECT_GT(generator->countWaitingCustomers(), 0);
            const cCustomerGenerator::Goals goals =
                generator->goalsFor(static_cast<uint32_t>(data->getMinGoal()), static_cast<uint32_t>(data->getGoal()),
                                    static_cast<uint32_t>(data->getExpertGoal()), data->getLevelTime());
            EXPECT_GT(goals.goal, 0);
            EXPECT_GE(goals.expert * 10, goals.goal * 12) << "goal " << goals.goal << ", expert " << goals.expert;
            delete generator;
            delete built;
        }
    }
}

TEST_F(DemoLevels, PacksHoldTwentyLevelsEach) {
    for (const auto& [name, doc] : m_docs) {
        SCOPED_TRACE(name);
        EXPECT_EQ(levelpack::countLevels(doc.get()), uint32_t(game::kLevelsPerWorld));
        for (uint32_t n = 1; n <= uint32_t(game::kLevelsPerWorld); ++n) EXPECT_NE(levelpack::findLevel(doc.get(), n), nullptr) << n;
        EXPECT_EQ(levelpack::findLevel(doc.get(), 21), nullptr);
    }
}

TEST_F(DemoLevels, TutorialLevelsHaveTheShapesTheirScriptsWaitFor) {
    for (const char* file : {game::kPackFilesOnDisk[0], game::kPackFilesOnDisk[1]}) {
        SCOPED_TRACE(file);
        const cXmlNode* pack = m_docs.at(file).get();
        auto level = [&](int n) { return levelpack::findLevel(pack, n); };
        auto first = [&](int n, int line) {
            for (const Customer& c : customersOf(level(n)))
                if (c.line == line) return c;
            return Customer{line, 0, -1, -1, 0, 0};
        };
        auto earliest = [&](int n) {
            float t = 1e9f;
            for (const Customer& c : customersOf(level(n))) t = std::min(t, c.time);
            return t;
        };
        // Level 1: a sub of bread 2 ordered first at table 2; cake and trash lessons; a customer at table 3.
        for (const wchar_t* a : {L"is_sub_1", L"is_sub_2", L"is_sub_place_1", L"is_cake"}) EXPECT_GE(intAttr(level(1), a), 1);
        EXPECT_LE(intAttr(level(1), L"is_coffee"), 1);
        EXPECT_EQ(first(1, 2).order1, 13);
        EXPECT_EQ(first(1, 2).order2, 0);
        EXPECT_EQ(first(1, 2).time, earliest(1));
        EXPECT_GT(first(1, 3).order1, 0);
        // A line counts down only while customers are released: in level 1 from the end of the
        // first sub until table 2 is seated (line 2's time), then again after the trash lesson,
        // whose last step waits at most 7 s. Tables 3 and 4 must be seated inside that window.
        for (int line : {3, 4}) {
            SCOPED_TRACE("level 1, line " + std::to_string(line));
            const float left = first(1, line).time - first(1, 2).time;
            EXPECT_GT(left, 0.5f) << "seated during the sub lesson";
            EXPECT_LE(left, 5.0f) << "seated after the last hint has gone";
        }
        // Level 2: one cup per brew, coffee then coffee with cream.
        EXPECT_EQ(intAttr(level(2), L"is_coffee"), 1);
        EXPECT_GE(intAttr(level(2), L"is_cream"), 1);
        EXPECT_EQ(first(2, 2).order1, 3);
        EXPECT_EQ(first(2, 3).order1, 4);
        EXPECT_EQ(first(2, 2).time, earliest(2));
        // Level 2 releases again once table 2 is free and waits for table 3's guest.
        EXPECT_GT(first(2, 3).time - first(2, 2).time, 0.5f);
        EXPECT_LE(first(2, 3).time - first(2, 2).time, 5.0f);
        // Level 3: a baked sub.
        EXPECT_GE(intAttr(level(3), L"is_oven_1"), 1);
        EXPECT_EQ(first(3, 2).order1, 8);
        EXPECT_EQ(first(3, 2).time, earliest(3));
        // Level 4: a drink and a cake seated together.
        EXPECT_GE(intAttr(level(4), L"is_drink"), 1);
        EXPECT_EQ(first(4, 2).order1, 5);
        EXPECT_EQ(first(4, 3).order1, 1);
        EXPECT_EQ(first(4, 2).time, earliest(4));
        EXPECT_EQ(first(4, 3).time, earliest(4));
        for (int n = 1; n <= 4; ++n) {
            EXPECT_EQ(first(n, 2).order2, 0) << n;
            EXPECT_EQ(intAttr(level(n), L"num_graphics_set"), 1) << n;
        }
        for (int n : {2, 4}) EXPECT_EQ(first(n, 3).order2, 0) << n;
    }
}
