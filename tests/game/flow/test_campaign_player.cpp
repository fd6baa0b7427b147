// What the campaign player and its driver read from the screen: the cursor's look for what the
// pointer is over, the pointer marks for a click taken, the status panel's clock for the time,
// and where a sauce goes; and the person's pace: the pointer travels, and a table is answered
// no sooner than the reaction time after it showed what it asks for; a level that ends before
// the player saw its last press leaves nothing to the next, and a new level is told apart from
// the one gone also where it takes that one's address. Played on the test pack (two guests
// ordering a drink each) through the game screen, and on the demo data's levels built alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "engine/app/cLogic.h"
#include "engine/media/cInput.h"
#include "game/characters/cWaitress.h"
#include "game/data/cGameData.h"
#include "game/flow/cGameScreen.h"
#include "game/interface/cPanelContinue.h"
#include "game/interface/cPanelStatus.h"
#include "game/restaurant/cItemHolder.h"
#include "game/restaurant/cOrderCloud.h"
#include "game/restaurant/cTable.h"
#include "tests/game/flow/CampaignPlayer.h"
#include "tests/game/flow/GameScreenSupport.h"
#include "tests/game/flow/LevelFixture.h"
#include "tests/game/flow/RestaurantDriver.h"
#include "tests/game/flow/TestPack.h"
#include "tests/game/flow/test_game_fixture.h"

namespace {

using restaurant_test::CursorLook;
using restaurant_test::RestaurantDriver;

// The pointer lands on whole pixels: a step may come out this much longer than it was meant.
constexpr float kPixelRounding = 1.5f;

class PlayerReading : public game_test::GameFixture {
protected:
    // The test pack's level in play, its start panel closed.
    void startPlaying() {
        ASSERT_TRUE(tryMakeGame(restaurant_test::kTestPack));
        ASSERT_TRUE(reach(APP_STATE_GAME));
        screen = game->getGameScreen();
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(game_test::closeLevelStart(*genv, screen));
        level = getLevel();
        ASSERT_NE(level, nullptr);
    }
    // Frames of 50 ms of game time; each one noted by the test's watch.
    void frame() {
        platform::advanceTestClock(34);
        genv->frame();
        if (watch) watch();
    }
    // A spot where the level hovers nothing.
    cVector2 emptySpot() {
        for (const cVector2& p : {cVector2(400, 300), cVector2(60, 300), cVector2(740, 300), cVector2(400, 560)}) {
            driver.moveTo(p);
            if (!level->getHovered()) return p;
        }
        ADD_FAILURE() << "no spot without a target";
        return cVector2();
    }

