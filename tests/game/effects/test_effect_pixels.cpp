// Effects drawn by the renderer on the headless OpenGL device: firework sparkles add light
// where they overlap, a silhouette sparkle draws in its vertex colour whatever its texture's
// colour, and every glow adds light over its whole life (drawn with and without it, no pixel
// is darker with it, and each shows). The frames are kept as screenshots under the build folder.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/cEngineSceneServices.h"
#include "game/effects/cFireworks.h"
#include "game/effects/cFxFlyScorePic.h"
#include "game/effects/cFxScoreStar.h"
#include "game/effects/cFxSparkle.h"
#include "game/effects/cFxStar.h"
#include "game/effects/cFxTrail.h"
#include "tests/engine/media/test_graphics_support.h"
#include "tests/game/effects/EffectTestSupport.h"

using namespace effects_test;
using namespace render_test;

namespace {

// The engine's services (drawing through the renderer) with textures from memory and a test
// clock.
class PixelServices : public cEngineSceneServices {
public:
    std::map<std::string, cTexture*> textures;
    float gameDelta = 0.0f;
    float getGameDelta() override { return gameDelta; }
    float getRealDelta() override { return gameDelta; }
    cTexture* getTexture(const cStringA& name) override {
        auto it = textures.find(name);
        return it == textures.end() ? nullptr : it->second;
    }
};

// Whether the node is the glow of an effect of type T.
template <class T>
bool isGlowOf(const cSceneNode* node) {
    const auto* effect = dynamic_cast<const T*>(node ? node->getParent() : nullptr);
    return effect && effect->getGlow() == node;
}

// The pixels drawn brighter in `with` than in `without` by more than margin in any channel.
int pixelsBrighter(const std::vector<uint32_t>& with, const std::vector<uint32_t>& without, int margin) {
    int n = 0;
    for (size_t i = 0; i < with.size(); ++i)
        for (int shift : {0, 8, 16})
            if (int((with[i] >> shift) & 0xFF) > int((without[i] >> shift) & 0xFF) + margin) {
                ++n;
                break;
            }
    return n;
}

class EffectPixels : public EffectsTest {
protected:
    std::unique_ptr<cGraphics> graphics;
    PixelServices pixelServices;
    std::vector<std::unique_ptr<cTexture>> owned;
    std::vector<uint32_t> pixels;

