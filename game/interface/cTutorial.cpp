/*
 * Runs the scripted tutorial of certain levels by polling game state through cTutorialHost each
 * frame. The constructor picks one of four member-function scripts by matching the level against
 * game::kTutorialLevels. setUp blocks every place, sub and target and switches the host into its
 * tutorial modes. update counts m_countdown down and runs the script, which switches on the host's
 * hint step. When the awaited condition holds, the script opens the next station or table, closes
 * the ones it no longer needs and advances the hint, so the player can only do what is being
 * taught. finale, or the last step of level 1, releases everything and clears m_script, after
 * which update does nothing.
 */
#include "game/interface/cTutorial.h"

#include <algorithm>
#include <iterator>

#include "game/characters/cCustomer.h"
#include "game/data/GameConstants.h"
#include "game/restaurant/ItemId.h"

namespace {

// Values compared with getOvenPhase in level 3.
const int kOvenBaking = 5;
const int kOvenReady = 2;
// Passed in place of an index to the place and sub blocking calls to act on all of them.
const int kAll = -1;

// A test of a customer's stage is false while the table has no customer.
bool customerAt(const cTutorialHost& host, int table, int32_t stage) {
    // The presence test comes first, so an empty table never has its stage read.
    return host.hasCustomer(table) && host.getCustomerStage(table) == stage;
}

bool handHolds(const cTutorialHost& host, ItemId item) {
    // Either hand is enough here; bothHandsHold needs the item in each hand, so ITEM_NONE in it
    // means both hands are empty.
    return host.getHandItem(0) == item || host.getHandItem(1) == item;
}

bool bothHandsHold(const cTutorialHost& host, ItemId item) {
    return host.getHandItem(0) == item && host.getHandItem(1) == item;
}

// Steps -1 and 0 of levels 2 and 3: the first guest, at table 2, is let in alone and orders.
void takeFirstOrder(cTutorialHost& host) {
    // Step -1 waits for a guest at table 2, then stops spawning and opens that table. Step 0 waits
    // until she is ordering, then closes the table again.
    if (host.getHintStep() < 0) {
        if (!host.hasCustomer(2)) return;
        host.setSpawning(false);
        host.setTableBlocked(2, false);
        host.nextHint();
    } else if (customerAt(host, 2, STAGE_ORDERING)) {
        host.setTableBlocked(2, true);
        host.nextHint();
    }
}

// The cook's two steps of the sub lessons (levels 1 and 3): once he starts, the subs are
// blocked again; once he is done, the sub can be taken from plate 1.
void cookStep(cTutorialHost& host, bool waitForStart) {
    // With waitForStart true, this acts on the frame the maker starts working; with it false, on
    // the frame he has stopped. In level 1 that is step 4 (true) and then step 5 (false).
    if (host.isMakerWorking() != waitForStart) return;
    if (waitForStart)
        host.setSubsBlocked(true, kAll);
    else
        host.setPlacesBlocked(false, 0);
    host.nextHint();
}

// The step after a serve: the guest leaves happy and her table is held back until her money
// lies there; then the table opens again and the next hint asks for the money.
void awaitMoney(cTutorialHost& host, int table) {
    // The table is re-blocked on every frame while the guest leaves happy, and it opens only once
    // the table holds ITEM_MONEY.
    if (customerAt(host, table, STAGE_LEAVING_HAPPY)) host.setTableBlocked(table, true);
    if (host.getTableState(table) == ITEM_MONEY) {
        host.setTableBlocked(table, false);
        host.nextHint();
    }
}

void unblockEverything(cTutorialHost& host) {
    host.setAllTargetsBlocked(false);
    host.setPlacesBlocked(false, kAll);
    host.setSubsBlocked(false, kAll);
}

}  // namespace

// If the level appears twice in kTutorialLevels, the later match wins. With no match, m_script
// stays null and m_level becomes 0.
cTutorial::cTutorial(int level) : m_level(level) {
    static const Script kScripts[] = {&cTutorial::runTutorialLevel1, &cTutorial::runTutorialLevel2,
                                      &cTutorial::runTutorialLevel3, &cTutorial::runTutorialLevel4};
    // kTutorialLevels must have exactly as many entries as there are scripts, four.
    static_assert(std::size(kScripts) == game::kTutorialLevels.size());
    for (size_t i = 0; i < game::kTutorialLevels.size(); ++i)
        if (game::kTutorialLevels[i] == level) m_script = kScripts[i];
    if (!m_script) m_level = 0;
}