    cGameScreen* screen = nullptr;
    cLevel* level = nullptr;
    std::function<void()> watch;
    RestaurantDriver driver{[this] { frame(); }};
};

// The driver's eyes: the cursor's look over a target and over nothing; a click taken only when
// a new pointer mark shows on its target (the level counts every click on what it hovers, the
// waitress may drop one); the marks of one frame as her queue and arrival change them; and a
// pointer that travels between every point it aims at.
TEST_F(PlayerReading, TheDriverReadsTheCursorsLookAndTheClicksMarks) {
    startPlaying();
    if (HasFatalFailure()) return;
    cWaitress* waitress = level->getWaitress();
    cClickTarget* station = level->getDrinkStation();
    ASSERT_NE(station, nullptr);
    {
        SCOPED_TRACE("the cursor's look");
        ASSERT_TRUE(driver.pointAt(station)) << driver.failure();
        EXPECT_EQ(level->getHovered(), station);
        EXPECT_EQ(restaurant_test::cursorLook(), CursorLook::Active);
        driver.moveTo(emptySpot());
        driver.frame();
        EXPECT_EQ(restaurant_test::cursorLook(), CursorLook::Normal);
        // The system pointer preferred: no look is drawn to read, and the driver aims alone.
        getInput()->setHardwareCursor(true);
        driver.frame();
        EXPECT_EQ(restaurant_test::cursorLook(), CursorLook::Unseen);
        ASSERT_TRUE(driver.pointAt(station)) << driver.failure();
        EXPECT_EQ(level->getHovered(), station);
        getInput()->setHardwareCursor(false);
    }
    {
        SCOPED_TRACE("a click taken");
        ASSERT_TRUE(driver.click(station)) << driver.failure();
        const auto& queue = waitress->getQueue();
        EXPECT_TRUE(waitress->getCurrentTarget() == station || std::find(queue.begin(), queue.end(), station) != queue.end());
        // In a tutorial she drops a click on the target she is already going to.
        waitress->setTutorialMode(true);
        ASSERT_EQ(waitress->getCurrentTarget(), station) << "she walks to the station";
        const int32_t clicks = level->getClicks();
        EXPECT_FALSE(driver.click(station));
        EXPECT_EQ(level->getClicks(), clicks + 1) << "the level took the click";
        EXPECT_NE(driver.failure().find("no mark"), std::string::npos) << driver.failure();
        waitress->setTutorialMode(false);
        // A target the tutorial holds back never shows the cursor's look: nothing is pressed.
        cClickTarget* table = level->getTables()[2];
        table->setBlocked(true);
        EXPECT_FALSE(driver.click(table));
        EXPECT_EQ(level->getClicks(), clicks + 1);
        EXPECT_NE(driver.failure().find("cursor"), std::string::npos) << driver.failure();
        table->setBlocked(false);
    }
    const struct MarkCase {
        const char* name;
        int marksBefore;
        std::vector<bool> changes;  // true: a click queued (a mark shown); false: an arrival (one let go)
        bool taken;
    } markCases[] = {
        {"the first click on it", 0, {true}, true},
        {"a second click on it", 1, {true}, true},
        {"clicked as she arrives there", 1, {true, false}, true},
        {"she arrives, nothing clicked", 1, {false}, false},
        {"nothing happens", 1, {}, false},
    };
    for (const MarkCase& c : markCases) {
        SCOPED_TRACE(c.name);
        station->hidePointers();
        for (int i = 0; i < c.marksBefore; ++i) station->showPointer(true);
        const restaurant_test::MarkSight before = restaurant_test::markSight(*station);
        EXPECT_EQ(before.shown, c.marksBefore);
        for (bool click : c.changes) station->showPointer(click);
        EXPECT_EQ(restaurant_test::newMark(*station, before), c.taken);
    }
    station->hidePointers();
    {
        SCOPED_TRACE("the pointer's travel");
        driver.moveTo(emptySpot());
        constexpr float kStep = 12.0f;
        driver.setPointerSpeed(kStep);
        cVector2 last;
        ASSERT_TRUE(platform::input::cursorPosition(&last.x, &last.y));
        float longest = 0.0f;
        int moves = 0;
        watch = [&] {
            cVector2 p;
            platform::input::cursorPosition(&p.x, &p.y);
            longest = std::max(longest, (p - last).length());
            moves += (p - last).length() > 0.0f ? 1 : 0;
            last = p;
        };
        // A target the cursor never shows as clickable: the driver tries a few points of it.
        cClickTarget* table = level->getTables()[3];
        table->setBlocked(true);
        EXPECT_FALSE(driver.pointAt(table));
        watch = nullptr;
        EXPECT_GT(moves, 10);
        EXPECT_LE(longest, kStep + kPixelRounding);
    }
}

// At a person's pace: the level is won, the pointer never jumps, a guest's wish is answered no
// sooner than the reaction time after the table shows it, and the clock tells the time is up.
TEST_F(PlayerReading, APersonsPaceAnswersWhatItSawHalfASecondAgo) {
    startPlaying();
    if (HasFatalFailure()) return;
    const restaurant_test::Pace pace = restaurant_test::Pace::person();
    constexpr float kFrameSeconds = 0.05f;
    restaurant_test::CampaignPlayer player([this] { frame(); }, kFrameSeconds);
    player.setPace(pace);
    int frameNo = 0;
    // The pointer's steps, from the first place it is known at (the hand comes from outside).
    cVector2 last;
    bool known = platform::input::cursorPosition(&last.x, &last.y);
    float longest = 0.0f;
    // The frame each table first drew what it asks for now (a guest's cloud to take the order
    // from, money; -1 while it is not drawn yet), and the shortest time from there to a click on it.
    std::array<int, 6> since{};
    std::array<int32_t, 6> state{};
    auto drawnSprite = [](const cSprite* sprite) { return sprite->isVisible() && sprite->getVertexAlpha(0) > 0; };
    auto shows = [&](const cTable* table) {
        if (table->getState() == ITEM_MONEY) return drawnSprite(table->getMoneyBox(0));
        if (table->getState() == ITEM_WAITING) return drawnSprite(table->getCloud());
        return true;
    };
    int32_t clicks = level->getClicks();
    float quickest = 1000.0f;
    int answered = 0;
    watch = [&] {
        ++frameNo;
        cVector2 p;
        if (platform::input::cursorPosition(&p.x, &p.y)) {
            if (known) longest = std::max(longest, (p - last).length());
            known = true;
            last = p;
        }
        if (level->getClicks() != clicks) {
            clicks = level->getClicks();
            for (int i = 0; i < 6; ++i)
                if (level->getHovered() == level->getTables()[i] && since[i] >= 0 && (state[i] == ITEM_WAITING || state[i] == ITEM_MONEY)) {
                    quickest = std::min(quickest, (frameNo - since[i]) * kFrameSeconds);
                    ++answered;
                }
        }
        for (int i = 0; i < 6; ++i) {
            const cTable* table = level->getTables()[i];
            if (const int32_t now = table->getState(); now != state[i]) {
                state[i] = now;
                since[i] = -1;
            }
            if (since[i] < 0 && shows(table)) since[i] = frameNo;
        }
    };
    // The clock of the status panel: its first frame as the level starts, its last once the
    // level's time has run out.
    int shown = 0, frames = 0;
    ASSERT_TRUE(restaurant_test::CampaignPlayer::readClock(*level, &shown, &frames));
    EXPECT_GT(frames, 1);
    EXPECT_EQ(shown, 1);
    ASSERT_TRUE(player.playUntil([&] { return game_test::panelAtRest(screen->getResultPanel()); }, 3000, "test pack"))
        << player.failure();
    watch = nullptr;
    ASSERT_TRUE(restaurant_test::CampaignPlayer::readClock(*level, &shown, &frames));
    EXPECT_EQ(shown, frames);
    EXPECT_GE(getGameData()->getScore(), getGameData()->getGoal());
    EXPECT_GE(answered, 2 * restaurant_test::kTestPackCustomers) << "orders taken and money collected";
    EXPECT_GE(quickest, pace.reactionSeconds);
    EXPECT_LE(longest, pace.pointerSpeed * kFrameSeconds + kPixelRounding);
}

// A level that ends before the player has seen its last press: the play stops in the frame of
// a press and the level ends (restarted) within the reaction time after it, the player watching.
// The next play remembers nothing of the level gone: the level after is won. The first play
// looks at the level's start panel a minute beforehand (the clock stands, the frames count on),
// so a press kept from it would stand at the head of the next play's presses beyond the frames
// a click may wait, and that play would stall.
TEST_F(PlayerReading, APressTheLevelsEndCameBeforeIsForgotten) {
    ASSERT_TRUE(tryMakeGame(restaurant_test::kTestPack));
    ASSERT_TRUE(reach(APP_STATE_GAME));
    screen = game->getGameScreen();
    ASSERT_NE(screen, nullptr);
    constexpr float kFrameSeconds = 0.05f;
    // A reaction time longer than the fade that ends a level.
    const restaurant_test::Pace pace{1.0f, 0.5f, 1000.0f};
    const int lag = static_cast<int>(std::lround(pace.reactionSeconds / kFrameSeconds));
    restaurant_test::CampaignPlayer player([this] { frame(); }, kFrameSeconds);
    player.setPace(pace);
    player.start("the first level");
    ASSERT_TRUE(genv->framesUntil([&] { return game_test::panelAtRest(screen->getLevelStartPanel()); }));
    for (int i = 0; i < 1200; ++i) player.watch();
    platform::input::injectKey(KEY_ENTER, true);
    player.watch();
    platform::input::injectKey(KEY_ENTER, false);
    for (int i = 0; i < 400 && screen->getLevelStartPanel()->isVisible(); ++i) player.watch();
    ASSERT_FALSE(screen->getLevelStartPanel()->isVisible());
    level = getLevel();
    ASSERT_NE(level, nullptr);
    const int32_t clicks = level->getClicks();
    for (int i = 0; i < 2000 && level->getClicks() == clicks; ++i) ASSERT_TRUE(player.step()) << player.failure();
    ASSERT_NE(level->getClicks(), clicks) << "the player pressed nothing";
    // The press was in the last frame run; the level goes before the reaction time is over.
    const int32_t starts = screen->getLevelStarts();
    screen->restartLevel(-1);
    int frames = 0;
    for (; getLevel() && frames < lag; ++frames) player.watch();
    ASSERT_EQ(getLevel(), nullptr) << "the level still there " << frames << " frames after the press";

    ASSERT_TRUE(game_test::closeLevelStart(*genv, screen));
    EXPECT_EQ(screen->getLevelStarts(), starts + 1);
    level = getLevel();
    ASSERT_TRUE(player.playUntil([&] { return game_test::panelAtRest(screen->getResultPanel()); }, 3000, "the level after"))
        << player.failure();
    EXPECT_GE(getGameData()->getScore(), getGameData()->getGoal());
    EXPECT_EQ(player.tally().served, restaurant_test::kTestPackCustomers);
}

// A level built in storage of the test's own (the game data's current level), so that a new
// one can be built where the last one stood: another level at the same address, as the heap may
// hand out the memory of a level gone to the next.
class LevelAtOneAddress : public game_test::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        if (HasFatalFailure()) return;
        getLogic()->setFrameHook([] { platform::advanceTestClock(50); });
    }
    void TearDown() override {
        destroy();
        LevelFixture::TearDown();
    }
    // The level there before (if any) destroyed and a new one built in its place, its fader
    // lifted as the start panel lifts it.
    cLevel* buildInPlace() {
        destroy();
        m_built = build([this] { return new (m_storage) cLevel(root, cLevel::Build::Play); });
        if (m_built) m_built->setDimmed(false);
        return m_built;
    }
    void destroy() {
        if (m_built) m_built->~cLevel();
        m_built = nullptr;
    }

    alignas(cLevel) unsigned char m_storage[sizeof(cLevel)];
    cLevel* m_built = nullptr;
};

