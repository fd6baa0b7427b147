// The built game started as a separate process in environments that break it: a data folder
// that can never be written, and the sdl backend without any display. Each ends on its own,
// with one clear report on standard error.
#include "tests/engine/app/test_game_process.h"

#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <set>

#include <sys/stat.h>

#include "platform/Lifetime.h"
#include "tests/engine/core/test_file_env.h"

using namespace game_process;

namespace {

struct ProcessRun {
    int exitCode = -1;   // -1: still running after the time allowed (then killed)
    std::string errors;  // standard error
};

// Runs the game and waits for its end (killed after the time allowed).
ProcessRun runGame(const fs::path& root, const std::map<std::string, std::string>& changes, int seconds,
                   const std::optional<uid_t>& asUser = std::nullopt) {
    pid_t child = startGame(root, changes, {}, std::nullopt, asUser);
    ProcessRun run;
    run.exitCode = waitForEnd(child, seconds * 1000);
    if (run.exitCode == -1) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    run.errors = readText(root / "stderr.txt");
    return run;
}

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// A start its folders end gives one report, on standard error and in the box only, that names
// the folder and why; it makes nothing anywhere (no data folder, no lock, no report file) and
// says nothing of a lock. Some rows run the game as an ordinary user, where this test is root:
// "nobody", or a user id with no account (and so no home).
TEST(GameProcessFailure, AStartItsFoldersEndMakesNothingAndNamesTheFolder) {
    if (!fs::exists(GAME)) GTEST_SKIP() << "the game is not built: " << GAME;
    const bool root = geteuid() == 0;
    const uid_t kNoAccount = 4242;
    const struct Case {
        const char* what;
        std::map<std::string, std::string> changes;  // "ROOT" stands for the test's folder
        std::optional<uid_t> asUser;
        std::string told;   // "ROOT" as above
        const char* watched;  // a folder of the test's that must not be made
    } cases[] = {
        {"a device at the data folder's place", {{"XDG_DATA_HOME", "/dev/null"}}, std::nullopt,
         "\"/dev/null\" is not a folder", "run/Kestrelgate-restaurant"},
        {"a config folder anyone may write to, the lock and the data folder not there yet",
         {{"XDG_CONFIG_HOME", "ROOT/open"}, {"XDG_DATA_HOME", "ROOT/new-data"}, {"XDG_RUNTIME_DIR", ""}}, std::nullopt,
         "The folder \"ROOT/open\" is not yours alone: other users may write to it", "new-data"},
        {"a home the user cannot enter", {{"HOME", "/root"}, {"XDG_DATA_HOME", ""}, {"XDG_CONFIG_HOME", ""},
                                          {"XDG_RUNTIME_DIR", ""}},
         65534u, "\"/root\" cannot be entered: Permission denied", "new-data"},
        {"no home at all", {{"HOME", ""}, {"XDG_DATA_HOME", ""}, {"XDG_CONFIG_HOME", ""}, {"XDG_RUNTIME_DIR", ""}},
         kNoAccount, "HOME is not set, and the user list gives no home folder for your user", "new-data"},
        {"HOME left at another user's home", {{"HOME", "ROOT/theirs"}, {"XDG_DATA_HOME", ""}, {"XDG_CONFIG_HOME", ""},
                                              {"XDG_RUNTIME_DIR", ""}},
         std::nullopt, "HOME is \"ROOT/theirs\", which is not your home folder", "theirs/.local"},
        {"a home made with umask 002 whose group has another user: both ways told in one round",
         {{"HOME", "ROOT/home"}, {"XDG_DATA_HOME", ""}, {"XDG_CONFIG_HOME", ""}, {"XDG_RUNTIME_DIR", ""}}, std::nullopt,
         "Close them to other users with these commands, then start the game again:\n\n    chmod g-w "
         "'ROOT/home/.local'\n    chmod g-w 'ROOT/home/.local/share'\n    chmod g-w 'ROOT/home/.config'\n",
         "home/.local/share/sandwich-restaurant"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.asUser && !root) continue;  // another user needs root to become
        TempEnvironment env;
        auto rooted = [&](std::string text) {
            for (size_t at; (at = text.find("ROOT")) != std::string::npos;) text.replace(at, 4, env.root().string());
            return text;
        };
        fs::create_directory(env.root() / "open");
        fs::permissions(env.root() / "open", fs::perms::all);
        fs::create_directory(env.root() / "theirs");
        if (root) ASSERT_EQ(::chown((env.root() / "theirs").c_str(), 65534, 65534), 0);
        else if (c.changes.count("HOME") && c.changes.at("HOME") != "/root") continue;  // other users' folders need root
        for (const char* open : {"home/.local/share", "home/.config"}) fs::create_directories(env.root() / open);
        for (const char* open : {"home/.local", "home/.local/share", "home/.config"})
            if (root && (::chown((env.root() / open).c_str(), 0, 65534) != 0 || ::chmod((env.root() / open).c_str(), 02775) != 0))
                FAIL() << open;
        fs::permissions(env.root(), fs::perms::all | fs::perms::sticky_bit);  // the ordinary user writes stderr.txt
        std::map<std::string, std::string> changes = {{"RW_BACKEND", "headless"}, {"SDL_VIDEODRIVER", "offscreen"}};
        for (const auto& [name, value] : c.changes) changes[name] = rooted(value);
        std::set<std::string> tmpBefore;
        for (const auto& entry : fs::directory_iterator("/tmp")) tmpBefore.insert(entry.path().string());
        const ProcessRun run = runGame(env.root(), changes, 60, c.asUser);
        EXPECT_EQ(run.exitCode, 1) << run.errors;  // a failure, never reported as success
        EXPECT_EQ(count(run.errors, "Error call stack:"), 1u) << run.errors;
        EXPECT_NE(run.errors.find(rooted(c.told)), std::string::npos) << run.errors;
        EXPECT_EQ(run.errors.find("lock"), std::string::npos) << "a refused start spoke of its lock:\n" << run.errors;
        EXPECT_FALSE(fs::exists(env.root() / c.watched)) << c.watched << " was made";
        EXPECT_TRUE(fs::is_empty(env.root() / "data")) << "something was written in the default data folder";
        EXPECT_TRUE(fs::is_empty(env.root() / "run")) << "a lock was taken";
        for (const auto& entry : fs::directory_iterator("/tmp")) {
            struct stat st {};
            if (!tmpBefore.count(entry.path().string()) && ::lstat(entry.path().c_str(), &st) == 0 && c.asUser)
                EXPECT_NE(st.st_uid, *c.asUser) << entry.path() << " was made in /tmp";
        }
    }
}

// A data path the system takes, but not with the game's files in it (4,070 characters, in names
// of 250), is refused before anything is made on it.
TEST(GameProcessFailure, ADataPathTooLongForTheGamesFilesMakesNothing) {
    if (!fs::exists(GAME)) GTEST_SKIP() << "the game is not built: " << GAME;
    TempEnvironment env;
    const std::string first = std::string(250, 'l');
    std::string data = (env.root() / first).string();
    while (data.size() + 251 < 4070) data += "/" + std::string(250, 'l');
    data += "/" + std::string(4070 - data.size() - 1, 'm');
    const ProcessRun run = runGame(env.root(), {{"RW_BACKEND", "headless"}, {"SDL_VIDEODRIVER", "offscreen"},
                                                {"XDG_DATA_HOME", data}, {"XDG_RUNTIME_DIR", ""}},
                                   60);
    EXPECT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_NE(run.errors.find("characters long, and the system takes 4095 at most"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("Set XDG_DATA_HOME to a folder of your own with a shorter path"), std::string::npos)
        << run.errors;
    EXPECT_FALSE(fs::exists(env.root() / first)) << "folders were made on the way";
    EXPECT_TRUE(fs::is_empty(env.root() / "run")) << "a lock was taken";
}

TEST(GameProcessFailure, TheSdlBackendWithoutADisplayStopsAtOnce) {
    if (!fs::exists(GAME)) GTEST_SKIP() << "the game is not built: " << GAME;
    TempEnvironment env;
    ProcessRun run = runGame(env.root(),
                      {{"RW_BACKEND", "sdl"}, {"SDL_VIDEODRIVER", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, 30);
    EXPECT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_NE(run.errors.find("no display: set DISPLAY, or RW_BACKEND=headless for tests"), std::string::npos)
        << run.errors;
    // Nothing was started: no log was written.
    EXPECT_TRUE(fs::is_empty(env.root() / "data"));

    // A data or config folder the game may not use is named all the same: without a display the
    // start would otherwise never tell it. Nothing is made there.
    const fs::path open = env.root() / "open";
    fs::create_directory(open);
    fs::permissions(open, fs::perms::all);
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
        SCOPED_TRACE(variable);
        run = runGame(env.root(), {{"RW_BACKEND", "sdl"}, {"SDL_VIDEODRIVER", ""}, {"DISPLAY", ""},
                                   {"WAYLAND_DISPLAY", ""}, {variable, open.string()}}, 30);
        EXPECT_EQ(run.exitCode, 1) << run.errors;
        EXPECT_NE(run.errors.find("The folder \"" + open.string() + "\" is not yours alone: other users may write to it"),
                  std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find("no display"), std::string::npos) << run.errors;
        EXPECT_TRUE(fs::is_empty(open));
    }
}

// The bytes of ASCII text in UTF-16LE, as the settings file holds it (without the file's mark).
std::string utf16(const std::string& text) { return file_test::utf16Ini(text).substr(2); }

// A kill, Ctrl+C, a closed terminal and a logout end the game as the player's quit does: the
// settings changed during the run are written, and the exit code is 0.
TEST(GameProcessEnd, SigtermSigintAndSighupWriteTheSettingsAndEndWith0) {
    if (!fs::exists(GAME)) GTEST_SKIP() << "the game is not built: " << GAME;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        TempEnvironment env;
        // The settings of an earlier run, with a window size no window can have: the game
        // replaces it as it starts, and stores the size it used as it ends.
        const fs::path shipped = fs::path(RW_DIST_DIR) / "Data" / "config";
        const fs::path common = env.root() / "data" / "sandwich-restaurant";
        fs::create_directories(common);
        fs::copy_file(shipped / "version.ini", common / "version.ini");
        std::string settings = readText(shipped / "config.ini");
        const std::string shippedWidth = utf16("width=\"800\""), impossibleWidth = utf16("width=\"0\"");
        const size_t at = settings.find(shippedWidth);
        ASSERT_NE(at, std::string::npos);
        settings.replace(at, shippedWidth.size(), impossibleWidth);
        std::ofstream(common / "config.ini", std::ios::binary) << settings;

        pid_t game = startGame(env.root(), {{"RW_BACKEND", "sdl"}, {"SDL_VIDEODRIVER", "offscreen"}});
        const fs::path log = common / "game.log";
        int ended = -1;   // the game's exit code, should it end before its start is logged
        ASSERT_TRUE(waitUntil([&] {
            return readText(log).find("Initializing logic...") != std::string::npos || (ended = waitForEnd(game, 0)) != -1;
        })) << readText(env.root() / "stderr.txt");
        ASSERT_EQ(ended, -1) << "the game ended with " << ended << " before it started: " << readText(env.root() / "stderr.txt");
        kill(game, signal);
        int code = waitForEnd(game, 60000);
        if (code == -1) {
            kill(game, SIGKILL);
            waitpid(game, nullptr, 0);
        }
        EXPECT_EQ(code, 0) << readText(env.root() / "stderr.txt");
        const std::string stored = readText(common / "config.ini");
        EXPECT_NE(stored.find(shippedWidth), std::string::npos) << "the settings of the run are not stored";
        EXPECT_EQ(stored.find(impossibleWidth), std::string::npos);
    }
}

}  // namespace

namespace {


// The full-screen part of a window manager: it follows _NET_WM_STATE requests for full screen
// as desktop window managers do (the state property set, the window over the whole screen),
// and remembers which windows asked for it.
class FullScreenManager {
public:
    explicit FullScreenManager(const std::string& display) : m_view(display) {
        if (!m_view.open()) return;
        XSelectInput(m_view.display(), DefaultRootWindow(m_view.display()), SubstructureNotifyMask);
        m_view.sync();
        m_thread = std::thread([this] { run(); });
    }
    ~FullScreenManager() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }
    bool everFullScreen(::Window window) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_everFullScreen.count(window) != 0;
    }

private:
    void run() {
        Display* d = m_view.display();
        const Atom state = m_view.atom("_NET_WM_STATE"), full = m_view.atom("_NET_WM_STATE_FULLSCREEN");
        while (!m_stop) {
            while (XPending(d)) {
                XEvent e;
                XNextEvent(d, &e);
                if (e.type != ClientMessage || e.xclient.message_type != state) continue;
                if (static_cast<Atom>(e.xclient.data.l[1]) != full && static_cast<Atom>(e.xclient.data.l[2]) != full)
                    continue;
                const ::Window window = e.xclient.window;
                const long action = e.xclient.data.l[0];  // 0 remove, 1 add, 2 toggle
                const bool isFull = m_view.inState(window, "_NET_WM_STATE_FULLSCREEN");
                if (action == 1 || (action == 2 && !isFull)) {
                    if (!isFull) {
                        XWindowAttributes a;
                        if (m_view.geometry(window, &a)) m_windowed[window] = {a.x, a.y, a.width, a.height};
                    }
                    XChangeProperty(d, window, state, XA_ATOM, 32, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(&full), 1);
                    XMoveResizeWindow(d, window, 0, 0, static_cast<unsigned>(DisplayWidth(d, DefaultScreen(d))),
                                      static_cast<unsigned>(DisplayHeight(d, DefaultScreen(d))));
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_everFullScreen.insert(window);
                } else if (isFull) {
                    XDeleteProperty(d, window, state);
                    auto was = m_windowed.find(window);
                    if (was != m_windowed.end())
                        XMoveResizeWindow(d, window, was->second[0], was->second[1],
                                          static_cast<unsigned>(was->second[2]), static_cast<unsigned>(was->second[3]));
                }
                XFlush(d);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    XView m_view;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::set<::Window> m_everFullScreen;
    std::map<::Window, std::array<int, 4>> m_windowed;
};

class GameProcessBox : public GameOnX {};

}  // namespace

// Killed with its fatal box up, the game takes the box with it, and holds nothing that keeps
// the next start out: that start opens its window and runs.
TEST_F(GameProcessBox, AKilledGameTakesItsBoxAlongAndTheNextStartRuns) {
    pid_t game = startGameWithItsBoxUp();
    ASSERT_EQ(waitForEnd(game, 0), -1) << "the game should wait at its box: " << errors();
    kill(game, SIGKILL);
    waitpid(game, nullptr, 0);
    EXPECT_TRUE(waitUntil([&] { return noProcessLeft(env.root()) && !boxShown(); })) << "the box outlived the game";

    pid_t next = startGame(env.root(), onTheDisplay(server.display()));
    EXPECT_TRUE(waitUntil([&] { return view->ofProcess(next) != 0 || waitForEnd(next, 0) != -1; }));
    EXPECT_NE(view->ofProcess(next), 0u) << "the next start shows no window: " << errors();
    kill(next, SIGTERM);
    EXPECT_EQ(endOf(next), 0) << errors();
}

// While the box is up, before the window opened or over it, SIGTERM, SIGINT and SIGHUP end the
// program at once, box and all, with the exit code of a failure.
TEST_F(GameProcessBox, SigtermSigintAndSighupEndTheGameAndItsBoxAtOnce) {
    for (bool overTheWindow : {false, true}) {
        for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
            SCOPED_TRACE(std::to_string(signal) + (overTheWindow ? " over the window" : " before the window"));
            pid_t game = overTheWindow ? startGameWithItsWindowAndBoxUp() : startGameWithItsBoxUp();
            ASSERT_EQ(waitForEnd(game, 0), -1) << errors();
            kill(game, signal);
            EXPECT_EQ(endOf(game, 20000), 1) << "(-1: it still runs) " << errors();
            EXPECT_TRUE(waitUntil([&] { return noProcessLeft(env.root()) && !boxShown(); }))
                << "the box outlived the game";
        }
    }
}

// A full-screen game leaves full screen while its box is up; the box is raised over the game
// window and has the keyboard focus.
TEST_F(GameProcessBox, AFullScreenGameLeavesFullScreenForItsBoxWhichTakesTheFocus) {
    FullScreenManager manager(server.display());
    // The first start stores the settings; the second one starts in full screen.
    pid_t first = startGame(env.root(), onTheDisplay(server.display()));
    ASSERT_TRUE(waitUntil([&] { return view->ofProcess(first) != 0; })) << errors();
    kill(first, SIGTERM);
    ASSERT_EQ(endOf(first), 0) << errors();
    setFullScreenInConfig();

    pid_t game = startGameWithItsWindowAndBoxUp();
    const ::Window window = view->ofProcess(game), box = view->titled(kCaption);
    ASSERT_NE(window, 0u);
    ASSERT_NE(box, 0u);
    EXPECT_TRUE(manager.everFullScreen(window)) << "the game never asked for full screen";
    EXPECT_TRUE(waitUntil([&] { return !view->inState(window, "_NET_WM_STATE_FULLSCREEN"); }, 10000))
        << "the game window stays full screen over its box";
    EXPECT_TRUE(waitUntil([&] { return view->focus() == box; }, 10000)) << "the box has no focus";
    EXPECT_TRUE(view->above(box, window)) << "the box is below the game window";
    view->close(box);
    EXPECT_EQ(endOf(game), 1) << errors();
}

// Another program's window with the box's title is left alone: the box found, raised and
// given the focus is the game's own.
TEST_F(GameProcessBox, AnotherWindowWithTheBoxsTitleIsLeftAlone) {
    Display* display = view->display();
    const ::Window other = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 100, 0, 0, 0);
    XStoreName(display, other, kCaption);
    XMapWindow(display, other);
    view->sync();
    ASSERT_TRUE(waitUntil([&] { return view->titled(kCaption) == other; }));
    pid_t game = startGame(env.root(), onTheDisplay(server.display()), {"no-such-level.ini"});
    ::Window box = 0;
    ASSERT_TRUE(waitUntil([&] {
        for (::Window window : view->topLevels())
            if (window != other && view->title(window) == kCaption) box = window;
        return box != 0;
    })) << "no box: " << errors();
    EXPECT_TRUE(waitUntil([&] { return view->focus() == box; }, 10000)) << "the box has no focus";
    EXPECT_TRUE(view->above(box, other));
    view->close(box);
    EXPECT_EQ(endOf(game), 1) << errors();
    XDestroyWindow(display, other);
    view->sync();
}

