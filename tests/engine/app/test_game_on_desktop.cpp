// The game on a desktop as players have it: a window manager from the distribution (openbox)
// on a private X server, with a person's key presses and clicks (the server's XTest extension,
// not events sent to the window). Full screen on and off by Alt+Enter and by the options, a
// start in full screen, minimizing and restoring, the window manager's close button, another
// window taking the focus during a level, the report box over a full-screen game and over the
// game's window clicked, and a new player made after the warning about a damaged save; and
// Alt+Enter, that warning and a won level kept when a hang-up ends the game at its results panel
// (and, where that save fails, an end by a hang-up or a kill that waits for nobody), and the one
// box of a quit at that panel where neither the save nor the settings can be stored, on the
// same server without a window manager.
//
// The screens are told apart by a few points of the frame where the demo data draws flat
// colours, read from the X server as the player sees them. Every key and click is made once,
// on a screen at rest: one lost fails the test.
#include "engine/app/cRenderWren.h"
#include "engine/media/ImageDecoder.h"
#include "game/data/cProfile.h"
#include "tests/engine/app/test_game_process.h"

#include <array>
#include <cstdio>
#include <optional>
#include <random>

using namespace game_process;

namespace {

constexpr int kFrameWidth = 800, kFrameHeight = 600;  // the back buffer of the demo settings

// A point of the frame in back-buffer pixels and the colour one screen shows there.
struct Probe {
    int x, y;
    uint32_t colour;  // 0xRRGGBB
};
using Screen = std::vector<Probe>;

// The name dialog moves in from below and takes keys once in place: it is known by three points
// of its place (its OK button, its frame, its border).
const Screen kNameDialog{{340, 365, 0x81B29A}, {133, 300, 0x85704F}, {660, 420, 0xF2CC8F}};
const Screen kMainMenu{{100, 280, 0x81B29A}, {400, 320, 0x2B4162}};     // Options, the background
const Screen kOptions{{300, 110, 0xE07A5F}, {400, 300, 0x3D405B}};      // its title, the panel
const Screen kConfirmExit{{300, 215, 0xE07A5F}, {400, 320, 0x222831}};  // its title, the panel
const Screen kLevelStart{{180, 440, 0xF2E8CF}, {620, 200, 0xF2E8CF}};   // its panel
const Screen kPaused{{320, 195, 0x81B29A}, {320, 360, 0xB56576}};       // Continue, Menu
const Screen kPlayScreen{{400, 20, 0xE07A5F}, {550, 575, 0x81B29A}};    // its title, Start
const Screen kResults{{180, 495, 0xB56576}, {330, 470, 0xE0A458}, {640, 470, 0x81B29A}};  // Menu, Restart, Continue

// Where a typed name's second and third letters show in the name dialog's box (x0, y0, x1, y1).
constexpr int kNameTyped[4] = {262, 282, 284, 310};

// Parts of the screens that stand still once the screen has come to rest: the panels' tops (a
// panel moves in from below), the main menu's buttons (they fly in). Nothing in them blinks
// (the name box's caret is below the dialog's part).
constexpr int kNameDialogRest[4] = {130, 130, 670, 250};
constexpr int kMainMenuRest[4] = {80, 140, 240, 440};
constexpr int kOptionsRest[4] = {120, 80, 680, 200};
constexpr int kConfirmExitRest[4] = {171, 175, 629, 300};
constexpr int kLevelStartRest[4] = {150, 90, 660, 170};
constexpr int kPlayScreenRest[4] = {100, 150, 700, 260};
constexpr int kResultsRest[4] = {150, 80, 650, 260};

// Where the main menu and the panels take clicks, in back-buffer pixels. The full-screen box is
// clicked in its corner away from the point that tells its state, which the game's cursor
// would hide.
struct Spot {
    int x, y;
};
constexpr Spot kPlayButton{160, 170}, kPlayStart{550, 561}, kOptionsButton{160, 290}, kFullScreenBox{298, 343}, kOptionsOk{310, 470}, kQuitYes{310, 360},
    kStartLevel{400, 470};

class GameOnADesktop : public GameOnX {
protected:
    explicit GameOnADesktop(XServer::Desktop desktop = XServer::Desktop::WindowManager)
        : GameOnX(desktop), m_managed(desktop == XServer::Desktop::WindowManager) {}
    void SetUp() override {
        GameOnX::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (m_managed && !server.windowManager())
            GTEST_SKIP() << "no window manager (openbox) runs on the private X server";
#if RW_HAVE_XTEST
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(view->display(), &event, &error, &major, &minor))
            GTEST_SKIP() << "the X server has no XTest extension";
#else
        GTEST_SKIP() << "built without the XTest library (libxtst-dev)";
#endif
    }