// A level gone while the pointer travels leaves the driver's aim unfinished, also when the new
// level stands at its address.
TEST_F(LevelAtOneAddress, TheDriverTellsANewLevelAtTheOldOnesAddress) {
    data->setLevel(5);
    cLevel* first = buildInPlace();
    ASSERT_NE(first, nullptr);
    cClickTarget* target = nullptr;
    for (cClickTarget* t : restaurant_test::levelTargets(*first))
        if (!target && !restaurant_test::pointsInside(*t).empty()) target = t;
    ASSERT_NE(target, nullptr) << "no target to aim at";
    int frames = 0;
    RestaurantDriver driver([&] {
        genv->frame();
        if (++frames == 2) buildInPlace();
    });
    driver.setPointerSpeed(10.0f);
    platform::input::injectCursor(0, 0);
    const bool aimed = driver.pointAt(target);
    ASSERT_GT(frames, 2) << "the pointer arrived before the level went";
    ASSERT_EQ(getLevel(), first) << "the new level stands elsewhere";
    EXPECT_FALSE(aimed) << "the driver aimed at a target of the level gone";
    EXPECT_NE(driver.failure().find("the level went away"), std::string::npos) << driver.failure();
}

// The campaign player tells a new level at the old one's address from the old one: a press on
// the target of a tutorial's arrow that the level's going cut short is no click the level
// refused (held to the arrows, the player would stop there), and the player follows the
// arrows of the new level.
TEST_F(LevelAtOneAddress, ThePlayerTellsANewLevelAtTheOldOnesAddress) {
    data->setDifficulty(0);
    data->setLevel(1);
    cLevel* first = buildInPlace();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->hasTutorialScript());
    bool rebuilt = false;
    cVector2 pointer;
    restaurant_test::CampaignPlayer player([&] {
        genv->frame();
        // The pointer on its way to an arrow's target: the level goes, a new one comes.
        cVector2 at;
        if (platform::input::cursorPosition(&at.x, &at.y) && !rebuilt && (at - pointer).length() > 0.0f &&
            getLevel() && !restaurant_test::CampaignPlayer::arrowTargets(*getLevel()).empty()) {
            rebuilt = true;
            buildInPlace();
        }
        pointer = at;
    });
    player.setPace(restaurant_test::Pace::person());
    player.setArrowsHeldToTheirWord(true);
    platform::input::injectCursor(pointer.x, pointer.y);
    player.start("tutorial level 1");
    for (int i = 0; i < 3000 && !(rebuilt && m_built && m_built->getClicks() > 0); ++i)
        ASSERT_TRUE(player.step()) << player.failure();
    ASSERT_TRUE(rebuilt) << "the player never aimed at an arrow's target";
    ASSERT_EQ(getLevel(), first) << "the new level stands elsewhere";
    EXPECT_GT(first->getClicks(), 0) << "the new level took no click";
}

