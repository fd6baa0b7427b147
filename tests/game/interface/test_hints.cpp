// The tutorial hints: one hint's fades on game time, the loader of a hints file and the change
// of hint from one step to the next.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/cFileManager.h"
#include "engine/core/cResourceManager.h"
#include "engine/media/cDrawRecord.h"
#include "engine/scene/cPicture.h"
#include "game/data/GameConstants.h"
#include "game/data/WorldTextures.h"
#include "game/interface/cHint.h"
#include "game/interface/cHints.h"
#include "tests/engine/core/test_file_env.h"
#include "tests/engine/scene/SceneTestSupport.h"
#include "tests/game/interface/PanelTestSupport.h"

namespace {

// Builds one [HINT_k] section with the picture bubble<k>.dds, the given position and deep 5; for k
// = 2 and "200,200" the picture is "bubble2.dds" at 200,200.
std::string hintSection(int k, const std::string& position) {
    return "[HINT_" + std::to_string(k) + "]\npicture=\"bubble" + std::to_string(k) + ".dds\"\nposition=\"" + position +
           "\"\ndeep=\"5\"\n";
}

// The [ARROW] section that the loader takes every arrow's picture and animation from: 4 frames of
// 16 by 16 over 0.4 s, looped.
const char* const kArrow = "[ARROW]\npicture=\"arrow.dds\"\nanim_frame_count=\"4\"\nanim_length=\"0.4\"\n"
                           "anim_frame_size=\"16,16\"\nanim_looped=\"1\"\n";

// n plain hints (no arrows).
std::string plainHints(int n) {
    // For n = 3 the text is the arrow section, then HINT_1 at 100,200, HINT_2 at 200,200 and
    // HINT_3 at 300,200.
    std::string t = kArrow;
    for (int k = 1; k <= n; ++k) t += hintSection(k, std::to_string(100 * k) + ",200");
    return t;
}

// Each test gets a temporary data folder, fresh file and resource managers, FakeServices in place
// of the scene services, and a shown, enabled level node that every hint is made under.
class HintsTest : public ::testing::Test {
protected:
    file_test::TempWorld world;
    std::unique_ptr<cFileManager> files;
    std::unique_ptr<cResourceManager> resources;
    FakeServices services;
    cSceneServices* previous = nullptr;
    cSceneNode* level = nullptr;

    void SetUp() override {
        files = std::make_unique<cFileManager>(cStringA(world.dataArg()), cStringA("kbf"));
        resources = std::make_unique<cResourceManager>();
        previous = setSceneServices(&services);
        // Clears the top-level list before the test, so the counts checked in TearDown start from
        // nothing.
        updateTopLevelNodes(nullptr);
        // Every picture name the tests use gets a 64 by 16 texture in the fake services, so both
        // setPicture and the loader find it.
        for (const char* t : {"bubble1.dds", "bubble2.dds", "bubble3.dds", "bubble4.dds", "arrow.dds"})
            services.addTexture(t, 64, 16);
        level = new cSceneNode();
        level->show();
        level->enable();
    }
    void TearDown() override {
        // Deleting the level must take every hint made under it; the two counts after it catch any
        // sprite or top-level node left behind.
        delete level;
        updateTopLevelNodes(nullptr);
        EXPECT_EQ(getRenderSetCount(), 0u) << "a test left shown sprites behind";
        EXPECT_EQ(getTopLevelCount(), 0u) << "a test left top-level nodes behind";
        setSceneServices(previous);
        resources.reset();
        files.reset();
    }

