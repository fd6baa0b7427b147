// Every screen a player meets in the demo, walked in parts by screen, each part in a game of
// its own that ends at its first failed step: the first start's name
// panel, the menus with each of their screens, prompts and dialogs, the level-start panels of
// the three worlds, every bubble of the four tutorials, a level in play with guests, the pause
// panel and its question, the results (failed, between the goals, expert), a level of each world
// in play between its goal and its expert goal and through a combo until its stars have reached
// the bonus bar, the thief taking the money a guest left, the score stars flying to the score,
// and one with every station, oven, sauce and plate with guests seated and one served (the
// frames must show them), the waitress at work at the oven, the coffee machine and the
// candy-floss stand while each tells its work, the shop with the description cloud of every
// offer its list shows and a scrolled list,
// its pause panel, the mini game with each of its panels and each of its twelve pictures. On each, every text on show stands 3:1
// or more (WCAG contrast) from what is drawn behind its glyph cells, the lines of a text do not
// run into each other, nothing a player reads or clicks covers another such thing
// (ScreenOverlap.h), and in play every restaurant object lies on the screen and clear of the
// status panel's bar; in the frames of play between them what tells (a combo banner, a star, a
// message, the thief) stays seen whole. The frames of each part go onto a contact sheet of
// the part in the test output.
#include <gtest/gtest.h>

#include <optional>

#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <sstream>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/cFileManager.h"
#include "engine/core/cIniFile.h"
#include "engine/scene/cButton.h"
#include "game/characters/cCustomer.h"
#include "game/characters/cWaitress.h"
#include "game/data/GameConstants.h"
#include "game/data/cGameData.h"
#include "game/effects/EffectRegistry.h"
#include "game/effects/cFxFlyScorePic.h"
#include "game/effects/cFxMessage.h"
#include "game/effects/cFxScoreStar.h"
#include "game/effects/cFxStar.h"
#include "game/effects/cFxTrail.h"
#include "game/flow/cGameScreen.h"
#include "game/flow/cLevel.h"
#include "game/interface/cHint.h"
#include "game/interface/cHints.h"
#include "game/interface/cPanelConfirm.h"
#include "game/interface/cPanelContinue.h"
#include "game/interface/cPanelEsc.h"
#include "game/interface/cPanelLevel.h"
#include "game/interface/cPanelStatus.h"
#include "game/menus/cComics.h"
#include "game/menus/cConfirmExitPanel.h"
#include "game/menus/cMainMenu.h"
#include "game/menus/cMenuPanel.h"
#include "game/menus/cPanelGameMode.h"
#include "game/menus/cPanelPerformance.h"
#include "game/menus/cScreenExit.h"
#include "game/menus/cScreenGameMode.h"
#include "game/menus/cScreenHelp.h"
#include "game/menus/cScreenHighscore.h"
#include "game/menus/cScreenMain.h"
#include "game/menus/cScreenOptions.h"
#include "game/menus/cScreenPlay.h"
#include "game/menus/cScreenPlayerSetup.h"
#include "game/menus/cScreenPlayerSetupStart.h"
#include "game/minigame/MiniGameFiles.h"
#include "game/minigame/cMiniGame.h"
#include "game/scoring/cScoreTable.h"
#include "game/scoring/cTempBonuses.h"
#include "game/minigame/cMiniGameContinuePanel.h"
#include "game/minigame/cMiniGameNoticePanels.h"
#include "game/minigame/cMiniGamePausePanel.h"
#include "game/minigame/cMiniGameScene.h"
#include "game/minigame/cMiniGameStatusPanel.h"
#include "game/restaurant/cCloudItem.h"
#include "game/restaurant/cCoffeeStation.h"
#include "game/restaurant/cCottonCandy.h"
#include "game/restaurant/cCottonStation.h"
#include "game/restaurant/cOrderCloud.h"
#include "game/restaurant/cOven.h"
#include "game/restaurant/cSub.h"
#include "game/restaurant/cSubPlace.h"
#include "game/restaurant/cSubStation.h"
#include "game/restaurant/cTable.h"
#include "game/shop/cAppearingCloud.h"
#include "game/shop/cShop.h"
#include "game/shop/cShopButton.h"
#include "game/shop/cShopPausePanel.h"
#include "game/shop/cShopScreen.h"
#include "platform/input/Input.h"
#include "platform/input/KeyCodes.h"
#include "tests/game/flow/CampaignPlayer.h"
#include "tests/game/flow/GameScreenSupport.h"
#include "tests/game/flow/RestaurantDriver.h"
#include "tests/game/flow/ScreenOverlap.h"
#include "tests/game/flow/ScreenReadability.h"
#include "tests/game/flow/TutorialSight.h"
#include "tests/game/flow/Upgrades.h"
#include "tests/game/flow/test_game_fixture.h"
#include "tests/game/menus/test_walk_support.h"

using namespace readability_test;

namespace {

// The faults the walk accepts for now, each named by the screen and the two things as the
// walk reports them (either order; the second is "contrast" for a text that does not stand
// out, "outside the screen" or "under the status bar" for a restaurant object). The walk names
// the entries it no longer needs.
const std::vector<Allowance> kAllowed = {};

std::string narrow(const std::wstring& w) {
    std::string s;
    for (wchar_t c : w) s += c < 128 ? char(c) : '?';
    return s;
}

// Ends the test at a fatal failure wherever it happens (in a step, a step of a step, a callback
// of a played frame): the failure throws past the steps that follow, which would go on from a
// screen that never came and fail for the wrong reason, or pass over nothing.
class FatalFailureEndsTheTest : public testing::EmptyTestEventListener {
    void OnTestPartResult(const testing::TestPartResult& result) override {
        if (result.fatally_failed()) throw testing::AssertionException(result);
    }
};

class ScreenWalk : public game_test::WalkFixture {
protected:
    void SetUp() override {
        WalkFixture::SetUp();
        if (HasFatalFailure()) return;
        // Last among the listeners, so that the others have reported the failure it ends on.
        stopper = new FatalFailureEndsTheTest;
        testing::UnitTest::GetInstance()->listeners().Append(stopper);
    }
    void TearDown() override {
        delete testing::UnitTest::GetInstance()->listeners().Release(stopper);
        if (screens > 0) {
            // Also the frames of a part that failed: they show where it stopped.
            EXPECT_TRUE(sheet.save("readability/contact_sheet_" + part + ".png")) << part;
        }
        WalkFixture::TearDown();
    }

    // A part of the walk, in a new game at its logo with the readers of what it draws.
    void begin(const std::string& name) {
        part = name;
        makeGame();
        reader = std::make_unique<ScreenReader>(genv->data.path());
        overlaps = std::make_unique<OverlapReader>(genv->data.path(), std::filesystem::path(RW_SOURCE_DIR) / "data" / "art");
        ASSERT_GT(overlaps->art().size(), 100u);
        ASSERT_TRUE(reach(APP_STATE_LOGO));
    }
    // The player of the walk: the easy mode, level 1 won, level 2 current.
    static void restoreMode() {
        getGameData()->setDifficulty(0);
        getGameData()->setLevel(1);
        getGameData()->recordLevelResult(true);
        getGameData()->setLevel(2);
    }
    // A part that starts at the main menu, with the player the first start of the menus' part
    // names.
    void beginAtMainMenu(const std::string& name) {
        begin(name);
        getGameData()->addProfile(L"Reader");
        restoreMode();
        finishState(0);
        ASSERT_TRUE(reach(APP_STATE_MAIN_MENU, 600));
    }
    // From the main menu, Play starts level 1 with its comic.
    void playLevel1() {
        getGameData()->setLevel(1);
        finishState(MENU_RESULT_PLAY);
        ASSERT_TRUE(reach(APP_STATE_COMICS, 600));
    }
    // A part that starts in level 1 as Play starts it, past its comic: its start panel closed,
    // or with atStart coming in.
    void beginInGame(const std::string& name, bool atStart = false) {
        beginAtMainMenu(name);
        playLevel1();
        finishState(0);
        ASSERT_TRUE(reach(APP_STATE_GAME, 600));
        gameScreen = game->getGameScreen();
        ASSERT_TRUE(game_test::waitScreenIdle(*genv, gameScreen));
        if (!atStart) {
            ASSERT_TRUE(game_test::closeLevelStart(*genv, gameScreen, 900));
        }
    }
    // Level n in play, its start panel closed.
    void playLevel(int n) {
        getGameData()->setLevel(n);
        gameScreen->restartLevel(-1);
        ASSERT_TRUE(game_test::closeLevelStart(*genv, gameScreen, 900));
    }
    // From the level in play, the shop of level 5 with every upgrade bought.
    void goToShop() {
        game_test::installUpgrades(getGameData(), true, 2);
        playLevel(5);
        finishState(GAME_RESULT_SHOP);
        ASSERT_TRUE(reach(APP_STATE_SHOP, 600));
    }
    // The level of the world with every station, both ovens, three sauces and three plates in
    // play, two guests seated and the first of them served; its coffee machine's ready glow.
    void lookAtEveryStation(int world) {
        const int n = 20 * world - 1;
        getGameData()->setLevel(n);
        game_test::installUpgrades(getGameData(), true, 2);
        lookAtLevelInPlay(gameScreen, n, "level_play_" + std::to_string(n) + "_everything", "", 2, true);
        lookAtCoffeeReady(gameScreen, world);
    }
    // The end of a part that ran to its end: it looked at no fewer screens than it has, and
    // names the allowances of its screens it no longer needs.
    void finish(int atLeast) {
        EXPECT_GE(screens, atLeast) << part << ": screens looked at";
        for (const Allowance& a : kAllowed)
            if (*a.screen && visited.count(a.screen) && !used.count(&a))
                std::cout << "[ note ] allowance no longer needed (" << a.owner << "): " << a.screen << ": \"" << a.first
                          << "\" / \"" << a.second << "\"\n";
    }