// The player's own judgement of where a sauce goes agrees with the waitress: for every pair of
// carried items, every sauce and a guest showing any sub (or nothing) at a table; and, with
// subs of one bread in both hands, for two guests showing subs of that bread at two tables.
TEST(PlayerSauceRule, AgreesWithTheWaitress) {
    int mismatches = 0;
    auto check = [&](int32_t right, int32_t left, int sauce, const waitress_rules::TableStates& tables) {
        const int32_t hands[2] = {right, left};
        int32_t shown[6];
        std::copy(tables.begin(), tables.end(), shown);
        int32_t made = 0;
        const int hand = restaurant_test::foreseeSauce(hands, sauce, shown, &made);
        const waitress_rules::SauceChoice choice =
            waitress_rules::chooseSauceHand(right, left, ITEM_SAUCE_1 + sauce - 1, tables);
        const int expected = choice.hand == waitress_rules::kNoHand ? -1 : choice.hand;
        if ((hand != expected || (hand >= 0 && made != choice.result)) && ++mismatches <= 5)
            ADD_FAILURE() << "hands " << right << "/" << left << ", sauce " << sauce << ", tables 2, 3, 5 want "
                          << tables[1] << ", " << tables[2] << ", " << tables[4] << ": hand " << hand << " makes " << made;
    };
    std::vector<int32_t> carried = {0, ITEM_DRINK, ITEM_COFFEE};
    for (int32_t id = ITEM_FIRST_SUB; id <= ITEM_LAST_SUB; ++id) carried.push_back(id);
    for (int32_t right : carried)
        for (int32_t left : carried)
            for (int sauce = 1; sauce <= 3; ++sauce)
                for (int32_t wanted = ITEM_FIRST_SUB - 1; wanted <= ITEM_LAST_SUB; ++wanted) {
                    waitress_rules::TableStates tables{};
                    tables[2] = wanted < ITEM_FIRST_SUB ? 0 : wanted;
                    check(right, left, sauce, tables);
                }
    const int32_t bread2 = subId(2, 0, false);
    for (int32_t right = bread2; right < bread2 + 14; ++right)
        for (int32_t left = bread2; left < bread2 + 14; ++left)
            for (int32_t first = bread2; first < bread2 + 14; ++first)
                for (int32_t second = bread2; second < bread2 + 14; ++second) {
                    waitress_rules::TableStates tables{};
                    tables[1] = first;
                    tables[4] = second;
                    check(right, left, 1 + (first + second) % 3, tables);
                }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