    void addHints(int n, const std::string& text) {
        // The file goes into the temporary world under its lower-case name, and rescan has to come
        // before load or the file manager would not see the new file.
        const std::string name = cHints::fileName(n);
        world.put(cStringA(name).makeLower(), panel_test::iniText(text));
        files->rescan();
        resources->load(cStringA(name), 11);
    }
    void frame(float dt) {
        // Game time and real time get the same step here; ArrowsAnimateOnGameTimeOnly sets them
        // apart by hand.
        services.gameDelta = dt;
        services.realDelta = dt;
        updateTopLevelNodes(&updateNode);
    }
    // A hint with a bubble and one arrow, under the level.
    cHint* makeHint() {
        // Both pictures are children of the hint, so they follow its alpha and scale, as the rows
        // below check for each of them.
        auto* hint = new cHint(level);
        auto* bubble = new cPicture(hint);
        bubble->setPicture("bubble1.dds");
        hint->setBubble(bubble);
        auto* arrow = new cPicture(hint);
        arrow->setPicture("arrow.dds");
        hint->setArrow1(arrow);
        return hint;
    }
};

// ---- One hint ----

TEST_F(HintsTest, AHintFadesInShrinkingAndOutGrowingOnGameTime) {
    cHint* hint = makeHint();
    EXPECT_FALSE(hint->isVisible());
    EXPECT_TRUE(hint->isDone());
    // A fresh hint is hidden and done, and waits at the scale of 1.3 that it appears from.
    EXPECT_FLOAT_EQ(hint->getScale(), 1.3f);

    // Each row: one frame of dt after the call, then alpha, scale, the pictures' alpha and
    // filter flag, done and visible.
    struct Row {
        const char* what;
        int start;  // 1 appear, -1 disappear, 0 nothing
        float dt;
        float alpha, scale;
        bool filtering, done, visible;
    };
    // The rows imply that alpha moves 1600 per second and scale 2 per second. Starting from 0,
    // 0.05 s gives alpha 80 and scale 1.3 - 0.1 = 1.2. A further 0.105 s gives 80 + 168 = 248,
    // while 1.2 - 0.21 clamps at 1.0. Disappearing from 255 for 0.05 s gives 175 and 1.1.
    // Filtering is on in exactly the rows where the scale is not 1.
    const Row rows[] = {
        {"appear starts: shown at once", 1, 0.05f, 80, 1.2f, true, false, true},
        {"no game time, no change", 0, 0.0f, 80, 1.2f, true, false, true},
        {"scale stops at 1 before the alpha is full", 0, 0.105f, 248, 1.0f, false, false, true},
        {"alpha clamps at 255: rest", 0, 0.1f, 255, 1.0f, false, true, true},
        {"appear on a shown hint ends at once", 1, 0.01f, 255, 1.0f, false, true, true},
        {"disappear: fading and growing", -1, 0.05f, 175, 1.1f, true, false, true},
        {"reversal mid-fade goes on from there", 1, 0.025f, 215, 1.05f, true, false, true},
        {"and back out", -1, 0.1f, 55, 1.25f, true, false, true},
        {"alpha 0: hidden, scale 1.3", 0, 0.1f, 0, 1.3f, true, true, false},
        {"a long frame clamps both ends", 1, 1.0f, 255, 1.0f, false, true, true},
    };
    // isDone turns false right after any start, even on a hint that is already shown, and only the
    // next frame settles it.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.start > 0) hint->startAppear();
        if (row.start < 0) hint->startDisappear();
        if (row.start != 0) EXPECT_FALSE(hint->isDone());
        frame(row.dt);
        EXPECT_NEAR(hint->getAlpha(), row.alpha, 0.01f);
        EXPECT_NEAR(hint->getScale(), row.scale, 1e-5f);
        for (cPicture* p : {hint->getBubble(), hint->getArrow1()}) {
            EXPECT_EQ(p->testRenderFlags(RF_USE_FILTERING), row.filtering);
            EXPECT_EQ(p->getVertexAlpha(0), uint32_t(row.alpha));
            EXPECT_NEAR(p->getScale().x, row.scale, 1e-5f);
        }
        EXPECT_EQ(hint->isDone(), row.done);
        EXPECT_EQ(hint->isVisible(), row.visible);
        // A hint is enabled exactly when it is visible.
        EXPECT_EQ(hint->isEnabled(), row.visible);
    }
}

TEST_F(HintsTest, ArrowsAnimateOnGameTimeOnly) {
    cHint* hint = makeHint();
    // A 10 s layer keeps 0.25 s from wrapping, so the layer time equals the game time added up.
    hint->getArrow1()->setLayerLength(0, 10.0f);
    frame(0.25f);
    EXPECT_FLOAT_EQ(hint->getArrow1()->getLayer0Time(), 0.25f);
    services.realDelta = 0.5f;
    services.gameDelta = 0.0f;
    // Half a second of real time with no game time leaves the arrow's layer time where it was.
    updateTopLevelNodes(&updateNode);
    EXPECT_FLOAT_EQ(hint->getArrow1()->getLayer0Time(), 0.25f);
}

