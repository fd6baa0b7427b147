#pragma once
// The built game started as a separate process, on a private X server (test_x_server.h) as
// the player's desktop, and what that server then shows, as a client of its own sees it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/core/test_core_env.h"
#include "tests/platform/test_x_server.h"

// Last: Xlib's names are macros.
#include "tests/platform/test_x11.h"

namespace game_process {

namespace fs = std::filesystem;

inline const std::string GAME = RW_DIST_DIR "/restaurant";

// Starts the game with the environment changed as given (an empty value removes the
// variable) and the command-line words given; its standard error goes to root/stderr.txt. Its
// standard input is the test's own, or input when given. asUser: the user id it runs as (with
// the group "nogroup"), where this process is root.
inline pid_t startGame(const fs::path& root, const std::map<std::string, std::string>& changes,
                       const std::vector<std::string>& words = {},
                       const std::optional<std::string>& input = std::nullopt,
                       const std::optional<uid_t>& asUser = std::nullopt) {
    fs::path errorFile = root / "stderr.txt", inputFile = root / "stdin.bin";
    if (input) std::ofstream(inputFile, std::ios::binary | std::ios::trunc) << *input;
    std::vector<const char*> argv{GAME.c_str()};
    for (const std::string& word : words) argv.push_back(word.c_str());
    argv.push_back(nullptr);
    pid_t child = fork();
    if (child == 0) {
        // As from a terminal: the signals that end a program at their defaults, also where the
        // test run ignores some (a run started in the background ignores SIGINT).
        for (int ending : {SIGTERM, SIGINT, SIGHUP}) signal(ending, SIG_DFL);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
        for (const auto& [name, value] : changes) {
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
        int fd = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) dup2(fd, 2);
        if (input) {
            fd = open(inputFile.c_str(), O_RDONLY);
            if (fd < 0 || dup2(fd, 0) < 0) _exit(127);
        }
        if (asUser && (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
                       setresuid(*asUser, *asUser, *asUser) != 0))
            _exit(126);
        execv(GAME.c_str(), const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    return child;
}

inline std::string readText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Waits up to the time allowed for the game's end: its exit code (128 + signal), or -1 when
// it still runs.
inline int waitForEnd(pid_t child, int milliseconds) {
    for (int i = 0; i <= milliseconds / 50; ++i) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

// Waits until done() holds, looking every 20 ms; false when the time allowed ran out first.
// The time allowed only bounds a failing test: a passing one goes on as soon as done() holds.
template <class F>
bool waitUntil(F&& done, int milliseconds = 60000) {
    for (int waited = 0;; waited += 20) {
        if (done()) return true;
        if (waited >= milliseconds) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Windows come and go while a test looks at them (the game makes and drops a hidden window
// when it starts): a request about a window that is gone fails, which Xlib's default handler
// would answer by ending the test program.
inline int ignoreXError(Display*, XErrorEvent*) { return 0; }

// What the X server shows, as a client of its own sees it.
class XView {
public:
    explicit XView(const std::string& name) : m_display(XOpenDisplay(name.c_str())) { XSetErrorHandler(ignoreXError); }
    ~XView() {
        if (m_display) XCloseDisplay(m_display);
    }
    bool open() const { return m_display != nullptr; }
    Display* display() const { return m_display; }

    // The viewable top-level windows, bottom to top: the programs' own windows, also where a
    // window manager put them into frames of its own.
    std::vector<::Window> topLevels() const {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        std::vector<::Window> shown;
        if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count)) return shown;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(m_display, children[i], &attributes) && attributes.map_state == IsViewable) {
                const ::Window client = clientIn(children[i]);
                shown.push_back(client ? client : children[i]);
            }
        }
        if (children) XFree(children);
        return shown;
    }
    // The program's window in a window manager's frame: the first one down the tree that has
    // the state a window manager gives the windows it manages (WM_STATE); 0 when none has.
    ::Window clientIn(::Window window) const {
        if (hasProperty(window, "WM_STATE")) return window;
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        ::Window found = 0;
        if (!XQueryTree(m_display, window, &root, &parent, &children, &count)) return 0;
        for (unsigned i = 0; i < count && !found; ++i) found = clientIn(children[i]);
        if (children) XFree(children);
        return found;
    }
    bool hasProperty(::Window window, const char* name) const {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_display, window, atom(name), 0, 0, False, AnyPropertyType, &type, &format, &count,
                               &left, &data) != Success)
            return false;
        if (data) XFree(data);
        return type != 0;
    }
    // Whether the top-level window upper is stacked above lower.
    bool above(::Window upper, ::Window lower) const {
        const std::vector<::Window> stack = topLevels();
        const auto at = [&](::Window w) { return std::find(stack.begin(), stack.end(), w) - stack.begin(); };
        return at(upper) > at(lower);
    }
    // The title as stored (SDL may store it as UTF-8, which XFetchName does not hand out).
    std::string title(::Window window) const {
        XTextProperty name{};
        std::string text;
        if (XGetWMName(m_display, window, &name) && name.value) {
            if (name.format == 8) text.assign(reinterpret_cast<char*>(name.value), name.nitems);
            XFree(name.value);
        }
        return text;
    }
    // The viewable top-level window titled title; 0 when none is.
    ::Window titled(const std::string& text) const {
        for (::Window window : topLevels())
            if (title(window) == text) return window;
        return 0;
    }
    // The viewable top-level window of the process (as its _NET_WM_PID tells); 0 when none is.
    ::Window ofProcess(pid_t pid) const {
        for (::Window window : topLevels()) {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, left = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(m_display, window, atom("_NET_WM_PID"), 0, 1, False, XA_CARDINAL, &type, &format,
                                   &count, &left, &data) == Success && data) {
                const bool match = count == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
                XFree(data);
                if (match) return window;
            }
        }
        return 0;
    }
    bool inState(::Window window, const char* state) const {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;
        bool found = false;
        if (XGetWindowProperty(m_display, window, atom("_NET_WM_STATE"), 0, 64, False, XA_ATOM, &type, &format, &count,
                               &left, &data) == Success && data) {
            for (unsigned long i = 0; i < count; ++i) found = found || reinterpret_cast<Atom*>(data)[i] == atom(state);
            XFree(data);
        }
        return found;
    }
    ::Window focus() const {
        ::Window window = 0;
        int revert = 0;
        XGetInputFocus(m_display, &window, &revert);
        return window;
    }
    bool geometry(::Window window, XWindowAttributes* out) const {
        return XGetWindowAttributes(m_display, window, out) != 0;
    }
    // What a window manager sends when the window's close button is clicked.
    void close(::Window window) const {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = window;
        e.xclient.message_type = atom("WM_PROTOCOLS");
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(atom("WM_DELETE_WINDOW"));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, window, False, NoEventMask, &e);
        XSync(m_display, False);
    }
    // The pointer moves to x, y of the screen: the windows under it get their crossing and
    // motion events as from a mouse.
    void movePointer(int x, int y) const { XWarpPointer(m_display, 0, DefaultRootWindow(m_display), 0, 0, 0, 0, x, y); }
    void sync() const { XSync(m_display, False); }
    Atom atom(const char* name) const { return XInternAtom(m_display, name, False); }