    template <class Cond>
    bool until(Cond&& cond, int limit = 600) {
        return genv->framesUntil(std::forward<Cond>(cond), limit);
    }
    // The cursor out of the way, so that it covers no text.
    void parkCursor() {
        platform::input::injectCursor(795, 595);
        genv->frame();
    }

    // The frame at rest, read as a player would; its texts judged, what covers what judged,
    // the frame kept. With advance false, the frame last drawn.
    void look(const std::string& screen, bool advance = true) {
        SCOPED_TRACE(screen);
        visited.insert(screen);
        if (advance) genv->frame();
        const std::vector<cSprite*> drawn = maskedOut(drawnSprites());
        Frame shown = readFrame();
        const Frame behind = drawWithoutTexts();
        ASSERT_EQ(shown.width, behind.width);
        render_test::saveTestFrame(shown.pixels, shown.width, shown.height, "readability/" + screen + ".png");
        sheet.add(shown);
        ++screens;
        const std::vector<TextOnShow> texts = reader->textsOnShow(drawn, shown.width, shown.height);
        const std::vector<Thing> things = overlaps->things(drawn, texts, shown.width, shown.height);
        // A text that waits under a question is partly hidden by it on purpose.
        std::set<const cSceneNode*> covered;
        for (const Thing& t : things)
            if (OverlapReader::underQuestion(things, t)) covered.insert(t.node);
        for (const TextOnShow& t : texts) {
            if (covered.count(t.text)) continue;
            double worst = 0.0;
            const double share = ScreenReader::legibleShare(t, behind, &worst);
            if (share < 0.9) {
                std::ostringstream why;
                why << "in #" << std::hex << t.rgb << std::dec << " at " << describe(t.box) << ": " << int(share * 100)
                    << " % of what lies behind stands 3:1 (worst " << worst << ":1)";
                report(screen, "\"" + narrowText(t.string) + "\"", "contrast", "\"" + narrowText(t.string) + "\" " + why.str());
            }
            const size_t lines = t.text->getLineWidths().size();
            const float spacing = float(t.text->getLineSpacing()) * std::fabs(t.text->getScale().y);
            if (lines > 1) {
                EXPECT_GE(spacing, 0.85f * t.cellHeight)
                    << screen << ": \"" << narrow(t.string) << "\": " << lines << " lines " << spacing << " px apart, glyphs "
                    << t.cellHeight << " px high";
            }
        }
        for (const Overlap& o : OverlapReader::faults(things)) report(screen, o.first, o.second, describe(o));
    }

    // The shop's list entries draw only over the list window: a part of an entry of which the
    // window leaves less than half its height is not seen.
    std::vector<cSprite*> maskedOut(std::vector<cSprite*> drawn) const {
        if (!listWindow) return drawn;
        const cRect w = *listWindow;
        std::erase_if(drawn, [&](cSprite* s) {
            bool entry = false;
            for (const cSceneNode* n = s; n && !entry; n = n->getParent()) entry = dynamic_cast<const cShopButton*>(n);
            if (!entry) return false;
            const Box b = screenBox(s);
            const float seen = std::min(float(b.bottom), w.bottom) - std::max(float(b.top), w.top);
            return seen * 2 < float(b.height());
        });
        return drawn;
    }

    // A fault of a screen, unless the allowance table names it.
    void report(const std::string& screen, const std::string& first, const std::string& second, const std::string& what) {
        for (const Allowance& a : kAllowed) {
            if (screen != a.screen) continue;
            if ((first == a.first && second == a.second) || (first == a.second && second == a.first)) {
                used.insert(&a);
                return;
            }
        }
        // The failure names the entry that would allow it.
        ADD_FAILURE() << screen << ": " << what << "\n    {\"" << screen << "\", R\"(" << first << ")\", R\"(" << second
                      << ")\"}";
    }

    // Every sprite of the restaurant (stations, tables, guests, the waitress and what they
    // carry) lies on the screen and clear of the status panel's bar.
    void checkRestaurant(const std::string& name, cGameScreen* screen) {
        visited.insert(name);
        cLevel* level = screen->getLevelObject();
        ASSERT_NE(level, nullptr);
        auto* status = static_cast<cPanel*>(screen->getStatus());
        ASSERT_NE(status, nullptr);
        const Box bar = screenBox(status->getBackground());
        for (cSprite* s : drawnSprites()) {
            if (isGlyph(s) || s == level->getFader()) continue;
            bool inLevel = false, inHints = false;
            for (cSceneNode* n = s; n; n = n->getParent()) {
                inLevel = inLevel || n == level;
                inHints = inHints || n == level->getHints();
            }
            if (!inLevel || inHints) continue;
            const cDrawRecord record = s->makeDrawRecord();
            // Unseen, or drawing itself (particles) instead of its quad.
            if (!record.quad || (record.quad->vertices[0].color >> 24) == 0 || record.drawCallback) continue;
            const Box b = screenBox(s);
            if (game_test::passesBy(s->getLayerTexture(0).str())) continue;
            std::string what = typeid(*s).name();
            what = what.substr(what.find_first_not_of("0123456789")) + " " +
                   std::filesystem::path(s->getLayerTexture(0).str()).filename().string();
            // Wholly off the screen is unseen (a passer-by still to come in); cut by its edge is not.
            const bool unseen = b.right <= 0 || b.bottom <= 0 || b.left >= 800 || b.top >= 600;
            if (!unseen && !(b.left >= 0 && b.top >= 0 && b.right <= 800 && b.bottom <= 600))
                report(name, what, "outside the screen", what + " drawn at " + describe(b) + ", outside the screen");
            if (b.intersects(bar))
                report(name, what, "under the status bar",
                       what + " drawn at " + describe(b) + ", under the status bar " + describe(bar));
        }
    }

    // Frames of play until done() or the limit, each judged by the rules on effects and on what
    // tells (ScreenOverlap.h): no effect lies over the interface, nothing lies over a combo
    // banner, a star, a message, a flying score or the thief; a message and a combo banner
    // never meet. A combo banner or a message lies over a guest's order cloud for under a
    // second in its life. After each frame, seen() may look at it (without advancing). False
    // when the limit ran out.
    template <class Done, class Seen>
    bool playJudged(const std::string& name, int limit, Done&& done, Seen&& seen) {
        SCOPED_TRACE(name);
        visited.insert(name);
        std::map<uint64_t, int> overCloud;   // frames each banner or message lay over a cloud
        bool finished = false;
        for (int frame = 0; frame < limit && !finished; ++frame) {
            genv->frame();
            const std::vector<cSprite*> drawn = drawnSprites();
            const std::vector<Thing> things = overlaps->things(drawn, reader->textsOnShow(drawn, 800, 600), 800, 600);
            for (const Overlap& o : OverlapReader::faults(things))
                if (aboutEffectsOrWhatTells(o) && judged.insert(name + o.first + o.second).second)
                    report(name, o.first, o.second, describe(o));
            for (const Thing& e : things) {
                const bool banner = dynamic_cast<cFxFlyScorePic*>(e.node) != nullptr;
                if (!banner && !dynamic_cast<cFxMessage*>(e.node)) continue;
                for (const Thing& cloud : things)
                    if (dynamic_cast<cOrderCloud*>(cloud.node) && OverlapReader::meets(e.box, cloud.box)) {
                        ++overCloud[e.node->getSerial()];
                        break;
                    }
                for (const Thing& message : things)
                    if (banner && dynamic_cast<cFxMessage*>(message.node) && OverlapReader::meets(e.box, message.box) &&
                        judged.insert(name + e.name + message.name).second)
                        report(name, e.name, message.name, describe(e.box) + " and " + describe(message.box) + ": a message meets a combo banner");
            }
            finished = done();
            seen();
        }
        for (const auto& [serial, frames] : overCloud)
            EXPECT_LT(float(frames) * 0.016f, 1.0f) << name << ": a banner or message over a guest's order cloud for " << frames
                                                   << " frames";
        return finished;
    }

    // The combo just scored, followed until its banner is gone and its stars have reached the
    // bonus bar: frames of the banner with its stars (name), and of a star reaching the bar.
    void followCombo(const std::string& name) {
        ASSERT_EQ(cEffectRegistry<cFxFlyScorePic>::count(), 1u) << name << ": the combo's banner";
        int frames = 0;
        bool reached = false;
        const bool gone = playJudged(
            name, 400,
            [] { return cEffectRegistry<cFxFlyScorePic>::count() == 0 && cEffectRegistry<cFxStar>::count() == 0; },
            [&] {
                ++frames;
                if (frames == 60) look(name, false);
                for (const auto& [serial, node] : cEffectRegistry<cFxStar>::instances()) {
                    const auto* star = static_cast<const cFxStar*>(node);
                    if (reached || !star->isFlying() || (star->getPosition() - star->getEnd()).length() > 45.0f) continue;
                    reached = true;
                    look(name + "_star", false);
                }
            });
        EXPECT_TRUE(gone) << name << ": the banner or its stars never went";
        EXPECT_TRUE(reached) << name << ": no star seen reaching the bonus bar";
        EXPECT_GE(frames, 60) << name;
    }

