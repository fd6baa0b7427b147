// The small effects on the test clock: money, click flash, trail copies, sparkles, the fading
// pointer and the waitress's stars; game-time effects stand still while the game is paused,
// sparkles fade on interface time.

#include <cmath>

#include "game/effects/EffectSupport.h"
#include "game/effects/cClickEffect.h"
#include "game/effects/cFxMoney.h"
#include "game/effects/cFxPointer.h"
#include "game/effects/cFxScoreSparkle.h"
#include "game/effects/cFxSparkle.h"
#include "game/effects/cFxTrail.h"
#include "game/effects/cFxWaiterStar.h"
#include "platform/device/RecordingDevice.h"
#include "tests/game/effects/EffectTestSupport.h"

using namespace effects_test;

namespace {

class SmallEffects : public EffectsTest {
protected:
    // Each effect takes its depth from its source: the picture sits at depth 7 and the text at
    // depth 9. The trail and sparkles below land at 6.9 and the score sparkle at 8.9.
    cPicture* source = nullptr;
    cText* text = nullptr;
    void SetUp() override {
        EffectsTest::SetUp();
        source = makeSource(cVector2(200, 200), 7);
        text = makeText(cVector2(300, 100), 9);
    }
};

TEST_F(SmallEffects, MoneyFliesAboutTwentyFiveUnitsAndIsGoneAfterAboutATwentiethOfASecond) {
    cFxMoney* coin = new cFxMoney(level, cVector2(100, 100), cVector2(3, 4), 12);
    EXPECT_EQ(coin->getPicture(), "Game/Worlds/Common/Items/money.dds");
    EXPECT_EQ(coin->getLayer0Frame(), 4u);   // the last frame
    EXPECT_FLOAT_EQ(coin->getDeep(), 12.0f);
    // Five steps of 0.01 s carry the coin from its (3, 4) push to an offset of (15, 20), a flight
    // of 25 units, while its alpha falls to 5 or less.
    for (int i = 0; i < 5; ++i) frame(0.01f);
    ASSERT_EQ(live<cFxMoney>(), 1u);
    EXPECT_NEAR(coin->getPosition().x, 115.0f, 0.01f);
    EXPECT_NEAR(coin->getPosition().y, 120.0f, 0.01f);
    EXPECT_LE(coin->getVertexAlpha(0), 5u);
    // The sixth step ends its life, but this only marks the coin. The live count reaches zero
    // after flush() below.
    frame(0.01f);
    EXPECT_TRUE(isPendingDelete(coin));
    flush();
    EXPECT_EQ(live<cFxMoney>(), 0u);
}

TEST_F(SmallEffects, AClickFlashIsAWhiteSilhouetteThatEndsAtTheAlphaCurvesLastX) {
    // alpha: 200 at 0 to 100 at 0.5; scale: 1 at 0 to 3 at 2 (it outlasts the alpha curve).
    cClickEffect* flash = new cClickEffect(level, source, 0.5f);
    EXPECT_EQ(flash->getVertexColor(0), 0xFFFFFFu);
    EXPECT_TRUE(flash->testRenderFlags(RF_OVERLAY));
    EXPECT_EQ(flash->getBeginDrawCallback(), &drawSilhouette);
    EXPECT_FLOAT_EQ(flash->getDeep(), 7.5f);
    EXPECT_EQ(flash->getPicture(), "source.dds");
    // Half-way along the alpha curve, 200 falls to 150. The scale curve moves 2 over 2 s, so 0.25
    // s gives 1.25.
    frame(0.25f);
    EXPECT_NEAR(flash->getVertexAlpha(0), 150.0, 1.0);
    EXPECT_NEAR(flash->getScale().x, 1.25f, 1e-4f);
    EXPECT_FALSE(isPendingDelete(flash));
    // At 0.5 s the alpha curve ends, so the flash is marked with alpha 0 even though its scale
    // curve still runs to 2 s.
    frame(0.25f);
    EXPECT_TRUE(isPendingDelete(flash));
    EXPECT_EQ(flash->getVertexAlpha(0), 0u);
}

TEST_F(SmallEffects, ATrailFadedByColourKeepsItsGreyWhileItsAlphaFalls) {
    source->setAlpha(200);
    source->setColor(0xFF0000);
    // Faded by colour, the trail's alpha 70 becomes a grey of 0x46 in each channel. The plain copy
    // keeps the source's red and takes 70 as its alpha.
    cFxTrail* grey = new cFxTrail(level, source, 300, 70, true);
    cFxTrail* plain = new cFxTrail(level, source, 300, 70, false);
    EXPECT_EQ(grey->getVertexColor(0), 0x464646u);
    EXPECT_EQ(grey->getVertexAlpha(0), 200u);   // the copied alpha, until the first frame
    EXPECT_EQ(plain->getVertexColor(0), 0xFF0000u);
    EXPECT_EQ(plain->getVertexAlpha(0), 70u);
    EXPECT_FLOAT_EQ(grey->getDeep(), 6.9f);
    // At 300 per second, 0.1 s takes 30 off 70, leaving 40 for both trails.
    frame(0.1f);
    EXPECT_EQ(grey->getVertexColor(0), 0x464646u);
    EXPECT_EQ(grey->getVertexAlpha(0), 40u);
    EXPECT_EQ(plain->getVertexAlpha(0), 40u);
    // Another 0.15 s would take off 45, more than the 40 left, so both trails end.
    frame(0.15f);
    EXPECT_TRUE(isPendingDelete(grey));
    EXPECT_TRUE(isPendingDelete(plain));
}

TEST_F(SmallEffects, SparkleShiftsStayWithinFourAndSixUnitsAndReachBothSigns) {
    float textMin = 0, textMax = 0, pictureMin = 0, pictureMax = 0;
    // Three hundred seeds reach both extremes of each shift. Clearing after each seed keeps the
    // sparkles from piling up across the loop.
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        rwSrand(seed);
        cFxScoreSparkle* t = new cFxScoreSparkle(level, text, 100, 55);
        cFxSparkle* p = new cFxSparkle(level, source, 100, 55, 0.2f, 0x00FF00, "");
        const cVector2 dt = t->getPosition() - text->getPosition();
        const cVector2 dp = p->getPosition() - source->getPosition();
        for (float v : {dt.x, dt.y}) {
            // Text sparkles move only by whole units.
            ASSERT_EQ(v, std::trunc(v));
            textMin = std::min(textMin, v);
            textMax = std::max(textMax, v);
        }
        for (float v : {dp.x, dp.y}) {
            pictureMin = std::min(pictureMin, v);
            pictureMax = std::max(pictureMax, v);
        }
        clearSparkleTexts();
        clearSparkles();
    }
    EXPECT_EQ(textMin, -4.0f);
    EXPECT_EQ(textMax, 4.0f);
    EXPECT_EQ(pictureMin, -6.0f);
    EXPECT_EQ(pictureMax, 6.0f);
}

