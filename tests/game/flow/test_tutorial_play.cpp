// The tutorial levels of world 1 played through on the built demo data, both game modes, in a
// running headless core with the real restaurant: a player who only ever clicks what the
// current step lets through (moving the mouse onto it and pressing the left button through the
// platform's input) brings every script to its end within a bounded game time, with the level
// clock standing still until then, and every bubble fully shown only with what it names on show.
// A person who clicks what each arrow points at, half a second after its bubble stands whole,
// has every such click taken.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/cLogic.h"
#include "engine/scene/cSprite.h"
#include "game/characters/cCustomer.h"
#include "game/characters/cWaitress.h"
#include "game/data/cGameData.h"
#include "game/flow/cLevel.h"
#include "game/interface/cHints.h"
#include "game/restaurant/cSub.h"
#include "game/restaurant/cSubPlace.h"
#include "game/restaurant/cSubStation.h"
#include "platform/input/Input.h"
#include "tests/game/flow/CampaignPlayer.h"
#include "tests/game/flow/LevelFixture.h"
#include "tests/game/flow/RestaurantDriver.h"
#include "tests/game/flow/TutorialSight.h"
#include "tests/game/flow/test_game_env.h"

namespace {

using game_test::GameEnvironment;

// Game time a tutorial may take before the test calls it stuck (the longest script waits for
// two brews, a walk per click and the customers' own steps).
const float kGameTimeLimit = 240.0f;

// The player: the campaign player, which follows the arrows of the hint bubbles and otherwise
// serves what the screen shows. Its driver aims at a point of a target that nothing else drawn
// claims (a level without its game screen draws no cursor to watch), and a click counts when
// the target shows its pointer mark. Each frame in which a bubble is first fully shown is
// checked for what the bubble names.
class TutorialPlayer {
public:
    TutorialPlayer(GameEnvironment& env, cLevel& level, int tutorial) : m_env(env), m_level(level), m_tutorial(tutorial) {
        m_player.start("tutorial level");
    }

    // A person's pace, clicking what each arrow points at from the moment it is seen, wherever
    // the waitress is; a click there that the level does not take ends the play.
    void followArrowsAsAPerson() {
        m_player.setPace(restaurant_test::Pace::person());
        m_player.setArrowsHeldToTheirWord(true);
    }

    // The targets the script has opened (for the message when it sticks).
    std::vector<cClickTarget*> open() const {
        std::vector<cClickTarget*> out;
        for (cClickTarget* t : m_level.getBlockableTargets())
            if (!t->isBlocked()) out.push_back(t);
        if (cSubStation* counter = m_level.getSubStation())
            for (int i = 0; i < 3; ++i)
                for (cClickTarget* t : {static_cast<cClickTarget*>(counter->getSub(i)), static_cast<cClickTarget*>(counter->getPlace(i))})
                    if (t && !t->isBlocked()) out.push_back(t);
        return out;
    }

    // One step of play: a click and the waitress's walk, or one frame.
    bool step() { return m_player.step(); }
    const std::string& failure() const { return m_player.failure(); }
    // Game time played so far, every frame counted (those of the clicks too).
    float gameTime() const { return m_gameTime; }
    // The frames in which the level clock moved while the script ran.
    int clockMoves() const { return m_clockMoves; }

private:
    void frame() {
        const float before = m_level.getTimeLeft();
        const bool script = m_level.hasTutorialScript();
        m_env.frame();
        m_gameTime += m_level.getDeltaTime();
        if (script && m_level.hasTutorialScript() && m_level.getTimeLeft() != before) ++m_clockMoves;
        const int shown = tutorial_test::shownHint(*m_level.getHints());
        if (shown > m_read) {
            m_read = shown;
            EXPECT_EQ(tutorial_test::unseen(m_level, m_tutorial, shown + 1), "")
                << "bubble " << shown + 1 << " is fully shown at " << m_gameTime << " s before what it names";
        }
    }

