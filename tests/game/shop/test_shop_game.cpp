// The shop in the running game over the demo data, with injected mouse input: pointing at an
// entry shows its preview and description (saved as a headless frame), a click selects it,
// Buy buys and Finish leaves. The save then holds the level and the price; after a restart a
// replayed level keeps the purchase, and a purchase left behind through the menu at the
// reached level is offered again at the same cash and charged once. The list, read back from
// the drawn frames, shows nothing outside its window while it opens and pages.

#include "engine/media/cInput.h"
#include "engine/scene/cButton.h"
#include "game/data/cGameData.h"
#include "game/shop/ShopCatalogue.h"
#include "game/shop/cAppearingCloud.h"
#include "game/data/cProfile.h"
#include "game/flow/cGameScreen.h"
#include "game/interface/cPanelConfirm.h"
#include "game/shop/cShop.h"
#include "game/shop/cShopScreen.h"
#include "tests/game/flow/test_game_fixture.h"

using namespace game_test;

namespace {

// The demo's list: entry n centred at (665, 158 + 72 n); Buy at (590, 575), Finish (735, 575).
constexpr float kEntryX = 665.0f, kFirstEntryY = 158.0f;

class ShopGame : public GameFixture {
protected:
    void moveTo(float x, float y) {
        platform::input::injectCursor(x, y);
        genv->frames(2);
    }
    void clickAt(float x, float y) {
        moveTo(x, y);
        platform::input::injectButton(MOUSE_LEFT, true);
        genv->frame();
        platform::input::injectButton(MOUSE_LEFT, false);
        genv->frames(2);
    }
    // From the main menu into the shop of the current level, at rest.
    cShop* playIntoShop() {
        finishState(MENU_RESULT_PLAY);
        if (!reach(APP_STATE_SHOP)) return nullptr;
        cShop* shop = game->getShop();
        genv->framesUntil([&] { return shop->isIdle() && !shop->getScreen()->isScrolling(); });
        return shop;
    }
    // Levels won up to n, 2000 points each, saved.
    void winUpTo(int32_t n) {
        cGameData* data = getGameData();
        while (data->getLevel() < n) {
            data->setScore(2000);
            data->recordLevelResult(true);
            data->setLevel(data->getLevel() + 1);
        }
        data->saveNow();
    }
    void restartGame() {
        dropGame();
        makeGame();
        ASSERT_TRUE(reach(APP_STATE_LOGO));
        finishState(0);
        ASSERT_TRUE(reach(APP_STATE_MAIN_MENU));
    }
    // Pixels of the last frame just above and just below the list window (14 rows each, as wide
    // as the window but its first 20 pixels, where the first shop's hint points at the list)
    // that differ from the shop's background (taken left of the list, right of the preview).
    static int rowPixelsOutsideTheList(const cShopScreen& screen) {
        std::vector<uint32_t> pixels;
        uint32_t w = 0, h = 0;
        if (getGraphics()->readBackBuffer(&pixels, &w, &h) != 0 || w != 800 || h != 600) return -1;
        const cRect window = screen.getListWindow();
        auto at = [&](int x, int y) { return pixels[size_t(y) * w + size_t(x)]; };
        const uint32_t background = at(530, int(window.top) - 8);
        int wrong = 0;
        for (int y0 : {int(window.top) - 14, int(window.bottom) + 1})
            for (int y = y0; y < y0 + 14; ++y)
                for (int x = int(window.left) + 20; x < int(window.right); ++x) wrong += at(x, y) != background;
        return wrong;
    }
    static bool press(cButton* b) {
        if (!b || !b->isVisible() || !b->isEnabled() || !b->isActive()) return false;
        b->getClickHandler()(b);
        return true;
    }
};

TEST_F(ShopGame, PointSelectBuyFinishAndTheSave) {
    makeGame();
    ASSERT_TRUE(reach(APP_STATE_LOGO));
    getGameData()->addProfile(L"Buyer");
    winUpTo(6);
    finishState(0);
    ASSERT_TRUE(reach(APP_STATE_MAIN_MENU));
    cShop* shop = playIntoShop();
    ASSERT_NE(shop, nullptr);
    cShopScreen* screen = shop->getScreen();
    const int32_t cash = screen->getCash();
    cShopButton* first = screen->getButtons().at(0);
    cShopObject* item = first->getItem();
    const std::string name = item->getName();
    const int32_t cost = item->getCost();
    ASSERT_GT(cost, 0);
    ASSERT_GE(cash, cost);

    // Point: the offered preview and, after its delay, the description cloud.
    moveTo(kEntryX, kFirstEntryY);
    EXPECT_EQ(item->getDisplayState(), SHOP_STATE_POINTED);
    genv->frames(40);
    EXPECT_TRUE(screen->getDescriptionCloud()->isVisible());
    bool offeredDrawn = false, cloudDrawn = false;
    for (cSprite* s : getRenderSetSnapshot()) {
        auto* p = dynamic_cast<cPicture*>(s);
        if (!p) continue;
        offeredDrawn = offeredDrawn || p->getPicture() == item->getOfferedTexture();
        cloudDrawn = cloudDrawn || p->getParent() == screen->getDescriptionCloud();
    }
    EXPECT_TRUE(offeredDrawn);
    EXPECT_TRUE(cloudDrawn);
    genv->saveFrame("shop_entry_pointed.png");

    // Select, buy, finish.
    clickAt(kEntryX, kFirstEntryY);
    EXPECT_TRUE(first->isSelected());
    clickAt(590.0f, 575.0f);
    EXPECT_TRUE(first->isBought());
    EXPECT_EQ(screen->getCash(), cash - cost);
    genv->frames(30);  // the Buy button's own hover no longer matters
    clickAt(735.0f, 575.0f);
    ASSERT_TRUE(reach(APP_STATE_GAME));

    // Levels 6 to 8 won (reached 9), then level 6 chosen again and the game restarted on it.
    winUpTo(9);
    getGameData()->setLevel(6);
    getGameData()->saveNow();
    restartGame();
    const cProfile& profile = getGameData()->getCurrentProfile();
    EXPECT_EQ(profile.level, 6);
    EXPECT_EQ(profile.reachedLevel, 9);
    // The save holds the price and the level bought in the slot of level 6; the later levels
    // inherited the level.
    EXPECT_EQ(profile.values[PA_MONEY_SPENT][5], cost);
    const int item6 = shop::itemOf(cStringA(name));
    ASSERT_NE(item6, shop::ITEM_NONE);
    if (name == "Harold") {
        EXPECT_EQ(getGameData()->getSandwichMakerLevel(0), 2);
        EXPECT_EQ(profile.values[PA_SANDWICH_MAKER][8], 2);
    }
    EXPECT_EQ(getGameData()->getCash(1, 6) - profile.values[PA_COUNTED_BEST_SCORE][5], cash - cost);
}

// The first shop's list stands at its first entries from the first frame of its fade-in until
// well after it is at rest; then the player pages down and up. At every frame no entry shows
// above or below the list window; the hint and an entry's description are saved with the list
// after its first page down.
TEST_F(ShopGame, TheListDrawsOnlyWhatItsWindowHolds) {
    makeGame();
    ASSERT_TRUE(reach(APP_STATE_LOGO));
    getGameData()->addProfile(L"Pager");
    winUpTo(5);
    finishState(0);
    ASSERT_TRUE(reach(APP_STATE_MAIN_MENU));
    finishState(MENU_RESULT_PLAY);
    ASSERT_TRUE(reach(APP_STATE_SHOP));
    cShop* shop = game->getShop();
    cShopScreen* screen = shop->getScreen();
    ASSERT_GT(screen->getButtons().size(), size_t(screen->getVisibleCount()));
    int checked = 0;
    auto checkEveryFrameUntilAtRest = [&](const char* what) {
        bool moved = false;
        for (int i = 0; i < 400 && (!shop->isIdle() || screen->isScrolling() || !moved); ++i) {
            moved = moved || screen->isScrolling();
            genv->frame();
            EXPECT_EQ(rowPixelsOutsideTheList(*screen), 0) << what << ", frame " << i;
            ++checked;
        }
        EXPECT_FALSE(screen->isScrolling()) << what;
    };
    ASSERT_LT(getGraphics()->getFade(), 255.0f) << "the fade-in is watched from its start";
    const float firstY = screen->getButtons()[0]->getPosition().y;
    int seen = 0, atRest = 0;
    for (int i = 0; i < 400 && atRest < 60; ++i) {
        genv->frame();
        seen += getGraphics()->getFade() > 0.0f;
        atRest += shop->isIdle();
        EXPECT_FALSE(screen->isScrolling()) << "opening, frame " << i;
        EXPECT_EQ(screen->getFirstVisible(), 0) << "opening, frame " << i;
        EXPECT_EQ(screen->getButtons()[0]->getPosition().y, firstY) << "opening, frame " << i;
        EXPECT_TRUE(screen->getButtons()[0]->isVisible()) << "opening, frame " << i;
        EXPECT_EQ(rowPixelsOutsideTheList(*screen), 0) << "opening, frame " << i;
        ++checked;
    }
    EXPECT_EQ(atRest, 60);
    EXPECT_GT(seen, atRest) << "frames of the fade-in were among them";
    ASSERT_NE(screen->getHintCloud(), nullptr);
    genv->framesUntil([&] { return screen->getHintCloud()->isVisible(); });
    moveTo(kEntryX, kFirstEntryY);
    genv->framesUntil([&] { return screen->getDescriptionCloud()->isVisible(); });
    genv->frames(20);
    EXPECT_TRUE(screen->getHintCloud()->isVisible());
    genv->saveFrame("shop_first_hint_and_description.png");

    moveTo(400.0f, 590.0f);
    ASSERT_TRUE(press(screen->getForwardButton()));
    checkEveryFrameUntilAtRest("page down");
    EXPECT_GT(screen->getFirstVisible(), 0);
    genv->saveFrame("shop_after_down.png");
    ASSERT_TRUE(press(screen->getBackwardButton()));
    checkEveryFrameUntilAtRest("page up");
    EXPECT_EQ(screen->getFirstVisible(), 0);
    EXPECT_GT(checked, 30);
}

TEST_F(ShopGame, APurchaseLeftThroughTheMenuIsOfferedAgainAndChargedOnce) {
    makeGame();
    ASSERT_TRUE(reach(APP_STATE_LOGO));
    getGameData()->addProfile(L"Leaver");
    winUpTo(9);
    finishState(0);
    ASSERT_TRUE(reach(APP_STATE_MAIN_MENU));
    cShop* shop = playIntoShop();
    ASSERT_NE(shop, nullptr);
    const int32_t cash = shop->getCash();
    const std::string name = shop->getScreen()->getButtons().at(0)->getItem()->getName();
    const int32_t cost = shop->getScreen()->getButtons().at(0)->getItem()->getCost();
    clickAt(kEntryX, kFirstEntryY);
    clickAt(590.0f, 575.0f);
    EXPECT_EQ(getGameData()->getCurrentProfile().values[PA_MONEY_SPENT][8], cost) << "stored at once";
    // Menu, Menu, Yes.
    ASSERT_TRUE(press(shop->getScreen()->getMenuButton()));
    genv->framesUntil([&] { return shop->getPausePanel()->isComplete(); });
    ASSERT_TRUE(press(shop->getPausePanel()->getMenuButton()));
    genv->framesUntil([&] { return shop->getConfirmMenuPanel()->isComplete(); });
    ASSERT_TRUE(press(shop->getConfirmMenuPanel()->getYesButton()));
    ASSERT_TRUE(reach(APP_STATE_MAIN_MENU));

    // Restarted: the level is set up again, the shop offers the same at the same cash.
    restartGame();
    shop = playIntoShop();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getCash(), cash);
    ASSERT_FALSE(shop->getScreen()->getButtons().empty());
    EXPECT_EQ(shop->getScreen()->getButtons()[0]->getItem()->getName(), name);
    clickAt(kEntryX, kFirstEntryY);
    clickAt(590.0f, 575.0f);
    EXPECT_EQ(shop->getCash(), cash - cost);
    genv->frames(30);
    clickAt(735.0f, 575.0f);
    ASSERT_TRUE(reach(APP_STATE_GAME));
    EXPECT_EQ(getGameData()->getCurrentProfile().values[PA_MONEY_SPENT][8], cost) << "charged once";
    EXPECT_EQ(getGameData()->getCash(1, 9) - getGameData()->getCurrentProfile().values[PA_COUNTED_BEST_SCORE][8],
              cash - cost);
}

}  // namespace