// ---- The loader ----

TEST_F(HintsTest, LoaderBuildsBubblesAndArrowsAtTheirDepths) {
    // Hint 2's first arrow has no position and is left out. Hint 3 at -100,-100 stops the loader,
    // so HINT_4 is never read.
    addHints(1, std::string(kArrow) + hintSection(1, "400,100") +
                    "[HINT_1_ARROW_1]\nposition=\"300,150\"\ndirection=\"UP\"\n"
                    "[HINT_1_ARROW_2]\nposition=\"500,150\"\ndirection=\"RIGHT\"\ndeep=\"8520\"\n" +
                    hintSection(2, "400,300") +
                    "[HINT_2_ARROW_1]\ndirection=\"LEFT\"\n"  // no position: no arrow
                    "[HINT_2_ARROW_2]\nposition=\"10,10\"\ndirection=\"LEFT\"\n" +
                    hintSection(3, "-100,-100") + hintSection(4, "400,500"));
    auto* hints = new cHints(level, 1);
    EXPECT_TRUE(hints->isVisible());
    EXPECT_TRUE(hints->isEnabled());
    // No step has been taken yet.
    EXPECT_EQ(hints->getStep(), -1);
    ASSERT_EQ(hints->getHintCount(), 2u) << "-100,-100 ends the list despite HINT_4";

    cHint* first = hints->getHint(0);
    cHint* second = hints->getHint(1);
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(first->getBubble()->getPictureName(), "bubble1.dds");
    EXPECT_EQ(first->getBubble()->getPosition(), cVector2(400, 100));
    // The expected depths rise by 5 per hint, with arrows one and two at the bubble's depth plus 1
    // and plus 2: 8201 and 8202 for the first hint, 8206 and 8208 for the second. An arrow's own
    // deep, such as 8520, is kept.
    EXPECT_FLOAT_EQ(first->getBubble()->getDeep(), 8201.0f) << "the file's deep is replaced";
    ASSERT_NE(first->getArrow1(), nullptr);
    ASSERT_NE(first->getArrow2(), nullptr);
    EXPECT_FLOAT_EQ(first->getArrow1()->getDeep(), 8202.0f);
    EXPECT_FLOAT_EQ(first->getArrow2()->getDeep(), 8520.0f) << "an arrow's own deep is kept";
    // UP gives 180 degrees, RIGHT 270 and LEFT 90, the same angles that directionAngle returns in
    // the next test.
    EXPECT_FLOAT_EQ(first->getArrow1()->getAngle(), 180.0f);
    EXPECT_FLOAT_EQ(first->getArrow2()->getAngle(), 270.0f);
    EXPECT_EQ(first->getArrow1()->getPosition(), cVector2(300, 150));
    EXPECT_EQ(first->getArrow1()->getPictureName(), "arrow.dds") << "the ARROW animation's picture";
    EXPECT_EQ(first->getArrow1()->getLayer0FrameCount(), 4u);
    EXPECT_FLOAT_EQ(first->getArrow1()->getLayer0Length(), 0.4f);

    EXPECT_FLOAT_EQ(second->getBubble()->getDeep(), 8206.0f);
    EXPECT_EQ(second->getArrow1(), nullptr);
    ASSERT_NE(second->getArrow2(), nullptr);
    EXPECT_FLOAT_EQ(second->getArrow2()->getDeep(), 8208.0f);
    EXPECT_FLOAT_EQ(second->getArrow2()->getAngle(), 90.0f);
}

