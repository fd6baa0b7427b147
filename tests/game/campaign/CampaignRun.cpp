/*
 * Plays the campaign in the running game the way a player would, one logic frame at a time, with a
 * test clock that moves 50 ms per frame. play() waits for each state to settle and hands it to
 * playLevel, playShop, playMiniGame or turnComics. Each of these injects keys or clicks and then
 * waits with until(), which runs logicFrame until its condition holds or its frame limit runs out.
 * A level's record is kept whether it ended or not, and m_attempt and m_attemptLevel count replays
 * across playLevel calls until newProgramRun resets them. The free functions turn the records into
 * a Markdown table and check them against the goals.
 */
#include "tests/game/campaign/CampaignRun.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "engine/core/cSettingsManager.h"
#include "engine/core/cString.h"
#include "engine/core/cXmlNode.h"
#include "engine/core/cTimer.h"
#include "engine/media/cInput.h"
#include "engine/media/cSound.h"
#include "engine/scene/cButton.h"
#include "engine/scene/cSceneNode.h"
#include "game/data/GameConstants.h"
#include "game/data/cGameData.h"
#include "game/flow/cGameScreen.h"
#include "game/interface/cPanelContinue.h"
#include "game/menus/cMainMenu.h"
#include "game/menus/cMenuScreen.h"
#include "game/menus/cScreenMain.h"
#include "game/menus/cScreenPlay.h"
#include "game/minigame/cHiddenObject.h"
#include "game/minigame/cMiniGame.h"
#include "game/minigame/cMiniGameContinuePanel.h"
#include "game/minigame/cMiniGameNoticePanels.h"
#include "game/minigame/cMiniGameScene.h"
#include "game/shop/cShop.h"
#include "game/shop/cShopButton.h"
#include "game/shop/cShopObject.h"
#include "game/shop/cShopScreen.h"
#include "platform/Platform.h"
#include "platform/input/Input.h"
#include "platform/input/KeyCodes.h"
#include "tests/game/flow/GameScreenSupport.h"

namespace fs = std::filesystem;