    // A combo scored and followed, judged frame by frame, until its picture has faded to about a
    // quarter of its alpha over the floor: that frame (name), and the same frame drawn without
    // the picture, its glow and its stars (name_bare). Its glows only add light: no pixel is
    // darker with them than drawn without them. The combo is then followed until it is gone.
    void lookAtFadingCombo(cGameScreen* screen, const std::string& name) {
        scoreCombo(screen);
        ASSERT_EQ(cEffectRegistry<cFxFlyScorePic>::count(), 1u) << name << ": the combo's banner";
        const auto* combo = static_cast<const cFxFlyScorePic*>(cEffectRegistry<cFxFlyScorePic>::instances().begin()->second);
        parkCursor();
        bool fading = false;
        playJudged(name, 200, [&] { return fading; }, [&] {
            fading = cEffectRegistry<cFxFlyScorePic>::count() == 1 && combo->getVertexAlpha(0) <= 72;
        });
        ASSERT_TRUE(fading) << name << ": the combo never faded";
        EXPECT_GE(combo->getVertexAlpha(0), 40u) << name;
        look(name, false);
        std::set<const cSprite*> glows = {combo->getGlow()}, effect = {combo, combo->getGlow()};
        for (const auto& [serial, node] : cEffectRegistry<cFxStar>::instances()) {
            const auto* star = static_cast<const cFxStar*>(node);
            glows.insert(star->getGlow());
            effect.insert(star), effect.insert(star->getGlow());
        }
        for (const auto& [serial, node] : cEffectRegistry<cFxTrail>::instances()) {
            glows.insert(static_cast<const cFxTrail*>(node));
            effect.insert(static_cast<const cFxTrail*>(node));
        }
        const Frame shown = drawWithout({}), unlit = drawWithout(glows), bare = drawWithout(effect);
        render_test::saveTestFrame(bare.pixels, bare.width, bare.height, "readability/" + name + "_bare.png");
        EXPECT_EQ(pixelsDarker(shown, unlit), 0) << name << ": pixels the glows of the fading combo draw darker";
        EXPECT_TRUE(playJudged(name, 400, [] {
            return cEffectRegistry<cFxFlyScorePic>::count() == 0 && cEffectRegistry<cFxStar>::count() == 0;
        }, [] {})) << name << ": the banner or its stars never went";
    }

    // The coffee machine of the level in play at the peak of its ready glow, a brew started as
    // the waitress starts one: the frame (level_coffee_ready_<world>), and the name painted on
    // the machine, which stands 4.5:1 or more from its ground under the glow.
    void lookAtCoffeeReady(cGameScreen* screen, int world) {
        const std::string name = "level_coffee_ready_" + std::to_string(world);
        SCOPED_TRACE(name);
        cCoffeeStation* coffee = screen->getLevelObject()->getCoffeeStation();
        ASSERT_NE(coffee, nullptr);
        parkCursor();
        if (coffee->getCups() == 0) coffee->setState(0);
        ASSERT_TRUE(until([&] { return coffee->getCups() > 0 && coffee->getGlow()->getVertexAlpha(0) == 255; }, 3000))
            << "the coffee machine's ready glow never peaks";
        look(name, false);
        const Frame shown = drawWithout({}), bare = drawWithout({coffee->getGlow()});
        const Box words = paintedLabelBox(coffee, genv->data.path());
        ASSERT_FALSE(words.empty()) << coffee->getLayerTexture(0).str() << " carries no name";
        const PaintedWords read = readPaintedWords(shown, bare, words);
        if (read.contrast < 4.5) {
            std::ostringstream why;
            why << "the coffee machine's name at " << describe(words) << " stands " << read.contrast << ":1 under its ready glow";
            report(name, "the coffee machine's name", "contrast", why.str());
        }
    }

    // The level in play timed out with points in the bonus bar: its score stars fly from the
    // bar to the score, judged frame by frame, and one is looked at reaching the score.
    void followScoreStars(cGameScreen* screen, const std::string& name) {
        ASSERT_GT(getTempBonuses()->getBarFill(), 0.0f) << name << ": the bonus bar is empty";
        screen->cheatTimeOut();
        parkCursor();
        bool reached = false, flew = false;
        playJudged(
            name, 3000, [&] { return game_test::panelAtRest(screen->getResultPanel()); },
            [&] {
                for (const auto& [serial, node] : cEffectRegistry<cFxScoreStar>::instances()) {
                    const auto* star = static_cast<const cFxScoreStar*>(node);
                    flew = true;
                    if (reached || (star->getPosition() - star->getEnd()).length() > 50.0f) continue;
                    reached = true;
                    look(name, false);
                }
            });
        EXPECT_TRUE(flew) << name << ": no score star flew";
        EXPECT_TRUE(reached) << name << ": no score star seen reaching the score";
    }

    // A guest who wants a drink at every free table of the level, of the kind kindOf(table).
    template <class KindOf>
    static void seatDrinkGuests(cLevel* level, KindOf kindOf) {
        for (cTable* table : level->getTables())
            if (table && table->isFree()) {
                auto* guest = new cCustomer(level, kindOf(table));
                guest->addOrder(ITEM_DRINK);
                table->seatCustomer(guest);
            }
    }

    // The thief at work in the level in play: a guest at every table, the one at the first free
    // of tables 4, 3, 5, 2, 6, 1 served until it leaves its money; the thief sent to that money
    // creeps past the seated guests and takes it, judged frame by frame. Frames: him creeping
    // (name_creeps) and taking the money (name_steals).
    void followThief(cGameScreen* screen, const std::string& name) {
        SCOPED_TRACE(name);
        cLevel* level = screen->getLevelObject();
        ASSERT_NE(level, nullptr);
        cTable* target = nullptr;
        for (int n : {4, 3, 5, 2, 6, 1}) {
            cTable* table = level->getTables()[size_t(n - 1)];
            if (!target && table && table->isFree()) target = table;
        }
        ASSERT_NE(target, nullptr) << "no free table";
        seatDrinkGuests(level, [](const cTable*) { return 0; });
        restaurant_test::RestaurantDriver driver([&] { genv->frame(); });
        ASSERT_TRUE(driver.takeOrder(target) && driver.fetchDrink() && driver.deliverDrink(target)) << driver.failure();
        ASSERT_TRUE(driver.waitFor([&] { return target->getState() == ITEM_MONEY && !target->getCustomer(); }))
            << "no money left on table " << target->getIndex();
        parkCursor();
        if (getThieves().empty()) level->sendThief();
        ASSERT_EQ(getThieves().size(), 1u);
        const auto* thief = static_cast<const cThief*>(getThieves().begin()->second);
        ASSERT_EQ(thief->getTable(), target);
        bool crept = false, stole = false;
        playJudged(
            name, 1200, [&] { return getThieves().empty(); },
            [&] {
                if (stole || getThieves().empty()) return;
                if (!crept && thief->getState() == THIEF_WALK && thief->getPath().size() == 1) {
                    crept = true;
                    look(name + "_creeps", false);
                }
                if (thief->getState() == THIEF_STEAL) {
                    stole = true;
                    EXPECT_EQ(target->getMoneyBox(0)->getState(), ITEM_MONEY) << "the money is on the table";
                    look(name + "_steals", false);
                }
            });
        EXPECT_TRUE(crept && stole);
        EXPECT_TRUE(getThieves().empty()) << "the thief never left";
        EXPECT_NE(target->getMoneyBox(0)->getState(), ITEM_MONEY) << "the money is still there";
    }

    // A question box is centred on the panel it opens over.
    static void expectCentredOn(cSprite* box, cSprite* panel) {
        const Box b = screenBox(box), p = screenBox(panel);
        EXPECT_NEAR(b.left + b.right, p.left + p.right, 2) << "the box at " << describe(b) << ", the panel at " << describe(p);
    }