// A second start while the box is up hands over as usual, and what comes to the front is the
// box, not the game window (a frozen game over a box nobody can click).
TEST_F(GameProcessBox, AnotherStartWhileTheBoxIsUpBringsTheBoxToTheFront) {
    pid_t game = startGameWithItsWindowAndBoxUp();
    const ::Window window = view->ofProcess(game), box = view->titled(kCaption);
    ASSERT_NE(window, 0u);
    ASSERT_NE(box, 0u);
    auto boxOnTop = [&] { return view->above(box, window); };
    ASSERT_TRUE(waitUntil(boxOnTop, 10000)) << "the box is below the game window";
    // Something brought the game window over the box; the player starts the game again.
    XRaiseWindow(view->display(), window);
    view->sync();
    ASSERT_FALSE(boxOnTop());
    pid_t second = startGame(env.root(), onTheDisplay(server.display()));
    EXPECT_EQ(endOf(second), 0) << "the second start did not hand over";
    EXPECT_TRUE(waitUntil(boxOnTop, 10000)) << "the game window stays over the box";
    view->close(box);
    EXPECT_EQ(endOf(game), 1) << errors();
}

// Crossings between the game window and the box (each a window event of the game) never hide
// the close button, however many came before it.
TEST_F(GameProcessBox, TheCloseButtonEndsTheWaitAfterAFloodOfCrossings) {
    pid_t game = startGameWithItsWindowAndBoxUp();
    const ::Window window = view->ofProcess(game), box = view->titled(kCaption);
    ASSERT_NE(window, 0u);
    ASSERT_NE(box, 0u);
    XWindowAttributes w{}, b{};
    ASSERT_TRUE(view->geometry(window, &w) && view->geometry(box, &b));
    for (int i = 0; i < 200; ++i) {
        view->movePointer(w.x + 2 + i % 5, w.y + 2);        // on the game window, beside the box
        view->movePointer(b.x + b.width / 2, b.y + b.height / 2);  // on the box
        view->sync();
    }
    view->close(window);
    EXPECT_EQ(endOf(game, 20000), 1) << "the close button did nothing: " << errors();
    EXPECT_TRUE(waitUntil([&] { return noProcessLeft(env.root()) && !boxShown(); })) << "the box outlived the game";
}