TEST_F(SmallEffects, SparklesAreTintedSilhouettesBehindOrAboveTheirSource) {
    cFxScoreSparkle* t = new cFxScoreSparkle(level, text, 200, 55);
    text->rebuildIfDirty();
    // One silhouette glyph per glyph of the rebuilt text. Each takes the alpha of 55 it was given.
    ASSERT_EQ(t->getGlyphs().size(), 3u);
    for (cPicture* glyph : t->getGlyphs()) {
        EXPECT_EQ(glyph->getBeginDrawCallback(), &drawSilhouette);
        EXPECT_TRUE(glyph->testRenderFlags(RF_OVERLAY));
        EXPECT_EQ(glyph->getVertexColor(0), 0xFFFFFFu);
        EXPECT_EQ(glyph->getVertexAlpha(0), 55u);
    }
    EXPECT_FLOAT_EQ(t->getDeep(), 8.9f);
    cFxSparkle* p = new cFxSparkle(level, source, 200, 55, -0.1f, 0xFF112233, "other.dds");
    // The top byte of the colour is dropped, so 0xFF112233 draws as 0x112233.
    EXPECT_EQ(p->getVertexColor(0), 0x112233u);
    EXPECT_EQ(p->getPicture(), "other.dds");
    EXPECT_FLOAT_EQ(p->getDeep(), 6.9f);
    // Of a colour, it adds its light; a white one doubles what lies under it.
    EXPECT_EQ(p->getBeginDrawCallback(), &drawSilhouetteAddingLight);
    // Only a white colour gets the plain silhouette with the overlay flag.
    cFxSparkle* w = new cFxSparkle(level, source, 200, 55, -0.1f, 0xFFFFFFFF, "other.dds");
    EXPECT_EQ(w->getBeginDrawCallback(), &drawSilhouette);
    EXPECT_TRUE(w->testRenderFlags(RF_OVERLAY));
}

