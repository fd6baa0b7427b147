/*
 * Fixture and file builders for the shop tests. The INI helpers produce the text of the shop
 * screen, its cloud, the pause and confirm panels and the item catalogues, and `addIni` writes
 * each one as UTF-16 with CR LF line ends. `SetUp` picks the headless backend, builds the file,
 * resource, settings, logic and graphics managers, installs the fake scene services and loads
 * those files before `makeData` builds the game data. `TearDown` undoes this in reverse, and fails
 * a test that leaves shown sprites or top-level nodes behind. Tests drive time through `frame`: it
 * stores the delta, updates the input and then updates every top-level node, and the mouse and key
 * helpers inject input and run frames of zero length.
 */
#pragma once
// The fixture of the shop tests: fake scene services over the headless input manager (game
// time stops with the logic), a recording sound manager, a graphics object over the recording
// device (for the frame's brightness), a resource manager over a private data folder with the
// shop's files written here, and the game data over in-memory level packs whose levels have
// only the staff and decor (every station absent unless a test sets it).
//
// Screen of the fixture: the list window is centred on (500, 200), 200 x 204 pixels, with four
// entries of 50 pixels; the preview offset is (10, 20).

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/cLogic.h"
#include "engine/core/Random.h"
#include "engine/core/cSettingsManager.h"
#include "engine/media/cGraphics.h"
#include "engine/scene/cButton.h"
#include "engine/scene/cText.h"
#include "game/data/cGameData.h"
#include "game/interface/PanelFiles.h"
#include "game/shop/ShopCatalogue.h"
#include "game/shop/cAppearingCloud.h"
#include "game/shop/cShop.h"
#include "game/shop/cShopButton.h"
#include "game/shop/cShopObject.h"
#include "game/shop/cShopScreen.h"
#include "platform/device/RecordingDevice.h"
#include "tests/engine/scene/test_widget_support.h"
#include "tests/game/data/test_gamedata_fixture.h"
#include "tests/game/interface/PanelTestSupport.h"