private:
    Display* m_display;
};

// The processes started for this test (their environment names its folder).
inline std::vector<pid_t> processesOf(const fs::path& root) {
    const std::string mark = "XDG_RUNTIME_DIR=" + (root / "run").string();
    std::vector<pid_t> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string environ = readText(entry.path() / "environ");
        for (size_t at = 0; at < environ.size();) {
            size_t end = environ.find('\0', at);
            if (end == std::string::npos) end = environ.size();
            if (environ.compare(at, end - at, mark) == 0) {
                // A zombie has an empty environment; only living processes count.
                found.push_back(static_cast<pid_t>(std::stol(name)));
                break;
            }
            at = end + 1;
        }
    }
    return found;
}

inline bool noProcessLeft(const fs::path& root) { return processesOf(root).empty(); }

inline const char* const kCaption = "Error call stack:";

// The game on the display. The display's libraries keep a few allocations to the end; the
// leak check at exit would only slow these runs down.
inline std::map<std::string, std::string> onTheDisplay(const std::string& display) {
    return {{"RW_BACKEND", "sdl"}, {"SDL_VIDEODRIVER", ""}, {"DISPLAY", display}, {"WAYLAND_DISPLAY", ""},
            {"ASAN_OPTIONS", "detect_leaks=0"}};
}