    void SetUp() override {
        EffectsTest::SetUp();
        cGraphics::setDesktopWidthOverride(1920);
        try {
            graphics = std::make_unique<cGraphics>(nullptr);
        } catch (...) {
            FAIL() << "no headless OpenGL device could be made";
        }
        addTexture("sparkle.png", solidImage(64, 64, 0xFFFFFFFFu));
        addTexture("grey.png", solidImage(300, 400, 0xFF808080u));
        addTexture("red.png", solidImage(32, 32, 0xFFFF0000u));
        setSceneServices(&pixelServices);
        makeLevel();
    }
    void TearDown() override {
        destroyFireworks();
        EffectsTest::TearDown();
        owned.clear();
        graphics.reset();
        cGraphics::setDesktopWidthOverride(0);
    }
    void addTexture(const std::string& name, const cImage& image) {
        owned.push_back(makeTexture(image, name.c_str()));
        pixelServices.textures[name] = owned.back().get();
    }
    // The frame of the render set, but for the sprites left out.
    void drawFrame(const std::set<const cSprite*>& left = {}) {
        graphics->beginFrame();
        for (cSprite* s : getRenderSetSnapshot())
            if (!left.count(s)) drawObject(s);
        graphics->endFrame();
        uint32_t w = 0, h = 0;
        ASSERT_EQ(graphics->readBackBuffer(&pixels, &w, &h), DEV_OK);
        ASSERT_EQ(w, 800u);
    }
    int channel(int x, int y, int shift) const { return int((pixels[size_t(y) * 800 + size_t(x)] >> shift) & 0xFF); }
    void saveFrame(const char* name) {
        EXPECT_TRUE(saveTestFrame(pixels, 800, 600, name));
    }
};

TEST_F(EffectPixels, OverlappingSparklesAddUpAndASilhouetteSparkleDrawsWhite) {
    // Sparkles of alpha 100 on 32-pixel squares: one at (150, 150), two at (350, 150).
    replaceIni("Config/Game/fx_firework.ini",
               "[SPARKLES]\npicture=\"sparkle.png\"\ndeep=\"1\"\nlifetime=\"1\"\nfading_start=\"0.9\"\n"
               "min_alpha=\"100\"\nmax_alpha=\"100\"\n");
    createFireworks(level);
    cFireworks* system = getFireworks();
    system->spawnSparkle(cVector3(), cVector2(150, 150));
    system->spawnSparkle(cVector3(), cVector2(350, 150));
    system->spawnSparkle(cVector3(), cVector2(350, 150));
    system->update();   // a paused step: nothing moves, every sparkle at alpha 100

    // A red picture's sparkle in white over grey, beside a plain copy without the silhouette.
    cPicture* background = new cPicture(level);
    background->setPicture("grey.png");
    background->setPosition(cVector2(600, 300));
    background->show();
    cPicture* source = new cPicture(level);   // never shown itself
    source->setPicture("red.png");
    source->setPosition(cVector2(600, 200));
    source->setDeep(5);
    new cFxSparkle(level, source, 100, 255, 1.0f, 0xFFFFFF, "");
    source->setPosition(cVector2(600, 400));
    cFxSparkle* plain = new cFxSparkle(level, source, 100, 255, 1.0f, 0xFFFFFF, "");
    plain->setBeginDrawCallback(nullptr);

    drawFrame();
    saveFrame("effects-frame.png");
    EXPECT_NEAR(channel(150, 150, 8), 100, 2);
    EXPECT_NEAR(channel(350, 150, 8), 200, 3);
    EXPECT_EQ(channel(50, 50, 8), 0);
    // Overlay blend over grey 128: a white silhouette doubles it to white; the plain red copy
    // keeps green and blue at the background's.
    for (int shift : {16, 8, 0}) EXPECT_GE(channel(600, 200, shift), 250) << shift;
    EXPECT_GE(channel(600, 400, 16), 250);
    EXPECT_NEAR(channel(600, 400, 8), 128, 3);
    EXPECT_NEAR(channel(600, 300, 8), 128, 3);
}

// Every glow adds light and fades to nothing: over each glow's whole life, its frames drawn
// with it and drawn without it (and its trail copies) differ only where it brightens, and each
// glow alone brightens a clear patch at its peak. The
// glows: a combo picture's (faded by its colour with the picture's alpha), the stars' in their
// row and flying (by colour, with trail copies of the glow), a score star's, and the money's
// sparkle on a table (a gold silhouette) beside a white one. Over grey and over white.
TEST_F(EffectPixels, EveryGlowAddsLightAndFadesToNothing) {
    addTexture("Game/Effects/combo_order.dds", solidImage(128, 64, 0xFFFFC040u));
    addTexture("Game/Effects/combo_order_glow.dds", solidImage(132, 68, 0x80FFE080u));
    addTexture("star.dds", solidImage(24, 24, 0xFFFFF060u));
    addTexture("glow.dds", solidImage(40, 40, 0xA0FFF0A0u));
    addTexture("money_glow.png", solidImage(32, 32, 0xC0FFFFFFu));
    addTexture("white.png", solidImage(400, 600, 0xFFFFFFFFu));
    replaceIni("Config/Game/fx_fly_score_pic.ini",
               "[COMMON]\ndeep=\"30\"\nfirst_star_off=\"-40,-46\"\nbetween_starts_off=\"16,0\"\n"
               "delay_between_stars_fall=\"0.15\"\n[GLOW]\ndeep=\"29.9\"\n");
    // Over half grey, half white.
    cPicture* grey = new cPicture(level);
    grey->setPicture("grey.png");
    grey->setScale(cVector2(1.4f, 1.5f));
    grey->setPosition(cVector2(200, 300));
    grey->show();
    cPicture* white = new cPicture(level);
    white->setPicture("white.png");
    white->setPosition(cVector2(600, 300));
    white->show();
    makeBar()->fill = 0.5f;
    cPicture* coin = new cPicture(level);   // the money box the sparkles copy, never shown
    coin->setPicture("red.png");

    // The glows of what is live now: the combo pictures' and the stars', their trail copies and
    // the sparkles.
    auto glows = [] {
        std::set<const cSprite*> out;
        for (const auto& [serial, node] : cEffectRegistry<cFxFlyScorePic>::instances())
            out.insert(static_cast<const cFxFlyScorePic*>(node)->getGlow());
        for (const auto& [serial, node] : cEffectRegistry<cFxStar>::instances())
            out.insert(static_cast<const cFxStar*>(node)->getGlow());
        for (const auto& [serial, node] : cEffectRegistry<cFxScoreStar>::instances())
            out.insert(static_cast<const cFxScoreStar*>(node)->getGlow());
        for (const auto& [serial, node] : cEffectRegistry<cFxTrail>::instances()) out.insert(static_cast<const cFxTrail*>(node));
        for (const auto& [serial, node] : cEffectRegistry<cFxSparkle>::instances()) out.insert(static_cast<const cFxSparkle*>(node));
        return out;
    };
    // Each glow by name, with the most pixels it alone brightens by a clear margin in a frame of
    // its life (looked at until it reaches half a sparkle's 32 x 32).
    const int kShows = 512;
    std::set<const cSprite*> gold;   // the money's gold sparkles; the other sparkles are white
    auto isSparkle = [](const cSceneNode* n) -> const cSprite* { return dynamic_cast<const cFxSparkle*>(n); };
    struct Named {
        const char* name;
        std::function<bool(const cSceneNode*)> is;
        int peak = 0;
    } named[] = {
        {"the combo picture's glow", [](const cSceneNode* n) { return isGlowOf<cFxFlyScorePic>(n); }},
        {"a combo star's glow", [](const cSceneNode* n) { return isGlowOf<cFxStar>(n); }},
        {"the score star's glow", [](const cSceneNode* n) { return isGlowOf<cFxScoreStar>(n); }},
        {"the stars' trail copies", [](const cSceneNode* n) { return dynamic_cast<const cFxTrail*>(n) != nullptr; }},
        {"the money's gold sparkle", [&](const cSceneNode* n) { return isSparkle(n) && gold.count(isSparkle(n)); }},
        {"the white sparkle", [&](const cSceneNode* n) { return isSparkle(n) && !gold.count(isSparkle(n)); }},
    };
    int frames = 0, darker = 0, lit = 0;
    std::string first;
    auto look = [&](const std::string& when) {
        const std::set<const cSprite*> left = glows();
        drawFrame();
        const std::vector<uint32_t> with = pixels;
        for (Named& glow : named) {
            if (glow.peak >= kShows) continue;
            std::set<const cSprite*> one;
            for (const cSprite* s : left)
                if (glow.is(s)) one.insert(s);
            if (one.empty()) continue;
            drawFrame(one);
            glow.peak = std::max(glow.peak, pixelsBrighter(with, pixels, 8));
        }
        drawFrame(left);
        ++frames;
        const bool darkenedBefore = darker > 0;
        for (size_t i = 0; i < with.size(); ++i) {
            bool brighter = false, below = false;
            for (int shift : {0, 8, 16}) {
                const int a = int((with[i] >> shift) & 0xFF), b = int((pixels[i] >> shift) & 0xFF);
                below = below || a + 1 < b;
                brighter = brighter || a > b + 1;
            }
            lit += brighter;
            if (below && darker++ == 0) first = when + " at " + std::to_string(i % 800) + "," + std::to_string(i / 800);
        }
        // The first frame that darkens anything, as drawn with its glows.
        if (darker > 0 && !darkenedBefore) {
            pixels = with;
            saveFrame("effects-glow-darkens.png");
        }
    };
    // Over grey and over white: a combo of six stars, a score star, the money's sparkles.
    for (float x : {200.0f, 600.0f}) {
        new cFxFlyScorePic(level, 6, cVector2(x, 300), 1);
        new cFxScoreStar(level, cVector2(x + 100, 100));
        coin->setPosition(cVector2(x, 480));
        gold.insert(new cFxSparkle(level, coin, 200.0f, 55.0f, 1.0f, 0xFFD700u, "money_glow.png"));
        coin->setPosition(cVector2(x - 60, 520));
        new cFxSparkle(level, coin, 200.0f, 55.0f, 1.0f, 0xFFFFFFu, "money_glow.png");
    }
    for (int step = 0; step < 400 && (cEffectRegistry<cFxFlyScorePic>::count() || cEffectRegistry<cFxStar>::count() ||
                                      cEffectRegistry<cFxTrail>::count() || cEffectRegistry<cFxScoreStar>::count());
         ++step) {
        pixelServices.gameDelta = 0.02f;
        updateTopLevelNodes(&updateNode);
        look("after " + std::to_string(step + 1) + " steps of 0.02 s");
        if (step == 30) {
            drawFrame();
            saveFrame("effects-glows.png");
        }
    }
    EXPECT_GT(frames, 150) << "the combo's life";
    EXPECT_GT(lit, 0) << "no glow shows";
    for (const Named& glow : named)
        EXPECT_GE(glow.peak, kShows) << glow.name << " never shows: at most " << glow.peak << " pixels brighter with it";
    EXPECT_EQ(darker, 0) << "pixels drawn darker with the glows than without them, first " << first;
}

}  // namespace
