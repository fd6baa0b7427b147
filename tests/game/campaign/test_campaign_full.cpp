// The whole campaign, every level of the four packs played in order through the running game
// (label "campaign", not part of a plain test run): the easy run through worlds 1 to 3 and the
// hard run through the second pack of world 1, each with its shops, mini games and comics,
// each from several start clocks (each its own seed: other guests order other things), and
// each at both of the player's paces. At full pace every level reaches its expert goal, every
// guest is seated, the expert goal the game computes is at least 1.2 times its goal and worlds
// 2 and 3 lose few guests; at a person's pace (a reaction time, two clicks a second, the
// pointer travelling) every level is won at its first play with room over its goal, and not
// every level reaches expert. The save carries the reached level and the cash. The table of
// the levels of each run, with both paces, is written to the test output (campaign/*.md).
#include <algorithm>
#include <numeric>
#include <ostream>

#include "game/data/cGameData.h"
#include "tests/game/campaign/CampaignRun.h"

namespace campaign_test {

namespace {

// At a person's pace every level is won with this much room over its goal.
constexpr double kPacedRoom = 1.1;
// Guests the player may lose (not serve) in a level of worlds 2 and 3, and a level on average
// over a world.
constexpr int kMostLostInALevel = 5;
constexpr double kMostLostOnAverage = 2.0;

struct Run {
    const char* name;
    int difficulty;
    int lastLevel;
    int start;  // index into campaignStartClocks()
};

// The test's name in lists: the run and its start.
void PrintTo(const Run& run, std::ostream* os) { *os << run.name << ", start " << run.start + 1; }

class CampaignFull : public CampaignRun, public ::testing::WithParamInterface<Run> {};

TEST_P(CampaignFull, EveryLevelIsWonWithRoomAtBothPaces) {
    const std::vector<uint32_t> starts = campaignStartClocks();
    if (GetParam().start >= static_cast<int>(starts.size())) GTEST_SKIP() << "RW_CAMPAIGN_START_MS names one start clock";
    const uint32_t startMs = starts[static_cast<size_t>(GetParam().start)];
    RunOptions options;
    options.difficulty = GetParam().difficulty;
    options.lastLevel = GetParam().lastLevel;

    // At full pace: every level reaches its expert goal.
    newProgramRun(startMs);
    const std::vector<LevelRecord> records = play(options);
    ASSERT_FALSE(records.empty());
    expectEveryLevelWon(records);
    expectEveryLevelWonWithRoom(records, 1.0);
    for (const LevelRecord& r : records) {
        EXPECT_GE(r.score, r.expert) << "level " << r.level << " from start " << startMs << " below expert at full pace";
        // The game seats nobody once the level's time has run out: the time leaves room for all.
        EXPECT_EQ(r.seated, r.guests) << "level " << r.level << " from start " << startMs << ": guests never seated";
        // The goals as the game computed them from the guests' points.
        EXPECT_GE(r.expert * 10, r.goal * 12) << "level " << r.level << ": expert " << r.expert << ", goal " << r.goal;
    }
    EXPECT_EQ(records.back().level, GetParam().lastLevel);
    EXPECT_TRUE(records.back().won);
    for (int world = 2; world <= 3 && options.difficulty == 0; ++world) {
        std::vector<int> lost;
        for (const LevelRecord& r : records)
            if (r.attempt == 1 && (r.level - 1) / 20 + 1 == world) {
                lost.push_back(r.lost);
                EXPECT_LE(r.lost, kMostLostInALevel) << "level " << r.level << " from start " << startMs;
            }
        ASSERT_FALSE(lost.empty()) << "world " << world;
        const double mean = std::accumulate(lost.begin(), lost.end(), 0.0) / static_cast<double>(lost.size());
        EXPECT_LE(mean, kMostLostOnAverage) << "guests lost a level in world " << world << " from start " << startMs;
    }
    expectSaveCarriesOn();

    // At a person's pace: every level won at its first play with room, expert not everywhere.
    newProgramRun(startMs);
    options.pace = restaurant_test::Pace::person();
    const std::vector<LevelRecord> paced = play(options);
    writeLevelTable(std::string(GetParam().name) + "_start_" + std::to_string(startMs), records, paced);
    ASSERT_FALSE(paced.empty());
    expectEveryLevelWonWithRoom(paced, kPacedRoom);
    EXPECT_EQ(paced.back().level, GetParam().lastLevel);
    EXPECT_TRUE(std::any_of(paced.begin(), paced.end(), [](const LevelRecord& r) { return r.score < r.expert; }))
        << "a person's pace reaches expert on every level from start " << startMs;
    for (const LevelRecord& r : paced)
        EXPECT_EQ(r.seated, r.guests) << "level " << r.level << " at a person's pace: guests never seated";
    expectSaveCarriesOn();
}

std::vector<Run> runs() {
    std::vector<Run> all;
    for (int start = 0; start < kCampaignStarts; ++start) {
        all.push_back(Run{"easy_worlds_1_to_3", 0, 60, start});
        all.push_back(Run{"hard_world_1", 1, 20, start});
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Packs, CampaignFull, ::testing::ValuesIn(runs()),
                         [](const ::testing::TestParamInfo<Run>& info) {
                             return std::string(info.param.name) + "_start_" + std::to_string(info.param.start + 1);
                         });

}  // namespace

}  // namespace campaign_test
