// The tutorial scripts of world 1, levels 1 to 4, driven frame by frame on a fake restaurant:
// what each frame's state lets through, what the script does (blocks, release, patience,
// tutorial mode, hints), what stays clickable afterwards, and how each script ends.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "game/characters/cCustomer.h"
#include "game/interface/cTutorial.h"
#include "game/restaurant/ItemId.h"

namespace {

// Indexed by TutorialStation; open() also lists the stations in this order.
const char* const kStationNames[] = {"cake", "drink", "coffee", "cream", "oven 1", "trash"};

// The restaurant as the scripts see it. Every act is logged in order ("block table 2",
// "unblock sub 1" for index 0, "release on", "next hint", ...); the blocked flags are kept so
// that a test can ask what is clickable. Reading the stage of an absent customer fails the test.
class FakeRestaurant : public cTutorialHost {
public:
    // A table with no customer, unblocked, at stage APPEARING and with no item; a wait time of -1
    // means none was ever set.
    struct Table {
        bool customer = false, blocked = false;
        int32_t stage = STAGE_APPEARING, state = ITEM_NONE;
        float waitTime = -1.0f;
    };
    // Index 0 is unused, so a table's number is its index.
    Table tables[7];  // 1..6
    bool stations[6] = {};  // blocked flags by TutorialStation
    bool subs[3] = {}, places[3] = {};
    int32_t hands[2] = {ITEM_NONE, ITEM_NONE};
    int32_t plates[3] = {ITEM_NONE, ITEM_NONE, ITEM_NONE};
    bool maker = false, brewing = false;
    int oven1 = 0;
    // Spawning starts on, so only level 1's set-up, which logs "release off", turns it off.
    // Patience, tutorial mode and fast fill start off and are switched on by set-up.
    bool spawning = true, patient = false, tutorialMode = false, fastFill = false, frozen = false;
    // Starts at -1 like the hints, so the first nextHint gives step 0.
    int hintStep = -1;
    std::vector<std::string> log;

    // The restaurant's changes a test makes.
    void seat(int n, int32_t stage = STAGE_WAITING_FOR_ORDER) {
        tables[n].customer = true;
        tables[n].stage = stage;
    }
    // The customer goes, but the table keeps the given state, such as the money left behind.
    void leave(int n, int32_t state) {
        tables[n].customer = false;
        tables[n].state = state;
    }

    // Everything that can be clicked, as "table 2, cake, sub 1" (tables, stations, subs, plates).
    std::string open() const {
        // Lists tables 1 to 6, then the stations, then subs and plates numbered from 1. With
        // nothing blocked the result equals kAll; with everything blocked it is empty.
        std::string out;
        auto add = [&](const std::string& s) { out += (out.empty() ? "" : ", ") + s; };
        for (int n = 1; n <= 6; ++n)
            if (!tables[n].blocked) add("table " + std::to_string(n));
        for (int s = 0; s < 6; ++s)
            if (!stations[s]) add(kStationNames[s]);
        for (int i = 0; i < 3; ++i)
            if (!subs[i]) add("sub " + std::to_string(i + 1));
        for (int i = 0; i < 3; ++i)
            if (!places[i]) add("plate " + std::to_string(i + 1));
        return out;
    }
    // Joining with "; " and clearing the log lets each frame's acts be compared on their own.
    std::string takeLog() {
        std::string out;
        for (const std::string& s : log) out += (out.empty() ? "" : "; ") + s;
        log.clear();
        return out;
    }

    bool hasCustomer(int n) const override { return tables[n].customer; }
    int32_t getCustomerStage(int n) const override {
        // Reading an absent guest's stage records a failure but still returns the stored stage, so
        // a script that reads too soon is caught without crashing.
        if (!tables[n].customer) ADD_FAILURE() << "the stage of table " << n << "'s absent customer was read";
        return tables[n].stage;
    }
    int32_t getTableState(int n) const override { return tables[n].state; }
    // Free means there is no customer and no item left on the table.
    bool isTableFree(int n) const override { return !tables[n].customer && tables[n].state == ITEM_NONE; }
    int32_t getHandItem(int hand) const override { return hands[hand]; }
    bool isMakerWorking() const override { return maker; }
    int32_t getPlaceItem(int place) const override { return plates[place]; }
    bool isCoffeeBrewing() const override { return brewing; }
    // Only the first oven is modelled; any other oven reports -1.
    int getOvenPhase(int oven) const override { return oven == 1 ? oven1 : -1; }