    // Level n in play (its start panel looked at under the name start, unless empty), the
    // first guests seated (with served, the first of them served: its order taken, the guest
    // waiting under its cloud for what it ordered), the score halfway between the goal and the
    // expert goal. The frame must show the guests at their tables and the served one's cloud.
    // The frames of play after the score is set (the goal message coming in) are judged by the
    // rules on effects and on what tells. With combo, followed through a combo (followCombo).
    void lookAtLevelInPlay(cGameScreen* screen, int n, const std::string& name, const std::string& start = "",
                           size_t guests = 1, bool served = false, bool combo = false) {
        SCOPED_TRACE(name);
        getGameData()->setLevel(n);
        screen->restartLevel(-1);
        if (!start.empty()) {
            ASSERT_TRUE(game_test::waitScreenIdle(*genv, screen, 900));
            ASSERT_TRUE(until([&] { return game_test::panelAtRest(screen->getLevelStartPanel()); }, 900));
            parkCursor();
            look(start);
        }
        ASSERT_TRUE(game_test::closeLevelStart(*genv, screen, 900));
        restaurant_test::RestaurantDriver driver([&] { genv->frame(); });
        const std::vector<cTable*> seated = driver.seatedTables(guests);
        ASSERT_FALSE(seated.empty()) << driver.failure();
        cTable* servedTable = served ? seated.front() : nullptr;
        if (servedTable) {
            ASSERT_TRUE(driver.takeOrder(servedTable)) << driver.failure();
            ASSERT_TRUE(driver.waitFor([&] {
                const cCustomer* guest = servedTable->getCustomer();
                return guest && guest->getStage() == STAGE_WAITING_FOR_ITEM;
            })) << "the guest at table " << servedTable->getIndex() << " never waits for what it ordered";
        }
        cGameData* data = getGameData();
        data->setScore((data->getGoal() + data->getExpertGoal()) / 2);
        playJudged(name + "_goal", 30, [] { return false; }, [] {});
        parkCursor();
        size_t shown = 0;
        for (cTable* table : screen->getLevelObject()->getTables())
            if (table && table->getCustomer() && table->getCustomer()->isVisible()) ++shown;
        EXPECT_GE(shown, guests) << name << ": guests on show at their tables";
        if (servedTable) {
            const cCustomer* guest = servedTable->getCustomer();
            ASSERT_NE(guest, nullptr) << name << ": the served guest left";
            EXPECT_EQ(guest->getStage(), STAGE_WAITING_FOR_ITEM) << name;
            const int32_t wanted = servedTable->getState();
            EXPECT_TRUE(wanted != 0 && wanted != ITEM_WAITING && wanted != ITEM_MONEY) << name << ": the table wants " << wanted;
            EXPECT_TRUE(servedTable->getCloud()->isVisible() && servedTable->getCloud()->getFirstItem()->isVisible())
                << name << ": the served guest's order cloud";
        }
        look(name);
        checkRestaurant(name, screen);
        if (!combo) return;
        scoreCombo(screen);
        followCombo(name + "_combo");
    }

    // Two orders taken in a row at the first seated guest's table: the combo's banner rises
    // with its row of stars and its glow, and the stars fly off to the bonus bar.
    void scoreCombo(cGameScreen* screen) {
        cScoreTable* scores = getScores();
        ASSERT_NE(scores, nullptr);
        cTable* table = nullptr;
        for (cTable* t : screen->getLevelObject()->getTables())
            if (!table && t && t->getCustomer()) table = t;
        ASSERT_NE(table, nullptr) << "no guest seated";
        const cVector2 at = table->getPosition();   // where the waitress's take scores
        scores->breakRun();
        scores->awardTake(at);
        scores->awardTake(at);
    }

    // Level n with every station, the waitress at work where a station tells what it does: at
    // the oven while it bakes (a sub from the counter put in), at the coffee machine while it
    // brews and at the candy-floss stand while it spins. She stands below or beside what each
    // tells; the frames are judged with her standing still.
    void lookAtWaitressAtWork(cGameScreen* screen, int n) {
        SCOPED_TRACE("the waitress at work in level " + std::to_string(n));
        getGameData()->setLevel(n);
        game_test::installUpgrades(getGameData(), true, 2);
        screen->restartLevel(-1);
        ASSERT_TRUE(game_test::closeLevelStart(*genv, screen, 900));
        cLevel* level = screen->getLevelObject();
        cWaitress* waitress = level->getWaitress();
        cSubStation* subs = level->getSubStation();
        cOven* oven = level->getOven(1);
        cCoffeeStation* coffee = level->getCoffeeStation();
        cCottonStation* stand = level->getCottonStation();
        ASSERT_TRUE(waitress && subs && subs->getSub(0) && subs->getPlace(0) && oven && coffee && stand && stand->getCandy(0));
        restaurant_test::RestaurantDriver driver([&] { genv->frame(); });
        auto standsAt = [&](const cClickTarget* target) {
            const cVector2 at = target->getControlPoint(), p = waitress->getPosition();
            return waitress->getWaypoints().empty() && waitress->getQueue().empty() && p.x == at.x && p.y == at.y;
        };
        ASSERT_TRUE(driver.click(subs->getSub(0))) << driver.failure();
        ASSERT_TRUE(driver.waitFor([&] { return subs->getPlaceState(0) != 0; }, 3000)) << "no sub on the plate";
        ASSERT_TRUE(driver.click(subs->getPlace(0))) << driver.failure();
        ASSERT_TRUE(driver.click(oven)) << driver.failure();
        ASSERT_TRUE(driver.waitFor([&] { return oven->getPhase() == 5 && standsAt(oven); }, 3000)) << "the oven never bakes";
        parkCursor();
        EXPECT_EQ(oven->getPhase(), 5);
        look("level_waitress_at_oven");
        ASSERT_TRUE(driver.click(coffee)) << driver.failure();
        ASSERT_TRUE(driver.waitFor([&] { return coffee->isWorking() && standsAt(coffee); }, 3000)) << "the coffee machine never brews";
        parkCursor();
        EXPECT_TRUE(coffee->isWorking());
        look("level_waitress_at_coffee");
        ASSERT_TRUE(driver.click(stand->getCandy(0))) << driver.failure();
        ASSERT_TRUE(driver.waitFor([&] { return stand->getPhase() == 1 && standsAt(stand->getCandy(0)); }, 3000))
            << "the candy-floss stand never spins";
        parkCursor();
        EXPECT_EQ(stand->getPhase(), 1);
        look("level_waitress_at_candy_floss");
    }

    // Level n of the world, a guest seated at every table: at each of the tables given the
    // waitress takes the order and stands still serving the guest under its cloud
    // (level_waitress_at_table_<world>_<table>). The frames are judged with her standing still:
    // nothing of the room, no guest, stool or cloud, lies over her.
    void lookAtWaitressServing(cGameScreen* screen, int world, int n, std::initializer_list<int> tables) {
        SCOPED_TRACE("the waitress serving in level " + std::to_string(n));
        getGameData()->setLevel(n);
        screen->restartLevel(-1);
        ASSERT_TRUE(game_test::closeLevelStart(*genv, screen, 900));
        cLevel* level = screen->getLevelObject();
        cWaitress* waitress = level->getWaitress();
        ASSERT_NE(waitress, nullptr);
        restaurant_test::RestaurantDriver driver([&] { genv->frame(); });
        auto seatAll = [&] { seatDrinkGuests(level, [&](const cTable* t) { return (t->getIndex() + world) % 9; }); };
        for (int k : tables) {
            cTable* table = level->getTables()[size_t(k - 1)];
            ASSERT_NE(table, nullptr);
            seatAll();
            ASSERT_TRUE(driver.takeOrder(table)) << driver.failure();
            const cVector2 at = table->getControlPoint();
            ASSERT_TRUE(driver.waitFor([&] {
                const cCustomer* guest = table->getCustomer();
                const cVector2 p = waitress->getPosition();
                const cOrderCloud* cloud = table->getCloud();
                return guest && guest->getStage() == STAGE_WAITING_FOR_ITEM && cloud->isVisible() &&
                       cloud->getFirstPop().getPhase() == cOrderCloud::kRestPhase && cloud->getFirstItem()->isVisible() &&
                       waitress->getWaypoints().empty() && waitress->getQueue().empty() && p.x == at.x && p.y == at.y;
            })) << "the waitress never stands at table " << k << " with its guest waiting under its cloud";
            parkCursor();
            look("level_waitress_at_table_" + std::to_string(world) + "_" + std::to_string(k));
        }
    }

    // Level n with every station, the stations that make something busy, each seen about halfway
    // through its job with its word and its bar: the cook making a sub (the waitress ordered it
    // at the counter) and the candy-floss stand spinning (she ordered at it).
    void lookAtBusyStations(cGameScreen* screen, int n) {
        SCOPED_TRACE("busy stations in level " + std::to_string(n));
        getGameData()->setLevel(n);
        game_test::installUpgrades(getGameData(), true, 2);
        screen->restartLevel(-1);
        ASSERT_TRUE(game_test::closeLevelStart(*genv, screen, 900));
        cLevel* level = screen->getLevelObject();
        cSubStation* subs = level->getSubStation();
        cCottonStation* stand = level->getCottonStation();
        ASSERT_TRUE(subs && subs->getSub(0) && subs->getMaker() && stand && stand->getCandy(0));
        restaurant_test::RestaurantDriver driver([&] { genv->frame(); });
        ASSERT_TRUE(driver.click(subs->getSub(0))) << driver.failure();
        ASSERT_TRUE(driver.waitFor([&] {
            return subs->isCooking() && !subs->getMaker()->isMoving() && subs->getCookTimer() < 0.5f * subs->getGenerationTime(1);
        }, 3000)) << "the cook never makes the sub";
        parkCursor();
        EXPECT_TRUE(subs->getSign()->isVisible());
        look("level_cook_busy");
        ASSERT_TRUE(driver.click(stand->getCandy(0))) << driver.failure();
        ASSERT_TRUE(driver.waitFor([&] { return stand->getPhase() == 1 && stand->getTimer() < 0.5f * stand->getGenerationTime(0); }, 3000))
            << "the candy-floss stand never spins";
        parkCursor();
        look("level_candy_floss_busy");
    }