// More motion over the game window than SDL's event queue holds: SIGTERM still ends the wait.
TEST_F(GameProcessBox, SigtermEndsTheWaitAfterMoreEventsThanTheQueueHolds) {
    pid_t game = startGameWithItsWindowAndBoxUp();
    const ::Window window = view->ofProcess(game);
    ASSERT_NE(window, 0u);
    XWindowAttributes w{};
    ASSERT_TRUE(view->geometry(window, &w));
    for (int i = 0; i < 70000; ++i) {
        view->movePointer(w.x + 2 + i % 2, w.y + 2);
        if (i % 1000 == 0) view->sync();
    }
    view->sync();
    kill(game, SIGTERM);
    EXPECT_EQ(endOf(game, 20000), 1) << "SIGTERM did nothing: " << errors();
    EXPECT_TRUE(waitUntil([&] { return noProcessLeft(env.root()) && !boxShown(); })) << "the box outlived the game";
}

// The box's own process (the game started again to show it, its caption and text on its
// standard input) ends with 0 only when a person closed the box; without a display it says that
// it showed nothing. Killed outright, it takes the window of its child (SDL shows the box from a
// child process) along.
TEST_F(GameProcessBox, TheBoxProcessTellsWhetherAPersonAnswered) {
    const std::vector<std::string> words{"--kestrelgate-message-box"};
    const std::string input("A box\0Its text\0", 15);
    {
        SCOPED_TRACE("no display");
        std::map<std::string, std::string> changes = onTheDisplay("");
        pid_t box = startGame(env.root(), changes, words, input);
        EXPECT_EQ(endOf(box), platform::kBoxNotShown) << errors();
        EXPECT_NE(errors().find("The message box cannot be shown"), std::string::npos) << errors();
    }
    {
        SCOPED_TRACE("closed by a person");
        pid_t box = startGame(env.root(), onTheDisplay(server.display()), words, input);
        ASSERT_TRUE(waitUntil([&] { return view->titled("A box") != 0; })) << errors();
        view->close(view->titled("A box"));
        EXPECT_EQ(endOf(box), platform::kBoxAnswered) << errors();
    }
    {
        SCOPED_TRACE("killed");
        pid_t box = startGame(env.root(), onTheDisplay(server.display()), words, input);
        ASSERT_TRUE(waitUntil([&] { return view->titled("A box") != 0; })) << errors();
        kill(box, SIGKILL);
        waitpid(box, nullptr, 0);
        EXPECT_TRUE(waitUntil([&] { return noProcessLeft(env.root()) && view->titled("A box") == 0; }))
            << "the box's window outlived its process";
    }
}