    // Every setter logs even when the flag does not change, which is why "release on" repeats
    // frame after frame in level 1.
    void setTableBlocked(int n, bool b) override {
        tables[n].blocked = b;
        act(b, "table " + std::to_string(n));
    }
    void setStationBlocked(TutorialStation s, bool b) override {
        stations[int(s)] = b;
        act(b, kStationNames[int(s)]);
    }
    // Covers tables and stations only; subs and plates have their own calls and their own words in
    // the log.
    void setAllTargetsBlocked(bool b) override {
        for (int n = 1; n <= 6; ++n) tables[n].blocked = b;
        for (bool& s : stations) s = b;
        act(b, "all targets");
    }
    // A negative index blocks or frees all three and logs the plural word. Otherwise only the one
    // at the index is set, logged numbered from 1, so index 0 logs "sub 1".
    void setSubsBlocked(bool b, int index) override { group(subs, b, index, "sub", "subs"); }
    void setPlacesBlocked(bool b, int index) override { group(places, b, index, "plate", "plates"); }
    void setSpawning(bool on) override { flag(spawning, on, "release"); }
    void setPatientCustomers(bool on) override { flag(patient, on, "patient"); }
    void setWaitressTutorialMode(bool on) override { flag(tutorialMode, on, "tutorial mode"); }
    void setCustomerWaitTime(int n, float seconds) override {
        if (!tables[n].customer) ADD_FAILURE() << "a wait time for table " << n << "'s absent customer";
        tables[n].waitTime = seconds;
        char text[32];
        // Logged with one decimal, so a 4-second wait at table 3 reads "wait 3 4.0".
        std::snprintf(text, sizeof text, "wait %d %.1f", n, double(seconds));
        log.push_back(text);
    }
    void setFastFill(bool on) override { flag(fastFill, on, "fast fill"); }
    void setBonusFrozen(bool on) override { flag(frozen, on, "bonus frozen"); }
    int getHintStep() const override { return hintStep; }
    // nextHint and silentHintStep both count the step and differ only in the log; showHint and
    // hideHint leave the step alone.
    void nextHint() override {
        ++hintStep;
        log.push_back("next hint");
    }
    void silentHintStep() override {
        ++hintStep;
        log.push_back("silent step");
    }
    void showHint() override { log.push_back("show hint"); }
    void hideHint() override { log.push_back("hide hint"); }

private:
    void act(bool blocked, const std::string& what) { log.push_back((blocked ? "block " : "unblock ") + what); }
    void flag(bool& target, bool on, const char* what) {
        target = on;
        log.push_back(std::string(what) + (on ? " on" : " off"));
    }
    void group(bool* flags, bool b, int index, const char* one, const char* all) {
        if (index < 0) {
            for (int i = 0; i < 3; ++i) flags[i] = b;
            act(b, all);
        } else {
            flags[index] = b;
            act(b, std::string(one) + " " + std::to_string(index + 1));
        }
    }
};

// -1 is never a countdown that the scripts are expected to hold.
const float kKeep = -1.0f;  // a countdown column that is not checked

// One frame of a script: the restaurant's change before it, the game-time step, then the step
// reached, the acts of that frame in order, what is clickable afterwards and the countdown.
struct Frame {
    const char* what;
    std::function<void(FakeRestaurant&)> change;
    float dt;
    int step;
    std::string acts;
    std::string open;
    // Left at kKeep unless the row gives a value.
    float countdown = kKeep;
};

const std::string kNothing = "";
const std::string kAll = "table 1, table 2, table 3, table 4, table 5, table 6, cake, drink, coffee, cream, oven 1, "
                         "trash, sub 1, sub 2, sub 3, plate 1, plate 2, plate 3";
// The closing acts of levels 2 to 4, in order; level 1 ends with its own list, and level 4 adds
// "bonus frozen off".
const std::string kFinale = "unblock all targets; unblock plates; unblock subs; patient off; release on; "
                            "tutorial mode off; next hint";

void none(FakeRestaurant&) {}

class TutorialTest : public ::testing::Test {
protected:
    FakeRestaurant r;
    cTutorial tutorial;