    // The settings of an installed game as its first start stores them, full screen or not, with
    // the performance test left off: on a busy machine it would answer with a notice over the
    // menu at any moment.
    // The debug cheats, asked for, take typed words.
    void storeSettings(bool fullScreen, bool debugCheats = false) {
        const fs::path shipped = fs::path(RW_DIST_DIR) / "Data" / "config";
        fs::create_directories(commonFolder());
        fs::copy_file(shipped / "version.ini", commonFolder() / "version.ini", fs::copy_options::overwrite_existing);
        std::string bytes = readText(shipped / "config.ini");
        ASSERT_TRUE(replaceSetting(&bytes, "perform_performance_test", "1", "0"));
        if (fullScreen) { ASSERT_TRUE(replaceSetting(&bytes, "fullscreen", "0", "1")); }
        if (debugCheats) { ASSERT_TRUE(replaceSetting(&bytes, "debug_cheats", "0", "1")); }
        std::ofstream(commonFolder() / "config.ini", std::ios::binary | std::ios::trunc) << bytes;
    }

    Display* x() const { return view->display(); }
    int screenWidth() const { return DisplayWidth(x(), DefaultScreen(x())); }
    int screenHeight() const { return DisplayHeight(x(), DefaultScreen(x())); }

    // Starts the game and waits for its window.
    pid_t start(const std::vector<std::string>& words = {}) {
        fs::remove(env.root() / "stderr.txt");
        pid_t game = startGame(env.root(), onTheDisplay(server.display()), words);
        EXPECT_TRUE(waitUntil([&] { return (window = view->ofProcess(game)) != 0 || waitForEnd(game, 0) != -1; }));
        EXPECT_NE(window, 0u) << "no game window: " << errors();
        return game;
    }
    // A new player's first start, through the name asked for to the main menu.
    pid_t startToTheMainMenu() {
        storeSettings(false);
        pid_t game = start();
        makeAPlayer();
        return game;
    }
    // The name dialog at rest takes the name typed once ("nn" shows in the box, where only the
    // caret stood before) and Return, which make the player: the main menu shows.
    bool makeAPlayer() {
        if (!waitForRest(kNameDialog, kNameDialogRest, "the name dialog")) return false;
        type("ann");
        const bool typed = waitUntil([&] { return lightPixels(kNameTyped) > 20; });
        EXPECT_TRUE(typed) << "the name typed does not show: a key was lost (the frame: test-output/desktop/"
                           << failedFrame() << "): " << describe() << "\n" << errors();
        if (!typed) saveFrame(failedFrame());
        key(XK_Return);
        return typed && waitFor(kMainMenu, "the main menu after Return");
    }
    // A player's start with a damaged save: the warning about it has the focus and is answered
    // with Return; then the game has the focus back and its input whole, as at a first start:
    // the name typed once and Return make a new player, and the main menu takes a click.
    void startAfterTheDamagedSaveWarning() {
        storeSettings(false);
        std::string damaged(3000, '\0');
        std::mt19937 random(57);
        for (char& byte : damaged) byte = char(random());
        std::ofstream(commonFolder() / "data.ssp", std::ios::binary) << damaged;
        pid_t game = start();
        ::Window box = 0;
        ASSERT_TRUE(waitUntil([&] { return (box = view->titled("Warning")) != 0 && view->focus() == box; }))
            << "no warning with the focus: " << errors();
        key(XK_Return);
        ASSERT_TRUE(waitUntil([&] { return view->titled("Warning") == 0; })) << "the warning stays";
        EXPECT_TRUE(waitUntil([&] { return view->focus() == window; })) << "the game has no focus: " << describe();
        ASSERT_TRUE(makeAPlayer());
        EXPECT_TRUE(fs::exists(commonFolder() / "data_damaged.ssp"));
        clickAtRest(kMainMenu, kMainMenuRest, kOptionsButton, [&] { return shows(kOptions); },
                    "the options do not open");
        quit(game);
    }
    void quit(pid_t game) {
        kill(game, SIGTERM);
        EXPECT_EQ(endOf(game), 0) << errors();
    }

