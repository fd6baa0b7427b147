// The sub counter: ordering at a bread, the cook loop with its sounds and timings, the push of
// finished subs along the plates and the discard at the trash, the waits and the hint, the
// plates' own motions and the hover pick, driven as the level drives them.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/characters/WaitressTestSupport.h"
#include "tests/game/restaurant/SubCounterTestSupport.h"

using namespace counter_test;

namespace {

// Each test builds its own counter and trash through build(); tests that rebuild inside a loop
// delete both first, because a second live counter is refused with a thrown text.
class SubCounter : public CounterTest {};

// The level's upgrades decide which breads exist and how many plates follow them. Breads are
// packed in upgrade order: sub1 and sub3 alone give ids 11 and 39 at slots 0 and 1, and slot 2
// stays empty.
TEST_F(SubCounter, BuildsBreadsAndPlatesByTheLevelsUpgradesAtTheirRowAndControlPoint) {
    struct Case {
        int sub1, sub2, sub3, places;
        int32_t ids[3];
        cVector2 positions[2];
        cVector2 control;
    };
    // In these rows the counter's control point equals that of plate (places - 1) / 2: three
    // plates give plate 2's (650, 360); one or two plates give plate 1's (650, 300).
    const Case cases[] = {
        {1, 0, 1, 3, {11, 39, 0}, {{600, 250}, {640, 250}}, {650, 360}},
        {0, 1, 0, 2, {25, 0, 0}, {{600, 250}, {}}, {650, 300}},
        {1, 1, 1, 1, {11, 25, 39}, {{600, 250}, {640, 250}}, {650, 300}},
    };
    for (const Case& c : cases) {
        // The comma operator sets all three bread upgrades in one statement.
        look.upgrades.sub1 = c.sub1, look.upgrades.sub2 = c.sub2, look.upgrades.sub3 = c.sub3;
        // Plate 1 is always bought here; plates 2 and 3 follow the row's plate count.
        look.upgrades.subPlace1 = 1, look.upgrades.subPlace2 = c.places >= 2, look.upgrades.subPlace3 = c.places >= 3;
        build();
        SCOPED_TRACE(c.places);
        EXPECT_EQ(counter->getPlaceCount(), c.places);
        for (int i = 0; i < 3; ++i) {
            cSub* sub = counter->getSub(i);
            // ASSERT ends this row at once if a bread is present or absent against the table, so
            // the loop never reads through a null sub.
            ASSERT_EQ(sub != nullptr, c.ids[i] != 0) << i;
            if (!sub) continue;
            EXPECT_EQ(sub->getState(), c.ids[i]);
            EXPECT_EQ(sub->getControlPoint(), c.control);
            // Only the first two breads have a position in the table, so slot 2 is left unchecked.
            if (i < 2) {
                EXPECT_EQ(sub->getPosition(), c.positions[i]);
            }
        }
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(counter->getPlace(i) != nullptr, i < c.places);
            if (i < c.places) {
                // Plates stack 60 px apart under the first one: plate 3's control point is (650,
                // 420).
                EXPECT_EQ(counter->getPlace(i)->getControlPoint(), cVector2(650.0f, 300.0f + 60.0f * i));
            }
        }
        EXPECT_EQ(counter->getControlPoint(), c.control);
        // The discard plate starts on the trash and uses that spot as its home, so a discarded sub
        // fades out there.
        EXPECT_EQ(counter->getDiscardPlace()->getPosition(), trash->getPosition());
        EXPECT_EQ(counter->getDiscardPlace()->getHome(), trash->getPosition());
        EXPECT_EQ(counter->getMaker()->getParent(), counter);
        // The next row builds again, so this row's counter and trash are freed first.
        delete counter;
        delete trash;
    }
}