namespace campaign_test {

namespace {

// Game time of every frame of the run: under the engine's clamp of 1/15 s, coarse enough that
// a level passes in a few thousand frames.
constexpr uint32_t kStepMs = 50;
// Set as the logic's frame hook in prepareCore, and also called by logicFrame after the nodes
// update.
void stepClock() { platform::advanceTestClock(kStepMs); }

// Frames a level may take beyond its own time: a tutorial's script, the bonus count, the
// results panel sliding in.
constexpr float kLevelSlack = 300.0f;

// The test clock when a program run starts (the seed of its random numbers);
// RW_CAMPAIGN_START_MS plays from another one.
const char* startClockSetting() { return std::getenv("RW_CAMPAIGN_START_MS"); }
// Unset gives 1000; text is read as base-10 digits, so text that does not start with a digit gives
// 0.
uint32_t runStartMs() {
    const char* text = startClockSetting();
    return text ? uint32_t(std::strtoul(text, nullptr, 10)) : 1000u;
}

// Gives 0 for a null node; otherwise whatever stringToInt writes into the zero-initialised value.
int levelAttribute(const cXmlNode* node, const wchar_t* name) {
    int32_t value = 0;
    if (node) stringToInt(&value, node->getAttribute(name));
    return value;
}

// The guests of a level's script and the percent of them with a second order.
void countGuests(const cXmlNode* level, int* guests, int* doublesPercent) {
    // Walks two levels: the level's children (its lines) and each line's children (its guests).
    // The percent is rounded half up: 3 doubles of 8 guests gives (300 + 4) / 8 = 38. A level with
    // no guests gives 0.
    int all = 0, doubles = 0;
    for (int line = 0; level && line < level->getChildCount(); ++line) {
        const cXmlNode* lineNode = nullptr;
        // Children that cannot be fetched are skipped and not counted.
        if (!level->getChildAt(static_cast<size_t>(line), lineNode) || !lineNode) continue;
        for (int i = 0; i < lineNode->getChildCount(); ++i) {
            const cXmlNode* human = nullptr;
            if (!lineNode->getChildAt(static_cast<size_t>(i), human) || !human) continue;
            ++all;
            // Any nonzero order_2 counts as a second order.
            doubles += levelAttribute(human, L"order_2") != 0 ? 1 : 0;
        }
    }
    *guests = all;
    *doublesPercent = all ? (doubles * 100 + all / 2) / all : 0;
}

// The result column of a record: "expert", "won", "lost" or "stuck".
std::string resultText(const LevelRecord& r) {
    // Order matters: a record that never ended reads "stuck" whatever its score, and expert is
    // tested before won. For example, an ended play with score 1500 and expert 1400 reads
    // "expert".
    return !r.ended ? "stuck" : r.score >= r.expert ? "expert" : r.won ? "won" : "lost";
}

}  // namespace

void CampaignRun::SetUp() {
    // Each program run starts at the same clock: the random seed and the dates in the logs come
    // from it, so two runs of one play write the same bytes.
    newProgramRun();
}

// Runs after each startCore. Statistics are switched on so the run writes the logs that
// writtenFiles collects.
void CampaignRun::prepareCore() {
    getLogic()->setFrameHook(stepClock);
    getSettingsManager()->setBool(L"Statistics", L"use", true);
}

// With the variable set, only that one clock is used. Otherwise there are four clocks 7919 ms
// apart: 1000, 8919, 16838 and 24757.
std::vector<uint32_t> campaignStartClocks() {
    if (startClockSetting()) return {runStartMs()};
    std::vector<uint32_t> starts;
    for (int i = 0; i < kCampaignStarts; ++i) starts.push_back(1000u + 7919u * static_cast<uint32_t>(i));
    return starts;
}

// The game is dropped before the environment is replaced. The clock is set before startCore, so
// the core starts at the run's start time. The counters and the replay count start again for the
// new program.
void CampaignRun::newProgramRun(uint32_t startMs) {
    dropGame();
    genv.reset();
    cMainMenu::setFirstVisit(true);
    genv.reset(new game_test::GameEnvironment);
    platform::setTestClock(startMs ? startMs : runStartMs());
    genv->startCore();
    prepareCore();
    shopsVisited = itemsBought = miniGamesPlayed = 0;
    m_attempt = 1;
    m_attemptLevel = 0;
}

// No drawing happens here. The clock moves on after the nodes update and before the sound updates.
void CampaignRun::logicFrame() {
    if (cTimer* timer = getTimer()) timer->update();
    if (cInput* input = getInput()) input->update();
    updateTopLevelNodes(updateNode);
    stepClock();
    if (cSound* sound = getSound()) sound->update();
}

void CampaignRun::frames(int n) {
    for (int i = 0; i < n; ++i) logicFrame();
}

// The key is down for exactly one logic frame; the release is seen by whatever frame runs next.
void CampaignRun::pressKey(uint8_t key) {
    platform::input::injectKey(key, true);
    logicFrame();
    platform::input::injectKey(key, false);
}

// 3000 frames are 150 s of game time. Anything thrown while waiting becomes a test failure with
// its text instead of ending the test.
bool CampaignRun::reachState(AppState state) {
    try {
        return until([&] { return !game->isSwitching() && game->getCurrentState() == state && game->getStateNode(); }, 3000);
    } catch (...) {
        std::string text;
        failureText(std::current_exception(), &text);
        ADD_FAILURE() << "thrown: " << text;
        return false;
    }
}

// Each ASSERT returns from this void method on failure, which is why play checks HasFatalFailure
// afterwards.
void CampaignRun::startProfile(const RunOptions& options) {
    ASSERT_TRUE(tryMakeGame(""));
    ASSERT_TRUE(reachState(APP_STATE_LOGO));
    cGameData* data = getGameData();
    data->addProfile(L"Player");
    data->selectProfile(data->getProfileCount() - 1);
    data->setDifficulty(options.difficulty);
    m_player.setPace(options.pace);
    // Levels before the first one of the run won, as a player who came this far did.
    for (int level = 1; level < options.firstLevel; ++level) {
        // For example, firstLevel 3 records levels 1 and 2 as won with a score of 2000 each.
        data->setLevel(level);
        data->setScore(2000);
        data->recordLevelResult(true);
    }
    data->setLevel(options.firstLevel);
    // The save is written before the logo is skipped, so the menu shows the chosen first level.
    data->saveNow();
    // The logo, cut short with Enter; the main menu's Play, and where the profile has won
    // levels, the play screen's Start on the level it shows.
    for (int i = 0; i < 100 && !game->isSwitching() && game->getCurrentState() == APP_STATE_LOGO; ++i) {
        // Up to 100 tries: 5 frames, then Enter. The loop stops once a switch begins or the state
        // is no longer the logo.
        frames(5);
        pressKey(KEY_ENTER);
    }
    ASSERT_TRUE(reachState(APP_STATE_MAIN_MENU)) << "Enter on the logo led nowhere";
    // The menu builds its screens as they come: each is looked up when it is used.
    auto screen = [&](int32_t id) -> cMenuScreen* {
        // Outside the main menu there is no screen to look up, so this gives null.
        cMainMenu* menu = game->getCurrentState() == APP_STATE_MAIN_MENU ? game->getMainMenu() : nullptr;
        return menu ? menu->getScreen(id) : nullptr;
    };
    auto left = [&] { return game->isSwitching() || game->getCurrentState() != APP_STATE_MAIN_MENU; };
    auto playShown = [&] {
        auto* play = dynamic_cast<cScreenPlay*>(screen(cMainMenu::kPlayScreen));
        return play && play->isVisible();
    };
    // Play is clicked only on a visible, complete main screen. A try succeeds when, within 60
    // frames, the menu is left or the play screen shows.
    bool played = false;
    for (int i = 0; i < 200 && !played; ++i) {
        frames(5);
        auto* main = dynamic_cast<cScreenMain*>(screen(cMainMenu::kMainScreen));
        played = main && main->isVisible() && main->isComplete() && clickButton(main->getButton(cScreenMain::RESULT_PLAY)) &&
                 until([&] { return left() || playShown(); }, 60);
    }
    ASSERT_TRUE(played) << "Play in the main menu led nowhere";
    // Start is clicked every 5 frames, whenever the play screen is visible and complete, until the
    // menu is left (at most 200 tries).
    for (int i = 0; i < 200 && !left(); ++i) {
        frames(5);
        auto* play = dynamic_cast<cScreenPlay*>(screen(cMainMenu::kPlayScreen));
        if (play && play->isVisible() && play->isComplete()) clickButton(play->getStartButton());
    }
    ASSERT_TRUE(left()) << "Start on the play screen led nowhere";
}

// Handles at most 1000 states. Any stall or unexpected state adds a failure and returns the
// records gathered so far. Returning to the main menu ends the run normally, but only once a level
// has started.
std::vector<LevelRecord> CampaignRun::play(const RunOptions& options) {
    std::vector<LevelRecord> records;
    startProfile(options);
    if (HasFatalFailure()) return records;
    bool started = false;
    for (int guard = 0; guard < 1000; ++guard) {
        if (!until([&] { return !game->isSwitching() && game->getStateNode(); }, 3000)) {
            ADD_FAILURE() << "the game never settled in a state after level " << getGameData()->getLevel();
            return records;
        }
        const int level = getGameData()->getLevel();
        bool going = true;
        switch (game->getCurrentState()) {
        case APP_STATE_GAME:
            // The level range is checked only when a level starts. With lastLevel 8, the start of
            // level 9 ends the run without a failure.
            if (level > options.lastLevel || level < options.firstLevel) return records;
            started = true;
            going = playLevel(&records, options);
            break;
        case APP_STATE_SHOP: going = playShop(); break;
        case APP_STATE_MINI_GAME: going = playMiniGame(); break;
        case APP_STATE_COMICS: going = turnComics(); break;
        case APP_STATE_MAIN_MENU:
            if (!started) ADD_FAILURE() << "back at the main menu before any level";
            return records;
        default:
            ADD_FAILURE() << "an unexpected state " << game->getCurrentState() << " at level " << level;
            return records;
        }
        if (!going) return records;
    }
    ADD_FAILURE() << "the run never ended";
    return records;
}

bool CampaignRun::playLevel(std::vector<LevelRecord>* records, const RunOptions& options) {
    cGameData* data = getGameData();
    cGameScreen* screen = game->getGameScreen();
    LevelRecord r;
    r.level = data->getLevel();
    // Consecutive plays of the same level count up: level 4 lost and started again gives attempt
    // 2. Any other level starts again at 1.
    m_attempt = r.level == m_attemptLevel ? m_attempt + 1 : 1;
    m_attemptLevel = r.level;
    r.attempt = m_attempt;
    // The level-start panel, closed with Enter once it has come in.
    const bool started = screen && until([&] { return screen->getLevelObject() && screen->isComplete(); }, 3000) &&
                         until([&] { return game_test::panelAtRest(screen->getLevelStartPanel()); }, 3000) &&
                         (pressKey(KEY_ENTER), until([&] { return !screen->getLevelStartPanel()->isVisible(); }, 3000));
    // Enter is pressed only after the panel has come to rest, using the comma inside the && chain.
    if (!started) {
        ADD_FAILURE() << "level " << r.level << ": the level-start panel never came or never went";
        return false;
    }
    r.goal = data->getGoal();
    r.expert = data->getExpertGoal();
    countGuests(data->getLevelNode(), &r.guests, &r.doublesPercent);
    // Skipped when min_goal is missing or 0, which leaves goalShare at 0. For example, goal 1500
    // and min_goal 1200 give 125 with integer division.
    if (const int minGoal = levelAttribute(data->getLevelNode(), L"min_goal"))
        r.goalShare = levelAttribute(data->getLevelNode(), L"goal") * 100 / minGoal;
    const std::string label = (data->getDifficulty() ? "hard level " : "level ") + std::to_string(r.level);
    // The frame limit is the level time plus the slack, turned into 50 ms frames: a level time of
    // 180 gives (180 + 300) × 1000 / 50 = 9600 frames.
    const int limit = static_cast<int>((data->getLevelTime() + kLevelSlack) * 1000.0f / kStepMs);
    r.ended = m_player.playUntil([&] { return game_test::panelAtRest(screen->getResultPanel()); }, limit, label);
    r.failure = m_player.failure();
    r.seated = m_player.tally().seated;
    r.served = m_player.tally().served;
    // Lost covers guests who left angry as well as those never seated.
    r.lost = r.guests - r.served;
    r.score = data->getScore();
    r.won = r.ended && r.score >= r.goal;
    records->push_back(r);
    // A stuck level is still recorded, then the run stops.
    if (!r.ended) return false;
    pressKey(KEY_ENTER);
    // Won or lost, the level ends: the state finishes, or the level is taken down and the
    // next (or the same again) starts in this state.
    if (!until(
            [&] { return game->isSwitching() || game->getGameScreen() != screen || !screen->getLevelObject(); }, 600)) {
        ADD_FAILURE() << label << ": Enter on the results led nowhere";
        return false;
    }
    // The run goes on after a win, or while plays remain. With attempts 2, a loss at attempt 1
    // goes on and a loss at attempt 2 stops the run.
    return r.won || r.attempt < options.attempts;
}

// Two frames after the cursor moves let the hover register; the button is held for one frame. The
// method always returns true.
bool CampaignRun::clickAt(const cVector2& point) {
    platform::input::injectCursor(point.x, point.y);
    frames(2);
    platform::input::injectButton(MOUSE_LEFT, true);
    logicFrame();
    platform::input::injectButton(MOUSE_LEFT, false);
    frames(2);
    return true;
}

// Tries a 9 × 9 grid of cell centres, ring by ring from the middle cell outwards, and clicks the
// first point inside the button's hit shape. Ring 0 is only the centre (4.5 / 9 of the size); ring
// 4 covers the whole grid. Gives false for a missing, hidden or disabled button, or when no point
// hits.
bool CampaignRun::clickButton(cButton* button) {
    if (!button || !button->isVisible() || !button->isEnabled()) return false;
    // A point of the button's hit shape, from its middle outwards.
    const cVector2 size = button->getSize();
    cVector2 corner = button->getPosition();
    // A centred button's position is its middle, so half its size is taken off to reach the
    // corner.
    if (button->testTransformFlags(TF_CENTERED)) corner = corner - size / 2.0f;
    constexpr int kSteps = 8;
    for (int ring = 0; ring <= kSteps / 2; ++ring)
        for (int i = kSteps / 2 - ring; i <= kSteps / 2 + ring; ++i)
            for (int k = kSteps / 2 - ring; k <= kSteps / 2 + ring; ++k) {
                const cVector2 p = corner + cVector2(size.x * (0.5f + i) / (kSteps + 1), size.y * (0.5f + k) / (kSteps + 1));
                if (widget_shape::contains(*button, size, button->getHitPoints(), p)) return clickAt(p);
            }
    return false;
}

// Buys greedily, one item per round, for up to 40 rounds. When affordable items lie only past the
// visible part of the list, it scrolls forward instead. A failed select or buy adds a failure and
// ends the buying, but the shop is still left with Finish.
bool CampaignRun::playShop() {
    cShop* shop = game->getShop();
    cShopScreen* screen = shop ? shop->getScreen() : nullptr;
    if (!screen) {
        ADD_FAILURE() << "a shop state without a shop screen";
        return false;
    }
    ++shopsVisited;
    auto settle = [&] { return until([&] { return shop->isIdle() && !screen->isScrolling(); }, 600); };
    settle();
    // Everything the cash affords, in the list's order, scrolling on where the list goes on.
    for (int guard = 0; guard < 40; ++guard) {
        cShopButton* affordable = nullptr;
        bool laterAffordable = false;
        const std::vector<cShopButton*>& buttons = screen->getButtons();
        for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
            cShopButton* b = buttons[i];
            // Skips entries already bought, entries without an item, and items costing more than
            // the current cash.
            if (b->isBought() || !b->getItem() || b->getItem()->getCost() > screen->getCash()) continue;
            if (i >= screen->getFirstVisible() && i <= screen->getLastVisible()) {
                affordable = b;
                break;
            }
            // Only entries past the visible range make a forward scroll worthwhile.
            laterAffordable = laterAffordable || i > screen->getLastVisible();
        }
        if (affordable) {
            const cRect& r = affordable->getHitRect();
            // The entry is clicked at its hit rectangle's centre rather than searched through
            // clickButton.
            clickAt(cVector2((r.left + r.right) / 2.0f, (r.top + r.bottom) / 2.0f));
            if (!affordable->isSelected()) {
                ADD_FAILURE() << "the shop entry " << affordable->getItem()->getName() << " was not selected by its click";
                break;
            }
            const int32_t cash = screen->getCash();
            clickButton(screen->getBuyButton());
            settle();
            // A buy counts only if the entry is marked bought and the cash went down.
            if (!affordable->isBought() || screen->getCash() >= cash) {
                ADD_FAILURE() << "Buy did not buy " << affordable->getItem()->getName();
                break;
            }
            ++itemsBought;
            frames(20);
            continue;
        }
        if (!laterAffordable || !clickButton(screen->getForwardButton())) break;
        settle();
    }
    frames(20);
    if (!clickButton(screen->getFinishButton()) ||
        !until([&] { return game->isSwitching() || game->getCurrentState() != APP_STATE_SHOP; }, 600)) {
        ADD_FAILURE() << "Finish did not leave the shop";
        return false;
    }
    return true;
}

