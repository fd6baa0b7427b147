// What a player sees of the restaurant's parts, checked in the drawn frames and kept in the test
// output: the candy-floss stand of each layout idle, working and with a portion ready, its body
// read and clicked whole; the first of two orders in a full cloud; a sub thrown away on its way
// to the trash; the fireworks behind the status bar; the stations a player bought up. Levels in
// play and the tutorial bubbles are frames of the screen walk (test_screen_readability.cpp); the
// layout rules are checked by RestaurantLayout.
// Glows, highlights and the rooms' lights add light and leave the stations' names readable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/data/GameConstants.h"
#include "game/data/cGameData.h"
#include "game/flow/cGameScreen.h"
#include "game/flow/cLevel.h"
#include "game/interface/cPanelStatus.h"
#include "game/effects/EffectRegistry.h"
#include "game/effects/cFireworks.h"
#include "game/effects/cFxTrail.h"
#include "game/restaurant/cCoffeeStation.h"
#include "game/characters/cCustomer.h"
#include "game/restaurant/cCottonCandy.h"
#include "game/restaurant/cCottonLights.h"
#include "game/restaurant/cHighlight.h"
#include "game/restaurant/cCottonItem.h"
#include "game/restaurant/cCottonStation.h"
#include "game/restaurant/cOrderCloud.h"
#include "game/restaurant/cOven.h"
#include "game/restaurant/cServingStation.h"
#include "game/restaurant/cSouseStation.h"
#include "game/restaurant/cSub.h"
#include "game/restaurant/cSubPlace.h"
#include "game/restaurant/cSubStation.h"
#include "game/restaurant/cTable.h"
#include "game/restaurant/cTrash.h"
#include "platform/input/Input.h"
#include "tests/game/flow/GameScreenSupport.h"
#include "tests/game/flow/RestaurantDriver.h"
#include "tests/game/flow/ScreenReadability.h"
#include "tests/game/flow/Upgrades.h"
#include "tests/game/flow/test_game_fixture.h"

namespace {

using readability_test::Frame;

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
    // The pointer out of the way, the frame drawn, kept in the test output and read back.
    Frame shoot(const std::string& name) {
        platform::input::injectCursor(795, 595);
        genv->frames(2);
        genv->saveFrame("restaurant/" + name + ".png");
        return readability_test::readFrame();
    }

    // Level n in play, its start panel closed.
    void playLevel(int n) {
        getGameData()->setLevel(n);
        screen->restartLevel(-1);
        ASSERT_TRUE(game_test::closeLevelStart(*genv, screen, 600));
    }
    static bool near(uint32_t a, uint32_t b) {
        for (int shift : {0, 8, 16})
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 12) return false;
        return true;
    }

    cGameScreen* screen = nullptr;
};

}  // namespace