TEST_F(HintsTest, DirectionsAndFilesWithoutHints) {
    // Matching is case-sensitive: "up" and the empty word both fall to 0, the same angle as DOWN.
    for (auto [word, angle] : {std::pair{L"UP", 180.0f}, {L"LEFT", 90.0f}, {L"RIGHT", 270.0f}, {L"DOWN", 0.0f},
                               {L"", 0.0f}, {L"up", 0.0f}})
        EXPECT_FLOAT_EQ(cHints::directionAngle(cStringW(word)), angle) << cStringW(word).toNarrow();

    // A first section without a position gives no hints, whatever follows; every step and
    // change then does nothing visible while the step still counts.
    addHints(2, std::string(kArrow) + "[HINT_1]\npicture=\"bubble1.dds\"\n" + hintSection(2, "1,1"));
    auto* hints = new cHints(level, 2);
    EXPECT_EQ(hints->getHintCount(), 0u);
    hints->nextStepAndShow();
    hints->showCurrent();
    hints->hideCurrent();
    hints->nextStepAndShow();
    frame(0.1f);
    EXPECT_FALSE(hints->isPending());
    // Two calls of nextStepAndShow from -1 reach step 1 even with no hints, while showCurrent and
    // hideCurrent leave the step alone.
    EXPECT_EQ(hints->getStep(), 1);
    EXPECT_EQ(getRenderSetCount(), 0u);

    // A file that is not loaded stops the level with the resource manager's error.
    EXPECT_EQ(file_test::thrownText([&] { cHints(level, 3); }), "Resource 'Config/Game/hints_3.ini' is not loaded.");
}

// ---- The change of hint ----

class HintChangeTest : public HintsTest {
protected:
    // Built in SetUp from three plain hints, starting at step -1.
    cHints* hints = nullptr;

    void SetUp() override {
        HintsTest::SetUp();
        addHints(1, plainHints(3));
        hints = new cHints(level, 1);
    }
    // Which hints are visible, as "0 1 ...", and which are fading, as "~0".
    std::string look() const {
        // "0~" means hint 0 is shown and still fading. A hint that fades while hidden adds a bare
        // "~". An empty string means nothing is shown.
        std::string out;
        for (size_t i = 0; i < hints->getHintCount(); ++i) {
            const cHint* h = hints->getHint(i);
            if (h->isVisible()) out += (out.empty() ? "" : " ") + std::to_string(i);
            if (!h->isDone()) out += "~";
        }
        return out;
    }
    // Frames of 20 ms until the change ends (at most 100); never two hints fading at once.
    // Returns the looks of every frame, repeats left out.
    std::vector<std::string> settle() {
        std::vector<std::string> looks;
        // Stops once the change has ended and no hint is fading; a settle that never ends fails
        // the check after the loop.
        for (int i = 0; i < 100; ++i) {
            frame(0.02f);
            int fading = 0;
            for (size_t k = 0; k < hints->getHintCount(); ++k) fading += !hints->getHint(k)->isDone();
            EXPECT_LE(fading, 1) << "two hints fade together at " << look();
            // Equal looks in a row are kept only once, so a result lists only the changes.
            if (looks.empty() || looks.back() != look()) looks.push_back(look());
            if (!hints->isPending() && fading == 0) break;
        }
        EXPECT_FALSE(hints->isPending());
        return looks;
    }
    void showHint(int k) {
        while (hints->getStep() < k) hints->nextStep();
        // Steps silently up to hint k, then shows it and waits until it rests.
        hints->showCurrent();
        settle();
    }
    using Looks = std::vector<std::string>;
};

TEST_F(HintChangeTest, NextStepAndShowFromTheStartTheMiddleAndTheEnd) {
    // From -1 the first hint fades in directly.
    hints->nextStepAndShow();
    // From step -1 there is nothing to fade out first.
    EXPECT_EQ(settle(), (Looks{"0~", "0"}));
    EXPECT_EQ(hints->getStep(), 0);
    // In the middle: the previous hint fades out first, then the next fades in.
    hints->nextStepAndShow();
    // Hint 0 fades out completely, one frame shows nothing, and only then does hint 1 fade in.
    EXPECT_EQ(settle(), (Looks{"0~", "", "1~", "1"}));
    hints->nextStepAndShow();
    EXPECT_EQ(settle(), (Looks{"1~", "", "2~", "2"}));
    // From the last hint: it fades out and nothing follows.
    hints->nextStepAndShow();
    EXPECT_EQ(settle(), (Looks{"2~", ""}));
    // The step moves past the last hint to 3, one beyond the count.
    EXPECT_EQ(hints->getStep(), 3);
    // Past the end nothing happens and the change ends at once.
    hints->nextStepAndShow();
    // With no hint at step 4, one frame ends the change and nothing is shown.
    frame(0.02f);
    EXPECT_FALSE(hints->isPending());
    EXPECT_EQ(look(), "");
}