    // Tutorial level n, its start panel closed: the campaign player follows the arrows, and
    // reads each bubble once it stands still, in the frame where it is first fully shown, with
    // what it names on show; a bubble still to come is waited for before the next click (the
    // waitress may stand where the next step is done at once).
    void walkTutorial(cGameScreen* screen, int n) {
        SCOPED_TRACE("tutorial level " + std::to_string(n));
        cLevel* level = screen->getLevelObject();
        ASSERT_NE(level, nullptr);
        ASSERT_TRUE(level->hasTutorialScript());
        cHints* hints = level->getHints();
        restaurant_test::CampaignPlayer player([&] { genv->frame(); });
        player.setShortSteps(true);
        // As a person reads the bubbles: it clicks what they point at and waits while they talk.
        player.setArrowsHeldToTheirWord(true);
        player.start("tutorial level " + std::to_string(n));
        int seen = -1, read = 0, waited = 0;
        // The last bubble may still be coming in when the script has ended.
        int after = 0;
        for (int frame = 0;
             frame < 20000 && (level->hasTutorialScript() || (read < int(hints->getHintCount()) && ++after < 900));
             ++frame) {
            const int step = hints->getStep();
            cHint* hint = step > seen ? hints->getHint(size_t(step)) : nullptr;
            if (hint && tutorial_test::shownHint(*hints) == step) {
                seen = step;
                ++read;
                waited = 0;
                EXPECT_EQ(tutorial_test::unseen(*level, n, step + 1), "")
                    << "bubble " << step + 1 << " of tutorial " << n << " is fully shown before what it names";
                parkCursor();
                look("tutorial_" + std::to_string(n) + "_" + std::to_string(step + 1));
                continue;
            }
            if ((hint && ++waited < 900) || !level->hasTutorialScript()) {
                player.watch();
                continue;
            }
            ASSERT_TRUE(player.step()) << player.failure();
        }
        EXPECT_FALSE(level->hasTutorialScript()) << "the tutorial stuck at step " << hints->getStep();
        EXPECT_EQ(read, int(hints->getHintCount())) << "bubbles read";
    }

    // Typed into the edit box that has the focus.
    void type(const std::wstring& text) {
        for (wchar_t c : text) getInput()->pushChar(c);
        genv->frame();
    }

    std::optional<cRect> listWindow;   // while the shop is on show
    std::unique_ptr<ScreenReader> reader;
    std::unique_ptr<OverlapReader> overlaps;
    std::set<const Allowance*> used;
    std::set<std::string> visited;   // the screens judged, as the allowances name them
    std::set<std::string> judged;    // faults of the judged frames of play, reported once
    ContactSheet sheet;
    int screens = 0;
    std::string part;                    // names the part's contact sheet
    cGameScreen* gameScreen = nullptr;   // while a level is in play
    FatalFailureEndsTheTest* stopper = nullptr;
};

}  // namespace

// The menus: the first start asks for a name; a player who has won level 1 (so Play opens the
// play screen), with no highscore until the highscores have been seen empty, then two.
TEST_F(ScreenWalk, TheMenusAndTheirDialogs) {
    begin("menus");
    finishState(0);
    ASSERT_TRUE(reach(APP_STATE_MAIN_MENU, 600));
    cMainMenu* menu = game->getMainMenu();
    auto menuPanelAtRest = [&](cMenuPanel* p) { return p && p->isVisible() && p->isComplete() && p->isActive(); };
    ASSERT_EQ(menu->getScreenId(), cMainMenu::kPlayerSetupStartScreen);
    auto* first = static_cast<cScreenPlayerSetupStart*>(menu->getScreen(cMainMenu::kPlayerSetupStartScreen));
    ASSERT_TRUE(until([&] { return menuPanelAtRest(first->getPanel()); }));
    type(L"Reader");
    parkCursor();
    look("menu_first_start");
    key(KEY_ENTER);
    ASSERT_TRUE(until([&] { return getGameData()->getProfileCount() == 1; }));
    // The player of the walk (also after a look without a mode).
    restoreMode();

    auto atRest = [&](int id) {
        cMenuScreen* s = menu->getScreen(id);
        return menu->getScreenId() == id && s && s->isActive() && s->isVisible() && menu->isComplete();
    };
    auto mainButton = [&](cScreenMain::Result result) {
        return static_cast<cScreenMain*>(menu->getScreen(cMainMenu::kMainScreen))->getButton(result);
    };
    auto backToMain = [&] { ASSERT_TRUE(until([&] { return atRest(cMainMenu::kMainScreen); })); };
    backToMain();
    parkCursor();
    look("menu_main");

    // The slow-machine prompt over the main screen.
    cPanelPerformance* prompt = menu->getPerformancePanel();
    prompt->show();
    ASSERT_TRUE(until([&] { return menuPanelAtRest(prompt); }));
    parkCursor();
    look("menu_performance_prompt");
    click(prompt->getOkButton());
    ASSERT_TRUE(until([&] { return !prompt->isVisible(); }));
    backToMain();

    // The exit screen, then No; the quit question of a close request, then Escape.
    click(mainButton(cScreenMain::RESULT_EXIT));
    ASSERT_TRUE(until([&] { return menu->getScreenId() == cMainMenu::kExitScreen; }));
    auto* exitScreen = static_cast<cScreenExit*>(menu->getScreen(cMainMenu::kExitScreen));
    ASSERT_TRUE(until([&] { return exitScreen->getPanel()->isComplete() && exitScreen->getPanel()->isActive(); }));
    parkCursor();
    look("menu_exit");
    click(exitScreen->getNoButton());
    backToMain();
    EXPECT_FALSE(hook(platform::MSG_CLOSE));
    cConfirmExitPanel* confirm = getConfirmExitPanel();
    ASSERT_TRUE(until([&] { return confirm->isActive() && confirm->isComplete() && confirm->isVisible(); }));
    parkCursor();
    look("menu_confirm_exit");
    key(KEY_ESCAPE);
    ASSERT_TRUE(until([&] { return !confirm->isVisible(); }));
    backToMain();

    // Highscores, empty and then with two; every help page; the players.
    for (const char* name : {"menu_highscores_empty", "menu_highscores"}) {
        click(mainButton(cScreenMain::RESULT_HIGHSCORES));
        ASSERT_TRUE(until([&] { return menu->getScreenId() == cMainMenu::kHighscoreScreen; }));
        auto* highscores = static_cast<cScreenHighscore*>(menu->getScreen(cMainMenu::kHighscoreScreen));
        ASSERT_TRUE(until([&] { return highscores && menuPanelAtRest(highscores->getPanel()); }));
        parkCursor();
        look(name);
        // An empty table says so; one with scores lists them.
        const bool empty = highscores->getNameTexts().empty();
        EXPECT_EQ(highscores->getEmptyText() != nullptr, empty) << name;
        click(highscores->getOkButton());
        backToMain();
        if (empty) {
            getGameData()->addHighscore(12000);
            getGameData()->addHighscore(3400);
        }
    }
    click(mainButton(cScreenMain::RESULT_HELP));
    ASSERT_TRUE(until([&] { return menu->getScreenId() == cMainMenu::kHelpScreen; }));
    auto* help = static_cast<cScreenHelp*>(menu->getScreen(cMainMenu::kHelpScreen));
    ASSERT_TRUE(until([&] { return help && menuPanelAtRest(help->getPanel()); }));
    const uint32_t helpPages = uint32_t(help->getPages().size());
    EXPECT_GE(helpPages, 3u);
    for (uint32_t page = 1; page <= helpPages; ++page) {
        ASSERT_EQ(help->getCurrentPage(), page - 1);
        parkCursor();
        look("menu_help_" + std::to_string(page));
        if (page < helpPages) click(help->getForwardButton());
    }
    click(help->getOkButton());
    backToMain();
    click(mainButton(cScreenMain::RESULT_PLAYER_SETUP));
    ASSERT_TRUE(until([&] { return menu->getScreenId() == cMainMenu::kPlayerSetupScreen; }));
    auto* players = static_cast<cScreenPlayerSetup*>(menu->getScreen(cMainMenu::kPlayerSetupScreen));
    ASSERT_TRUE(until([&] { return players && menuPanelAtRest(players->getPanel()); }));
    parkCursor();
    look("menu_player_setup");
    // A second player; the notice of a name that is taken; the delete question, answered Yes.
    click(players->getNewButton());
    ASSERT_TRUE(until([&] { return menuPanelAtRest(players->getNewPanel()); }));
    type(L"Ann");
    parkCursor();
    look("menu_player_new");
    key(KEY_ENTER);
    ASSERT_TRUE(until([&] { return menuPanelAtRest(players->getPanel()); }));
    parkCursor();
    look("menu_player_setup_two");
    click(players->getNewButton());
    ASSERT_TRUE(until([&] { return menuPanelAtRest(players->getNewPanel()); }));
    type(L"reader");
    click(players->getNewOkButton());
    ASSERT_TRUE(until([&] { return menuPanelAtRest(players->getExistPanel()); }));
    parkCursor();
    look("menu_player_exists");
    click(players->getExistOkButton());
    ASSERT_TRUE(until([&] { return menuPanelAtRest(players->getPanel()); }));
    ASSERT_EQ(getGameData()->getProfileName().str(), L"Ann");
    click(players->getDeleteButton());
    ASSERT_TRUE(until([&] { return menuPanelAtRest(players->getDeletePanel()); }));
    parkCursor();
    look("menu_player_delete");
    click(players->getDeleteYesButton());
    ASSERT_TRUE(until([&] { return menuPanelAtRest(players->getPanel()); }));
    ASSERT_EQ(getGameData()->getProfileCount(), 1);
    click(players->getOkButton());
    backToMain();
    ASSERT_EQ(getGameData()->getProfileName().str(), L"Reader");

    // The options screen.
    click(mainButton(cScreenMain::RESULT_OPTIONS));
    ASSERT_TRUE(until([&] {
        auto* options = static_cast<cScreenOptions*>(menu->getScreen(cMainMenu::kOptionsScreen));
        return menu->getScreenId() == cMainMenu::kOptionsScreen && options && options->getPanel()->isActive() &&
               !options->getPanel()->isSliding();
    }));
    parkCursor();
    look("menu_options");
    key(KEY_ESCAPE);
    backToMain();

    // The frame-rate test on its own (the main screen gone), halfway.
    menu->getScreen(cMainMenu::kMainScreen)->hide();
    menu->getScreen(cMainMenu::kMainScreen)->disable();
    menu->switchTo(cMainMenu::kPerformanceTestScreen);
    ASSERT_TRUE(until([&] {
        return menu->getScreenId() == cMainMenu::kPerformanceTestScreen && menu->getScreen(cMainMenu::kPerformanceTestScreen);
    }));
    genv->frames(120);
    parkCursor();
    look("menu_performance_test");
    ASSERT_TRUE(until([&] { return atRest(cMainMenu::kMainScreen); }, 900));

    // Without a game mode, Play asks for it; BACK returns.
    getGameData()->setDifficulty(-1);
    click(mainButton(cScreenMain::RESULT_PLAY));
    ASSERT_TRUE(until([&] { return menu->getScreenId() == cMainMenu::kGameModeScreen; }));
    auto* mode = static_cast<cScreenGameMode*>(menu->getScreen(cMainMenu::kGameModeScreen));
    ASSERT_TRUE(until([&] { return mode && menuPanelAtRest(mode->getPanel()); }));
    parkCursor();
    look("menu_game_mode");
    click(mode->getChoice().back);
    backToMain();
    restoreMode();

    // The play screen: page 1 with its locked levels; the game-mode question of its START.
    click(mainButton(cScreenMain::RESULT_PLAY));
    ASSERT_TRUE(until([&] { return menu->getScreenId() == cMainMenu::kPlayScreen; })) << menu->getScreenId();
    auto* play = static_cast<cScreenPlay*>(menu->getScreen(cMainMenu::kPlayScreen));
    ASSERT_TRUE(until([&] { return play->isComplete() && play->getFrame()->isActive(); }));
    parkCursor();
    look("menu_play");
    getGameData()->setDifficulty(-1);
    key(KEY_ENTER);
    cPanelGameMode* modePanel = play->getGameModePanel();
    ASSERT_TRUE(until([&] { return menuPanelAtRest(modePanel); }));
    parkCursor();
    look("menu_play_game_mode");
    click(modePanel->getChoice().back);
    ASSERT_TRUE(until([&] { return !modePanel->isVisible(); }));
    restoreMode();
    ASSERT_TRUE(until([&] { return play->isComplete() && play->getFrame()->isActive(); }));
    finish(20);
}