// Any user may read a process's command line (ps): while the box is up, no process of the game
// holds the box's caption or text there (the text names the user's files). The box's process
// has the program's name and the box's argument alone.
TEST_F(GameProcessBox, TheBoxsWordsAreOnNoCommandLine) {
    pid_t game = startGameWithItsBoxUp();
    ASSERT_TRUE(boxShown());
    const std::string report = errors();
    const size_t textStart = report.find(std::string(kCaption) + "\n");
    ASSERT_NE(textStart, std::string::npos) << report;
    // The report's first line of text, which names the log file it could not open (short
    // enough for the box to show it unbroken).
    const size_t lineStart = textStart + std::strlen(kCaption) + 1;
    const std::string firstLine = report.substr(lineStart, report.find('\n', lineStart) - lineStart);
    ASSERT_GE(firstLine.size(), 10u) << report;
    int boxes = 0;
    for (pid_t pid : processesOf(env.root())) {
        const std::string line = readText("/proc/" + std::to_string(pid) + "/cmdline");
        std::vector<std::string> words;
        std::istringstream in(line);
        for (std::string word; std::getline(in, word, '\0');) words.push_back(word);
        SCOPED_TRACE("process " + std::to_string(pid) + ": " + testing::PrintToString(words));
        EXPECT_EQ(line.find(kCaption), std::string::npos);
        EXPECT_EQ(line.find(firstLine), std::string::npos) << firstLine;
        if (words.size() > 1 && words[1] == "--kestrelgate-message-box") {
            ++boxes;
            EXPECT_EQ(words.size(), 2u);
        }
    }
    EXPECT_GE(boxes, 1) << "no box process was seen";
    view->close(view->titled(kCaption));
    EXPECT_EQ(endOf(game), 1) << errors();
}