// Picture names come from the world set, the bread number and the counter upgrade. Bread 2 with
// counter 2 gives sub202, and a bread being made adds "_make".
TEST_F(SubCounter, PicturesFollowBreadCounterUpgradeSetAndMaking) {
    look.upgrades.counter = 2;
    look.graphicsSet = 2;
    build();
    EXPECT_EQ(counter->getSub(1)->getPicture(), cStringA("Game/Worlds/2/Subs_St/sub202.dds"));
    counter->getSub(2)->setMaking(true);
    EXPECT_EQ(counter->getSub(2)->getPicture(), cStringA("Game/Worlds/2/Subs_St/sub302_make.dds"));
    EXPECT_EQ(counter->getSub(2)->getHighlight()->getPicture(), cStringA("Game/Worlds/2/Subs_St/sub302_make.dds"));
    // The expected alpha is the low byte of 300, which is 44, so the highlight alpha is stored as
    // a byte without clamping.
    EXPECT_EQ(counter->getSub(2)->getHighlight()->getVertexAlpha(0), 300u & 0xFFu);
    delete counter;
    delete trash;
    look.upgrades.counter = 1;
    look.graphicsSet = 1;
    build();
    EXPECT_EQ(counter->getSub(0)->getPicture(), cStringA("Game/Worlds/1/Subs_St/sub101.dds"));
}

// Each setState(0) on a bread returns true and adds one request, so four calls queue four subs,
// bread 1 twice, and they are made in call order.
TEST_F(SubCounter, EveryArrivalQueuesOneSubAndAllComeOutInOrderWithTheirSounds) {
    build();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(counter->getSub(i)->setState(0));
    EXPECT_TRUE(counter->getSub(0)->setState(5));
    EXPECT_EQ(counter->getRequestCount(), 4u);
    // 0.25 s frames: bread 1 takes 1 s, bread 2 2 s, bread 3 3 s; each starts in the frame the
    // one before it finishes.
    levelFrame(0.25f);
    // The first frame takes the first request and starts bread 1 at once.
    EXPECT_TRUE(counter->isMakerWorking());
    EXPECT_TRUE(counter->getSub(0)->isMaking());
    // 7.5 s more is 30 frames, 31 in all. Bread 1 starts in frame 1 and is ready 4 frames later in
    // frame 5, where bread 2 starts; it is ready 8 frames later in frame 13, bread 3 is ready in
    // frame 25, and bread 1 again in frame 29.
    levelRun(7.5f, 0.25f);   // to frame 31
    EXPECT_EQ(sound->framesOf("sounds/game/cook_cooking.ogg"), (std::vector<int>{1, 25}));
    EXPECT_EQ(sound->framesOf("sounds/game/cook_cooking2.ogg"), std::vector<int>{5});
    EXPECT_EQ(sound->framesOf("sounds/game/cook_cooking3.ogg"), std::vector<int>{13});
    EXPECT_EQ(sound->framesOf("sounds/game/sub_ready.ogg"), (std::vector<int>{5, 13, 25, 29}));
    EXPECT_EQ(counter->getRequestCount(), 0u);
    EXPECT_FALSE(counter->isMakerWorking());
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(counter->getSub(i)->isMaking());
    // Four subs on three plates: the first one went to the trash.
    EXPECT_EQ(counter->getPlaceState(0), 11);
    EXPECT_EQ(counter->getPlaceState(1), 39);
    EXPECT_EQ(counter->getPlaceState(2), 25);
    EXPECT_EQ(sound->count("sounds/game/trash.ogg"), 1);
}