// After Enter on the start panel, objects are taken from the front of the list one at a time. Each
// is hovered at its triangles' centres until the game reports it hovered, then clicked. An object
// gets up to 10 tries with 10 frames between them before the play fails. The continue panel is
// closed with Enter at the end.
bool CampaignRun::playMiniGame() {
    cMiniGameScene* scene = game->getMiniGame();
    cMiniGame* mini = scene ? scene->getMiniGameObject() : nullptr;
    if (!mini) {
        ADD_FAILURE() << "a mini-game state without a mini game";
        return false;
    }
    ++miniGamesPlayed;
    if (!until([&] { return scene->getStartPanel()->isVisible() && scene->getStartPanel()->isComplete(); }, 600)) {
        ADD_FAILURE() << "the mini game's start panel never came";
        return false;
    }
    pressKey(KEY_ENTER);
    if (!until([&] { return !scene->getStartPanel()->isVisible() && !getLogic()->isPaused(); }, 600)) {
        ADD_FAILURE() << "Enter on the mini game's start panel started nothing";
        return false;
    }
    // Each object the list names, found where the game hovers it; a click the game does not
    // take (it ignores clicks a moment after a wrong one) is tried again a little later.
    for (int guard = 0; guard < 200 && !mini->isOver() && !mini->getObjectsToFind().empty(); ++guard) {
        const cHiddenObject* next = mini->getObjectsToFind().front();
        cVector2 origin = next->getPosition();
        // Frame 0's size sets the corner of a centred object.
        if (next->testTransformFlags(TF_CENTERED)) origin = origin - next->getLayerFrameSize(0) / 2.0f;
        const size_t before = mini->getObjectsToFind().size();
        for (int attempt = 0; attempt < 10 && mini->getObjectsToFind().size() == before; ++attempt) {
            // The first try waits no frames.
            frames(attempt ? 10 : 0);
            for (const cTriangle& t : next->getTriangles()) {
                // Each triangle's centroid, offset from the object's corner.
                platform::input::injectCursor(origin.x + (t.a.x + t.b.x + t.c.x) / 3.0f,
                                              origin.y + (t.a.y + t.b.y + t.c.y) / 3.0f);
                logicFrame();
                // The button is pressed only when the game's hover is this object, so a click
                // never lands on another one.
                if (mini->getHovered() != next) continue;
                platform::input::injectButton(MOUSE_LEFT, true);
                logicFrame();
                platform::input::injectButton(MOUSE_LEFT, false);
                logicFrame();
                break;
            }
        }
        if (mini->getObjectsToFind().size() == before) {
            ADD_FAILURE() << "mini game at level " << getGameData()->getLevel() << ": the object "
                          << next->getName().toNarrow() << " could not be clicked";
            return false;
        }
    }
    if (!until([&] { return scene->getContinuePanel()->isVisible() && scene->getContinuePanel()->isComplete(); },
                           3000)) {
        ADD_FAILURE() << "the mini game's continue panel never came";
        return false;
    }
    pressKey(KEY_ENTER);
    return until([&] { return game->isSwitching() || game->getCurrentState() != APP_STATE_MINI_GAME; }, 600);
}