// Every page of the first comic, turned with Next; then the pages of the other comics in the
// same picture, as their own comics state shows them.
TEST_F(ScreenWalk, EveryPageOfTheComics) {
    beginAtMainMenu("comics");
    playLevel1();
    cComics* comics = game->getComics();
    ASSERT_TRUE(until([&] { return comics->isComplete(); }));
    for (uint32_t page = 1; page <= comics->getPageCount(); ++page) {
        ASSERT_EQ(comics->getCurrentPage(), page - 1);
        parkCursor();
        look("comics_1_page_" + std::to_string(page));
        if (page < comics->getPageCount()) click(comics->getNextButton());
    }
    const cIniFile* comicsIni = getResourceManager()->getIni(cStringA("Config/comics.ini"));
    ASSERT_NE(comicsIni, nullptr);
    for (int number = 2; number <= game::kComicCount; ++number)
        for (int page = 1;; ++page) {
            const cStringW section = cStringW(L"COMICS_") + intToString(number);
            cStringA texture;
            toNarrowWord(&texture, comicsIni->getValue(section, cStringW(L"picture_") + intToString(page)));
            if (texture.isEmpty()) break;
            comics->getPicture()->setPicture(texture);
            genv->frames(2);
            look("comics_" + std::to_string(number) + "_page_" + std::to_string(page));
        }
    finish(game::kComicCount);
}

// Tutorial level n from its start panel, each bubble read, played to its end; level 1 timed out
// (its start panel looked at, its results failed), level 3 timed out with the expert goal
// reached, level 4 with the score between the goal and the expert goal.
class ScreenWalkTutorial : public ScreenWalk, public testing::WithParamInterface<int> {};

TEST_P(ScreenWalkTutorial, EveryBubbleAndTheResults) {
    const int n = GetParam();
    beginInGame("tutorial_" + std::to_string(n), n == 1);
    if (n == 1) {
        ASSERT_TRUE(until([&] { return game_test::panelAtRest(gameScreen->getLevelStartPanel()); }));
        look("level_start");
        game_test::pressKeyOnce(*genv, KEY_ENTER);
        ASSERT_TRUE(until([&] { return !gameScreen->getLevelStartPanel()->isVisible(); }));
    } else {
        playLevel(n);
    }
    walkTutorial(gameScreen, n);
    if (n != 2) {
        // The score between the goals stays there through the count of the bonus left over.
        cGameData* data = getGameData();
        const int32_t between = (data->getGoal() + data->getExpertGoal()) / 2;
        if (n == 3) gameScreen->cheatReachExpert();
        gameScreen->cheatTimeOut();
        ASSERT_TRUE(until([&] {
            if (n == 4 && !gameScreen->getResultPanel()->isVisible()) data->setScore(between);
            return game_test::panelAtRest(gameScreen->getResultPanel());
        }, 3000));
        if (n == 4) {
            EXPECT_LT(data->getScore(), data->getExpertGoal());
        }
        parkCursor();
        look(n == 1 ? "level_results" : n == 3 ? "level_results_expert" : "level_results_goal");
    }
    // A bubble at least, the start panel and the results where they are looked at.
    finish(1 + (n == 1) + (n != 2));
}

INSTANTIATE_TEST_SUITE_P(TutorialLevel, ScreenWalkTutorial, testing::Values(1, 2, 3, 4),
                         [](const testing::TestParamInfo<int>& level) { return std::to_string(level.param); });

// Level 5 in play with a guest seated (its first guests come at once) through a combo, its
// pause panel and the question of the pause panel's Menu; level 19 with every station, both
// ovens, three sauces and three plates, its cook and candy-floss stand busy; the waitress
// serving at every table of level 5 (with the upgrades level 19 put in).
TEST_F(ScreenWalk, LevelsOfWorld1InPlay) {
    beginInGame("world1");
    lookAtLevelInPlay(gameScreen, 5, "level_play", "", 1, false, true);
    lookAtFadingCombo(gameScreen, "level_play_combo_fading");
    // Paused in the middle of another combo: its effects stand still behind the panel.
    scoreCombo(gameScreen);
    playJudged("level_play_combo_again", 60, [] { return false; }, [] {});
    ASSERT_TRUE(gameScreen->openPause());
    ASSERT_TRUE(until([&] { return game_test::panelAtRest(gameScreen->getPausePanel()); }));
    parkCursor();
    look("level_pause");
    click(gameScreen->getPausePanel()->getMenuButton());
    ASSERT_TRUE(until([&] { return game_test::panelAtRest(gameScreen->getConfirmMenuPanel()); }));
    parkCursor();
    look("level_confirm_menu");
    expectCentredOn(gameScreen->getConfirmMenuPanel(), gameScreen->getPausePanel());
    // Escape answers the question: the pause panel's line about Escape waits until it is gone.
    EXPECT_FALSE(gameScreen->getPausePanel()->getDescription()->isVisible());
    click(gameScreen->getConfirmMenuPanel()->getNoButton());
    ASSERT_TRUE(until([&] { return !gameScreen->getConfirmMenuPanel()->isVisible(); }));
    genv->frame();
    EXPECT_TRUE(gameScreen->getPausePanel()->getDescription()->isVisible());
    click(gameScreen->getPausePanel()->getContinueButton());
    ASSERT_TRUE(until([&] { return !gameScreen->getPausePanel()->isVisible() && !getLogic()->isPaused(); }));
    lookAtEveryStation(1);
    lookAtWaitressServing(gameScreen, 1, 5, {1, 2, 3, 4, 5, 6});
    lookAtBusyStations(gameScreen, 19);
    finish(16);
}

// Level 25 in play from its start panel through a combo, the thief at work; level 39 with every
// station; the waitress serving at two tables of level 25.
TEST_F(ScreenWalk, LevelsOfWorld2InPlay) {
    beginInGame("world2");
    lookAtLevelInPlay(gameScreen, 25, "level_play_world2", "level_start_world2", 1, false, true);
    followThief(gameScreen, "level_thief_world2");
    lookAtEveryStation(2);
    lookAtWaitressServing(gameScreen, 2, 25, {2, 5});
    finish(10);
}