// A new sub always lands on plate 1. The run of full plates starting at plate 1 shifts one place
// down into the first empty plate. Only when every plate is full does the last sub go to the
// discard plate.
TEST_F(SubCounter, AFinishedSubPushesTheBlockFromPlateOneAndDiscardsOnlyWhenAllAreFull) {
    struct Case {
        int places;
        int32_t before[3];
        int32_t after[3];
        int32_t discarded;
    };
    const Case cases[] = {
        {3, {25, 0, 39}, {11, 25, 39}, 0},
        {3, {25, 39, 11}, {11, 25, 39}, 11},
        {3, {0, 39, 11}, {11, 39, 11}, 0},
        {3, {25, 39, 0}, {11, 25, 39}, 0},
        {2, {25, 39, 0}, {11, 25, 0}, 39},
        {1, {25, 0, 0}, {11, 0, 0}, 25},
    };
    // The sound log is not reset between rows, so the expected trash count accumulates over the
    // rows that discard.
    int trashSounds = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.places << " plates " << c.before[0] << "," << c.before[1] << "," << c.before[2]);
        look.upgrades.subPlace2 = c.places >= 2, look.upgrades.subPlace3 = c.places >= 3;
        build();
        for (int i = 0; i < c.places; ++i) {
            counter->getPlace(i)->setState(c.before[i]);
            // Alpha is set to match the contents so the final alpha check sees 255 only on full
            // plates.
            counter->getPlace(i)->setAlpha(c.before[i] ? 255 : 0);
        }
        counter->getSub(0)->setState(0);
        // Bread 1 takes 1 s, so in 0.05 s frames it finishes in frame 21 or 22, and 1.1 s leaves
        // the slides and the fade still running.
        levelRun(1.1f, 0.05f);   // finished in the 21st or 22nd frame, motions under way
        for (int i = 0; i < 3; ++i) EXPECT_EQ(counter->getPlaceState(i), c.after[i]) << i;
        cSubPlace* discard = counter->getDiscardPlace();
        EXPECT_EQ(discard->getState(), c.discarded);
        if (c.discarded) ++trashSounds;
        EXPECT_EQ(sound->count("sounds/game/trash.ogg"), trashSounds);
        // The pushed subs slide in from the plate before; the new one fades in on plate 1.
        EXPECT_TRUE(counter->getPlace(0)->isAppearing());
        // Only when plate 1 held a sub does plate 2 receive a slide. Mid-slide its y lies strictly
        // between the homes of plates 1 and 2.
        if (c.places > 1 && c.before[0]) {
            EXPECT_TRUE(counter->getPlace(1)->isMoving());
            const float y = counter->getPlace(1)->getPosition().y;
            EXPECT_TRUE(y > counter->getPlace(0)->getHome().y && y < counter->getPlace(1)->getHome().y) << y;
        }
        // Another 0.5 s lets every motion finish: the discard plate has faded to 0 and emptied,
        // and each plate is back home.
        levelRun(0.5f, 0.25f);
        EXPECT_EQ(discard->getState(), 0);
        EXPECT_EQ(discard->getVertexAlpha(0), 0u);
        for (int i = 0; i < c.places; ++i) {
            EXPECT_EQ(counter->getPlace(i)->getVertexAlpha(0), c.after[i] ? 255u : 0u);
            EXPECT_EQ(counter->getPlace(i)->getPosition(), counter->getPlace(i)->getHome());
        }
        delete counter;
        delete trash;
    }
}

// Rows give the set, the maker upgrade and whether bonus mode starts before the third 0.25 s
// frame, and each expects the frame whose sub_ready sound ends bread 1.
TEST_F(SubCounter, BonusModeAndTheMakersUpgradeShortenThePreparation) {
    struct Case {
        int set, maker;
        bool bonusFromFrame3;
        float bread1;
        int readyFrame;
    };
    // Bread 1 takes 1 s in set 1 (2 s in set 2), 0.5 s less from maker upgrade 2; bonus mode
    // from the third 0.25 s frame runs the rest twice as fast.
    const Case cases[] = {
        {1, 1, false, 1.0f, 5}, {1, 1, true, 1.0f, 4}, {1, 2, false, 0.5f, 3}, {2, 3, false, 1.5f, 7}, {2, 0, true, 2.0f, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "set " << c.set << " maker " << c.maker << " bonus " << c.bonusFromFrame3);
        look.graphicsSet = c.set;
        look.upgrades.sandwichMaker = c.maker;
        bar->mode = false;
        build();
        // Bread 3 always takes 2 s longer than bread 1 under the same set and maker.
        EXPECT_FLOAT_EQ(counter->getGenerationTime(1), c.bread1);
        EXPECT_FLOAT_EQ(counter->getGenerationTime(3), c.bread1 + 2.0f);
        // The first frame only picks up the order and the timer counts from the second. With 1.0
        // s, frames 2 to 5 give 4 x 0.25 = 1.0, so the sub is ready in frame 5.
        const int first = frames + 1;
        counter->getSub(0)->setState(0);
        for (int f = 0; f < 10; ++f) {
            // With bonus from here, 1.0 s becomes 0.25 + 0.5 + 0.5, ready in frame 4. For 2.0 s it
            // becomes 0.25 + 4 x 0.5, ready in frame 6.
            if (f == 2) bar->mode = c.bonusFromFrame3;
            levelFrame(0.25f);
        }
        // Only the last sub_ready frame is used, since the sound log persists across rows.
        const std::vector<int> ready = sound->framesOf("sounds/game/sub_ready.ogg");
        ASSERT_FALSE(ready.empty());
        EXPECT_EQ(ready.back() - first + 1, c.readyFrame);
        delete counter;
        delete trash;
    }
}