TEST_F(HintChangeTest, AnAppearingHintFinishesBeforeItFadesOut) {
    hints->nextStepAndShow();
    frame(0.02f);
    EXPECT_EQ(look(), "0~");
    hints->nextStepAndShow();
    // Hint 0 had only 20 ms of its fade-in. It finishes appearing, rests for a frame, and only
    // then fades out to make way for hint 1.
    EXPECT_EQ(settle(), (Looks{"0~", "0", "0~", "", "1~", "1"}));
    EXPECT_FLOAT_EQ(hints->getHint(1)->getAlpha(), 255.0f);
}

TEST_F(HintChangeTest, HideThenSilentStepThenShowSkipsTheFadeOut) {
    showHint(0);
    hints->hideCurrent();
    EXPECT_EQ(settle(), (Looks{"0~", ""}));
    // The hint is already hidden, so the silent step has nothing to fade, and the next show starts
    // hint 1 at once.
    hints->nextStep();
    EXPECT_EQ(settle(), (Looks{""})) << "a silent step shows nothing";
    hints->showCurrent();
    EXPECT_EQ(settle(), (Looks{"1~", "1"}));
}

TEST_F(HintChangeTest, ShowOnAShownHintKeepsItShown) {
    showHint(1);
    // Showing the hint that is already at rest does not restart its fade.
    hints->showCurrent();
    frame(0.02f);
    EXPECT_EQ(look(), "1");
    EXPECT_FLOAT_EQ(hints->getHint(1)->getAlpha(), 255.0f);
    EXPECT_FLOAT_EQ(hints->getHint(1)->getScale(), 1.0f);
}

// ---- The demo data ----

// The hints files of the built Data folder: exactly the hints the scripts count, each bubble the
// texture that the world-1 list loads at that level, arrows running the arrow animation.
TEST_F(HintsTest, DemoHintsMatchTheScriptsAndTheWorldList) {
    namespace fs = std::filesystem;
    const fs::path data = fs::path(RW_DIST_DIR) / "Data";
    // Resources go before files, as in TearDown, and then both managers are rebuilt on the built
    // Data folder.
    resources.reset();
    files.reset();
    files = std::make_unique<cFileManager>(cStringA(data.string()), cStringA("kbf"));
    resources = std::make_unique<cResourceManager>();
    // Loads the config folder that the hints files are read from.
    resources->loadFolder("config", true, 11);
    for (size_t i = 0; i < game::kTutorialLevels.size(); ++i) {
        const int n = game::kTutorialLevels[i];
        SCOPED_TRACE("hints " + std::to_string(n));
        auto* hints = new cHints(level, n);
        const std::vector<std::string> listed = world_textures::tutorialFiles(n);
        ASSERT_EQ(hints->getHintCount(), size_t(game::kTutorialHintCounts[i]));
        // The world list gives one file per hint plus one more at its end, which every arrow's
        // picture must match.
        ASSERT_EQ(listed.size(), hints->getHintCount() + 1);
        int arrows = 0;
        for (size_t k = 0; k < hints->getHintCount(); ++k) {
            const cHint* hint = hints->getHint(k);
            // Names are compared in lower case, and each file must exist under its lower-case
            // name.
            EXPECT_EQ(hint->getBubble()->getPictureName().toLower(), cStringA(listed[k]).makeLower()) << k;
            EXPECT_TRUE(fs::is_regular_file(data / cStringA(listed[k]).makeLower().str())) << listed[k];
            for (const cPicture* arrow : {hint->getArrow1(), hint->getArrow2()}) {
                if (!arrow) continue;
                ++arrows;
                EXPECT_EQ(arrow->getPictureName().toLower(), cStringA(listed.back()).makeLower());
                EXPECT_GE(arrow->getLayer0FrameCount(), 2u);
                EXPECT_GT(arrow->getLayer0Length(), 0.0f);
            }
        }
        // Every tutorial level has at least one arrow among its hints.
        EXPECT_GT(arrows, 0);
        // Each level's hints are deleted before the next level's are made.
        delete hints;
    }
}

}  // namespace