// The game on a private X server, bare or with a window manager; whatever the game started
// is killed at the end.
class GameOnX : public ::testing::Test {
protected:
    explicit GameOnX(XServer::Desktop desktop = XServer::Desktop::Bare) : server(desktop) {}
    void SetUp() override {
        if (!fs::exists(GAME)) GTEST_SKIP() << "the game is not built: " << GAME;
        if (server.display().empty()) GTEST_SKIP() << "no Xvfb to show the game on";
        ASSERT_TRUE(waitUntil([&] {
            view = std::make_unique<XView>(server.display());
            return view->open();
        }, 10000)) << "the X server " << server.display() << " takes no client";
    }
    void TearDown() override {
        for (pid_t pid : processesOf(env.root())) kill(pid, SIGKILL);
    }
    std::string errors() const { return readText(env.root() / "stderr.txt"); }
    // The stored settings (UTF-16) ask for full screen.
    void setFullScreenInConfig() {
        const fs::path config = commonFolder() / "config.ini";
        std::string bytes = readText(config);
        ASSERT_TRUE(replaceSetting(&bytes, "fullscreen", "0", "1")) << config;
        std::ofstream(config, std::ios::binary | std::ios::trunc) << bytes;
    }
    fs::path commonFolder() const { return env.root() / "data" / "sandwich-restaurant"; }
    // key="value" as a settings file (UTF-16) holds it.
    static std::string setting(const std::string& key, const std::string& value) {
        std::string out;
        for (char c : key + "=\"" + value + "\"") out += {c, '\0'};
        return out;
    }
    // Changes key="from" to key="to" in the bytes of a settings file; false when it is not there.
    static bool replaceSetting(std::string* bytes, const std::string& key, const std::string& from,
                               const std::string& to) {
        const std::string was = setting(key, from);
        const size_t at = bytes->find(was);
        if (at == std::string::npos) return false;
        bytes->replace(at, was.size(), setting(key, to));
        return true;
    }
    bool boxShown() const { return view->titled(kCaption) != 0; }

    // The game stopped at a fatal report before its window exists, with the box on screen.
    pid_t startGameWithItsBoxUp() {
        fs::remove(env.root() / "stderr.txt");
        std::map<std::string, std::string> changes = onTheDisplay(server.display());
        changes["XDG_DATA_HOME"] = "/dev/null";
        pid_t game = startGame(env.root(), changes);
        EXPECT_TRUE(waitUntil([&] { return boxShown(); })) << "no box: " << errors();
        return game;
    }
    // The game stopped at a fatal report with its window open (the level asked for on the
    // command line does not exist), with the box on screen.
    pid_t startGameWithItsWindowAndBoxUp() {
        fs::remove(env.root() / "stderr.txt");
        pid_t game = startGame(env.root(), onTheDisplay(server.display()), {"no-such-level.ini"});
        EXPECT_TRUE(waitUntil([&] { return boxShown() && view->ofProcess(game) != 0; }))
            << "no box over the game window: " << errors();
        return game;
    }
    // Waits for the end of the game: its exit code (128 + signal), or -1 after the time allowed.
    int endOf(pid_t game, int milliseconds = 60000) {
        int code = -1;
        waitUntil([&] { return (code = waitForEnd(game, 0)) != -1; }, milliseconds);
        if (code == -1) {
            kill(game, SIGKILL);
            waitpid(game, nullptr, 0);
        }
        return code;
    }

    XServer server;
    TempEnvironment env;
    std::unique_ptr<XView> view;
};

}  // namespace game_process