// The candy-floss stand reads and clicks whole in every state: idle (lid and choices), working
// (the machine itself, not a stand-in picture) and with a portion ready. Its body keeps its own
// colour on its upper left and right (outside the lid, the light's track, the portions and the
// badge of an upgraded stand, which stands under the bar while it works),
// and a click on the upper body (the bowl), on its middle or on the label reaches the stand:
// a choice while idle (the left or right half with two machines), the body while it works or
// offers the portion, the ready portion's part in the item-part layout.
TEST_F(RestaurantFrames, TheCandyFlossStandReadsAndClicksWholeInEveryState) {
    startPlaying();
    ASSERT_FALSE(HasFatalFailure());
    const uint32_t kBody = 0xE5989B;   // the stand's fill
    const struct Case {
        int level;
        int machines;
        bool itemParts;
    } cases[] = {{19, 1, false}, {39, 2, false}, {59, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        cGameData* data = getGameData();
        data->setLevel(c.level);
        game_test::installUpgrades(data, true, 2);
        if (c.machines == 1) data->setCotton2Level(0, 0);
        if (c.itemParts) data->setCotton1Level(3, 0);
        screen->restartLevel(-1);
        ASSERT_TRUE(game_test::closeLevelStart(*genv, screen, 600));
        cLevel* level = screen->getLevelObject();
        cCottonStation* stand = getCottonStation();
        ASSERT_TRUE(level && stand);
        ASSERT_EQ(stand->getMachineCount(), c.machines);
        ASSERT_EQ(stand->hasItemParts(), c.itemParts);
        restaurant_test::RestaurantDriver driver([&] { genv->frame(); });
        const cVector2 pos = stand->getPosition();
        // Left and right on the bowl, the middle and the label along the bottom.
        const float xs[2] = {pos.x - 36, pos.x + 36};
        const float ys[3] = {pos.y - 26, pos.y, pos.y + 26};
        auto expectWhole = [&](const std::string& state, auto&& expected) {
            SCOPED_TRACE(state);
            for (int side = 0; side < 2; ++side)
                for (float y : ys) {
                    driver.moveTo(cVector2(xs[side], y));
                    EXPECT_EQ(level->getHovered(), expected(side)) << "at " << xs[side] << "," << y;
                }
            const std::string name = "cotton_stand_" + std::to_string(c.level) + "_" + state;
            const Frame f = shoot(name);
            EXPECT_TRUE(near(f.at(int(pos.x) - 40, int(pos.y) - 8), kBody)) << name;
            EXPECT_TRUE(near(f.at(int(pos.x) + 40, int(pos.y) - 8), kBody)) << name;
        };
        auto choice = [&](int side) -> cClickTarget* { return stand->getCandy(c.machines == 2 ? side : 0); };
        expectWhole("idle", choice);
        stand->getCandy(0)->setState(0);
        genv->frames(2);
        ASSERT_EQ(stand->getPhase(), 1);
        expectWhole("working", [&](int) -> cClickTarget* { return stand; });
        ASSERT_TRUE(genv->framesUntil([&] { return stand->getPhase() != 1; }, 2000));
        if (c.itemParts) {
            ASSERT_EQ(stand->getPhase(), 4);
            expectWhole("ready", [&](int side) -> cClickTarget* {
                return side == 0 ? static_cast<cClickTarget*>(stand->getItemPart(0)) : stand->getCandy(1);
            });
        } else {
            ASSERT_EQ(stand->getPhase(), 2);
            EXPECT_TRUE(stand->getItemPicture(0)->isVisible());
            expectWhole("ready", [&](int) -> cClickTarget* { return stand; });
        }
    }
}

// The first of a guest's two orders shows in the second bubble while the first waits empty: the
// cloud a player sees holds the item all the same, in its middle, not an empty white bubble.
TEST_F(RestaurantFrames, TheFirstOfTwoOrdersShowsInAFullCloud) {
    startPlaying();
    ASSERT_FALSE(HasFatalFailure());
    playLevel(59);
    ASSERT_FALSE(HasFatalFailure());
    restaurant_test::RestaurantDriver driver([&] { genv->frame(); });
    const std::vector<cTable*> seated = driver.seatedTables(1);
    ASSERT_FALSE(seated.empty()) << driver.failure();
    cTable* table = seated.front();
    cOrderCloud* cloud = table->getCloud();
    table->showFirstItem(0);
    genv->frames(30);
    table->showSecondItem(ITEM_DRINK);
    genv->frames(40);
    ASSERT_TRUE(cloud->isVisible() && cloud->getSecondBubble()->isVisible());
    const Frame f = shoot("order_cloud_first_of_two");
    // The middle of the first bubble: the item's ink, not the bubble's white.
    const cVector2 middle = cloud->getPosition();
    EXPECT_FALSE(near(f.at(int(middle.x), int(middle.y)), 0xF8F8F8)) << "an empty bubble at " << middle.x << "," << middle.y;
}

// A sub thrown away is seen going: with one plate, a second sub finished while the first still
// waits pushes the first off to the trash. It flies there for most of a second, fading, drawn in
// front of everything of the room (most of its picture shows in the frame: drawn again without
// it, the frame differs there), and the trash runs its use meanwhile.
TEST_F(RestaurantFrames, ASubThrownAwayIsSeenGoingToTheTrash) {
    startPlaying();
    ASSERT_FALSE(HasFatalFailure());
    cGameData* data = getGameData();
    data->setLevel(19);
    game_test::installUpgrades(data, true, 2);
    data->setSubPlace2Level(0, 0);
    data->setSubPlace3Level(0, 0);
    screen->restartLevel(-1);
    ASSERT_TRUE(game_test::closeLevelStart(*genv, screen, 600));
    cLevel* level = screen->getLevelObject();
    cSubStation* subs = level->getSubStation();
    ASSERT_TRUE(subs && subs->getPlaceCount() == 1 && subs->getSub(0));
    cSubPlace* discard = subs->getDiscardPlace();
    cTrash* trash = level->getTrash();
    restaurant_test::RestaurantDriver driver([&] { genv->frame(); });
    ASSERT_TRUE(driver.click(subs->getSub(0))) << driver.failure();
    ASSERT_TRUE(driver.click(subs->getSub(0))) << driver.failure();
    ASSERT_TRUE(genv->framesUntil([&] { return discard->getState() != 0; }, 3000)) << "no sub was thrown away";
    platform::input::injectCursor(795, 595);
    // The share of the sub's picture that shows: pixels that change when it is drawn again
    // without it, among those its picture covers.
    auto seenShare = [&] {
        const Frame with = readability_test::readFrame();
        const uint32_t alpha = discard->getVertexAlpha(0);
        discard->setAlpha(0);
        const Frame without = readability_test::drawWithoutTexts();
        discard->setAlpha(alpha);
        const readability_test::Box b = readability_test::screenBox(discard);
        int inside = 0, changed = 0;
        for (int y = std::max(0, b.top + b.height() / 4); y < std::min(int(with.height), b.bottom - b.height() / 4); ++y)
            for (int x = std::max(0, b.left + b.width() / 4); x < std::min(int(with.width), b.right - b.width() / 4); ++x) {
                ++inside;
                changed += !near(with.at(x, y), without.at(x, y));
            }
        return inside ? float(changed) / float(inside) : 0.0f;
    };
    int frames = 0, looked = 0;
    bool trashUsed = false;
    for (; discard->getState() != 0 && frames < 600; ++frames) {
        trashUsed = trashUsed || trash->getLayer0Time() > 0.0f;
        if (frames % 12 == 6 && frames < 40) {
            genv->saveFrame("restaurant/sub_thrown_away_" + std::to_string(++looked) + ".png");
            EXPECT_GT(seenShare(), 0.5f) << "the thrown-away sub hides behind the room or is gone after " << frames * 16 << " ms";
        }
        genv->frame();
    }
    EXPECT_GE(frames * 16, 700) << "the thrown-away sub is gone too soon";
    EXPECT_LE(frames * 16, 1500) << "the thrown-away sub lingers";
    EXPECT_TRUE(trashUsed) << "the trash never ran its use";
    EXPECT_EQ(looked, 3);
}

// The fireworks of a night level burst in the sky behind the restaurant: where the status bar
// is plain (its most common colour before the first shell), the sparkles that rise behind it
// leave it as it was.
TEST_F(RestaurantFrames, FireworksStayBehindTheStatusBar) {
    startPlaying();
    ASSERT_FALSE(HasFatalFailure());
    playLevel(42);
    ASSERT_FALSE(HasFatalFailure());
    platform::input::injectCursor(795, 595);
    genv->frames(2);
    const Frame before = readability_test::readFrame();
    const int w = int(before.width);
    std::map<uint32_t, int> counts;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < w; ++x) ++counts[before.at(x, y)];
    uint32_t plain = 0;
    for (const auto& [colour, n] : counts)
        if (n > counts[plain]) plain = colour;
    cFireworks* fireworks = getFireworks();
    ASSERT_NE(fireworks, nullptr);
    int checked = 0;
    for (int f = 0; f < 1500 && checked < 40; ++f) {
        genv->frame();
        bool behindTheBar = false;
        for (const cFireworkSparkle& s : fireworks->getSparkles())
            behindTheBar = behindTheBar || (s.m_alive && s.m_position.y < 60.0f);
        if (!behindTheBar) continue;
        const Frame now = readability_test::readFrame();
        for (const cFireworkSparkle& s : fireworks->getSparkles()) {
            const int x = int(s.m_position.x), y = int(s.m_position.y);
            if (!s.m_alive || x < 0 || x >= w || y < 2 || y >= 60) continue;
            if (before.at(x, y) != plain) continue;
            ++checked;
            EXPECT_EQ(now.at(x, y), plain) << "a sparkle shows through the status bar at " << x << "," << y;
        }
    }
    genv->saveFrame("restaurant/fireworks_behind_the_status_bar.png");
    EXPECT_GT(checked, 0) << "no sparkle rose behind the status bar";
}