// The sign over the cook shows from the start of each sub until it lies on plate 1, its run
// lasting the sub at the cook's pace (bonus mode too), and starts over with the next sub; a
// finished sub that waits keeps it full. Without a picture of its own it never shows.
TEST_F(SubCounter, TheSignOverTheCookShowsHowFarTheSubIs) {
    build();
    cPicture* sign = counter->getSign();
    EXPECT_FALSE(sign->isOwnVisible());
    // Bread 2 is queued first, so the sign's first run lasts 2 s rather than bread 1's 1 s.
    counter->getSub(1)->setState(0);   // bread 2: 2 s
    counter->getSub(0)->setState(0);   // bread 1: 1 s
    levelFrame(0.01f);
    ASSERT_TRUE(sign->isOwnVisible());
    EXPECT_FLOAT_EQ(sign->getLayer0Length(), 2.0f);
    // 0.6 s of 2 s is 0.3 of the run, which falls on frame 2 of 4.
    levelRun(0.6f);
    EXPECT_EQ(sign->getLayer0Frame(), 2u) << "0.6 of 2 s: frame 2 of 4";
    bar->mode = true;
    // In bonus mode 0.5 s counts as 1.0, giving 1.6 of 2 s, or 0.8 of the run, which is frame 4.
    levelRun(0.5f);
    EXPECT_EQ(sign->getLayer0Frame(), 4u) << "twice as fast: 1.6 of 2 s";
    bar->mode = false;
    // 0.45 s more reaches 2.05 s, so bread 2 is done and bread 1 starts, and the sign restarts
    // with a 1 s run.
    levelRun(0.45f);
    EXPECT_TRUE(sign->isOwnVisible()) << "the next sub starts at once";
    EXPECT_FLOAT_EQ(sign->getLayer0Length(), 1.0f);
    EXPECT_LE(sign->getLayer0Frame(), 2u);
    // The next sub waits while the waitress comes for the full plate 1: the sign stays full.
    counter->setWaitressComing(true);
    levelRun(1.2f);
    EXPECT_TRUE(counter->isCooking());
    EXPECT_TRUE(sign->isOwnVisible());
    EXPECT_EQ(sign->getLayer0Frame(), 4u);
    // Once she stops coming the waiting sub comes out and nothing is queued, so cooking ends and
    // the sign hides.
    counter->setWaitressComing(false);
    levelFrame(0.01f);
    EXPECT_FALSE(counter->isCooking());
    EXPECT_FALSE(sign->isOwnVisible());
    delete counter;
    delete trash;

    std::string text = kSubStationText;
    // This removes the whole sign picture line, 19 characters including its newline.
    text.replace(text.find("picture=\"sign.dds\"\n"), 19, "");
    replaceIni("Config/Game/o_sub_st.ini", text);
    build();
    counter->getSub(0)->setState(0);
    levelFrame(0.01f);
    EXPECT_TRUE(counter->isCooking());
    EXPECT_FALSE(counter->getSign()->isOwnVisible());
}