// Level 45 in play from its start panel through a combo, paused in the middle of another and
// timed out as its stars fly to the score; level 59 with every station, the waitress at work
// at its stations; the waitress serving at two tables of level 45.
TEST_F(ScreenWalk, LevelsOfWorld3InPlay) {
    beginInGame("world3");
    lookAtLevelInPlay(gameScreen, 45, "level_play_world3", "level_start_world3", 1, false, true);
    // Old Town paused in the middle of another combo: its effects stand still behind the panel.
    scoreCombo(gameScreen);
    playJudged("level_play_world3_combo_again", 60, [] { return false; }, [] {});
    ASSERT_TRUE(gameScreen->openPause());
    ASSERT_TRUE(until([&] { return game_test::panelAtRest(gameScreen->getPausePanel()); }));
    parkCursor();
    look("level_pause_world3");
    click(gameScreen->getPausePanel()->getContinueButton());
    ASSERT_TRUE(until([&] { return !gameScreen->getPausePanel()->isVisible() && !getLogic()->isPaused(); }));
    // Its time out with the combos' points in the bonus bar: the score stars fly to the score.
    playJudged("level_play_world3_combo_again", 400,
               [] { return cEffectRegistry<cFxFlyScorePic>::count() == 0 && cEffectRegistry<cFxStar>::count() == 0; }, [] {});
    followScoreStars(gameScreen, "level_score_stars_world3");
    lookAtEveryStation(3);
    lookAtWaitressAtWork(gameScreen, 59);
    lookAtWaitressServing(gameScreen, 3, 45, {3, 6});
    finish(13);
}

// The shop of level 5, every upgrade bought: its list, the description cloud of an offer, the
// list after a Down; its pause panel.
TEST_F(ScreenWalk, TheShop) {
    beginInGame("shop");
    goToShop();
    cShop* shop = game->getShop();
    ASSERT_TRUE(until([&] { return shop->isIdle() && shop->getScreen() && shop->getScreen()->isNotScrolling(); }));
    genv->frames(60);
    cShopScreen* shopScreen = shop->getScreen();
    listWindow = shopScreen->getListWindow();
    parkCursor();
    look("shop");
    // The description cloud of every offer the list shows, pointed at; the list after a Down,
    // and the description of the walls' offer, whose picture stands at the top, once its entry
    // shows.
    ASSERT_FALSE(shopScreen->getButtons().empty());
    auto inList = [&](cShopButton* b) {
        const cVector2 p = b->getPosition();
        return p.y > listWindow->top && p.y < listWindow->bottom;
    };
    auto pointAt = [&](cShopButton* b) {
        const cVector2 at = b->getPosition();
        platform::input::injectCursor(at.x, at.y);
        ASSERT_TRUE(until([&] {
            return shopScreen->getDescriptionCloud()->isVisible() && shopScreen->getDescribedObject() == b->getItem();
        }));
        genv->frames(40);
        look("shop_description_" + lowerCase(b->getItem()->getName().str()));
    };
    int described = 0;
    for (cShopButton* b : shopScreen->getButtons())
        if (inList(b)) {
            pointAt(b);
            ++described;
        }
    EXPECT_GE(described, 4);
    // An offer selected: its piece shows the upgrade in the preview, in the selection's rim.
    for (cShopButton* b : shopScreen->getButtons())
        if (inList(b) && !b->getItem()->isInterior()) {
            click(b->getPosition());
            parkCursor();
            ASSERT_TRUE(until([&] { return shopScreen->getSelected() == b && b->getItem()->getDisplayState() == 3; }));
            genv->frames(10);
            look("shop_selected_" + lowerCase(b->getItem()->getName().str()));
            break;
        }
    click(shopScreen->getForwardButton());
    ASSERT_TRUE(until([&] { return shopScreen->isNotScrolling(); }));
    genv->frames(10);
    parkCursor();
    look("shop_list_down");
    cShopButton* walls = nullptr;
    for (cShopButton* b : shopScreen->getButtons())
        if (lowerCase(b->getItem()->getName().str()) == "wall") walls = b;
    ASSERT_NE(walls, nullptr);
    for (int down = 0; down < 10 && !inList(walls); ++down) {
        click(shopScreen->getForwardButton());
        ASSERT_TRUE(until([&] { return shopScreen->isNotScrolling(); }));
    }
    ASSERT_TRUE(inList(walls));
    pointAt(walls);
    ASSERT_TRUE(shop->pause());
    ASSERT_TRUE(until([&] { return game_test::panelAtRest(shop->getPausePanel()); }));
    parkCursor();
    look("shop_pause");
    click(shop->getPausePanel()->getResumeButton());
    ASSERT_TRUE(until([&] { return !shop->getPausePanel()->isVisible(); }));
    listWindow.reset();
    finish(9);
}

// The mini game: start panel, play, pause and its question, alert, results; each of its
// pictures.
TEST_F(ScreenWalk, TheMiniGame) {
    beginInGame("minigame");
    goToShop();
    finishState(SHOP_RESULT_MINI_GAME);
    ASSERT_TRUE(reach(APP_STATE_MINI_GAME, 600));
    cMiniGameScene* scene = game->getMiniGame();
    auto panelUp = [](cMiniGamePanel* p) { return p->isVisible() && p->isComplete() && p->isActive(); };
    ASSERT_TRUE(until([&] { return panelUp(scene->getStartPanel()); }));
    parkCursor();
    look("minigame_start");
    key(KEY_ENTER);
    ASSERT_TRUE(until([&] { return !scene->getStartPanel()->isVisible() && scene->getStatus()->isComplete(); }));
    genv->frames(30);
    parkCursor();
    look("minigame_play");
    ASSERT_TRUE(scene->pause());
    ASSERT_TRUE(until([&] { return panelUp(scene->getMiniGamePausePanel()); }));
    parkCursor();
    look("minigame_pause");
    click(scene->getMiniGamePausePanel()->getMenuButton());
    ASSERT_TRUE(until([&] { return game_test::panelAtRest(scene->getConfirmPanel()); }));
    parkCursor();
    look("minigame_confirm_menu");
    expectCentredOn(scene->getConfirmPanel(), scene->getMiniGamePausePanel());
    EXPECT_FALSE(scene->getMiniGamePausePanel()->getDescription()->isVisible());
    click(scene->getConfirmPanel()->getNoButton());
    ASSERT_TRUE(until([&] { return !scene->getConfirmPanel()->isVisible(); }));
    click(scene->getMiniGamePausePanel()->getContinueButton());
    ASSERT_TRUE(until([&] { return !scene->getMiniGamePausePanel()->isVisible() && !getLogic()->isPaused(); }));
    scene->showAlert();
    ASSERT_TRUE(until([&] { return panelUp(scene->getAlertPanel()); }));
    parkCursor();
    look("minigame_alert");
    click(scene->getAlertPanel()->getButton());
    ASSERT_TRUE(until([&] { return !scene->getAlertPanel()->isVisible() && !getLogic()->isPaused(); }));
    scene->cheatTimeOver();
    ASSERT_TRUE(until([&] { return panelUp(scene->getContinuePanel()); }, 1500));
    parkCursor();
    look("minigame_results");
    // Every picture of the mini game as play starts, its start panel closed: each mini game
    // from its first variant (the debug restart plays the next variant, the next mini game
    // starts at the first).
    getGameData()->setMiniGameNumber(1);
    getGameData()->setMiniGameVariant(-1, -1);
    for (int m = 1; m <= minigame_files::kMiniGameCount; ++m)
        for (int v = 1; v <= minigame_files::kVariantCount; ++v) {
            const std::string name = "minigame_picture_" + std::to_string(m) + "_" + std::to_string(v);
            SCOPED_TRACE(name);
            ASSERT_TRUE(until([&] { return scene->isReady(); }));
            if (m > 1 && v == 1) scene->cheatNext();
            else scene->cheatRestart();
            ASSERT_TRUE(until([&] { return scene->getMiniGameObject() == nullptr; }));
            ASSERT_TRUE(until([&] { return scene->getStartPanel() && panelUp(scene->getStartPanel()); }));
            EXPECT_EQ(scene->getMiniGameObject()->getLevelFile(), minigame_files::levelFile(m, v));
            key(KEY_ENTER);
            ASSERT_TRUE(until([&] { return !scene->getStartPanel()->isVisible() && scene->getStatus()->isComplete(); }));
            genv->frames(30);
            parkCursor();
            look(name);
        }
    // Every object of the mini game's picture, the room behind them too, has a click polygon.
    const std::string log = file_test::readDiskFile(getFileManager()->getCommonPath() + "game.log");
    EXPECT_EQ(log.find("gives no triangle"), std::string::npos) << log;

    finish(18);
}