// What the player buys is seen: a level of each world played with its stations bought up
// (every serving station, the coffee machine, the sauces, both ovens and the candy-floss stand at
// upgrade 2) draws each of them apart from the same level with the basic ones, over a good share
// of the station's own box, and nothing else of the room moves with them. Both frames go to the
// test output (restaurant/upgrades_<level>_basic.png and _bought.png).
TEST_F(RestaurantFrames, AStationBoughtUpIsSeenUpgradedInTheRestaurant) {
    startPlaying();
    ASSERT_FALSE(HasFatalFailure());
    using namespace readability_test;
    using Setter = void (cGameData::*)(int32_t, int32_t);
    const Setter kStations[] = {&cGameData::setSauce1Level, &cGameData::setSauce2Level, &cGameData::setSauce3Level,
                                &cGameData::setDrinkLevel,  &cGameData::setCoffeeLevel, &cGameData::setCakeLevel,
                                &cGameData::setSnackLevel,  &cGameData::setOven1Level,  &cGameData::setOven2Level,
                                &cGameData::setCotton1Level, &cGameData::setCotton2Level};
    for (int world = 1; world <= game::kWorldCount; ++world) {
        const int n = game::kLevelsPerWorld * world - 1;   // the world's last level, with every station
        SCOPED_TRACE("level " + std::to_string(n));
        std::map<std::string, Box> boxes;
        std::vector<Box> parts;   // the stations' and their parts' boxes
        Frame frames[2];
        for (int bought = 0; bought < 2; ++bought) {
            cGameData* gd = getGameData();
            gd->setLevel(n);
            game_test::installUpgrades(gd, true, 1);
            for (Setter set : kStations) (gd->*set)(1 + bought, 0);
            screen->restartLevel(-1);
            ASSERT_TRUE(game_test::closeLevelStart(*genv, screen, 600));
            cLevel* level = screen->getLevelObject();
            const std::pair<std::string, cSprite*> stations[] = {
                {"drinks", level->getDrinkStation()},   {"cakes", level->getCakeStation()},
                {"snacks", level->getSnackStation()},   {"coffee", level->getCoffeeStation()},
                {"sauce 1", level->getSauceStation(0)}, {"sauce 2", level->getSauceStation(1)},
                {"sauce 3", level->getSauceStation(2)}, {"oven 1", level->getOven(1)},
                {"oven 2", level->getOven(2)},          {"candy floss", level->getCottonStation()}};
            for (const auto& [name, station] : stations) {
                if (!station) continue;
                station->forEachInSubtreeFn([&](cSceneNode* node) {
                    auto* part = dynamic_cast<cSprite*>(node);
                    if (part && part->isVisible()) parts.push_back(screenBox(part));
                });
                const Box b = screenBox(station);
                if (bought) EXPECT_EQ(boxes.count(name) ? describe(boxes[name]) : "gone", describe(b)) << name << " once bought up";
                boxes[name] = b;
            }
            frames[bought] = shoot("upgrades_" + std::to_string(n) + (bought ? "_bought" : "_basic"));
        }
        ASSERT_EQ(boxes.size(), size_t(7 + world)) << "every station and a sauce for each world";
        // The share of a box's pixels drawn apart in the two frames.
        auto changed = [&](const Box& b) {
            int inside = 0, differ = 0;
            for (int y = std::max(b.top, 0); y < std::min(b.bottom, int(frames[0].height)); ++y)
                for (int x = std::max(b.left, 0); x < std::min(b.right, int(frames[0].width)); ++x) {
                    ++inside;
                    differ += !near(frames[0].at(x, y), frames[1].at(x, y));
                }
            return inside ? float(differ) / float(inside) : 0.0f;
        };
        for (const auto& [name, b] : boxes) EXPECT_GE(changed(b), 0.08f) << name << " at " << describe(b) << " looks as basic as before";
        // Outside the stations the two frames are one.
        auto onAStation = [&](int x, int y) {
            return std::any_of(parts.begin(), parts.end(),
                               [&](const Box& b) { return x >= b.left && x < b.right && y >= b.top && y < b.bottom; });
        };
        int elsewhere = 0;
        for (int y = 0; y < int(frames[0].height); ++y)
            for (int x = 0; x < int(frames[0].width); ++x)
                elsewhere += !near(frames[0].at(x, y), frames[1].at(x, y)) && !onAStation(x, y);
        EXPECT_LT(elsewhere, 50) << "pixels outside the stations changed with them";
    }
}