// A sub waits only when plate 1 is full and either the waitress is coming or the mouse is on a
// full plate. The hint shows only when the mouse alone causes the wait; her coming suppresses it.
TEST_F(SubCounter, AFinishedSubWaitsOnlyWhilePlateOneIsFullAndTheWaitressOrTheMouseIsOnAFullPlate) {
    struct Case {
        bool plate1Full, coming, mouseOnFullPlate;
        bool waits;
        bool hint;
    };
    const Case cases[] = {
        {false, false, false, false, false}, {false, true, true, false, false}, {false, false, true, false, false},
        {true, false, false, false, false},  {true, true, false, true, false},  {true, false, true, true, true},
        {true, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.plate1Full << c.coming << c.mouseOnFullPlate);
        build();
        counter->getPlace(0)->setState(c.plate1Full ? 25 : 0);
        // Plate 2 is always full, so putting the mouse on its home counts as the mouse on a full
        // plate.
        counter->getPlace(1)->setState(39);
        mouse = c.mouseOnFullPlate ? counter->getPlace(1)->getHome() + cVector2(-5, -5) : cVector2(-100, -100);
        counter->setWaitressComing(c.coming);
        counter->getSub(0)->setState(0);
        const size_t before = sound->framesOf("sounds/game/sub_ready.ogg").size();
        // Six 0.25 s frames: bread 1 is ready from the fifth, so without a wait sub_ready has
        // played by the end.
        levelRun(1.5f, 0.25f);   // finished from the fifth frame on
        const bool ready = sound->framesOf("sounds/game/sub_ready.ogg").size() > before;
        EXPECT_EQ(ready, !c.waits);
        EXPECT_EQ(counter->getHintAlpha(), c.hint ? 255.0f : 0.0f);
        EXPECT_EQ(counter->getHint()->isOwnVisible(), c.hint);
        if (c.waits) {
            EXPECT_EQ(counter->getPlaceState(0), 25);
            // The cook timer keeps running down while the sub waits, so it is already well past
            // zero when the wait ends.
            EXPECT_LT(counter->getCookTimer(), -0.2f);   // the timer keeps falling
            // The condition ends: the sub comes out in the next frame, the hint fades out.
            mouse = cVector2(-100, -100);
            counter->setWaitressComing(false);
            // The hint fades by 200 in this 0.1 s frame, 255 to 55, so one more such frame empties
            // and hides it.
            levelFrame(0.1f);
            EXPECT_EQ(sound->framesOf("sounds/game/sub_ready.ogg").back(), frames);
            EXPECT_EQ(counter->getPlaceState(0), 11);
            EXPECT_EQ(counter->getHintAlpha(), c.hint ? 55.0f : 0.0f);
            EXPECT_EQ(counter->getHint()->getVertexAlpha(0), c.hint ? 55u : 0u);
            levelFrame(0.1f);
            EXPECT_FALSE(counter->getHint()->isOwnVisible());
        }
        delete counter;
        delete trash;
    }
}

// Hover goes to the first bread or plate under the mouse; the discard plate never takes it.
TEST_F(SubCounter, HoverGoesToTheFirstHitBreadOrPlateNeverToTheDiscardPlate) {
    build();
    cSubPlace* plate2 = counter->getPlace(1);
    // A bread under the mouse.
    mouse = cVector2(640, 250);
    levelFrame(0.01f);
    EXPECT_EQ(hovered, counter->getSub(1));
    EXPECT_TRUE(counter->getSub(1)->getHighlight()->isOwnVisible());
    // An empty plate counts as hovered but shows no highlight; the level then sets no flag.
    mouse = plate2->getHome() + cVector2(-5, -5);
    levelFrame(0.01f);
    EXPECT_EQ(hovered, plate2);
    EXPECT_FALSE(plate2->getHighlight()->isOwnVisible());
    EXPECT_FALSE(counter->getSub(1)->isHovered());
    // A full plate shows it; the hit area stays home while a sub slides in from far away.
    plate2->moveIn(25, cVector2(100, 100));
    levelFrame(0.01f);
    EXPECT_EQ(hovered, plate2);
    EXPECT_TRUE(plate2->getHighlight()->isOwnVisible());
    EXPECT_NE(plate2->getPosition(), plate2->getHome());
    // The discard plate: never hovered, whatever it is told.
    cSubPlace* discard = counter->getDiscardPlace();
    discard->setState(25);
    services.mousePosition = discard->getHome();
    // The discard plate stays unhovered both with the mouse on it and when the flag is forced on.
    discard->updateHover(true, false);
    EXPECT_FALSE(discard->isHovered());
    discard->updateHover(false, true);
    EXPECT_FALSE(discard->isHovered());
    // Without the mouse test every child takes the value; a blocked counter clears them all.
    counter->updateHover(false, true);
    EXPECT_TRUE(counter->getSub(0)->isHovered() && counter->getPlace(2)->isHovered());
    EXPECT_EQ(counter->getHoveredPlace(), nullptr);
    counter->setBlocked(true);
    counter->updateHover(true, false);
    EXPECT_FALSE(counter->isHovered() || plate2->isHovered());
}