    // ---- The window as the window manager keeps it ---------------------------------------
    long wmState() const {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;
        long state = -1;
        const Atom name = view->atom("WM_STATE");
        if (XGetWindowProperty(x(), window, name, 0, 2, False, name, &type, &format, &count, &left, &data) == Success &&
            data) {
            if (count >= 1) state = reinterpret_cast<long*>(data)[0];
            XFree(data);
        }
        return state;
    }
    // Shown (normal state, viewable), with the keyboard focus, and full screen or a window of
    // the game's size as asked.
    bool inMode(bool fullScreen) const {
        XWindowAttributes a{};
        if (!view->geometry(window, &a)) return false;
        const int w = fullScreen ? screenWidth() : kFrameWidth, h = fullScreen ? screenHeight() : kFrameHeight;
        return wmState() == NormalState && a.map_state == IsViewable && view->focus() == window &&
               view->inState(window, "_NET_WM_STATE_FULLSCREEN") == fullScreen && a.width == w && a.height == h;
    }
    std::string describe() const {
        XWindowAttributes a{};
        view->geometry(window, &a);
        char text[200];
        std::snprintf(text, sizeof text, "WM_STATE %ld (1 normal, 3 iconic), %s, %dx%d, %s, %s", wmState(),
                      a.map_state == IsViewable ? "viewable" : "not viewable", a.width, a.height,
                      view->inState(window, "_NET_WM_STATE_FULLSCREEN") ? "full screen" : "not full screen",
                      view->focus() == window ? "focused" : "not focused");
        return text;
    }
    // What a task bar sends when the player picks the window: the window manager restores,
    // raises and focuses it.
    void activate(::Window which) const {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = which;
        e.xclient.message_type = view->atom("_NET_ACTIVE_WINDOW");
        e.xclient.format = 32;
        e.xclient.data.l[0] = 2;  // from a pager or task bar
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(x(), DefaultRootWindow(x()), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        view->sync();
    }

    // ---- The frame ------------------------------------------------------------------------
    // A back-buffer point in the window: the frame fills the window letterboxed.
    Spot inWindow(int bx, int by) const {
        XWindowAttributes a{};
        view->geometry(window, &a);
        const double scale = std::min(double(a.width) / kFrameWidth, double(a.height) / kFrameHeight);
        const int ox = (a.width - int(kFrameWidth * scale + 0.5)) / 2, oy = (a.height - int(kFrameHeight * scale + 0.5)) / 2;
        return {ox + int(bx * scale), oy + int(by * scale)};
    }
    uint32_t pixel(Spot at) const {
        XImage* image = XGetImage(x(), window, at.x, at.y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return 0xDEADBEEFu;
        const uint32_t value = uint32_t(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
        XDestroyImage(image);
        return value;
    }
    // The pixels (0xRRGGBB) of a back-buffer rectangle as the window shows it, row by row;
    // empty when they cannot be read.
    std::vector<uint32_t> pixels(const int (&box)[4]) const {
        const Spot from = inWindow(box[0], box[1]), to = inWindow(box[2], box[3]);
        std::vector<uint32_t> read;
        XImage* image = XGetImage(x(), window, from.x, from.y, unsigned(std::max(to.x - from.x, 1)),
                                  unsigned(std::max(to.y - from.y, 1)), AllPlanes, ZPixmap);
        if (!image) return read;
        for (int py = 0; py < image->height; ++py)
            for (int px = 0; px < image->width; ++px) read.push_back(uint32_t(XGetPixel(image, px, py)) & 0xFFFFFFu);
        XDestroyImage(image);
        return read;
    }
    // The near-white pixels (text) of a back-buffer rectangle.
    int lightPixels(const int (&box)[4]) const {
        int light = 0;
        for (uint32_t c : pixels(box)) light += ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) > 200 && (c & 0xFF) > 180;
        return light;
    }
    bool shows(const Screen& screen) const {
        for (const Probe& p : screen) {
            const uint32_t got = pixel(inWindow(p.x, p.y));
            for (int shift : {0, 8, 16})
                if (std::abs(int((got >> shift) & 0xFF) - int((p.colour >> shift) & 0xFF)) > 12) return false;
        }
        return true;
    }
    // The game's window is no more (the game ended or died): a wait for what it shows ends.
    bool windowGone() const {
        XWindowAttributes a{};
        return !window || !view->geometry(window, &a);
    }
    bool waitFor(const Screen& screen, const char* what) {
        bool shown = false;  // as first seen: a panel coming in may pass its probes once more
        waitUntil([&] { return (shown = shows(screen)) || windowGone(); });
        EXPECT_TRUE(shown) << what << (windowGone() ? " never shows: the game's window is gone" : " never shows")
                           << " (the frame: test-output/desktop/" << failedFrame() << "): " << describe() << "\n"
                           << errors();
        if (!shown) saveFrame(failedFrame());
        return shown;
    }
    // Waits until the screen shows and its part rest has stood still through three frames and
    // a second: a panel takes keys and clicks once it has come to rest. A moment's stillness is
    // not enough: the last wiggles of a slide move it by a pixel or two, and on a busy machine
    // a frame of the sanitizer build may take longer than the whole slide does on screen.
    bool waitForRest(const Screen& screen, const int (&rest)[4], const char* what) {
        if (!waitFor(screen, what)) return false;
        std::vector<uint32_t> last;
        int stillFrames = 0;
        auto since = std::chrono::steady_clock::now();
        const bool still = waitUntil([&] {
            if (windowGone()) return true;
            if (!nextFrame()) return false;
            std::vector<uint32_t> now = pixels(rest);
            if (now != last || now.empty() || !shows(screen)) {
                last = std::move(now);
                stillFrames = 0;
                since = std::chrono::steady_clock::now();
                return false;
            }
            return ++stillFrames >= 3 && std::chrono::steady_clock::now() - since >= std::chrono::seconds(1);
        }) && !windowGone();
        EXPECT_TRUE(still) << what << " never comes to rest (the frame: test-output/desktop/" << failedFrame()
                           << "): " << describe();
        if (!still) saveFrame(failedFrame());
        return still;
    }
    // Where the frame of a failure goes, under the test output folder: one per test.
    static std::string failedFrame() {
        return std::string("failed_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png";
    }
    // The window's picture as the X server has it, under the test output folder; false when
    // there is none (the window is not shown) or it cannot be written.
    bool saveFrame(const std::string& name) const {
        XWindowAttributes a{};
        if (!view->geometry(window, &a)) return false;
        XImage* image = XGetImage(x(), window, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
        if (!image) return false;
        cImage shot;
        shot.width = uint32_t(a.width);
        shot.height = uint32_t(a.height);
        for (int py = 0; py < a.height; ++py)
            for (int px = 0; px < a.width; ++px)
                shot.pixels.push_back(0xFF000000u | (uint32_t(XGetPixel(image, px, py)) & 0xFFFFFFu));
        XDestroyImage(image);
        const fs::path path = fs::path(RW_TEST_OUTPUT_DIR) / "desktop" / name;
        std::error_code error;
        fs::create_directories(path.parent_path(), error);
        return writePngFile(path.string(), shot);
    }

    // ---- A person's keys and mouse ---------------------------------------------------------
#if RW_HAVE_XTEST
    // Keys and buttons are held about as long as a person holds them: the game looks at their
    // state once a frame, and a frame of the sanitizer build on a busy machine takes a while.
    static constexpr unsigned long kHold = 150;  // ms
    void key(KeySym sym, bool down, unsigned long after = CurrentTime) const {
        XTestFakeKeyEvent(x(), XKeysymToKeycode(x(), sym), down, after);
    }
    void key(KeySym sym) const {
        key(sym, true);
        key(sym, false, kHold);
        view->sync();
    }
    void type(const char* text) const {
        for (const char* c = text; *c; ++c) key(XStringToKeysym(std::string(1, *c).c_str()));
    }
    void altEnter() const {
        key(XK_Alt_L, true);
        key(XK_Return);
        key(XK_Alt_L, false, kHold);
        view->sync();
    }
    // One click on a back-buffer point, as a person makes it: the pointer goes there, and the
    // button is pressed once the game has drawn its cursor there (it has seen the pointer
    // arrive, whatever its frames take), held and released. The pointer stays until the click
    // had its effect (done), then rests in the frame's corner. False when the click had no
    // effect.
    template <class F>
    bool click(Spot spot, F&& done) {
        const int around[4] = {spot.x - 20, spot.y - 20, spot.x + 20, spot.y + 20};
        const std::vector<uint32_t> before = pixels(around);
        movePointer(spot);
        const bool arrived = waitUntil([&] { return pixels(around) != before || windowGone(); }) && !windowGone();
        EXPECT_TRUE(arrived) << "the game's cursor never shows where the pointer went";
        XTestFakeButtonEvent(x(), 1, True, CurrentTime);
        XTestFakeButtonEvent(x(), 1, False, kHold);
        view->sync();
        bool happened = false;
        if (arrived) waitUntil([&] { return (happened = done()) || windowGone(); });
        movePointer(kRests[m_rest]);
        return happened;
    }
    // Waits for a frame drawn after this call: the pointer goes to the other rest point, and
    // the game's cursor shows there. False when no frame comes in the time allowed.
    bool nextFrame() {
        const std::vector<uint32_t> before = pixels(kRestCorner);
        m_rest = 1 - m_rest;
        movePointer(kRests[m_rest]);
        return waitUntil([&] { return pixels(kRestCorner) != before || windowGone(); }) && !windowGone();
    }
    // One click at a point of the screen, as a person makes it, wherever the game's cursor is.
    void clickOnScreen(Spot at) const {
        XTestFakeMotionEvent(x(), -1, at.x, at.y, CurrentTime);
        XTestFakeButtonEvent(x(), 1, True, kHold);
        XTestFakeButtonEvent(x(), 1, False, kHold);
        view->sync();
    }
    void movePointer(Spot spot) const {
        const Spot at = toScreen(spot);
        XTestFakeMotionEvent(x(), -1, at.x, at.y, CurrentTime);
        view->sync();
    }
    Spot toScreen(Spot spot) const {
        const Spot at = inWindow(spot.x, spot.y);
        Spot screen{0, 0};
        ::Window child = 0;
        XTranslateCoordinates(x(), window, DefaultRootWindow(x()), at.x, at.y, &screen.x, &screen.y, &child);
        return screen;
    }
#else
    void key(KeySym) const {}
    void type(const char*) const {}
    void altEnter() const {}
    template <class F>
    bool click(Spot, F&&) {
        return false;
    }
    void clickOnScreen(Spot) const {}
    bool nextFrame() { return false; }
#endif
    // One click on a screen at rest, which must have its effect: a click lost fails the test.
    template <class F>
    bool clickAtRest(const Screen& screen, const int (&rest)[4], Spot spot, F&& done, const char* what) {
        if (!waitForRest(screen, rest, what)) return false;
        const bool happened = click(spot, done);
        EXPECT_TRUE(happened) << what << ": the click was lost (the frame: test-output/desktop/" << failedFrame()
                              << "): " << describe() << "\n" << errors();
        if (!happened) saveFrame(failedFrame());
        return happened;
    }

    // One player in hard mode who has passed level 1 and is at level 2, started with the
    // settings stored (the debug cheats on, for the debug words) and played to the won results
    // panel of level 2: *game. The save as the level started with it goes to *before; with
    // saveFails it is then moved to kSaveAway and a folder stands in its place, so that no save
    // of the win can be stored. False, the failure told, when a step did not happen.
    bool winLevelTwo(bool saveFails, pid_t* game, std::string* before) {
        SaveImage save;
        save.currentProfile = 0;
        save.soundVolume = save.musicVolume = 80;
        save.profiles.resize(1);
        save.profiles[0].setName(L"Ann");
        save.profiles[0].difficulty = 1;
        save.profiles[0].level = save.profiles[0].reachedLevel = 2;
        const std::vector<uint8_t> bytes = encodeSaveFile(save);
        std::ofstream(commonFolder() / "data.ssp", std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        fs::remove(commonFolder() / "temp_data.ssp");
        fs::remove(commonFolder() / "game.log");

        *game = start();
        if (!clickAtRest(kMainMenu, kMainMenuRest, kPlayButton, [&] { return shows(kPlayScreen); },
                         "Play does not open the play screen") ||
            !clickAtRest(kPlayScreen, kPlayScreenRest, kPlayStart, [&] { return !shows(kPlayScreen); },
                         "Start does not start the level") ||
            !clickAtRest(kLevelStart, kLevelStartRest, kStartLevel, [&] { return !shows(kLevelStart); },
                         "the level does not start"))
            return false;
        *before = readText(commonFolder() / "data.ssp");
        if (saveFails) {
            fs::rename(commonFolder() / "data.ssp", commonFolder() / kSaveAway);
            fs::create_directory(commonFolder() / "data.ssp");
        }
        type("gt");  // the debug words: the goal reached, the time up
        return waitForRest(kResults, kResultsRest, "the results panel");
    }
    static constexpr const char* kSaveAway = "away.ssp";

    // The game, with full screen stored or not, stopped at a fatal report with its window open
    // and the report's box up: the box (0 when the window or the box is missing).
    ::Window startToTheReportBox(bool fullScreen, pid_t* game) {
        storeSettings(fullScreen);
        *game = startGameWithItsWindowAndBoxUp();
        window = view->ofProcess(*game);
        const ::Window box = view->titled(kCaption);
        EXPECT_NE(window, 0u) << "no game window";
        EXPECT_NE(box, 0u) << "no box";
        return window ? box : 0;
    }

    // The two points in the frame's corner where the pointer rests between clicks, away from
    // every point looked at, and the corner that shows the game's cursor at either.
    static constexpr Spot kRests[2] = {{kFrameWidth - 10, kFrameHeight - 10}, {kFrameWidth - 40, kFrameHeight - 10}};
    static constexpr int kRestCorner[4] = {kFrameWidth - 70, kFrameHeight - 30, kFrameWidth, kFrameHeight};

    ::Window window = 0;  // the game's
    int m_rest = 0;       // the rest point the pointer is at (or goes to next)
    const bool m_managed;
};

// The same X server without any window manager, where the tests and CI ran so far.
class GameOnABareServer : public GameOnADesktop {
protected:
    GameOnABareServer() : GameOnADesktop(XServer::Desktop::Bare) {}
};

// Alt+Enter in the main menu switches to full screen and back; each time the game stays shown
// and focused (a device reset minimizes and restores the window, which must not leave it
// minimized), and the frame fills the screen in full screen.
TEST_F(GameOnADesktop, AltEnterSwitchesFullScreenOnAndOffAndTheGameStaysShownAndFocused) {
    pid_t game = startToTheMainMenu();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(inMode(false)) << describe();
    for (bool fullScreen : {true, false}) {
        SCOPED_TRACE(fullScreen ? "into full screen" : "back to a window");
        altEnter();
        ASSERT_TRUE(waitUntil([&] { return inMode(fullScreen); })) << describe();
        waitFor(kMainMenu, "the main menu");
        if (fullScreen) { EXPECT_TRUE(saveFrame("full_screen_main_menu.png")); }
    }
    quit(game);
}

// The options' "Full screen" box with OK does the same, both ways.
TEST_F(GameOnADesktop, TheOptionsFullScreenBoxSwitchesBothWaysAndTheGameStaysShownAndFocused) {
    pid_t game = startToTheMainMenu();
    ASSERT_FALSE(HasFailure());
    for (bool fullScreen : {true, false}) {
        SCOPED_TRACE(fullScreen ? "into full screen" : "back to a window");
        ASSERT_TRUE(clickAtRest(kMainMenu, kMainMenuRest, kOptionsButton, [&] { return shows(kOptions); },
                                "the options do not open"));
        // The box's look, also as it shows under the pointer (lighter) while the click is made.
        const Screen unchecked{{282, 328, 0xF4F1DE}}, checked{{282, 328, 0x81B29A}};
        const Screen hoveredUnchecked{{282, 328, 0xFFFFFF}}, hoveredChecked{{282, 328, 0xA3D9BD}};
        ASSERT_TRUE(waitFor(fullScreen ? unchecked : checked, "the full-screen box as stored"));
        ASSERT_TRUE(clickAtRest(kOptions, kOptionsRest, kFullScreenBox,
                                [&] {
                                    return fullScreen ? shows(checked) || shows(hoveredChecked)
                                                      : shows(unchecked) || shows(hoveredUnchecked);
                                },
                                "the box does not change"));
        ASSERT_TRUE(clickAtRest(kOptions, kOptionsRest, kOptionsOk, [&] { return shows(kMainMenu); },
                                "OK does not close the options"));
        ASSERT_TRUE(waitUntil([&] { return inMode(fullScreen); })) << describe();
        waitFor(kMainMenu, "the main menu");
    }
    quit(game);
}

// Started with full screen stored, the game shows full screen and focused at once (no switch is
// needed); Alt+Enter then gives the window.
TEST_F(GameOnADesktop, AStartInFullScreenShowsTheGameFocusedAndAltEnterLeavesIt) {
    storeSettings(true);
    pid_t game = start();
    EXPECT_TRUE(waitUntil([&] { return inMode(true); })) << describe();
    ASSERT_TRUE(waitFor(kNameDialog, "the name dialog"));
    EXPECT_TRUE(saveFrame("full_screen_start.png"));
    altEnter();
    EXPECT_TRUE(waitUntil([&] { return inMode(false); })) << describe();
    waitFor(kNameDialog, "the name dialog");
    quit(game);
}

// Without a window manager nobody grants full screen: Alt+Enter both ways leaves the game
// shown in its window, drawing its frames.
TEST_F(GameOnABareServer, AltEnterLeavesTheGameShownInItsWindow) {
    pid_t game = startToTheMainMenu();
    ASSERT_FALSE(HasFailure());
    for (const char* way : {"into full screen", "back to a window"}) {
        SCOPED_TRACE(way);
        altEnter();
        waitFor(kMainMenu, "the main menu");
        XWindowAttributes a{};
        ASSERT_TRUE(view->geometry(window, &a));
        EXPECT_EQ(a.map_state, IsViewable);
        EXPECT_EQ(a.width, kFrameWidth);
        EXPECT_EQ(a.height, kFrameHeight);
    }
    quit(game);
}

TEST_F(GameOnABareServer, ANewPlayerIsMadeAfterTheDamagedSaveWarning) { startAfterTheDamagedSaveWarning(); }

TEST_F(GameOnADesktop, ANewPlayerIsMadeAfterTheDamagedSaveWarning) { startAfterTheDamagedSaveWarning(); }

// The processor time of the game's main thread (it runs the frames), in clock ticks.
long mainThreadTicks(pid_t game) {
    const std::string stat = readText("/proc/" + std::to_string(game) + "/task/" + std::to_string(game) + "/stat");
    const size_t end = stat.rfind(')');  // the name in brackets may hold blanks
    if (end == std::string::npos) return -1;
    std::istringstream fields(stat.substr(end + 2));
    std::string field;
    long user = 0, system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) user = std::stol(field);
        if (i == 15) system = std::stol(field);
    }
    return user + system;
}

// Minimized through the window manager (as by its button or a task bar), the game stops its
// frames and only wakes now and then; restored, it is shown and focused and draws again.
TEST_F(GameOnADesktop, MinimizedTheGameSleepsAndRestoredItRunsOn) {
    storeSettings(false);
    pid_t game = start();
    ASSERT_TRUE(waitFor(kNameDialog, "the name dialog"));
    XIconifyWindow(x(), window, DefaultScreen(x()));
    view->sync();
    ASSERT_TRUE(waitUntil([&] { return wmState() == IconicState; })) << describe();
    // Asleep: a whole second in which the main thread took at most 20 ms. Running, it takes
    // several times that for the frames of a second even on a loaded machine.
    auto since = std::chrono::steady_clock::now();
    long from = mainThreadTicks(game);
    EXPECT_TRUE(waitUntil([&] {
        const long now = mainThreadTicks(game);
        if (now - from > 2) {
            from = now;
            since = std::chrono::steady_clock::now();
            return false;
        }
        return std::chrono::steady_clock::now() - since >= std::chrono::seconds(1);
    })) << "the frames go on while the window is minimized";
    activate(window);
    EXPECT_TRUE(waitUntil([&] { return inMode(false); })) << describe();
    const long restored = mainThreadTicks(game);
    EXPECT_TRUE(waitUntil([&] { return mainThreadTicks(game) - restored >= 25; })) << "no frames after the restore";
    waitFor(kNameDialog, "the name dialog");
    quit(game);
}

// The close button of the window manager's frame (it asks the window to close) opens the
// confirm-exit panel; the game runs on until the player says Yes, then ends normally.
TEST_F(GameOnADesktop, TheWindowManagersCloseButtonAsksBeforeQuitting) {
    pid_t game = startToTheMainMenu();
    ASSERT_FALSE(HasFailure());
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = view->atom("_NET_CLOSE_WINDOW");
    e.xclient.format = 32;
    e.xclient.data.l[0] = CurrentTime;
    e.xclient.data.l[1] = 2;
    XSendEvent(x(), DefaultRootWindow(x()), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    view->sync();
    ASSERT_TRUE(waitFor(kConfirmExit, "the confirm-exit panel"));
    EXPECT_EQ(waitForEnd(game, 0), -1) << "the game ended without asking";
    int code = -1;
    clickAtRest(kConfirmExit, kConfirmExitRest, kQuitYes,
                [&] { return (code = waitForEnd(game, 0)) != -1 || !shows(kConfirmExit); }, "Yes does nothing");
    EXPECT_EQ(code == -1 ? endOf(game) : code, 0) << errors();
}

// Another window taking the focus during a level (the player clicked elsewhere) pauses it: the
// pause panel shows.
TEST_F(GameOnADesktop, AnotherWindowTakingTheFocusDuringALevelPausesIt) {
    storeSettings(false);
    pid_t game = start({"Packs/1/pack.qpk"});
    ASSERT_TRUE(clickAtRest(kLevelStart, kLevelStartRest, kStartLevel, [&] { return !shows(kLevelStart); },
                            "the level does not start"));
    EXPECT_FALSE(shows(kPaused));
    // A small window of another program in the screen's corner, away from the points looked at.
    const ::Window other = XCreateSimpleWindow(x(), DefaultRootWindow(x()), 0, 0, 40, 40, 0, 0, 0);
    XStoreName(x(), other, "another program");
    XMapWindow(x(), other);
    view->sync();
    ASSERT_TRUE(waitUntil([&] { return view->titled("another program") != 0; }));
    activate(other);
    ASSERT_TRUE(waitUntil([&] { return view->focus() == other; })) << "the other window has no focus";
    waitFor(kPaused, "the pause panel");
    XDestroyWindow(x(), other);
    view->sync();
    quit(game);
}

// A player wins a level and the game is ended at its results panel by a signal (a closed
// terminal, a logout, a kill): the win is kept, the next level reached and current in the save,
// as the panel's Menu button would have booked it, and the settings are written. Where that
// save fails (a folder stands where it goes, the save moved away), no box waits for anybody: the
// game ends within seconds with exit code 3, the old save whole, the failure in game.log and
// on standard error, the settings written all the same.
TEST_F(GameOnABareServer, AWinOnTheResultsPanelIsKeptWhenASignalEndsTheGame) {
    const struct Case {
        int signal;
        bool saveFails;
    } cases[] = {{SIGHUP, false}, {SIGHUP, true}, {SIGTERM, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.saveFails ? ", the save fails" : ""));
        // One player in hard mode who has passed level 1 and is at level 2; settings with a
        // window width the game replaces (and stores at its end).
        storeSettings(false, true);
        std::string settings = readText(commonFolder() / "config.ini");
        ASSERT_TRUE(replaceSetting(&settings, "width", "800", "0"));
        std::ofstream(commonFolder() / "config.ini", std::ios::binary | std::ios::trunc) << settings;
        pid_t game = -1;
        std::string before;
        ASSERT_TRUE(winLevelTwo(c.saveFails, &game, &before));
        const fs::path away = commonFolder() / kSaveAway;
        kill(game, c.signal);
        // The end, looked at as it comes: a box would show meanwhile.
        int code = -1;
        bool boxShown = false;
        const auto sent = std::chrono::steady_clock::now();
        waitUntil([&] {
            boxShown = boxShown || view->titled("Warning") != 0;
            return (code = waitForEnd(game, 0)) != -1;
        }, 15000);
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
        if (code == -1) {
            kill(game, SIGKILL);
            waitpid(game, nullptr, 0);
        }
        EXPECT_FALSE(boxShown) << "a box waits for somebody after the signal";
        EXPECT_TRUE(waitUntil([&] { return noProcessLeft(env.root()); }, 5000)) << "a process of the game is left";
        const std::string stored = readText(commonFolder() / "config.ini");
        EXPECT_NE(stored.find(setting("width", "800")), std::string::npos)
            << "the settings of the run are not stored";
        const std::string log = readText(commonFolder() / "game.log");
        if (c.saveFails) {
            EXPECT_EQ(code, EXIT_DATA_NOT_SAVED) << "(-1: it still runs after " << took.count() << " ms) " << errors();
            EXPECT_TRUE(fs::is_directory(commonFolder() / "data.ssp"));
            EXPECT_TRUE(readText(away) == before) << "the old save changed";
            EXPECT_NE(errors().find("Your progress could not be saved before the game ended."), std::string::npos)
                << errors();
            EXPECT_NE(log.find("data.ssp\" cannot be replaced"), std::string::npos) << log;
            EXPECT_NE(log.find("a signal asked for the end: no box tells it"), std::string::npos) << log;
            fs::remove(commonFolder() / "data.ssp");
            fs::rename(away, commonFolder() / "data.ssp");
        } else {
            const std::string saved = readText(commonFolder() / "data.ssp");
            EXPECT_EQ(code, 0) << errors();
            const SaveImage back = decodeSaveFile(reinterpret_cast<const uint8_t*>(saved.data()), saved.size());
            ASSERT_EQ(back.profiles.size(), 1u);
            EXPECT_EQ(back.profiles[0].reachedLevel, 3) << "the win is lost";
            EXPECT_EQ(back.profiles[0].level, 3);
        }
    }
}

// A player wins a level and quits at its results panel (the window's close request, the quit
// question's Yes) where neither the win's save nor the settings can be stored (a folder stands
// where the save goes; the settings file links into a folder that is not there): one "Warning"
// box tells both, over the game's window. Once it is answered the game ends with exit code 3
// and no other box, the old save whole, both failures on standard error.
TEST_F(GameOnABareServer, QuittingWithTheSaveAndTheSettingsUnstoredShowsOneBox) {
    storeSettings(false, true);
    pid_t game = -1;
    std::string before;
    ASSERT_TRUE(winLevelTwo(true, &game, &before));
    const fs::path config = commonFolder() / "config.ini", missing = env.root() / "missing" / "config.ini";
    fs::remove(config);
    fs::create_symlink(missing, config);

    view->close(window);
    ASSERT_TRUE(clickAtRest(kConfirmExit, kConfirmExitRest, kQuitYes, [&] { return !shows(kConfirmExit); },
                            "Yes does nothing"));
    ::Window box = 0;
    ASSERT_TRUE(waitUntil([&] { return (box = view->titled("Warning")) != 0 || waitForEnd(game, 0) != -1; }) && box)
        << "no box tells what is not stored: " << errors();
    EXPECT_NE(view->ofProcess(game), 0u) << "the game's window is gone under its box";
    // Every box that comes up until the game ends is answered, and counted. A box is a process
    // of its own, whose window may get the number of the one before: a box is told from the
    // next by the moment between them when none is up.
    int boxes = 1, code = -1;
    bool up = true;
    view->close(box);
    waitUntil([&] {
        const ::Window shown = view->titled("Warning");
        if (shown && !up) {
            ++boxes;
            view->close(shown);
        }
        up = shown != 0;
        return (code = waitForEnd(game, 0)) != -1;
    }, 30000);
    if (code == -1) {
        kill(game, SIGKILL);
        waitpid(game, nullptr, 0);
    }
    EXPECT_EQ(boxes, 1) << "the end asks the player more than once";
    EXPECT_EQ(code, EXIT_DATA_NOT_SAVED) << errors();
    EXPECT_NE(errors().find("Your progress could not be saved before the game ended."), std::string::npos) << errors();
    EXPECT_NE(errors().find("Your settings could not be stored.\n\nFile \"" + missing.parent_path().string()),
              std::string::npos)
        << errors();
    EXPECT_TRUE(fs::is_symlink(config));
    EXPECT_TRUE(readText(commonFolder() / kSaveAway) == before) << "the old save changed";
}

// The fatal report of a full-screen game under the window manager: the game leaves full
// screen, and the box is above it and has the keyboard focus.
TEST_F(GameOnADesktop, TheReportBoxOverAFullScreenGameIsOnTopAndFocused) {
    pid_t game = -1;
    const ::Window box = startToTheReportBox(true, &game);
    ASSERT_NE(box, 0u);
    EXPECT_TRUE(waitUntil([&] { return !view->inState(window, "_NET_WM_STATE_FULLSCREEN"); }))
        << "the game window stays full screen over its box";
    EXPECT_TRUE(waitUntil([&] { return view->focus() == box; })) << "the box has no focus";
    EXPECT_TRUE(waitUntil([&] { return view->above(box, window); })) << "the box is below the game window";
    view->close(box);
    EXPECT_EQ(endOf(game), 1) << errors();
}

// The report's box belongs to the game's window: a click on that window (the window manager
// raises it and gives it the focus) brings the box back over it with the focus, so that the
// box a person sees is the one a click on its OK reaches.
TEST_F(GameOnADesktop, AClickOnTheGameWindowBringsItsBoxBackOverIt) {
    pid_t game = -1;
    const ::Window box = startToTheReportBox(false, &game);
    ASSERT_NE(box, 0u);
    const auto inFront = [&] { return view->focus() == box && view->above(box, window); };
    ASSERT_TRUE(waitUntil(inFront)) << "the box never came to the front";

    // Where the two windows stand on the screen; the click goes to a corner of the game's window
    // that the box leaves free.
    const auto rectangle = [&](::Window w) {
        XWindowAttributes a{};
        view->geometry(w, &a);
        Spot at{0, 0};
        ::Window child = 0;
        XTranslateCoordinates(x(), w, DefaultRootWindow(x()), 0, 0, &at.x, &at.y, &child);
        return std::array<int, 4>{at.x, at.y, at.x + a.width, at.y + a.height};
    };
    const std::array<int, 4> owner = rectangle(window), over = rectangle(box);
    std::optional<Spot> free;
    for (Spot corner : {Spot{owner[0] + 10, owner[1] + 10}, Spot{owner[2] - 10, owner[3] - 10},
                        Spot{owner[0] + 10, owner[3] - 10}, Spot{owner[2] - 10, owner[1] + 10}})
        if (!free && !(corner.x >= over[0] && corner.x < over[2] && corner.y >= over[1] && corner.y < over[3]))
            free = corner;
    ASSERT_TRUE(free) << "the box covers the whole game window";

    XSelectInput(x(), window, FocusChangeMask);
    clickOnScreen(*free);
    XEvent e;
    EXPECT_TRUE(waitUntil([&] { return XCheckTypedWindowEvent(x(), window, FocusIn, &e) == True; }))
        << "the click did not give the game's window the focus";
    EXPECT_TRUE(waitUntil(inFront)) << "the game's window stays over its box"
                                    << (view->focus() == box ? "" : ", and the box has no focus");
    // Where the box is seen, it is the box that takes a click.
    ::Window under = 0;
    Spot at{0, 0};
    XTranslateCoordinates(x(), DefaultRootWindow(x()), DefaultRootWindow(x()), (over[0] + over[2]) / 2,
                          (over[1] + over[3]) / 2, &at.x, &at.y, &under);
    EXPECT_EQ(view->clientIn(under), box) << "a click on the box's middle reaches another window";
    view->close(box);
    EXPECT_EQ(endOf(game), 1) << errors();
}

}  // namespace