TEST_F(SmallEffects, APointerHoldsThenFadesInItsDisappearTime) {
    // delay 0.5 s, fade 0.25 s.
    cFxPointer* pointer = new cFxPointer(level, cVector2(50, 60), 10.1f);
    EXPECT_EQ(pointer->getPicture(), "pointer.dds");
    EXPECT_EQ(pointer->getPosition(), cVector2(50, 60));
    // Three steps of 0.125 s reach 0.375 s, still inside the 0.5 s delay, so the pointer stays
    // opaque.
    for (int i = 0; i < 3; ++i) {
        frame(0.125f);
        EXPECT_EQ(pointer->getVertexAlpha(0), 255u) << "frame " << i;
    }
    frame(0.125f);   // the delay runs out and the fade starts with this step
    // 127 is about half of 255. Each 0.125 s step is half the 0.25 s fade, so the next step
    // reaches zero and marks the pointer.
    EXPECT_EQ(pointer->getVertexAlpha(0), 127u);
    EXPECT_FALSE(isPendingDelete(pointer));
    frame(0.125f);
    EXPECT_TRUE(isPendingDelete(pointer));
}

TEST_F(SmallEffects, APointerWithoutFadeTimeVanishesWhenItsDelayHasRunOut) {
    replaceIni("Config/Game/fx_pointer.ini", "[COMMON]\npicture=\"pointer.dds\"\ndelay_before_disappear=\"0.25\"\n");
    cFxPointer* pointer = new cFxPointer(level, cVector2(), 10);
    frame(0.0f);   // paused: an endless rate times a zero step must not keep it forever
    // With a 0.25 s delay, the first 0.125 s leaves the pointer whole and the second ends it with
    // alpha 0.
    frame(0.125f);
    EXPECT_EQ(pointer->getVertexAlpha(0), 255u);
    frame(0.125f);
    EXPECT_TRUE(isPendingDelete(pointer));
    EXPECT_EQ(pointer->getVertexAlpha(0), 0u);
}