// Indexes outside the existing breads or plates are ignored. Index -1 blocks every plate, and
// out-of-range plate states read as 0.
TEST_F(SubCounter, BlockingByIndexAndPlateStatesOutsideTheirRangeDoNothing) {
    look.upgrades.subPlace3 = 0;
    build();
    for (int bad : {-2, 3, 7}) {
        counter->setSubsBlocked(true, bad);
        counter->setPlacesBlocked(true, bad);
    }
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(counter->getSub(i)->isBlocked());
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(counter->getPlace(i)->isBlocked());
    counter->setSubsBlocked(true, 1);
    // Index 2 names a plate that does not exist with two plates, so nothing changes.
    counter->setPlacesBlocked(true, 2);   // no third plate
    EXPECT_TRUE(counter->getSub(1)->isBlocked());
    EXPECT_FALSE(counter->getSub(0)->isBlocked());
    counter->setPlacesBlocked(true, -1);
    EXPECT_TRUE(counter->getPlace(0)->isBlocked() && counter->getPlace(1)->isBlocked());
    counter->getPlace(1)->setState(39);
    EXPECT_EQ(counter->getPlaceState(1), 39);
    for (int bad : {-1, 2, 3}) EXPECT_EQ(counter->getPlaceState(bad), 0) << bad;
    // Ids outside the items show and store 0.
    counter->getPlace(1)->setState(56);
    EXPECT_EQ(counter->getPlaceState(1), 0);
    EXPECT_EQ(counter->getPlace(1)->getPicture(), cStringA("Game/Worlds/Common/Items/none.dds"));
}

// With no plates no bread is built, nothing cooks and no sound plays. A second counter throws and
// leaves the first one registered.
TEST_F(SubCounter, BreadsWithoutAPlateOfferNothingAndASecondCounterIsRefused) {
    look.upgrades.subPlace1 = look.upgrades.subPlace2 = look.upgrades.subPlace3 = 0;
    build();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(counter->getSub(i), nullptr);
    EXPECT_EQ(counter->getPlaceCount(), 0);
    levelRun(1.0f, 0.25f);
    EXPECT_TRUE(sound->plays.empty());
    EXPECT_EQ(getSubStation(), counter);
    try {
        new cSubStation(level);
        ADD_FAILURE() << "a second counter was built";
    } catch (const char* text) {
        EXPECT_STREQ(text, "Object already exist.");
    }
    EXPECT_EQ(getSubStation(), counter);
    delete counter;
    EXPECT_EQ(getSubStation(), nullptr);
}

// stepPlates repeats step n times with the same dt, so each motion is advanced in fixed slices.
class SubPlate : public CounterTest {
protected:
    void stepPlates(int n, float dt) {
        for (int i = 0; i < n; ++i) step(dt);
    }
};

