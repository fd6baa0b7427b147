// What a player sees of the restaurant, kept in the test output to be looked at: a level in
// play in each world with every station its upgrades can build, guests at their tables and a
// score between the goal and the expert goal (the status track at rest on its way to the
// expert mark), and each tutorial bubble of world 1 over its level. The layout rules are
// checked by RestaurantLayout (test_demo_data.cpp); these frames show the result.
#include <gtest/gtest.h>

#include <string>

#include "game/data/cGameData.h"
#include "game/flow/cGameScreen.h"
#include "game/flow/cLevel.h"
#include "game/interface/cHint.h"
#include "game/interface/cHints.h"
#include "game/interface/cPanelStatus.h"
#include "platform/input/Input.h"
#include "tests/game/flow/GameScreenSupport.h"
#include "tests/game/flow/RestaurantDriver.h"
#include "tests/game/flow/Upgrades.h"
#include "tests/game/flow/test_game_fixture.h"

namespace {

class RestaurantFrames : public game_test::GameFixture {
protected:
    // The game state of a new player, at the level-start panel of level 1.
    void startPlaying() {
        makeGame();
        ASSERT_TRUE(reach(APP_STATE_LOGO));
        getGameData()->addProfile(L"Looker");
        getGameData()->setDifficulty(0);
        getGameData()->setLevel(1);
        finishState(0);
        ASSERT_TRUE(reach(APP_STATE_MAIN_MENU, 600));
        finishState(MENU_RESULT_PLAY);
        ASSERT_TRUE(reach(APP_STATE_COMICS, 600));
        finishState(0);
        ASSERT_TRUE(reach(APP_STATE_GAME, 600));
        screen = game->getGameScreen();
        ASSERT_TRUE(game_test::closeLevelStart(*genv, screen, 600));
    }
    void shoot(const std::string& name) {
        platform::input::injectCursor(795, 595);
        genv->frame();
        genv->saveFrame("restaurant/" + name + ".png");
    }

    cGameScreen* screen = nullptr;
};

}  // namespace

TEST_F(RestaurantFrames, ALevelInPlayInEachWorldWithTheScoreBetweenGoalAndExpert) {
    startPlaying();
    ASSERT_FALSE(HasFatalFailure());
    for (int number : {19, 39, 59}) {
        SCOPED_TRACE("level " + std::to_string(number));
        cGameData* data = getGameData();
        data->setLevel(number);
        game_test::installUpgrades(data, true, 2);
        screen->restartLevel(-1);
        ASSERT_TRUE(game_test::closeLevelStart(*genv, screen, 600));
        restaurant_test::RestaurantDriver driver([&] { genv->frame(); });
        driver.seatedTables(3);
        data->setScore((data->getGoal() + data->getExpertGoal()) / 2);
        genv->frames(90);
        shoot("level_" + std::to_string(number));
    }
}

TEST_F(RestaurantFrames, EveryTutorialBubbleOverItsLevel) {
    startPlaying();
    ASSERT_FALSE(HasFatalFailure());
    cGameData* data = getGameData();
    for (int n = 1; n <= 4; ++n) {
        data->setLevel(n);
        screen->restartLevel(-1);
        ASSERT_TRUE(game_test::closeLevelStart(*genv, screen, 600));
        cLevel* level = screen->getLevelObject();
        ASSERT_NE(level, nullptr);
        ASSERT_NE(level->getHints(), nullptr);
        // A copy of the level's hints, stepped through by the test instead of the script.
        level->getHints()->hide();
        auto* hints = new cHints(level, n);
        for (size_t k = 0; k < hints->getHintCount(); ++k) {
            hints->nextStepAndShow();
            ASSERT_TRUE(genv->framesUntil([&] { return !hints->isPending() && hints->getHint(k)->isDone(); }, 200));
            genv->frames(2);
            shoot("hint_" + std::to_string(n) + "_" + std::to_string(k + 1));
        }
    }
}
