// The tutorial levels of world 1 played through on the built demo data, both game modes, in a
// running headless core with the real restaurant: a player who only ever clicks what the
// current step lets through (moving the mouse onto it and pressing the left button through the
// platform's input) brings every script to its end within a bounded game time, with the level
// clock standing still until then, and every bubble fully shown only with what it names on show.
// A person who clicks each arrow at its tip, half a second after its bubble stands whole, has
// every such click taken, and finds every click the lesson needs named by a bubble. After the
// lesson the restaurant is never left empty for more than a few seconds while the level still
// has guests to send.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/app/cLogic.h"
#include "engine/scene/cSprite.h"
#include "game/characters/cCustomer.h"
#include "game/characters/cCustomerGenerator.h"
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
// Game time an arrow counts as still read after it has gone: a person acts on what was drawn
// half a second before, and the pointer may travel most of a second before the click.
const float kArrowRead = 1.5f;
// Game time the restaurant may stand empty after the lesson, at most, each time. The room is
// watched from the lesson's end until the level's generator has sent its last guest (an empty
// room after that is the level's end, not the lesson's).
const float kEmptyAfterLesson = 5.0f;

// A guest is in the room: at her table from walking in to having gone out (ordering, waiting,
// served, paying and leaving on the way).
bool guestInRoom(const cLevel& level) {
    for (const cTable* table : level.getTables())
        if (const cCustomer* guest = table ? table->getCustomer() : nullptr; guest && guest->getStage() != STAGE_GONE)
            return true;
    return false;
}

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

    // A person's pace, clicking each arrow at its tip from the moment it is seen, wherever the
    // waitress is; a click there that the level does not take ends the play. Such a player
    // clicks what it finds by itself only while no bubble shows: each such click during the
    // lesson, on something no arrow pointed at just before, is one the lesson did not name.
    void followArrowsAsAPerson() {
        m_player.setPace(restaurant_test::Pace::person());
        m_player.setArrowsHeldToTheirWord(true);
        m_person = true;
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
    // The clicks of the lesson on what no arrow pointed at ("" none).
    const std::string& unnamedClicks() const { return m_unnamed; }
    // The room is watched after the lesson: the lesson has ended and the watch has not.
    bool watching() const { return m_scriptEnd >= 0.0f && !m_watched; }
    // Ends the watch: an empty stretch still running counts up to now.
    void endWatch() {
        if (m_watched) return;
        if (m_emptySince >= 0.0f) emptyStretch(m_gameTime);
        m_watched = true;
    }
    float sinceLesson() const { return m_scriptEnd >= 0.0f ? m_gameTime - m_scriptEnd : 0.0f; }
    // The longest stretch with no guest in the room after the lesson, and where it began.
    float longestEmpty() const { return m_longestEmpty; }
    const std::string& longestEmptyText() const { return m_longestText; }

private:
    void frame() {
        const float before = m_level.getTimeLeft();
        const bool script = m_level.hasTutorialScript();
        const int32_t clicks = m_level.getClicks();
        m_env.frame();
        m_gameTime += m_level.getDeltaTime();
        if (script && m_level.hasTutorialScript() && m_level.getTimeLeft() != before) ++m_clockMoves;
        const cHints& hints = *m_level.getHints();
        for (const restaurant_test::Arrow& arrow : restaurant_test::CampaignPlayer::arrowTargets(m_level))
            m_arrowSeen[arrow.target] = m_gameTime;
        if (m_person && script && m_level.getClicks() > clicks) {
            const auto arrow = m_arrowSeen.find(m_level.getHovered());
            if (arrow == m_arrowSeen.end() || m_gameTime - arrow->second > kArrowRead)
                m_unnamed += "a click at " + std::to_string(m_gameTime) + " s (hint step " + std::to_string(hints.getStep()) +
                             ") on a target of kind " +
                             (m_level.getHovered() ? std::to_string(m_level.getHovered()->getKind()) : "none") +
                             " that no arrow pointed at; ";
        }
        if (!m_level.hasTutorialScript() && m_scriptEnd < 0.0f) m_scriptEnd = m_gameTime;
        if (watching()) {
            // The lesson's end starts a stretch when the room is empty then.
            const bool empty = !guestInRoom(m_level);
            if (empty && m_emptySince < 0.0f) m_emptySince = m_gameTime;
            if (!empty && m_emptySince >= 0.0f) emptyStretch(m_gameTime);
        }
        const int shown = tutorial_test::shownHint(hints);
        if (shown > m_read) {
            m_read = shown;
            EXPECT_EQ(tutorial_test::unseen(m_level, m_tutorial, shown + 1), "")
                << "bubble " << shown + 1 << " is fully shown at " << m_gameTime << " s before what it names";
        }
    }

    void emptyStretch(float end) {
        const float length = end - m_emptySince;
        if (length > m_longestEmpty) {
            m_longestEmpty = length;
            m_longestText = "from " + std::to_string(m_emptySince - m_scriptEnd) + " s to " +
                            std::to_string(end - m_scriptEnd) + " s after the lesson";
        }
        m_emptySince = -1.0f;
    }

    GameEnvironment& m_env;
    cLevel& m_level;
    int m_tutorial;
    int m_read = -1;   // the last bubble seen fully shown
    bool m_person = false;
    float m_gameTime = 0.0f;
    int m_clockMoves = 0;
    std::map<const cClickTarget*, float> m_arrowSeen;   // the game time an arrow last pointed at each target
    std::string m_unnamed;
    float m_scriptEnd = -1.0f;
    bool m_watched = false;
    float m_emptySince = -1.0f;   // the room is empty since then (-1: a guest is in it)
    float m_longestEmpty = 0.0f;
    std::string m_longestText;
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
    EXPECT_EQ(player.unnamedClicks(), "") << "clicks the lesson needed that no arrow pointed at";

    // From here on a normal level: nothing is held back and the clock runs.
    for (cClickTarget* t : level->getBlockableTargets()) EXPECT_FALSE(t->isBlocked());
    EXPECT_FALSE(level->getWaitress()->isTutorialMode());
    EXPECT_FALSE(level->getSubStation()->getSub(0)->isBlocked());
    EXPECT_FALSE(level->getSubStation()->getPlace(0)->isBlocked());
    // The lesson leaves no empty restaurant: while the level still has guests to send, the room
    // is never empty for long. The generator sends none once the level's clock has run out, and
    // the clock runs from the lesson's end, so the level's time bounds the watch.
    const float watchLimit = data->getLevelTime() + kEmptyAfterLesson;
    while (level->countWaitingCustomers() > 0 && level->getTimeLeft() > 0.0f) {
        if (player.sinceLesson() >= watchLimit) {
            ADD_FAILURE() << level->countWaitingCustomers() << " guests still to send " << player.sinceLesson()
                          << " s after the lesson, longer than the level's time";
            break;
        }
        ASSERT_TRUE(player.step()) << player.failure();
    }
    player.endWatch();
    EXPECT_LE(player.longestEmpty(), kEmptyAfterLesson)
        << "the restaurant stands empty " << player.longestEmptyText() << " (watched for " << player.sinceLesson()
        << " s after the lesson)";
    genv->frames(30);
    EXPECT_LT(level->getTimeLeft(), timeAtStart);
}

TEST_P(TutorialPlay, ClickingWhatEachStepOpensReachesTheEnd) { playThrough(false); }

// No bubble points at what its step still holds back, and no arrow's tip misses what it points
// at: the click a person makes at the tip, at half a second's reaction from when the bubble
// stands whole (or once she holds what it gave when the bubble stays), is taken. Nor does a
// lesson leave the person to find a click by itself: after each click a bubble names the next.
TEST_P(TutorialPlay, APersonFollowingEachArrowHasEveryClickTaken) { playThrough(true); }

INSTANTIATE_TEST_SUITE_P(World1, TutorialPlay,
                         ::testing::Values(PlayCase{0, 1}, PlayCase{0, 2}, PlayCase{0, 3}, PlayCase{0, 4}, PlayCase{1, 1},
                                           PlayCase{1, 2}, PlayCase{1, 3}, PlayCase{1, 4}),
                         caseName);

}  // namespace