namespace shop_test {

namespace in = platform::input;

// Game time stops with the logic; the sound manager records what is played, paused and resumed.
using ShopServices = panel_test::PanelServices;
using ShopSound = panel_test::PanelSound;

// ASCII with "\n" line ends as a UTF-16 INI file (CR LF).
inline std::string iniText(const std::string& text) {
    std::string crlf;
    // Each '\n' gets a '\r' before it, so "a\nb" becomes "a\r\nb"; a '\r' already present is kept
    // as it is.
    for (char c : text) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    return file_test::utf16Ini(crlf);
}

// Every button of the shop and the panels gets the same 100 x 40 size, the same four state
// textures and depth 40; only the section name and the position differ.
inline std::string buttonSection(const std::string& section, const std::string& pos) {
    return "[" + section + "]\ntexture_normal=\"b_normal.dds\"\ntexture_hover=\"b_hover.dds\"\n"
           "texture_pressed=\"b_pressed.dds\"\ntexture_disabled=\"b_disabled.dds\"\nsize=\"100,40\"\nposition=\"" +
           pos + "\"\ndeep=\"40\"\n";
}

inline std::string textSection(const std::string& section, const std::string& text, const std::string& pos) {
    return "[" + section + "]\nstring=\"" + text + "\"\nfont=\"fonts/fixed.rwf\"\ntexture=\"fonts/fixed.png\"\n" +
           "position=\"" + pos + "\"\ndeep=\"40\"\n";
}

// With the defaults, 4 visible entries of 50 pixels fill 200 of the list's 204 pixels. The list
// spans y 98..302, so the forward button at y 330 and the backward button at y 70 sit below and
// above it.
inline std::string shopIni(const std::string& speed = "2", const std::string& visible = "4") {
    std::string t = "[COMMON]\npicture=\"back.dds\"\nposition=\"400,300\"\ndeep=\"1\"\n";
    t += "[EVERYTHING_SOLD]\npicture=\"sold_out.dds\"\nposition=\"500,200\"\ndeep=\"5\"\n";
    t += "[LIST_BUTTONS]\npicture=\"list.dds\"\nposition=\"500,200\"\ndeep=\"2\"\nsize=\"200,204\"\nspeed_scroll=\"" +
         speed + "\"\nnum_buttons_visible=\"" + visible + "\"\n";
    t += buttonSection("BUTTON_FORWARD", "500,330") + buttonSection("BUTTON_BACKWARD", "500,70") +
         buttonSection("BUTTON_BUY", "600,500") + buttonSection("BUTTON_FINISH", "700,500") +
         buttonSection("BUTTON_MENU", "100,500");
    t += "[BUY_BLINK]\npicture=\"blink.dds\"\nposition=\"600,500\"\ndeep=\"41\"\nvisible=\"0\"\nenabled=\"0\"\n";
    t += "[SHOP_BUTTON]\ndeep=\"30\"\nsize=\"200,50\"\ntexture_normal=\"i_normal.dds\"\ntexture_hover=\"i_hover.dds\"\n"
         "texture_pressed=\"i_pressed.dds\"\ntexture_disabled=\"i_disabled.dds\"\nsound_active=\"active.ogg extra\"\n"
         "sound_pressed=\"pressed.ogg\"\n";
    t += "[SHOP_BUTTON_INTERIOR]\ntexture_normal=\"n_normal.dds\"\ntexture_hover=\"n_hover.dds\"\n"
         "texture_pressed=\"n_pressed.dds\"\ntexture_disabled=\"n_disabled.dds\"\n";
    t += "[SHOP_BUTTON_TEXT_TOP]\nfont=\"fonts/fixed.rwf\"\ntexture=\"fonts/fixed.png\"\nposition=\"20,-10\"\ndeep=\"32\"\n"
         "font_normal=\"top_n.png\"\nfont_hover=\"top_h.png\"\nfont_pressed=\"top_p.png\"\nfont_disabled=\"top_d.png\"\n";
    t += "[SHOP_BUTTON_TEXT_BOTTOM]\nfont=\"fonts/fixed.rwf\"\ntexture=\"fonts/fixed.png\"\nposition=\"20,10\"\n"
         "deep=\"32\"\nfont_normal=\"bot_n.png\"\nfont_hover=\"bot_h.png\"\nfont_pressed=\"bot_p.png\"\n"
         "font_disabled=\"bot_d.png\"\nfont_lowcash=\"fonts/low.rwf\"\nfont_normal_lowcash=\"low_n.png\"\n"
         "font_hover_lowcash=\"low_h.png\"\nfont_pressed_lowcash=\"low_p.png\"\n";
    t += "[SHOP_BUTTON_ICON]\nposition=\"-70,0\"\ndeep=\"31\"\n";
    t += "[PICTURE_SOLD]\npicture=\"sold.dds\"\nposition=\"1,1\"\ndeep=\"33\"\n";
    t += "[PREVIEW_SCREEN]\nposition=\"10,20\"\n";
    // The page keys are appended after `textSection`'s last key, so they land in the TEXT_PAGES
    // section it opened; num_digits below joins TEXT_CASH the same way.
    t += textSection("TEXT_PAGES", "LIST", "500,40") + "string_pages=\"PAGE X\"\nstring_of=\"OF\"\n";
    t += textSection("TEXT_CASH", "CASH ", "300,500") + "num_digits=\"4\"\n";
    t += "[SHOP_HINT_1]\ncloud_text=\"HINT\"\ncloud_position=\"300,100\"\ncloud_layout=\"0R\"\ncloud_size=\"80,40\"\n";
    return t;
}

// Every catalogue name with a picture at (100 + 10 i, 200), cost 100 (i + 1) for level 2 and
// 1000 + 100 i for level 3; INTERIOR1 and INTERIOR2 are interior, CAKE_ST and TABLES have a
// second picture.
inline std::string catalogueIni(const std::string& extra = "") {
    std::string t;
    // Item i sits at x = 100 + 10 i. For example, i = 3 gives (130, 200), a tier-2 cost of 400 and
    // a tier-3 cost of 1300.
    for (int i = 0; i < shop::ITEM_COUNT; ++i) {
        const std::string name = shop::sectionOf(shop::itemName(i)).toNarrow();
        t += "[" + name + "]\nposition=\"" + std::to_string(100 + 10 * i) + ",200\"\ndeep=\"100\"\n";
        t += "cost_upgrade_2=\"" + std::to_string(100 * (i + 1)) + "\"\nname_upgrade_2=\"" + name + " TWO\"\n";
        t += "cost_upgrade_3=\"" + std::to_string(1000 + 100 * i) + "\"\nname_upgrade_3=\"" + name + " THREE\"\n";
        t += "cloud_text_2=\"ABOUT " + name + "\"\ncloud_pos_2=\"5,6\"\ncloud_layout_2=\"0B0.5\"\n";
        if (name == "INTERIOR1" || name == "INTERIOR2") t += "interior=\"1\"\n";
        // The flag is followed by an extra "_SP" section, which must come last in the iteration
        // because the next item's header closes it.
        if (name == "CAKE_ST" || name == "TABLES") t += "sp=\"1\"\n[" + name + "_SP]\nposition=\"0,30\"\ndeep=\"101\"\n";
    }
    // `extra` is appended with no header of its own, so keys without a section line land in the
    // last item's section (or its "_SP" section).
    return t + extra;
}

// A cloud file: layout 0 over a 64 x 64 image (centre 16..48, pointers 16..32, tips at the
// outer edge's middle of each pointer image); layout 1 differs in its default position.
inline std::string cloudIni(bool withLayouts = true, const std::string& params = "") {
    // The cloud starts hidden and disabled, drawn at alpha 200 and depth 500.
    std::string t = "[CLOUD]\nvisible=\"0\"\nenabled=\"0\"\nalpha=\"200\"\ndeep=\"500\"\n";
    auto layout = [](int n, const std::string& off) {
        return "[LAYOUT_" + std::to_string(n) +
               "]\npicture=\"cloud.dds\"\ntexture_size=\"64,64\"\nrect_center=\"16,16,48,48\"\n"
               "slice_pointer=\"32,32\"\noff_pointer=\"" + off + "\"\noff_pointer_point_left=\"0,24\"\n"
               "off_pointer_point_right=\"63,24\"\noff_pointer_point_top=\"24,0\"\noff_pointer_point_bottom=\"24,63\"\n"
               "text_position=\"2,3\"\nfont=\"fonts/fixed.rwf\"\nfont_texture=\"fonts/fixed.png\"\nline_spacing=\"20\"\n"
               "text_align_hor=\"LEFT\"\ntext_align_ver=\"TOP\"\n";
    };
    // The three layouts differ only in off_pointer (0.5, 0.25, 2); passing false leaves the file
    // with no LAYOUT sections at all.
    if (withLayouts) t += layout(0, "0.5") + layout(1, "0.25") + layout(2, "2");
    // A non-empty `params` replaces the whole default timing block instead of adding to it.
    t += "[APPEAR_DISAPPEAR_PARAM]\n" +
         (params.empty() ? std::string("appear_delay_time=\"0.1\"\ndisappear_delay_time=\"0.05\"\nstart_alpha=\"0\"\n"
                                       "alpha_appear_time=\"0.2\"\n")
                         : params);
    return t;
}

inline std::string escIni() {
    // The pause panel starts hidden and disabled at depth 9000, with its shadow one step below at
    // 8999 and offset by (4, 6).
    std::string t = "[COMMON]\nvisible=\"0\"\nenabled=\"0\"\npicture=\"panel.dds\"\nposition=\"400,300\"\ndeep=\"9000\"\n";
    t += "[ADD_PANEL]\npicture=\"shadow.dds\"\nposition=\"404,306\"\ndeep=\"8999\"\n";
    t += textSection("TITLE", "PAUSE", "0,-100");
    t += buttonSection("BUTTON_RESUME", "0,-40") + buttonSection("BUTTON_OPTIONS", "0,10") +
         buttonSection("BUTTON_MENU", "0,60") + textSection("DESCRIPTION", "PAUSED", "0,120");
    return t;
}

inline std::string confirmIni() {
    // The confirm panel sits at depth 9600, above the pause panel's 9000.
    std::string t = "[COMMON]\nvisible=\"0\"\nenabled=\"0\"\npicture=\"panel.dds\"\nposition=\"400,300\"\ndeep=\"9600\"\n";
    t += "[ADD_PANEL]\npicture=\"shadow.dds\"\nposition=\"404,306\"\ndeep=\"9599\"\n";
    return t + textSection("TITLE", "MENU?", "0,-40") + buttonSection("BUTTON_YES", "-80,50") +
           buttonSection("BUTTON_NO", "80,50");
}

class ShopTest : public ::testing::Test {
protected:
    file_test::TempWorld world;
    std::unique_ptr<cFileManager> files;
    std::unique_ptr<cResourceManager> resources;
    std::unique_ptr<cSettingsManager> settings;
    std::unique_ptr<cLogic> logic;
    std::unique_ptr<cGraphics> graphics;
    std::unique_ptr<cGameData> data;
    // Level packs keyed by path; the `getPack` service installed in `makeData` looks names up here
    // and throws for any name that is absent.
    std::map<std::string, std::unique_ptr<cXmlNode>> packs;
    // The game data services as they were before this test, restored in `TearDown`.
    cGameData::Services savedServices;
    // A per-test common folder that `makeData` wipes and recreates.
    std::filesystem::path common;
    ShopServices services;
    cSceneServices* previous = nullptr;
    // `input` and `sound` are owned raw pointers, deleted in `TearDown` after the previous scene
    // services are back in place.
    cInput* input = nullptr;
    ShopSound* sound = nullptr;
    cSceneNode* root = nullptr;  // a shown and enabled parent for the objects under test