cTutorial cTutorial::forLevel(int world, int level, bool normalMode) {
    // Only world 1 in normal mode gets a tutorial; everything else gets a default-constructed one.
    if (world != 1 || !normalMode) return cTutorial();
    return cTutorial(level);
}

void cTutorial::setUp(cTutorialHost& host) {
    // An object that is not installed leaves the host untouched.
    if (!isInstalled()) return;
    host.setFastFill(true);
    host.setWaitressTutorialMode(true);
    host.setPatientCustomers(true);
    host.setPlacesBlocked(true, kAll);
    host.setSubsBlocked(true, kAll);
    host.setAllTargetsBlocked(true);
    if (m_level == 1) {
        host.setSpawning(false);
        // Level 1 holds spawning and waits one second before its first hint.
        m_countdown = 1.0f;
    }
}

void cTutorial::update(cTutorialHost& host, bool logicPaused, float dt) {
    if (logicPaused || !m_script) return;
    // Clamped so the countdown rests at 0 instead of going negative; paused frames do not count
    // down.
    m_countdown = std::max(0.0f, m_countdown - dt);
    (this->*m_script)(host);
}

// Releases every block, restores normal guests and spawning, shows one last hint, and stops the
// script.
void cTutorial::finale(cTutorialHost& host) {
    unblockEverything(host);
    host.setPatientCustomers(false);
    host.setSpawning(true);
    host.setWaitressTutorialMode(false);
    host.nextHint();
    m_script = nullptr;
}

// Level 1: a sub from the sub station, served; the money; cakes into both hands, emptied at the
// trash; then the next guests come and the level runs on.
void cTutorial::runTutorialLevel1(cTutorialHost& host) {
    switch (host.getHintStep()) {
    case -1:
        if (countdownOut()) {
            host.setSubsBlocked(false, 0);
            host.nextHint();
        }
        break;
    case 0:
        // The hint hides as soon as the cook starts, but step 0 lasts until place 0 holds an item.
        if (host.isMakerWorking()) {
            host.setSubsBlocked(true, kAll);
            host.hideHint();
        }
        if (host.getPlaceItem(0) != ITEM_NONE) {
            host.nextHint();
            // Case 1 turns spawning back on after these three seconds, and turns it off again once
            // a guest reaches table 2.
            m_countdown = 3.0f;
        }
        break;
    case 1:
        if (countdownOut()) host.setSpawning(true);
        if (host.hasCustomer(2)) {
            host.setSpawning(false);
            host.setTableBlocked(2, false);
            host.nextHint();
        }
        break;
    case 2:
        if (customerAt(host, 2, STAGE_ORDERING)) {
            host.setTableBlocked(2, true);
            host.nextHint();
        }
        break;
    case 3:
        if (customerAt(host, 2, STAGE_WAITING_FOR_ITEM)) {
            host.setSubsBlocked(false, 1);
            host.nextHint();
        }
        break;
    case 4:
    case 5:
        // Step 4 waits for the cook to start, and step 5 for him to finish, which opens place 0.
        cookStep(host, host.getHintStep() == 4);
        break;
    case 6:
        // Item 25 in either hand ends the step; the places close again and table 2 opens for the
        // serve.
        if (handHolds(host, 25)) {
            host.setPlacesBlocked(true, kAll);
            host.setTableBlocked(2, false);
            host.nextHint();
        }
        break;
    case 7:
        awaitMoney(host, 2);
        break;
    case 8:
        if (host.getTableState(2) == ITEM_NONE) {
            host.setTableBlocked(2, true);
            host.setStationBlocked(TutorialStation::Cake, false);
            host.nextHint();
        }
        break;
    case 9:
        if (bothHandsHold(host, ITEM_CAKE)) {
            host.setStationBlocked(TutorialStation::Cake, true);
            host.setStationBlocked(TutorialStation::Trash, false);
            host.nextHint();
        }
        break;
    case 10:
        if (bothHandsHold(host, ITEM_NONE)) {
            host.setStationBlocked(TutorialStation::Trash, true);
            host.setSpawning(true);
            host.hideHint();
            // The next step, 11, starts with its hint hidden and waits for a guest at table 3,
            // after the 7-second countdown set here.
            host.silentHintStep();
            m_countdown = 7.0f;
        }
        break;
    case 11:
        // Release is already on since the trash: this level ends without the general finale.
        if (host.hasCustomer(3)) {
            host.showHint();
            unblockEverything(host);
            host.setWaitressTutorialMode(false);
            // Whichever comes first moves on: a guest ordering at table 3 or 4, or the end of the
            // countdown. Any guests present then get wait times of 4 and 5 seconds.
            if (customerAt(host, 3, STAGE_ORDERING) || customerAt(host, 4, STAGE_ORDERING) || countdownOut()) {
                if (host.hasCustomer(3)) host.setCustomerWaitTime(3, 4.0f);
                if (host.hasCustomer(4)) host.setCustomerWaitTime(4, 5.0f);
                host.nextHint();
                host.setPatientCustomers(false);
                m_script = nullptr;
            }
        }
        break;
    default:
        break;
    }
}