// The game's executable removed while it runs (as an upgrade does): its fatal report still
// shows a box, and the game waits for the answer.
TEST_F(GameProcessBox, ARemovedExecutableStillShowsItsBox) {
    const fs::path copy = env.root() / "restaurant";
    fs::copy_file(GAME, copy);
    fs::permissions(copy, fs::perms::owner_all);
    fs::create_directory_symlink(fs::path(RW_DIST_DIR) / "Data", env.root() / "Data");
    std::map<std::string, std::string> changes = onTheDisplay(server.display());
    changes["XDG_DATA_HOME"] = "/dev/null";
    const fs::path errorFile = env.root() / "stderr.txt";
    pid_t game = fork();
    if (game == 0) {
        for (const auto& [name, value] : changes) {
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("XDG_CONFIG_HOME", (env.root() / "config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (env.root() / "run").c_str(), 1);
        int fd = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) dup2(fd, 2);
        // The program runs from a file that no longer has a name.
        int program = open(copy.c_str(), O_RDONLY | O_CLOEXEC);
        unlink(copy.c_str());
        const char* argv[] = {copy.c_str(), nullptr};
        fexecve(program, const_cast<char* const*>(argv), environ);
        _exit(127);
    }
    ASSERT_TRUE(waitUntil([&] { return boxShown() || waitForEnd(game, 0) != -1; })) << errors();
    EXPECT_FALSE(fs::exists(copy));
    ASSERT_TRUE(boxShown()) << "no box: " << errors();
    EXPECT_NE(errors().find(kCaption), std::string::npos) << errors();
    view->close(view->titled(kCaption));
    EXPECT_EQ(endOf(game), 1) << errors();
}