TEST_F(SmallEffects, AWaiterStarShrinksFasterTheFurtherOffItStartsAndEndsAtATenth) {
    bool sawNear = false, sawFar = false;
    // Over 200 seeds the start lands within 14 units on each axis. The extra shrink rate above the
    // base 4 stays under 0.5 within 10 units and under 2 beyond. Both ranges must be seen.
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        rwSrand(seed);
        cFxWaiterStar* star = new cFxWaiterStar(level, cVector2(100, 100), cVector2(1, 0), 30, 4);
        const cVector2 off = star->getPosition() - cVector2(100, 100);
        ASSERT_LE(std::fabs(off.x), 14.0f);
        ASSERT_LE(std::fabs(off.y), 14.0f);
        // The depth is 99 for every start, whatever the seed.
        EXPECT_FLOAT_EQ(star->getDeep(), 99.0f);
        const float extra = star->getShrinkRate() - 4.0f;
        ASSERT_GE(extra, 0.0f);
        if (off.length() >= 10.0f) {
            sawFar = true;
            ASSERT_LT(extra, 2.0f);
        } else {
            sawNear = true;
            ASSERT_LT(extra, 0.5f);
        }
        clearWaiterStars();
    }
    EXPECT_TRUE(sawNear);
    EXPECT_TRUE(sawFar);

    cFxWaiterStar* star = new cFxWaiterStar(level, cVector2(100, 100), cVector2(0, -1), 30, 4);
    const cVector2 start = star->getPosition();
    // At speed 30 along (0, -1), 0.1 s lifts the star by 3. Its scale falls by the rate times 0.1.
    frame(0.1f);
    EXPECT_NEAR(star->getPosition().y, start.y - 3.0f, 1e-4f);
    EXPECT_NEAR(star->getScale().x, 1.0f - star->getShrinkRate() * 0.1f, 1e-5f);
    // At a rate of at least 4, the scale drops from 1 to 0.1 within 0.225 s. So six steps of 0.1 s
    // are enough, and the scale stops at 0.1 rather than going below it.
    for (int i = 0; i < 5 && !isPendingDelete(star); ++i) frame(0.1f);
    EXPECT_TRUE(isPendingDelete(star));
    EXPECT_EQ(star->getScale(), cVector2(0.1f, 0.1f));
}

TEST_F(SmallEffects, PausedGameTimeFreezesGameEffectsWhileSparklesFadeOnInterfaceTime) {
    cFxMoney* coin = new cFxMoney(level, cVector2(100, 100), cVector2(1, 0), 1);
    cClickEffect* flash = new cClickEffect(level, source, 0);
    cFxTrail* trail = new cFxTrail(level, source, 300, 70, false);
    cFxPointer* pointer = new cFxPointer(level, cVector2(), 10);
    cFxWaiterStar* star = new cFxWaiterStar(level, cVector2(), cVector2(1, 0), 30, 4);
    new cFxScoreSparkle(level, text, 100, 55);
    new cFxSparkle(level, source, 100, 55, 0, 0xFFFFFF, "");
    // The first argument is game time and the second interface time. This zero step records where
    // everything starts.
    frame(0.0f, 0.0f);
    const cVector2 coinAt = coin->getPosition(), starAt = star->getPosition();
    const uint32_t flashAlpha = flash->getVertexAlpha(0);
    // One second of interface time with the game paused.
    for (int i = 0; i < 10; ++i) frame(0.0f, 0.1f);
    EXPECT_EQ(coin->getPosition(), coinAt);
    EXPECT_EQ(coin->getVertexAlpha(0), 255u);
    EXPECT_EQ(flash->getVertexAlpha(0), flashAlpha);
    EXPECT_EQ(trail->getVertexAlpha(0), 70u);
    EXPECT_EQ(pointer->getVertexAlpha(0), 255u);
    EXPECT_EQ(star->getPosition(), starAt);
    EXPECT_EQ(star->getScale(), cVector2(1, 1));
    // The sparkles faded out in 0.55 s of interface time.
    EXPECT_EQ(live<cFxScoreSparkle>(), 0u);
    EXPECT_EQ(live<cFxSparkle>(), 0u);
    // The sparkles are gone entirely, not just marked for deletion.
    EXPECT_EQ(getPendingDeleteCount(), 0u);
}

TEST_F(SmallEffects, TheSilhouetteCallbackTakesTheColourFromTheVerticesOnly) {
    cRecordingDevice device;
    // TOP_SELECTARG2 on stage 0 makes the drawn colour come from the vertices alone.
    drawSilhouette(&device);
    EXPECT_EQ(device.getStageState(0, StageState::ColorOp), uint32_t(TOP_SELECTARG2));
    EXPECT_EQ(device.calls().size(), 1u);   // nothing else: the alpha stays the texture's
}

}  // namespace