// Up to 40 pages: 10 frames, then a check whether the comics are over; if not, Enter.
bool CampaignRun::turnComics() {
    for (int page = 0; page < 40; ++page) {
        frames(10);
        if (game->isSwitching() || game->getCurrentState() != APP_STATE_COMICS) return true;
        pressKey(KEY_ENTER);
    }
    ADD_FAILURE() << "the comics never ended";
    return false;
}

// Walks the test root recursively and keeps files with the save file's name, plus any file under a
// statistics folder. The statistics folder is matched case-insensitively at the start of the path
// or deeper in it. Sorting by path makes two runs comparable whatever order the directory walk
// takes.
std::vector<std::pair<std::string, std::string>> CampaignRun::writtenFiles() const {
    std::vector<std::pair<std::string, std::string>> files;
    const fs::path root = genv->env.root();
    const std::string statistics = game_test::lower(game::kStatisticsFolder);
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const std::string rel = entry.path().lexically_relative(root).generic_string();
        const bool save = entry.path().filename() == game::kSaveFileName;
        const bool log = game_test::lower(rel).find("/" + statistics + "/") != std::string::npos ||
                         game_test::lower(rel).rfind(statistics + "/", 0) == 0;
        if (!save && !log) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files.emplace_back(rel, std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The two paced columns appear only when paced records are given. Each row is matched by both
// level and attempt, and empty cells stand where no paced play matches.
std::string levelTable(const std::vector<LevelRecord>& records, const std::vector<LevelRecord>& paced) {
    std::ostringstream out;
    const bool both = !paced.empty();
    out << "| Level | Guests | Doubles % | Goal share % | Score | Goal | Expert | Served | Lost | Result |"
        << (both ? " Paced score | Paced result |" : "") << "\n|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|"
        << (both ? "---:|---|" : "") << "\n";
    for (const LevelRecord& r : records) {
        out << "| " << r.level << (r.attempt > 1 ? " (again)" : "") << " | " << r.guests << " | " << r.doublesPercent
            << " | " << r.goalShare << " | " << r.score << " | " << r.goal << " | " << r.expert << " | " << r.served
            << " | " << r.lost << " | " << resultText(r) << " |";
        if (both) {
            // The paced play of the same level (the same play of it).
            const auto p = std::find_if(paced.begin(), paced.end(),
                                        [&](const LevelRecord& q) { return q.level == r.level && q.attempt == r.attempt; });
            if (p != paced.end()) out << " " << p->score << " | " << resultText(*p) << " |";
            else out << " | |";
        }
        out << "\n";
    }
    return out.str();
}

void writeLevelTable(const std::string& name, const std::vector<LevelRecord>& records,
                     const std::vector<LevelRecord>& paced) {
    // The table goes to RW_TEST_OUTPUT_DIR/campaign/<name>.md and to standard output; it is built
    // once for each.
    const fs::path dir = fs::path(RW_TEST_OUTPUT_DIR) / "campaign";
    fs::create_directories(dir);
    std::ofstream(dir / (name + ".md")) << levelTable(records, paced);
    std::cout << levelTable(records, paced);
}

// Every record must have ended, but the goal is checked only on the last of consecutive plays of a
// level. For example, level 3 lost and then won checks only the second play.
void expectEveryLevelWon(const std::vector<LevelRecord>& records) {
    for (size_t i = 0; i < records.size(); ++i) {
        const LevelRecord& r = records[i];
        EXPECT_TRUE(r.ended) << "level " << r.level << " never ended: " << r.failure;
        // A lost level is played again, as a player does; its goal must be reached then.
        const bool playedAgain = i + 1 < records.size() && records[i + 1].level == r.level;
        if (!playedAgain) {
            EXPECT_GE(r.score, r.goal) << "level " << r.level << " missed its goal (served " << r.served << ", lost "
                                       << r.lost << ", play " << r.attempt << ")";
        }
    }
}

// A record with attempt above 1 fails only on the first check. The margin is applied in double:
// margin 1.2 with goal 1000 needs a score of 1200.
void expectEveryLevelWonWithRoom(const std::vector<LevelRecord>& records, double margin) {
    for (const LevelRecord& r : records) {
        EXPECT_EQ(r.attempt, 1) << "level " << r.level << " was lost at its first play";
        if (r.attempt == 1) {
            EXPECT_GE(r.score, margin * r.goal) << "level " << r.level << ": " << r.score << " is below " << margin
                                                << " times the goal " << r.goal << " (served " << r.served << ", lost "
                                                << r.lost << ")";
        }
    }
}

// The values are read before the game is dropped and compared once it is rebuilt from the save.
// Cash and total score are taken over levels 1 to kLevelCount.
void CampaignRun::expectSaveCarriesOn() {
    cGameData* data = getGameData();
    const int32_t reached = data->getReachedLevel();
    const int32_t level = data->getLevel();
    const int32_t cash = data->getCash(1, game::kLevelCount);
    const int32_t total = data->getTotalScore(game::kLevelCount);
    dropGame();
    ASSERT_TRUE(tryMakeGame(""));
    data = getGameData();
    EXPECT_EQ(data->getReachedLevel(), reached);
    EXPECT_EQ(data->getLevel(), level);
    EXPECT_EQ(data->getCash(1, game::kLevelCount), cash);
    EXPECT_EQ(data->getTotalScore(game::kLevelCount), total);
}

}  // namespace campaign_test