// The overlap rules on boxes alone: a thing drawn over another must lie wholly on it; a thing
// that reaches into a frame's opening lies wholly within it; a plain picture never lies over
// part of one.
TEST(ScreenOverlapRules, NestingIsAllowedPartialOverlapAndStraddlingAreNot) {
    auto readable = [](const char* name, Box b, size_t order) {
        Thing t;
        t.name = name, t.box = b, t.order = order;
        return t;
    };
    const Thing button = readable("button", {100, 100, 250, 144}, 1);
    const Thing label = readable("label", {140, 110, 210, 134}, 2);
    EXPECT_TRUE(OverlapReader::faults({button, label}).empty());
    // The same boxes, the button drawn over its label: it hides it.
    Thing over = button;
    over.order = 3;
    ASSERT_EQ(OverlapReader::faults({label, over}).size(), 1u);
    // A sign that reaches over the button's edge.
    const auto partial = OverlapReader::faults({button, readable("sign", {200, 130, 400, 200}, 4)});
    ASSERT_EQ(partial.size(), 1u);
    EXPECT_EQ(partial[0].first, "button");
    EXPECT_EQ(partial[0].second, "sign");
    // Touching edges (within the tolerance) are no overlap.
    EXPECT_TRUE(OverlapReader::faults({button, readable("next", {248, 100, 400, 144}, 5)}).empty());

    Thing frame;
    frame.kind = Thing::Hollow, frame.name = "frame", frame.box = {80, 100, 720, 500}, frame.opening = {120, 140, 680, 460};
    frame.order = 0;
    EXPECT_TRUE(OverlapReader::faults({frame, readable("in the opening", {200, 150, 600, 180}, 1)}).empty());
    EXPECT_TRUE(OverlapReader::faults({frame, readable("on the border", {200, 104, 600, 136}, 1)}).empty());
    EXPECT_EQ(OverlapReader::faults({frame, readable("title", {200, 126, 600, 160}, 1)}).size(), 1u);
    // A picture under the frame that holds it whole is no fault.
    EXPECT_TRUE(OverlapReader::faults({readable("page", {0, 0, 800, 560}, 0), frame}).empty());
    // A title's plate (a plain picture carrying the title) straddles the opening's edge, though
    // its title keeps to the border; a panel that backs the whole opening does not.
    Thing plate;
    plate.kind = Thing::Holder, plate.name = "plate", plate.box = {220, 110, 580, 160}, plate.order = 1;
    const auto straddles = OverlapReader::faults({frame, plate, readable("title", {260, 112, 540, 136}, 2)});
    ASSERT_EQ(straddles.size(), 1u);
    EXPECT_EQ(straddles[0].second, "plate");
    Thing backing = plate;
    backing.box = {100, 120, 700, 480};
    EXPECT_TRUE(OverlapReader::faults({frame, backing, readable("in the opening", {200, 150, 600, 180}, 2)}).empty());
    // A plain picture that carries nothing is no plate.
    EXPECT_TRUE(OverlapReader::faults({frame, plate}).empty());

    // The waitress and what she carries: judged against the interface (a bubble, its arrow) only
    // while she stands still; she may stand in front of the room's objects and the guests, and
    // standing still nothing of the room is drawn over her (she is seen whole).
    Thing waitress = readable("the waitress", {300, 300, 340, 380}, 1);
    waitress.place = Thing::Walker, waitress.waitress = true, waitress.still = true;
    Thing table = readable("table", {280, 340, 380, 400}, 0), guest = readable("guest", {320, 290, 360, 370}, 2);
    table.place = Thing::Room, guest.place = Thing::Walker;
    const Thing bubble = readable("bubble", {310, 250, 500, 320}, 3);
    const auto covered = OverlapReader::faults({table, waitress, guest});
    ASSERT_EQ(covered.size(), 1u);   // the guest drawn over her
    EXPECT_EQ(covered[0].first, "the waitress");
    EXPECT_EQ(covered[0].second, "guest");
    Thing seated = guest;   // drawn before her: she stands in front of the guest she serves
    seated.order = 0;
    EXPECT_TRUE(OverlapReader::faults({table, seated, waitress}).empty());
    const auto onHer = OverlapReader::faults({table, seated, waitress, bubble});
    ASSERT_EQ(onHer.size(), 2u);   // she and the guest, both under the bubble
    EXPECT_TRUE(onHer[0].first == "the waitress" || onHer[1].first == "the waitress");
    waitress.still = false;
    EXPECT_EQ(OverlapReader::faults({table, seated, waitress, bubble}).size(), 1u);
    EXPECT_TRUE(OverlapReader::faults({table, waitress, guest}).empty());   // walking, she passes behind him
    // Standing still in front of a station, she hides nothing it tells: over its body she may
    // stand, over its words not; walking past, she may.
    Thing oven = readable("oven", {280, 200, 360, 330}, 0);
    oven.place = Thing::Room, oven.told = {296, 300, 344, 320};
    waitress.still = true;
    const auto overWords = OverlapReader::faults({oven, waitress});
    ASSERT_EQ(overWords.size(), 1u);
    EXPECT_EQ(overWords[0].first, "oven");
    oven.told = {296, 210, 344, 240};
    EXPECT_TRUE(OverlapReader::faults({oven, waitress}).empty());
    oven.told = {296, 300, 344, 320};
    waitress.still = false;
    EXPECT_TRUE(OverlapReader::faults({oven, waitress}).empty());

    // A plain picture drawn over a thing hides it from the comparison (a panel over a page).
    Thing panel;
    panel.kind = Thing::Holder, panel.name = "panel", panel.box = {90, 90, 500, 300}, panel.order = 9;
    EXPECT_TRUE(OverlapReader::faults({button, readable("sign", {200, 130, 400, 200}, 4), panel}).empty());
    // One drawn over part of it hides that part: a fault, named by the thing and the picture;
    // drawn under it, or see-through, it is none.
    Thing half = panel;
    half.name = "half", half.box = {180, 80, 600, 122};
    const auto halfOver = OverlapReader::faults({button, half});
    ASSERT_EQ(halfOver.size(), 1u);
    EXPECT_EQ(halfOver[0].first, "button");
    EXPECT_EQ(halfOver[0].second, "half");
    Thing under = half;
    under.order = 0;
    Thing faint = half;
    faint.alpha = 60;
    EXPECT_TRUE(OverlapReader::faults({under, button}).empty());
    EXPECT_TRUE(OverlapReader::faults({button, faint}).empty());
    // A counter in front of the cook who works behind it is no fault.
    Thing cook = readable("cook", {600, 300, 660, 400}, 1), counter = half;
    cook.place = Thing::Walker, counter.place = Thing::Room, counter.box = {560, 360, 760, 420};
    EXPECT_TRUE(OverlapReader::faults({cook, counter}).empty());
}

// Short-lived effects pass over the room's things, never over the interface (a star only over
// the status bar's background, where it lands); what tells (a banner, a star, the thief) is a
// fault when anything but another effect lies over it (a star sinks into the status bar).
TEST(ScreenOverlapRules, EffectsPassOverTheRoomNeverTheInterfaceAndWhatTellsIsSeenWhole) {
    auto thing = [](const char* name, Thing::Kind kind, Thing::Place place, Box b, size_t order) {
        Thing t;
        t.name = name, t.kind = kind, t.place = place, t.box = b, t.order = order;
        return t;
    };
    const Thing floor = thing("floor", Thing::Holder, Thing::Room, {0, 240, 800, 600}, 0);
    const Thing guest = thing("guest", Thing::Readable, Thing::Walker, {200, 300, 240, 380}, 2);
    const Thing number = thing("table number", Thing::Readable, Thing::Room, {250, 360, 270, 380}, 3);
    Thing background = thing("status bar", Thing::Holder, Thing::Interface, {0, 0, 800, 64}, 5);
    background.statusBar = background.statusBackground = true;
    Thing bonusBar = thing("bonus bar", Thing::Readable, Thing::Interface, {190, 16, 410, 48}, 7);
    bonusBar.statusBar = true;
    enum Kind { Decoration, Tells, Lands };
    struct Case {
        const char* what;
        Kind kind;
        Box box;
        size_t order;
        size_t faults;
    } cases[] = {
        {"a banner over the whole guest and the number", Tells, {180, 290, 300, 400}, 9, 0},
        {"a glow over half the guest", Decoration, {220, 340, 246, 500}, 9, 0},
        {"a banner under the guest and the number", Tells, {180, 290, 300, 400}, 1, 2},
        {"a trail under the guest and the number", Decoration, {180, 290, 300, 400}, 1, 0},
        {"a banner on the bare floor", Tells, {400, 420, 528, 484}, 9, 0},
        {"a banner over the status bar", Tells, {60, 40, 180, 100}, 9, 1},
        {"a banner under the status bar", Tells, {60, 40, 180, 100}, 4, 1},
        {"a star over the status bar's background", Lands, {100, 20, 124, 44}, 6, 0},
        {"a star sinking into the bonus bar", Lands, {190, 20, 214, 44}, 6, 0},
        {"a star over the bonus bar", Lands, {190, 20, 214, 44}, 9, 1},
        {"a flying score over the bonus bar", Tells, {190, 20, 260, 44}, 9, 2},
    };
    for (const Case& c : cases) {
        Thing effect = thing(c.what, Thing::Holder, Thing::Room, c.box, c.order);
        effect.effect = true, effect.alpha = 255, effect.tells = c.kind != Decoration, effect.lands = c.kind == Lands;
        EXPECT_EQ(OverlapReader::faults({floor, guest, number, background, bonusBar, effect}).size(), c.faults) << c.what;
    }

    // The thief passes in front of a guest and a table; one drawn over him, or a counter over
    // part of him, hides him.
    Thing thief = thing("thief", Thing::Readable, Thing::Walker, {190, 280, 238, 360}, 4);
    thief.tells = true;
    EXPECT_TRUE(OverlapReader::faults({floor, guest, number, thief}).empty());
    Thing guestOver = guest, tableOver = thing("table", Thing::Readable, Thing::Room, {220, 340, 316, 404}, 6);
    guestOver.order = 5;
    Thing counter = thing("counter", Thing::Holder, Thing::Room, {100, 340, 236, 420}, 6);
    for (const Thing& over : {guestOver, tableOver, counter}) {
        const auto hidden = OverlapReader::faults({floor, thief, over});
        ASSERT_EQ(hidden.size(), 1u) << over.name;
        EXPECT_EQ(hidden[0].first, "thief");
    }
}