    GameEnvironment& m_env;
    cLevel& m_level;
    int m_tutorial;
    int m_read = -1;   // the last bubble seen fully shown
    float m_gameTime = 0.0f;
    int m_clockMoves = 0;
    restaurant_test::CampaignPlayer m_player{[this] { frame(); }};
};

struct PlayCase {
    int difficulty;  // 0 easy pack, 1 hard pack
    int level;
};

std::string caseName(const ::testing::TestParamInfo<PlayCase>& info) {
    return std::string(info.param.difficulty ? "Hard" : "Easy") + "Level" + std::to_string(info.param.level);
}

class TutorialPlay : public game_test::LevelFixture, public ::testing::WithParamInterface<PlayCase> {
protected:
    // The campaign's level n of the chosen pack, as the game state builds it for a player who
    // has won the levels before (so that it brings the stations its lesson adds).
    void build(int difficulty, int n) {
        data->setDifficulty(difficulty);
        for (int won = 1; won < n; ++won) {
            data->setLevel(won);
            data->recordLevelResult(false);
        }
        data->setLevel(n);
        buildCurrent();
    }

    // Plays the case's tutorial to its end (as a person following the arrows, or at full pace)
    // and checks that the level then runs as any other.
    void playThrough(bool person);
};

void TutorialPlay::playThrough(bool person) {
    const PlayCase c = GetParam();
    build(c.difficulty, c.level);
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(data->getWorld(), 1);
    ASSERT_TRUE(level->hasTutorialScript());
    ASSERT_NE(level->getHints(), nullptr);
    EXPECT_EQ(level->getHints()->getStep(), -1);
    level->setDimmed(false);
    // Coarser frames than the other tests (the step is still under the engine's 1/15 s
    // clamp), so that a whole lesson passes in fewer frames.
    getLogic()->setFrameHook([] { platform::advanceTestClock(50); });
    const float timeAtStart = level->getTimeLeft();

    TutorialPlayer player(*genv, *level, c.level);
    if (person) player.followArrowsAsAPerson();
    while (level->hasTutorialScript() && player.gameTime() < kGameTimeLimit) {
        ASSERT_TRUE(player.step()) << player.failure();
        // The level clock stands while the script runs, however long the player takes.
        ASSERT_EQ(player.clockMoves(), 0) << "at " << player.gameTime() << " s";
        if (level->hasTutorialScript()) {
            ASSERT_EQ(level->getTimeLeft(), timeAtStart) << "at " << player.gameTime() << " s";
        }
    }
    ASSERT_FALSE(level->hasTutorialScript())
        << "stuck at hint step " << level->getHints()->getStep() << " after " << player.gameTime() << " s; open targets "
        << player.open().size();
    // The last hint was shown (the step went past every hint but the closing one).
    EXPECT_GE(level->getHints()->getStep() + 1, static_cast<int>(level->getHints()->getHintCount()));

    // From here on a normal level: nothing is held back and the clock runs.
    for (cClickTarget* t : level->getBlockableTargets()) EXPECT_FALSE(t->isBlocked());
    EXPECT_FALSE(level->getWaitress()->isTutorialMode());
    EXPECT_FALSE(level->getSubStation()->getSub(0)->isBlocked());
    EXPECT_FALSE(level->getSubStation()->getPlace(0)->isBlocked());
    genv->frames(30);
    EXPECT_LT(level->getTimeLeft(), timeAtStart);
}

TEST_P(TutorialPlay, ClickingWhatEachStepOpensReachesTheEnd) { playThrough(false); }

// No bubble points at what its step still holds back: the click a person makes on the arrow's
// target, at half a second's reaction from when it stands whole (or once she holds what it gave
// when the bubble stays), is taken.
TEST_P(TutorialPlay, APersonFollowingEachArrowHasEveryClickTaken) { playThrough(true); }

INSTANTIATE_TEST_SUITE_P(World1, TutorialPlay,
                         ::testing::Values(PlayCase{0, 1}, PlayCase{0, 2}, PlayCase{0, 3}, PlayCase{0, 4}, PlayCase{1, 1},
                                           PlayCase{1, 2}, PlayCase{1, 3}, PlayCase{1, 4}),
                         caseName);

}  // namespace