    void install(int level) {
        // Only world 1 in normal mode has scripts. The set-up acts are taken out of the log, so
        // play compares only the acts of each frame.
        tutorial = cTutorial::forLevel(1, level, true);
        ASSERT_TRUE(tutorial.isInstalled());
        tutorial.setUp(r);
        r.takeLog();
    }
    void play(const std::vector<Frame>& frames) {
        for (const Frame& f : frames) {
            SCOPED_TRACE(f.what);
            // The change comes first, then one unpaused update of dt, then the checks, so a row's
            // acts are the script's answer to its change.
            f.change(r);
            tutorial.update(r, false, f.dt);
            EXPECT_EQ(r.hintStep, f.step);
            EXPECT_EQ(r.takeLog(), f.acts);
            EXPECT_EQ(r.open(), f.open);
            if (f.countdown != kKeep) EXPECT_NEAR(tutorial.getCountdown(), f.countdown, 1e-4f);
        }
    }
    // A few more frames after the end: nothing happens any more.
    void expectEnded() {
        EXPECT_FALSE(tutorial.isInstalled());
        const int step = r.hintStep;
        // A guest ordering at table 5 and three one-second frames would set off any step still
        // waiting; an ended script logs nothing and leaves the step where it was.
        r.seat(5, STAGE_ORDERING);
        for (int i = 0; i < 3; ++i) tutorial.update(r, false, 1.0f);
        EXPECT_EQ(r.takeLog(), "");
        EXPECT_EQ(r.hintStep, step);
    }
};

TEST_F(TutorialTest, OnlyWorldOneInNormalModeInstallsTheTutorialLevels) {
    struct Case {
        int world, level;
        bool normal;
        int installed;  // the script's level, 0 for none
    };
    // Only world 1 levels 1 to 4 in normal mode install a script. Levels 0 and 5, single-pack mode
    // and world 2 get none.
    for (const Case& c : {Case{1, 1, true, 1}, Case{1, 2, true, 2}, Case{1, 3, true, 3}, Case{1, 4, true, 4},
                          Case{1, 5, true, 0}, Case{1, 0, true, 0}, Case{1, 1, false, 0}, Case{1, 4, false, 0},
                          Case{2, 1, true, 0}, Case{2, 21, true, 0}}) {
        SCOPED_TRACE("world " + std::to_string(c.world) + " level " + std::to_string(c.level) +
                     (c.normal ? " normal" : " single pack"));
        cTutorial t = cTutorial::forLevel(c.world, c.level, c.normal);
        EXPECT_EQ(t.isInstalled(), c.installed != 0);
        EXPECT_EQ(t.getLevel(), c.installed);
        // Levels 1 to 3 skip the bonus count; level 4 does not.
        EXPECT_EQ(t.skipsBonusCount(), c.installed >= 1 && c.installed <= 3);
        // Without a script the set-up and the frames touch nothing.
        if (!c.installed) {
            // Without a script, neither set-up nor a frame touches anything.
            t.setUp(r);
            t.update(r, false, 1.0f);
            EXPECT_EQ(r.takeLog(), "");
        }
    }
}

TEST_F(TutorialTest, SetUpBlocksEverythingAndLevelOneHoldsTheCustomersBack) {
    for (int level = 1; level <= 4; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        // Each level gets a fresh restaurant, since set-up changes its flags.
        r = FakeRestaurant();
        cTutorial t = cTutorial::forLevel(1, level, true);
        t.setUp(r);
        // The set-up order is: fast fill, tutorial mode and patience on, then plates, subs and all
        // targets blocked. Only level 1 also stops the release and starts a 1 s countdown.
        std::string expected = "fast fill on; tutorial mode on; patient on; block plates; block subs; block all targets";
        if (level == 1) expected += "; release off";
        EXPECT_EQ(r.takeLog(), expected);
        EXPECT_EQ(r.open(), kNothing);
        EXPECT_FLOAT_EQ(t.getCountdown(), level == 1 ? 1.0f : 0.0f);
        EXPECT_EQ(r.spawning, level != 1);
    }
}

TEST_F(TutorialTest, NothingRunsWhileTheLogicIsPaused) {
    install(1);
    // Ten paused seconds leave both the 1 s countdown and the step untouched.
    for (int i = 0; i < 10; ++i) tutorial.update(r, true, 1.0f);
    EXPECT_FLOAT_EQ(tutorial.getCountdown(), 1.0f) << "the countdown stands";
    EXPECT_EQ(r.hintStep, -1);
    // Later in the script: a state that would advance it does nothing while paused.
    install(2);
    r.seat(2);
    // A guest at table 2 is what step 0 of level 2 waits for, yet the paused frame logs nothing;
    // the next unpaused frame, of dt 0, takes the step.
    tutorial.update(r, true, 0.0f);
    EXPECT_EQ(r.takeLog(), "");
    tutorial.update(r, false, 0.0f);
    EXPECT_EQ(r.hintStep, 0);
}

TEST_F(TutorialTest, LevelOneTeachesTheSubTheMoneyAndTheTrash) {
    install(1);
    // The 1 s countdown has 0.5 s left after the first frame and runs out on the second, which
    // opens sub 1. While the cook works, the subs stay blocked and the hint hidden, logged again
    // each frame. The frame the sub lands on plate 1 repeats those acts, moves to step 1 and
    // starts 3 s: 0.1 s is left after 2.9 s, and the countdown runs out after 0.2 s more. From
    // then on the release is switched on every frame, and the frame a guest sits at table 2 logs
    // it once more before switching it off.
    play({
        {"the first second", none, 0.5f, -1, "", kNothing, 0.5f},
        {"countdown out: the first sub", none, 0.5f, 0, "unblock sub 1; next hint", "sub 1", 0.0f},
        {"the cook works", [](auto& r) { r.maker = true; }, 0.1f, 0, "block subs; hide hint", kNothing},
        {"(a) and (b) together: the sub lands on the plate",
         [](auto& r) { r.plates[0] = 11; }, 0.1f, 1, "block subs; hide hint; next hint", kNothing, 3.0f},
        {"nobody is released for 3 s", [](auto& r) { r.maker = false; }, 2.9f, 1, "", kNothing},
        {"countdown out: release, every frame", none, 0.2f, 1, "release on", kNothing, 0.0f},
        {"still released", none, 0.1f, 1, "release on", kNothing},
        {"a guest at table 2: release stops", [](auto& r) { r.seat(2); }, 0.1f, 2,
         "release on; release off; unblock table 2; next hint", "table 2"},
        {"the guest orders", [](auto& r) { r.tables[2].stage = STAGE_ORDERING; }, 0.1f, 3,
         "block table 2; next hint", kNothing},
        {"a customer of another table changes nothing", [](auto& r) { r.seat(3, STAGE_WAITING_FOR_ITEM); }, 0.1f,
         3, "", kNothing},
        {"the guest waits for the food",
         [](auto& r) {
             // Table 3's customer is taken away without leave(), so its state stays none; only
             // table 2's waiting stage moves the script to step 4.
             r.tables[3].customer = false;
             r.tables[2].stage = STAGE_WAITING_FOR_ITEM;
         },
         0.1f, 4, "unblock sub 2; next hint", "sub 2"},
        {"the cook works", [](auto& r) { r.maker = true; }, 0.1f, 5, "block subs; next hint", kNothing},
        {"still working", none, 1.0f, 5, "", kNothing},
        {"the sub is made", [](auto& r) { r.maker = false; }, 0.1f, 6, "unblock plate 1; next hint", "plate 1"},
        {"a bread-1 sub is not the one", [](auto& r) { r.hands[0] = 11; }, 0.1f, 6, "", "plate 1"},
        {"the bread-2 sub in the left hand", [](auto& r) { r.hands[1] = 25; }, 0.1f, 7,
         "block plates; unblock table 2; next hint", "table 2"},
        {"the guest leaves happy", [](auto& r) {
             // A guest leaving happy only blocks table 2, without a step. The next row removes
             // her, and the script must not read the stage of the empty table, which the fake
             // would flag. Money opens the table, taking it opens the cake, a cake in each hand
             // opens the trash, and with both hands empty guests are released and a 7 s countdown
             // starts: 6 s are left after 1 s and 5 s after the next second.
             r.hands[0] = r.hands[1] = 0;
             r.tables[2].stage = STAGE_LEAVING_HAPPY;
         }, 0.1f, 7, "block table 2", kNothing},
        {"gone: nothing is read from the empty table", [](auto& r) { r.leave(2, ITEM_NONE); }, 0.1f, 7, "",
         kNothing},
        {"the money lies there", [](auto& r) { r.tables[2].state = ITEM_MONEY; }, 0.1f, 8,
         "unblock table 2; next hint", "table 2"},
        {"money taken", [](auto& r) { r.tables[2].state = ITEM_NONE; }, 0.1f, 9,
         "block table 2; unblock cake; next hint", "cake"},
        {"one cake", [](auto& r) { r.hands[0] = ITEM_CAKE; }, 0.1f, 9, "", "cake"},
        {"two cakes", [](auto& r) { r.hands[1] = ITEM_CAKE; }, 0.1f, 10, "block cake; unblock trash; next hint",
         "trash"},
        {"one hand emptied", [](auto& r) { r.hands[0] = 0; }, 0.1f, 10, "", "trash"},
        {"both hands empty: release, 7 s", [](auto& r) { r.hands[1] = 0; }, 0.1f, 11,
         "block trash; release on; hide hint; silent step", kNothing, 7.0f},
        {"no guest at table 3 yet", none, 1.0f, 11, "", kNothing, 6.0f},
        {"a guest at table 3: everything opens", [](auto& r) { r.seat(3); }, 1.0f, 11,
         "show hint; unblock all targets; unblock plates; unblock subs; tutorial mode off", kAll, 5.0f},
        {"table 4's guest orders: the end",
         [](auto& r) { r.seat(4, STAGE_ORDERING); }, 0.1f, 12,
         "show hint; unblock all targets; unblock plates; unblock subs; tutorial mode off; wait 3 4.0; wait 4 5.0; "
         "next hint; patient off",
         kAll},
    });
    // Table 4's order ended the script with 4.9 s still on the countdown, after setting waits of 4
    // s for table 3 and 5 s for table 4. Afterwards guests are released and no longer patient,
    // tutorial mode is off, and fast fill stays on.
    EXPECT_TRUE(r.spawning);
    EXPECT_FALSE(r.patient);
    EXPECT_FALSE(r.tutorialMode);
    EXPECT_TRUE(r.fastFill) << "fast filling stays for the whole level";
    expectEnded();
}

TEST_F(TutorialTest, LevelOneEndsSevenSecondsAfterTheTrashWithoutAnOrder) {
    install(1);
    // Jumping to step 10 while both hands still hold ITEM_NONE sets off the trash step at once, in
    // a frame of zero length.
    r.hintStep = 10;
    tutorial.update(r, false, 0.0f);
    EXPECT_EQ(r.takeLog(), "block trash; release on; hide hint; silent step");
    // 6.5 s with a guest at table 3 opens everything and leaves 0.5 s. The last 0.5 s ends the
    // script without any order, setting a wait only for table 3, because table 4 has no customer.
    play({
        {"table 3 seated, table 4 empty", [](auto& r) { r.seat(3); }, 6.5f, 11,
         "show hint; unblock all targets; unblock plates; unblock subs; tutorial mode off", kAll, 0.5f},
        {"7 s are over", none, 0.5f, 12,
         "show hint; unblock all targets; unblock plates; unblock subs; tutorial mode off; wait 3 4.0; next hint; "
         "patient off",
         kAll, 0.0f},
    });
    EXPECT_FLOAT_EQ(r.tables[4].waitTime, -1.0f) << "no wait time without a customer";
    expectEnded();

    // When the 7 s run out before table 3 has a guest, the step still waits for that guest.
    r = FakeRestaurant();
    install(1);
    r.hintStep = 11;
    tutorial.update(r, false, 10.0f);
    EXPECT_EQ(r.takeLog(), "");
    EXPECT_TRUE(tutorial.isInstalled());
}

TEST_F(TutorialTest, LevelTwoFollowsTheCoffeeMachinesBrew) {
    install(2);
    // The release is stopped only when the first guest arrives. Each step here follows one change:
    // ordering, waiting, the brew starting and ending, and the cup in hand. A guest leaving happy
    // blocks her table without a step; money opens it, and taking the money hides the hint, takes
    // a silent step and releases guests. Table 3's guest logs "unblock table 3; release off; show
    // hint", and those acts repeat in the next frame before her order moves the script to step 8.
    play({
        {"waiting for the first guest", none, 1.0f, -1, "", kNothing},
        {"a guest at table 2", [](auto& r) { r.seat(2); }, 0.1f, 0, "release off; unblock table 2; next hint",
         "table 2"},
        {"ordering", [](auto& r) { r.tables[2].stage = STAGE_ORDERING; }, 0.1f, 1, "block table 2; next hint",
         kNothing},
        {"waiting for the coffee", [](auto& r) { r.tables[2].stage = STAGE_WAITING_FOR_ITEM; }, 0.1f, 2,
         "block table 2; unblock coffee; next hint", "coffee"},
        {"the machine is idle", none, 1.0f, 2, "", "coffee"},
        {"a brew starts", [](auto& r) { r.brewing = true; }, 0.1f, 3, "block coffee; next hint", kNothing},
        {"brewing", none, 2.0f, 3, "", kNothing},
        {"the brew ends", [](auto& r) { r.brewing = false; }, 0.1f, 4, "unblock coffee; next hint", "coffee"},
        {"the cup in hand: a hint for table 2", [](auto& r) { r.hands[0] = ITEM_COFFEE; }, 0.1f, 5,
         "block coffee; unblock table 2; next hint", "table 2"},
        {"served: the guest leaves, her table held back", [](auto& r) {
             // The cup leaves the hand in the same frame that the guest turns to leaving happy.
             r.hands[0] = 0;
             r.tables[2].stage = STAGE_LEAVING_HAPPY;
         }, 0.1f, 5, "block table 2", kNothing},
        {"money on the table", [](auto& r) { r.leave(2, ITEM_MONEY); }, 0.1f, 6, "unblock table 2; next hint",
         "table 2"},
        {"money taken: release", [](auto& r) { r.tables[2].state = ITEM_NONE; }, 0.1f, 7,
         "hide hint; silent step; block table 2; release on", kNothing},
        {"a guest at table 3", [](auto& r) { r.seat(3); }, 0.1f, 7, "unblock table 3; release off; show hint",
         "table 3"},
        {"(a) then (b): ordering", [](auto& r) { r.tables[3].stage = STAGE_ORDERING; }, 0.1f, 8,
         "unblock table 3; release off; show hint; block table 3; next hint", kNothing},
        {"waiting for coffee with cream", [](auto& r) { r.tables[3].stage = STAGE_WAITING_FOR_ITEM; }, 0.1f, 9,
         "block table 3; unblock coffee; next hint", "coffee"},
        {"a brew starts", [](auto& r) { r.brewing = true; }, 0.1f, 10, "block coffee; next hint", kNothing},
        {"the brew ends", [](auto& r) { r.brewing = false; }, 0.1f, 11, "unblock coffee; next hint", "coffee"},
        {"the cup in the left hand", [](auto& r) { r.hands[1] = ITEM_COFFEE; }, 0.1f, 12,
         "block coffee; unblock cream; next hint", "cream"},
        {"cream added", [](auto& r) { r.hands[1] = ITEM_COFFEE_CREAM; }, 0.1f, 13,
         "block cream; unblock table 3; next hint", "table 3"},
        {"served: hands empty", [](auto& r) { r.hands[1] = 0; }, 0.1f, 14, "hide hint; silent step; block table 3",
         kNothing},
        {"the guest eats", none, 3.0f, 14, "", kNothing},
        {"money on table 3", [](auto& r) { r.leave(3, ITEM_MONEY); }, 0.1f, 14, "show hint; unblock table 3",
         "table 3"},
        {"money taken: finale", [](auto& r) { r.tables[3].state = ITEM_NONE; }, 0.1f, 15, kFinale, kAll},
    });
    // After table 3 is served, the hint is hidden with a silent step, and three seconds of eating
    // change nothing. Money on table 3 shows the hint again without a step, and taking the money
    // runs the finale at step 15.
    expectEnded();
}

TEST_F(TutorialTest, LevelThreeBakesTheSubInTheFirstOven) {
    install(3);
    // Oven phase 1 keeps step 5, phase 5 blocks the oven and moves to step 6, and phase 2 opens
    // the oven again at step 7. Item 12 in hand 1 with the oven at phase 0 moves on to table 2.
    // When the sub is served, the guest is already gone and money lies on the table, so the money
    // step follows at once, and taking the money runs the finale.
    play({
        {"a guest at table 2", [](auto& r) { r.seat(2); }, 0.1f, 0, "release off; unblock table 2; next hint",
         "table 2"},
        {"ordering", [](auto& r) { r.tables[2].stage = STAGE_ORDERING; }, 0.1f, 1, "block table 2; next hint",
         kNothing},
        {"waiting", [](auto& r) { r.tables[2].stage = STAGE_WAITING_FOR_ITEM; }, 0.1f, 2,
         "block table 2; unblock sub 1; next hint", "sub 1"},
        {"the cook works", [](auto& r) { r.maker = true; }, 0.1f, 3, "block subs; next hint", kNothing},
        {"the sub is made", [](auto& r) { r.maker = false; }, 0.1f, 4, "unblock plate 1; next hint", "plate 1"},
        {"the raw sub in hand", [](auto& r) { r.hands[0] = 11; }, 0.1f, 5,
         "block plates; unblock oven 1; next hint", "oven 1"},
        {"the door opens: not yet baking", [](auto& r) { r.hands[0] = 0; r.oven1 = 1; }, 0.1f, 5, "", "oven 1"},
        {"baking", [](auto& r) { r.oven1 = 5; }, 0.1f, 6, "block oven 1; next hint", kNothing},
        {"still baking", none, 3.0f, 6, "", kNothing},
        {"ready", [](auto& r) { r.oven1 = 2; }, 0.1f, 7, "unblock oven 1; next hint", "oven 1"},
        {"the baked sub in hand: a hint for table 2", [](auto& r) { r.hands[1] = 12; r.oven1 = 0; }, 0.1f, 8,
         "unblock table 2; block oven 1; next hint", "table 2"},
        {"served, gone already: money on the table", [](auto& r) { r.hands[1] = 0; r.leave(2, ITEM_MONEY); }, 0.1f,
         9, "unblock table 2; next hint", "table 2"},
        {"money taken: finale", [](auto& r) { r.tables[2].state = ITEM_NONE; }, 0.1f, 10, kFinale, kAll},
    });
    expectEnded();
}

TEST_F(TutorialTest, LevelFourServesTwoTablesAndFreezesTheBonusTimerAtTheEnd) {
    install(4);
    // Step 0 waits for guests at both tables 2 and 3 and then starts a 4 s countdown, with 0.1 s
    // left after 3.9 s and run out after 0.2 s more. Table 3 ordering first is ignored until table
    // 2 orders. Since table 3 is already ordering, the next frame takes its step at once and
    // starts 5 s, and the 5 s frame with both guests waiting reaches step 4 with the countdown at
    // 0.
    play({
        {"one guest is not enough", [](auto& r) { r.seat(2); }, 0.1f, -1, "", kNothing},
        {"both guests", [](auto& r) { r.seat(3); }, 0.1f, 0, "release off; next hint", kNothing, 4.0f},
        {"4 s to read", none, 3.9f, 0, "", kNothing},
        {"countdown out", none, 0.2f, 1, "unblock table 2; next hint", "table 2", 0.0f},
        {"table 3 orders first: not what the step waits for", [](auto& r) { r.tables[3].stage = STAGE_ORDERING; },
         0.1f, 1, "", "table 2"},
        {"table 2 orders", [](auto& r) { r.tables[2].stage = STAGE_ORDERING; }, 0.1f, 2,
         "block table 2; unblock table 3; next hint", "table 3"},
        {"table 3 ordering", none, 0.1f, 3, "block table 3; next hint", kNothing, 5.0f},
        {"5 s", [](auto& r) { r.tables[2].stage = r.tables[3].stage = STAGE_WAITING_FOR_ITEM; }, 5.0f, 4,
         "unblock table 2; unblock drink; next hint", "table 2, drink", 0.0f},
        {"a drink in hand: a hint for table 2", [](auto& r) { r.hands[0] = ITEM_DRINK; }, 0.1f, 5,
         "block drink; next hint", "table 2"},
        {"table 2's guest has gone already: nothing is read", [](auto& r) {
             // Here the guest's leaving is missed: with no customer at table 2 the script reads
             // nothing and waits, and seating her again as leaving happy lets the step through.
             r.hands[0] = 0;
             r.leave(2, ITEM_MONEY);
         }, 0.1f, 5, "", "table 2"},
        {"leaving happy (seen in time)", [](auto& r) { r.seat(2, STAGE_LEAVING_HAPPY); }, 0.1f, 6,
         "block table 2; unblock table 3; unblock cake; next hint", "table 3, cake"},
        {"a cake in hand: a hint for table 3", [](auto& r) { r.leave(2, ITEM_MONEY); r.hands[1] = ITEM_CAKE; }, 0.1f,
         7, "block cake; next hint", "table 3"},
        {"table 3 leaves happy", [](auto& r) { r.hands[1] = 0; r.tables[3].stage = STAGE_LEAVING_HAPPY; }, 0.1f, 8,
         "block table 3; next hint", kNothing, 5.0f},
        {"5 s", [](auto& r) { r.leave(3, ITEM_MONEY); }, 5.0f, 9, "unblock table 2; next hint", "table 2"},
        {"table 2 free", [](auto& r) { r.tables[2].state = ITEM_NONE; }, 0.1f, 10,
         "block table 2; unblock table 3; next hint", "table 3"},
        {"table 3 free: the bonus timer stops", [](auto& r) { r.tables[3].state = ITEM_NONE; }, 0.1f, 11,
         "block table 3; next hint; bonus frozen on", kNothing, 5.0f},
        {"5 s", none, 5.0f, 12, "next hint", kNothing, 5.0f},
        {"4.9 s", none, 4.9f, 12, "", kNothing},
        {"5 s: finale, the timer runs again", none, 0.1f, 13, kFinale + "; bonus frozen off", kAll},
    });
    // Once table 3 is free, the bonus timer freezes with a 5 s countdown. When that runs out the
    // hint moves on and another 5 s starts, with 0.1 s left after 4.9 s, and the last 0.1 s runs
    // the finale and unfreezes the timer.
    expectEnded();
}

}  // namespace