// Level 2: coffee from the machine, then coffee with cream. The machine is watched through its
// brew: blocked while it brews, free again once the cups stand ready. Once she holds the cup, a
// hint sends her to the table.
void cTutorial::runTutorialLevel2(cTutorialHost& host) {
    switch (host.getHintStep()) {
    case -1:
    case 0:
        takeFirstOrder(host);
        break;
    case 1:
        if (customerAt(host, 2, STAGE_WAITING_FOR_ITEM)) {
            host.setTableBlocked(2, true);
            host.setStationBlocked(TutorialStation::Coffee, false);
            host.nextHint();
        }
        break;
    case 2:
    // Steps 2 and 9 share the same wait: the coffee station closes while it brews.
    case 9:
        if (host.isCoffeeBrewing()) {
            host.setStationBlocked(TutorialStation::Coffee, true);
            host.nextHint();
        }
        break;
    case 3:
    case 10:
        // Steps 3 and 10 open the station again once brewing has stopped.
        if (!host.isCoffeeBrewing()) {
            host.setStationBlocked(TutorialStation::Coffee, false);
            host.nextHint();
        }
        break;
    case 4:
        if (handHolds(host, ITEM_COFFEE)) {
            host.setStationBlocked(TutorialStation::Coffee, true);
            host.setTableBlocked(2, false);
            host.nextHint();
        }
        break;
    case 5:
        awaitMoney(host, 2);
        break;
    case 6:
        if (host.isTableFree(2)) {
            host.hideHint();
            host.silentHintStep();
            host.setTableBlocked(2, true);
            // Spawning resumes with table 2 closed, so step 7 waits for a guest at table 3.
            host.setSpawning(true);
        }
        break;
    case 7:
        // Runs on every frame while the guest is present; the step changes only once she orders.
        if (host.hasCustomer(3)) {
            host.setTableBlocked(3, false);
            host.setSpawning(false);
            host.showHint();
        }
        if (customerAt(host, 3, STAGE_ORDERING)) {
            host.setTableBlocked(3, true);
            host.nextHint();
        }
        break;
    case 8:
        if (customerAt(host, 3, STAGE_WAITING_FOR_ITEM)) {
            host.setTableBlocked(3, true);
            host.setStationBlocked(TutorialStation::Coffee, false);
            host.nextHint();
        }
        break;
    case 11:
        if (handHolds(host, ITEM_COFFEE)) {
            host.setStationBlocked(TutorialStation::Coffee, true);
            host.setStationBlocked(TutorialStation::Cream, false);
            host.nextHint();
        }
        break;
    case 12:
        if (handHolds(host, ITEM_COFFEE_CREAM)) {
            host.setStationBlocked(TutorialStation::Cream, true);
            host.setTableBlocked(3, false);
            host.nextHint();
        }
        break;
    case 13:
        // Both hands empty means the coffee with cream has been served; the hint hides until the
        // money appears.
        if (bothHandsHold(host, ITEM_NONE)) {
            host.hideHint();
            host.silentHintStep();
            host.setTableBlocked(3, true);
        }
        break;
    case 14:
        if (host.getTableState(3) == ITEM_MONEY) {
            host.showHint();
            host.setTableBlocked(3, false);
        }
        // The level ends once table 3 is free again, after the money has been taken.
        if (host.isTableFree(3)) finale(host);
        break;
    default:
        break;
    }
}