// Alpha rises 256 per appear_time, here 0.4 s or 640 a second: 0.2 s gives 128 and 0.35 s gives
// 224.
TEST_F(SubPlate, AFadeInRisesAt256PerAppearTimeFromItsOffsetAndEndsHomeOpaque) {
    build();
    cSubPlace* plate = counter->getPlace(0);
    const cVector2 home = plate->getHome();
    plate->appear(25);
    EXPECT_EQ(plate->getPicture(), cStringA("Game/Worlds/Common/Items/sub02.dds"));
    EXPECT_EQ(plate->getVertexAlpha(0), 0u);
    stepPlates(4, 0.05f);   // 0.2 s of 0.4
    EXPECT_EQ(plate->getVertexAlpha(0), 128u);
    // Halfway through, the plate is 10 px above home and its pointer 24 px above the plate.
    EXPECT_NEAR(plate->getPosition().y, home.y - 10.0f, 1e-3f);
    EXPECT_NEAR(plate->getPointer(0)->getPosition().y, home.y - 34.0f, 1e-3f);
    stepPlates(3, 0.05f);
    EXPECT_EQ(plate->getVertexAlpha(0), 224u);
    // 0.39844 s x 640 is just over 255, so alpha is clamped at 255 while the fade still runs until
    // the next step.
    step(0.04844f);   // 0.39844 s: just past 255/256 of the time
    EXPECT_FLOAT_EQ(plate->getAlphaValue(), 255.0f);
    EXPECT_TRUE(plate->isAppearing());
    step(0.01f);
    EXPECT_FALSE(plate->isAppearing());
    EXPECT_EQ(plate->getPosition(), home);
    EXPECT_EQ(plate->getVertexAlpha(0), 255u);
    EXPECT_EQ(plate->getPointer(0)->getPosition(), home + cVector2(0, -24));
}

// A slide from plate 1's home takes move_time, 0.2 s, so after 0.1 s plate 2 is halfway.
TEST_F(SubPlate, SlidesEndHomeTheDiscardPlateFadesAndEmptiesAndAnEmptiedPlateEndsShowingNone) {
    build();
    cSubPlace* plate = counter->getPlace(1);
    cSubPlace* discard = counter->getDiscardPlace();
    const cVector2 from = counter->getPlace(0)->getHome();
    plate->moveIn(39, from);
    discard->moveIn(11, from);
    EXPECT_EQ(plate->getVertexAlpha(0), 255u);
    step(0.1f);
    EXPECT_NEAR(plate->getPosition().y, (from.y + plate->getHome().y) / 2.0f, 1e-3f);
    // The discard plate fades at 640 a second regardless of move_time: 255 - 64 = 191.
    EXPECT_EQ(discard->getVertexAlpha(0), 191u);   // 255 - 0.1 x 640, whatever move_time is
    EXPECT_EQ(plate->getVertexAlpha(0), 255u);
    // Emptying mid-slide does not stop the slide, which still ends at home and opaque, with the
    // none picture.
    plate->empty();   // the waitress takes it mid-slide
    step(0.1f);
    EXPECT_FALSE(plate->isMoving());
    EXPECT_EQ(plate->getPosition(), plate->getHome());
    EXPECT_EQ(plate->getVertexAlpha(0), 255u);
    EXPECT_EQ(plate->getState(), 0);
    EXPECT_EQ(plate->getPicture(), cStringA("Game/Worlds/Common/Items/none.dds"));
    EXPECT_FALSE(discard->isMoving());
    EXPECT_EQ(discard->getState(), 0);
    EXPECT_EQ(discard->getVertexAlpha(0), 0u);
    EXPECT_EQ(discard->getPosition(), discard->getHome());
    // Id 0 starts nothing.
    plate->setState(25);
    plate->setAlpha(77);
    plate->appear(0);
    plate->moveIn(0, from);
    EXPECT_FALSE(plate->isAppearing() || plate->isMoving());
    EXPECT_EQ(plate->getState(), 25);
    EXPECT_EQ(plate->getVertexAlpha(0), 77u);
}