    void SetUp() override {
        // The headless backend must be chosen before the input and graphics objects are made.
        platform::setBackend(platform::Backend::Headless);
        platform::clearMessages();
        world.put("config/config.ini", iniText("[Game]\napp_folder=\"shop-test\"\n"));
        world.put("config/language.ini",
                  file_test::utf16Ini("[Localization]\r\nCodePage=\"1252\"\r\nLanguage=\"00000409\"\r\n"));
        files = std::make_unique<cFileManager>(cStringA(world.dataArg()), cStringA("kbf"));
        // The font factory is registered before any .rwf file is loaded through the resource
        // manager.
        cBitmapFont::registerResourceFactory();
        resources = std::make_unique<cResourceManager>();
        settings = std::make_unique<cSettingsManager>();
        logic = std::make_unique<cLogic>();
        graphics = std::make_unique<cGraphics>(nullptr, std::make_unique<cRecordingDevice>());
        input = new cInput();
        ASSERT_TRUE(input->acquire());
        sound = new ShopSound();
        // `setSceneServices` returns the services it replaces; they are kept so `TearDown` can put
        // them back.
        previous = setSceneServices(&services);
        updateTopLevelNodes(nullptr);
        // A fixed seed makes the random picks repeat from run to run.
        rwSrand(99);
        services.addTexture("fonts/fixed.png", 120, 200);
        services.addTexture("cloud.dds", 64, 64);
        font_test::FontFile fixed;
        // The fixture's texts ("LIST", "CASH ", "PAUSE", "MENU?") use only upper case letters and
        // the signs in this glyph set.
        fixed.glyphs = font_test::fixedGlyphs(u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ#._- ");
        addFile("fonts/fixed.rwf", fixed.bytes());
        addFile("fonts/low.rwf", fixed.bytes());
        addIni(cShopScreen::kConfig, shopIni());
        addIni(cAppearingCloud::kConfig, cloudIni());
        addIni(cShopPausePanel::kConfig, escIni());
        addIni(panel_files::kConfirmMenu, confirmIni());
        addIni("Config/Common/cursor.ini", "[COMMON]\npicture_normal=\"c.dds\"\ndeep=\"20000\"\n");
        // All four catalogue files get the same text, so every world and mode offers the same
        // items.
        for (const char* f : {"Config/Shop/shop_objects_1.ini", "Config/Shop/shop_objects_12.ini",
                              "Config/Shop/shop_objects_2.ini", "Config/Shop/shop_objects_3.ini"})
            addIni(f, catalogueIni());
        // The services are saved before `makeData` overwrites them with the fixture's lambdas.
        savedServices = cGameData::services();
        makeData();
        root = new cSceneNode(nullptr);
        root->show();
        root->enable();
    }
    void TearDown() override {
        // `root` is deleted first, so the objects under it leave the render set before the counts
        // below are checked.
        delete root;
        root = nullptr;
        updateTopLevelNodes(nullptr);
        EXPECT_EQ(getRenderSetCount(), 0u) << "a test left shown sprites behind";
        EXPECT_EQ(getTopLevelCount(), 0u) << "a test left top-level nodes behind";
        // The game data is destroyed while the services it was built with still point at this
        // fixture, and only then are they restored.
        data.reset();
        cGameData::services() = savedServices;
        setSceneServices(previous);
        delete sound;
        delete input;
        graphics.reset();
        logic.reset();
        settings.reset();
        resources.reset();
        files.reset();
        platform::clearMessages();
    }

    // Level packs of 20 levels per world; attributesOf(world, level in pack) adds attributes.
    void makeData(std::function<gamedata_test::LevelAttributes(int, int)> attributesOf = nullptr) {
        // The old data is released before its common folder is removed and recreated.
        data.reset();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The folder is named "suite_test", so each test gets its own folder under the output
        // directory.
        common = std::filesystem::path(RW_TEST_OUTPUT_DIR) / "shop" /
                 (std::string(info->test_suite_name()) + "_" + info->name());
        std::filesystem::remove_all(common);
        std::filesystem::create_directories(common);
        auto pack = [&](int w) {
            // Each pack has 20 levels; `attributesOf` is asked for each level n of world w, and
            // without it every level gets default attributes.
            return gamedata_test::parseXml(gamedata_test::packText(20, w, [=](int n) {
                return attributesOf ? attributesOf(w, n) : gamedata_test::LevelAttributes{};
            }));
        };
        // World 1 has two packs, pack.qpk and pack2.qpk, built the same way; worlds 2 and 3 have
        // one each.
        packs["Packs/1/pack.qpk"] = pack(1);
        packs["Packs/1/pack2.qpk"] = pack(1);
        packs["Packs/2/pack.qpk"] = pack(2);
        packs["Packs/3/pack.qpk"] = pack(3);
        auto& s = cGameData::services();
        s.commonFolder = [this] { return common.string() + "/"; };
        s.getPack = [this](const cStringA& name) -> const cXmlNode* {
            auto it = packs.find(name);
            // A missing pack throws a `cStringA` message rather than returning null.
            if (it == packs.end()) throw cStringA("Resource '" + name + "' is not loaded.");
            return it->second.get();
        };
        // Every setting lookup reports "not found", so the game data falls back on its own values.
        s.readSetting = [](const char*, const char*, int32_t*) { return false; };
        s.applyVolumes = [](int32_t, int32_t) {};
        s.sleep = [](int) {};
        s.log = [](const std::string&) {};
        data = std::make_unique<cGameData>(true, cStringA());
        // A profile is added only when the common folder yielded none.
        if (data->getProfileCount() == 0) data->addProfile(L"TESTER");
        data->setDifficulty(0);
    }
    // Plays the levels up to n (each one won, so every level is reached in turn).
    void goToLevel(int32_t n, int32_t scorePerLevel = 500) {
        // Nothing happens when the current level is already n or beyond it. From level 1 with n =
        // 3, the loop records two wins of 500 each and stops at level 3.
        while (data->getLevel() < n) {
            data->setScore(scorePerLevel);
            data->recordLevelResult(true);
            data->setLevel(data->getLevel() + 1);
        }
    }

    void addFile(const std::string& name, const std::string& bytes) {
        // The file is written under its lower-case name but loaded under the name as given.
        world.put(cStringA(name).makeLower(), bytes);
        // The rescan must come before the load, or the file manager would not yet see the new
        // file.
        files->rescan();
        resources->load(cStringA(name), 11);
    }
    void addIni(const std::string& name, const std::string& text) { addFile(name, iniText(text)); }
    void replaceIni(const std::string& name, const std::string& text) {
        // The old resource is unloaded first, so the load that follows reads the new text instead
        // of keeping the cached one.
        resources->unload(cStringA(name));
        addIni(name, text);
    }

    void frame(float dt = 1.0f / 60.0f) {
        // Game time and real time both advance by the same `dt`.
        services.gameDelta = dt;
        services.realDelta = dt;
        // Input is updated before the nodes, so they see the state injected just before this
        // frame.
        input->update();
        updateTopLevelNodes(&updateNode);
    }
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) frame(dt);
    }
    void mouseTo(float x, float y) {
        in::injectCursor(x, y);
        // A frame of length zero lets nodes react to the cursor without any game time passing.
        frame(0.0f);
    }
    // A left click at the point (the move, the press and the release, one frame each).
    void clickAt(float x, float y) {
        mouseTo(x, y);
        in::injectButton(0, true);
        frame(0.0f);
        in::injectButton(0, false);
        frame(0.0f);
    }
    void pressKey(uint8_t key) {
        in::injectKey(key, true);
        frame(0.0f);
        in::injectKey(key, false);
        frame(0.0f);
    }
    bool click(cButton* button) {
        // The button is clicked by calling its handler directly, without going through the input;
        // a null, hidden, disabled or inactive button is not clicked and gives false.
        if (!button || !button->isVisible() || !button->isEnabled() || !button->isActive()) return false;
        button->getClickHandler()(button);
        return true;
    }
};

}  // namespace shop_test