// A glow or highlight adds light and leaves the stations' names readable: in a level of each
// world with every station at each upgrade band, drawn with and without them, no pixel is
// darker with the hover highlights of every object, a guest's red warning, the coffee
// machine's ready glow over its pulse or the candy-floss stand's running light and its trail;
// each highlight of an object on show, the ready glow at its peak and the running light
// brighten a tenth of their own box or more by a clear margin; and the words painted on each
// named station (the serving and sauce stations, the coffee machine, the candy-floss stand,
// the ovens, the trash: each carries words) stand 4.5:1 or more under its highlight (idle and
// while the coffee machine brews), under the ready glow at its peak and beside the running
// light.
TEST_F(RestaurantFrames, GlowsAndHighlightsAddLightAndLeaveTheStationsNamesReadable) {
    startPlaying();
    ASSERT_FALSE(HasFatalFailure());
    using namespace readability_test;
    const std::filesystem::path data = genv->data.path();
    auto expectReadable = [&](cSprite* station, const Frame& shown, const Frame& bare, const std::string& what) {
        const Box words = paintedLabelBox(station, data);
        if (words.empty()) {
            ADD_FAILURE() << what << ": " << station->getLayerTexture(0).str() << " carries no words";
            return;
        }
        const PaintedWords w = readPaintedWords(shown, bare, words);
        EXPECT_GE(w.contrast, 4.5) << what << ": the words of " << station->getLayerTexture(0).str() << " at " << describe(words)
                                   << " (" << w.light << " light and " << w.dark << " dark pixels)";
    };
    // The stations whose pictures carry their names.
    auto named = [](cSprite* s) {
        return dynamic_cast<cServingStation*>(s) || dynamic_cast<cSouseStation*>(s) || dynamic_cast<cCoffeeStation*>(s) ||
               dynamic_cast<cCottonStation*>(s) || dynamic_cast<cOven*>(s) || dynamic_cast<cTrash*>(s);
    };
    // What `bare` leaves out lights its box: a tenth of it or more brighter with it.
    auto expectLit = [](const Frame& shown, const Frame& bare, const Box& where, const std::string& what) {
        const int lit = pixelsBrighter(shown, bare, where, 8), area = where.width() * where.height();
        EXPECT_TRUE(lit > 0 && lit * 10 >= area) << what << " adds no visible light: " << lit << " of the " << area
                                                 << " pixels of " << describe(where) << " brighter with it";
    };
    for (int n : {19, 39, 59})
        for (int band : {1, 2, 3}) {
            const std::string name = "level " + std::to_string(n) + ", upgrades " + std::to_string(band);
            SCOPED_TRACE(name);
            cGameData* gd = getGameData();
            gd->setLevel(n);
            game_test::installUpgrades(gd, true, 2);
            for (auto setter : {&cGameData::setSauce1Level, &cGameData::setSauce2Level, &cGameData::setSauce3Level,
                                &cGameData::setDrinkLevel, &cGameData::setCoffeeLevel, &cGameData::setCakeLevel,
                                &cGameData::setSnackLevel, &cGameData::setCreamLevel, &cGameData::setOven1Level,
                                &cGameData::setOven2Level, &cGameData::setCotton1Level})
                (gd->*setter)(band, 0);
            screen->restartLevel(-1);
            ASSERT_TRUE(game_test::closeLevelStart(*genv, screen, 600));
            cLevel* level = screen->getLevelObject();
            cCoffeeStation* coffee = level->getCoffeeStation();
            cCottonStation* stand = level->getCottonStation();
            ASSERT_TRUE(coffee && stand && stand->getCandy(0));
            platform::input::injectCursor(795, 595);
            genv->frames(2);

            // Every highlight at once; each lies over its own object only.
            std::vector<cHighlight*> highlights;
            level->forEachInSubtreeFn([&](cSceneNode* node) {
                if (auto* h = dynamic_cast<cHighlight*>(node)) highlights.push_back(h);
            });
            ASSERT_GT(highlights.size(), 10u);
            auto lookHighlighted = [&](const std::string& when, cSprite* only) {
                for (cHighlight* h : highlights) h->setVisible(true);
                const Frame shown = drawWithout({});
                const Frame bare = drawWithout(std::set<const cSprite*>(highlights.begin(), highlights.end()));
                if (when == "idle" && band == 2)
                    render_test::saveTestFrame(shown.pixels, shown.width, shown.height, "restaurant/highlights_" + std::to_string(n) + ".png");
                EXPECT_EQ(pixelsDarker(shown, bare), 0) << when << ": pixels darkened by the highlights";
                int read = 0;
                for (cHighlight* h : highlights) {
                    auto* owner = dynamic_cast<cSprite*>(h->getParent());
                    if (!owner || !h->isVisible() || screenBox(owner).empty()) continue;   // nothing on show to light
                    expectLit(shown, drawWithout({h}), screenBox(h), when + ", the highlight of " + owner->getLayerTexture(0).str());
                    if (named(owner) && (!only || owner == only)) {
                        expectReadable(owner, shown, bare, when + ", highlighted");
                        ++read;
                    }
                }
                EXPECT_GT(read, 0) << when << ": no station's words were read under its highlight";
                for (cHighlight* h : highlights) h->setVisible(false);
            };
            lookHighlighted("idle", nullptr);

            // A seated guest's red warning at full strength.
            restaurant_test::RestaurantDriver driver([&] { genv->frame(); });
            const std::vector<cTable*> seated = driver.seatedTables(1);
            ASSERT_FALSE(seated.empty()) << driver.failure();
            cPicture* warning = seated.front()->getCustomer()->getWarning();
            warning->show();
            warning->setAlpha(255);
            {
                const Frame shown = drawWithout({});
                const Frame bare = drawWithout({warning});
                EXPECT_EQ(pixelsDarker(shown, bare), 0) << "pixels darkened by a guest's warning";
                EXPECT_GT(pixelsDarker(bare, shown), 100) << "the guest's warning shows";
            }
            warning->hide();
            platform::input::injectCursor(795, 595);
            coffee->setState(0);
            genv->frames(2);
            ASSERT_EQ(coffee->isWorking(), 1);
            lookHighlighted("brewing", coffee);

            // The ready glow over a pulse: from its first light to its peak and back out.
            cPicture* glow = coffee->getGlow();
            ASSERT_TRUE(genv->framesUntil([&] { return coffee->getCups() > 0; }, 3000)) << "the coffee machine never brews";
            bool peaked = false, faded = false;
            for (int f = 0; f < 240 && !faded; ++f) {
                genv->frame();
                const uint32_t alpha = glow->getVertexAlpha(0);
                peaked = peaked || alpha == 255;
                faded = peaked && alpha == 0;
                if (alpha != 255 && f % 3) continue;
                const Frame shown = drawWithout({});
                const Frame bare = drawWithout({glow});
                EXPECT_EQ(pixelsDarker(shown, bare), 0) << "the ready glow at alpha " << alpha << " darkens pixels";
                if (alpha == 255) {
                    expectLit(shown, bare, screenBox(glow), "the ready glow at its peak");
                    expectReadable(coffee, shown, bare, "the ready glow at its peak");
                }
                if (alpha == 255 && band == 1)
                    render_test::saveTestFrame(shown.pixels, shown.width, shown.height, "restaurant/coffee_ready_glow_" + std::to_string(n) + ".png");
            }
            EXPECT_TRUE(peaked && faded) << "the ready glow never pulsed";

            // The running light with its trail round a finished portion.
            stand->getCandy(0)->setState(0);
            cCottonLights* light = stand->getLight();
            ASSERT_TRUE(genv->framesUntil([&] { return light->isVisible(); }, 2000)) << "the running light never shows";
            for (int f = 0; f < 120; f += 6) {
                genv->frames(6);
                std::set<const cSprite*> lit = {light};
                for (const auto& [serial, node] : cEffectRegistry<cFxTrail>::instances()) lit.insert(static_cast<const cFxTrail*>(node));
                const Frame shown = drawWithout({});
                const Frame bare = drawWithout(lit);
                EXPECT_EQ(pixelsDarker(shown, bare), 0) << "the running light darkens pixels";
                expectLit(shown, bare, screenBox(light), "the running light");
                expectReadable(stand, shown, bare, "the running light");
            }
        }
}

// The room's lights (the pools of light on the floor by day, in the evening and at night, and
// the lamps) add light: drawn with and without them, no pixel is darker with them, and they
// show.
TEST_F(RestaurantFrames, TheRoomsLightsAddLight) {
    startPlaying();
    ASSERT_FALSE(HasFatalFailure());
    using namespace readability_test;
    for (int n : {1, 5, 21, 25, 41, 42, 45}) {
        SCOPED_TRACE("level " + std::to_string(n));
        playLevel(n);
        ASSERT_FALSE(HasFatalFailure());
        platform::input::injectCursor(795, 595);
        genv->frames(2);
        std::set<const cSprite*> lights;
        for (cSprite* s : getRenderSetSnapshot())
            if (s->getLayerTexture(0).str().find("/Room/light_") != std::string::npos) lights.insert(s);
        ASSERT_FALSE(lights.empty());
        const Frame shown = drawWithout({}), bare = drawWithout(lights);
        EXPECT_EQ(pixelsDarker(shown, bare), 0) << "pixels the room's lights darken";
        EXPECT_GT(pixelsDarker(bare, shown), 1000) << "the room's lights show";
    }
}