// With an appear or move time of zero or less, every motion finishes in its first step at home and
// opaque, with no NaN alpha or pointer position.
TEST_F(SubPlate, TimesOfZeroOrLessEndEveryMotionInOneStep) {
    for (const char* t : {"0", "-1"}) {
        SCOPED_TRACE(t);
        std::string text = kSubPlaceText;
        for (const char* key : {"appear_time=\"0.4\"", "move_time=\"0.2\""}) {
            const std::string k = key;
            // This keeps the key up to its opening quote and puts the new time inside the quotes.
            text.replace(text.find(k), k.size(), k.substr(0, k.find('"') + 1) + t + "\"");
        }
        replaceIni("Config/Game/o_sub_place.ini", text);
        build();
        cSubPlace* plate = counter->getPlace(0);
        cSubPlace* next = counter->getPlace(1);
        cSubPlace* discard = counter->getDiscardPlace();
        plate->appear(11);
        next->moveIn(25, cVector2(0, 0));
        discard->moveIn(39, cVector2(0, 0));
        step(0.01f);
        for (cSubPlace* p : {plate, next}) {
            EXPECT_FALSE(p->isAppearing() || p->isMoving());
            EXPECT_EQ(p->getPosition(), p->getHome());
            EXPECT_EQ(p->getVertexAlpha(0), 255u);
            EXPECT_FALSE(std::isnan(p->getAlphaValue()));
            EXPECT_FALSE(std::isnan(p->getPointer(0)->getPosition().x));
        }
        EXPECT_EQ(discard->getState(), 0);
        EXPECT_EQ(discard->getVertexAlpha(0), 0u);
        delete counter;
        delete trash;
    }
}

// The waitress's side of the plates: a queued plate holding a sub makes the counter wait for
// her; on arrival she takes the sub into her first free hand and the plate lets go of it; the
// counter stops waiting whatever she could take.
TEST_F(SubCounter, TheWaitressTakesTheSubOffAPlateAndTheCounterStopsWaitingForHer) {
    build();
    // All 27 sheet pictures are registered so the waitress can be built with her art.
    for (int code = 0; code < 27; ++code) services.addTexture(waitressSheet(code).str(), 80, 80);
    addIni(kWaitressIni, waitress_test::waitressIni());
    cWaitress* waitress = shown(new cWaitress(level, cVector2(650.0f, 300.0f)));
    cSubPlace* plate = counter->getPlace(0);
    struct Case {
        const char* what;
        int32_t sub;
        ItemId right, left;
        bool coming;
        ItemId rightAfter, leftAfter;
        int32_t plateAfter;
        bool sound;
    } cases[] = {
        {"empty hands", 11, 0, 0, true, 11, 0, 0, true},
        {"the left hand is free", 25, 2, 0, true, 2, 25, 0, true},
        {"hands full: the sub stays", 39, 1, 2, true, 1, 2, 39, false},
        {"an empty plate: nothing", 0, 0, 0, false, 0, 0, 0, false},
    };
    // In each row the plate gets the row's sub and the waitress gets the row's hands before she
    // targets the plate.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plate->empty();
        if (c.sub) plate->appear(c.sub);
        levelRun(1.0f);   // the sub has faded in
        ASSERT_EQ(plate->getState(), c.sub);
        waitress->giveHand(0, c.right);
        waitress->giveHand(1, c.left);
        counter->setWaitressComing(false);
        waitress->addTarget(plate);
        // Targeting a plate that holds a sub makes the counter wait for her; an empty plate does
        // not.
        EXPECT_EQ(counter->isWaitressComing(), c.coming);
        sound->plays.clear();
        levelFrame(0.01f);
        // The second frame lets her reach the plate and take the sub. Afterwards the counter has
        // stopped waiting in every row, even when both hands were full and the sub stayed.
        levelFrame(0.01f);
        EXPECT_FALSE(counter->isWaitressComing());
        EXPECT_EQ(std::make_pair(waitress->getHandItem(0), waitress->getHandItem(1)),
                  std::make_pair(c.rightAfter, c.leftAfter));
        EXPECT_EQ(plate->getState(), c.plateAfter);
        EXPECT_EQ(sound->count(kTakeSound), c.sound ? 1 : 0);
    }
}

}  // namespace