// Level 3: a raw sub of bread 1 baked in the first oven, then served: once she holds it baked,
// a hint sends her to the table.
void cTutorial::runTutorialLevel3(cTutorialHost& host) {
    switch (host.getHintStep()) {
    case -1:
    case 0:
        takeFirstOrder(host);
        break;
    case 1:
        if (customerAt(host, 2, STAGE_WAITING_FOR_ITEM)) {
            host.setTableBlocked(2, true);
            host.setSubsBlocked(false, 0);
            host.nextHint();
        }
        break;
    case 2:
    case 3:
        cookStep(host, host.getHintStep() == 2);
        break;
    case 4:
        // Item 11 in either hand closes the places and opens oven 1; item 12 in step 7 sends her
        // to the table.
        if (handHolds(host, 11)) {
            host.setPlacesBlocked(true, kAll);
            host.setStationBlocked(TutorialStation::Oven1, false);
            host.nextHint();
        }
        break;
    case 5:
        // The oven closes once it reports kOvenBaking, and opens again in step 6 at kOvenReady.
        if (host.getOvenPhase(1) == kOvenBaking) {
            host.setStationBlocked(TutorialStation::Oven1, true);
            host.nextHint();
        }
        break;
    case 6:
        if (host.getOvenPhase(1) == kOvenReady) {
            host.setStationBlocked(TutorialStation::Oven1, false);
            host.nextHint();
        }
        break;
    case 7:
        if (handHolds(host, 12)) {
            host.setTableBlocked(2, false);
            host.setStationBlocked(TutorialStation::Oven1, true);
            host.nextHint();
        }
        break;
    case 8:
        awaitMoney(host, 2);
        break;
    case 9:
        if (host.isTableFree(2)) finale(host);
        break;
    default:
        break;
    }
}

// Level 4: two tables at once, a drink and a cake, each fetched and then served at a hint's
// word; the last two hints with the bonus-mode timer stopped.
void cTutorial::runTutorialLevel4(cTutorialHost& host) {
    switch (host.getHintStep()) {
    case -1:
        // Both tables must have guests before spawning stops; the first hint then stays up for 4
        // seconds.
        if (host.hasCustomer(2) && host.hasCustomer(3)) {
            host.setSpawning(false);
            host.nextHint();
            m_countdown = 4.0f;
        }
        break;
    case 0:
        if (countdownOut()) {
            host.setTableBlocked(2, false);
            host.nextHint();
        }
        break;
    case 1:
        if (customerAt(host, 2, STAGE_ORDERING)) {
            host.setTableBlocked(2, true);
            // Tables open one at a time: table 3 takes its order only after table 2 has ordered.
            host.setTableBlocked(3, false);
            host.nextHint();
        }
        break;
    case 2:
        if (customerAt(host, 3, STAGE_ORDERING)) {
            host.setTableBlocked(3, true);
            host.nextHint();
            m_countdown = 5.0f;
        }
        break;
    case 3:
        // Five seconds after the second order, table 2 and the drink station open.
        if (countdownOut()) {
            host.setTableBlocked(2, false);
            host.setStationBlocked(TutorialStation::Drink, false);
            host.nextHint();
        }
        break;
    case 4:
        if (handHolds(host, ITEM_DRINK)) {
            host.setStationBlocked(TutorialStation::Drink, true);
            host.nextHint();
        }
        break;
    case 5:
        if (customerAt(host, 2, STAGE_LEAVING_HAPPY)) {
            host.setTableBlocked(2, true);
            host.setTableBlocked(3, false);
            host.setStationBlocked(TutorialStation::Cake, false);
            host.nextHint();
        }
        break;
    case 6:
        if (handHolds(host, ITEM_CAKE)) {
            host.setStationBlocked(TutorialStation::Cake, true);
            host.nextHint();
        }
        break;
    case 7:
        if (customerAt(host, 3, STAGE_LEAVING_HAPPY)) {
            host.setTableBlocked(3, true);
            host.nextHint();
            m_countdown = 5.0f;
        }
        break;
    case 8:
        if (countdownOut()) {
            host.setTableBlocked(2, false);
            host.nextHint();
        }
        break;
    case 9:
        if (host.isTableFree(2)) {
            host.setTableBlocked(2, true);
            host.setTableBlocked(3, false);
            host.nextHint();
        }
        break;
    case 10:
        if (host.isTableFree(3)) {
            host.setTableBlocked(3, true);
            host.nextHint();
            m_countdown = 5.0f;
            // The bonus-mode timer stays frozen through steps 11 and 12, about 5 seconds each, and
            // is released just after finale.
            host.setBonusFrozen(true);
        }
        break;
    case 11:
        if (countdownOut()) {
            host.nextHint();
            m_countdown = 5.0f;
        }
        break;
    case 12:
        if (countdownOut()) {
            finale(host);
            host.setBonusFrozen(false);
        }
        break;
    default:
        break;
    }
}
