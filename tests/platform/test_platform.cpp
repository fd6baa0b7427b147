// The platform layer, mostly on the headless backend: the message queue and the default window
// procedure, SDL events turned into messages, the window, the clocks and the single-instance
// lock between two processes.
#include <SDL.h>
#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstddef>
#include <fstream>
#include <sstream>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/Lifetime.h"
#include "platform/Platform.h"
#include "platform/device/Device.h"
#include "platform/sdl/SdlTypes.h"

namespace {

using namespace platform;

std::vector<Message> g_received;
intptr_t recordingProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    g_received.push_back(Message{message, wParam, lParam});
    return 5;
}

std::vector<Message> drain() {
    std::vector<Message> out;
    Message m;
    while (peekMessage(&m)) out.push_back(m);
    return out;
}

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (Kept& k : kept) {
            const char* value = std::getenv(k.name);
            k.had = value != nullptr;
            if (value) k.value = value;
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "rw-platform-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        setBackend(Backend::Headless);
        clearMessages();
        clearShownMessageBoxes();
        setTestClock(0);
        g_received.clear();
    }
    void TearDown() override {
        destroyWindow();
        releaseSingleInstance();
        for (const Kept& k : kept) {
            if (k.had)
                setenv(k.name, k.value.c_str(), 1);
            else
                unsetenv(k.name);
        }
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    void openWindow() { createWindow("test window", 800, 600, recordingProc); }

    // As in a shell without a private runtime folder: the temp folder is root/shared, which
    // every user may write to, as /tmp; the user's data folder is root/data.
    std::filesystem::path useSharedTempFolder() {
        const std::filesystem::path shared = root / "shared";
        std::filesystem::create_directory(shared);
        chmod(shared.c_str(), 01777);
        chmod(root.c_str(), 0711);  // other users reach it
        unsetenv("XDG_RUNTIME_DIR");
        setenv("TMPDIR", shared.c_str(), 1);
        return shared;
    }

    std::filesystem::path root;
    // The variables the tests change, given back as they were.
    struct Kept {
        const char* name;
        std::string value;
        bool had = false;
    } kept[4] = {{"TMPDIR", {}, false}, {"XDG_DATA_HOME", {}, false}, {"XDG_RUNTIME_DIR", {}, false}, {"HOME", {}, false}};
};

// A second start of the program in a child process, which exits with 0 when it handed over to
// the running copy, 1 when it started, 2 when it was refused without a hand-over. gameFolder:
// the folder the game keeps the user's files in, as the caller of acquireSingleInstance names it.
pid_t forkSecondStart(const char* name, const std::string& gameFolder = {}) {
    pid_t child = fork();
    if (child == 0) {
        releaseSingleInstance();  // the inherited copies, not the parent's lock
        const bool started = acquireSingleInstance(name, gameFolder);
        _exit(started ? 1 : singleInstanceHandedOver() ? 0 : 2);
    }
    return child;
}

// A second start, waited for: its exit code (see forkSecondStart).
int startSecond(const char* name, const std::string& gameFolder = {}) {
    const pid_t child = forkSecondStart(name, gameFolder);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What stands at path, without following links: kind, owner, mode, names, and the text of a
// file, the target of a link, the entries of a folder.
std::string describe(const std::filesystem::path& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return "absent";
    std::string out = std::to_string(st.st_mode) + " uid " + std::to_string(st.st_uid) + " names " +
                      std::to_string(st.st_nlink);
    if (S_ISLNK(st.st_mode)) out += " -> " + std::filesystem::read_symlink(path).string();
    if (S_ISREG(st.st_mode)) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        out += " [" + text.str() + "]";
    }
    if (S_ISDIR(st.st_mode))
        for (const auto& entry : std::filesystem::directory_iterator(path))
            out += "\n" + entry.path().string() + ": " + describe(entry.path());
    return out;
}

TEST_F(PlatformTest, QueueIsFirstInFirstOut) {
    postMessage(MSG_CHAR, 'a', 1);
    postQuitMessage(3);
    postMessage(MSG_KEYDOWN, WKEY_ESCAPE);
    auto got = drain();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].message, MSG_CHAR);
    EXPECT_EQ(got[0].wParam, static_cast<uintptr_t>('a'));
    EXPECT_EQ(got[1].message, MSG_QUIT);
    EXPECT_EQ(got[1].wParam, 3u);
    EXPECT_EQ(got[2].message, MSG_KEYDOWN);
    // Without a window nothing receives messages.
    EXPECT_EQ(dispatchMessage(Message{MSG_CHAR, 'x', 0}), 0);
}

TEST_F(PlatformTest, TimedMessagesWaitForTheTestClock) {
    postMessageAt(300, MSG_SIZE, SIZE_STATE_RESTORED);
    postMessageAt(200, MSG_CHAR, 'b');
    EXPECT_TRUE(drain().empty());
    sleepMs(250);
    EXPECT_EQ(timeMs(), 250u);
    auto got = drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, MSG_CHAR);
    advanceTestClock(50);
    got = drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, MSG_SIZE);
}

TEST_F(PlatformTest, DefaultProcedureClosesMinimizesAndRestores) {
    openWindow();
    // A close request destroys the window: the procedure receives the destroy message at once.
    defWindowProc(MSG_CLOSE, 0, 0);
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].message, MSG_DESTROY);

    defWindowProc(MSG_SYSCOMMAND, SYSCMD_MINIMIZE, 0);
    EXPECT_TRUE(isMinimized());
    auto got = drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, MSG_SIZE);
    EXPECT_EQ(got[0].wParam, SIZE_STATE_MINIMIZED);

    defWindowProc(MSG_SYSCOMMAND, SYSCMD_RESTORE, 0);
    EXPECT_FALSE(isMinimized());
    got = drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].wParam, SIZE_STATE_RESTORED);

    defWindowProc(MSG_SYSCOMMAND, SYSCMD_CLOSE, 0);
    got = drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, MSG_CLOSE);

    // sendMessage reaches the procedure at once and returns its result.
    EXPECT_EQ(sendMessage(MSG_CHAR, 'z'), 5);
}

TEST_F(PlatformTest, WindowHasTheClientSizeAskedFor) {
    createWindow("sized", 640, 480, recordingProc);
    ASSERT_TRUE(hasWindow());
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl::windowOf(window()), &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_STREQ(SDL_GetWindowTitle(sdl::windowOf(window())), "sized");
    EXPECT_EQ(windowTitle(), "sized");
    destroyWindow();
    EXPECT_FALSE(hasWindow());
    for (auto size : {std::pair{0, 600}, std::pair{800, -1}}) {
        try {
            createWindow("bad", size.first, size.second, recordingProc);
            FAIL() << "a window of a bad size was made";
        } catch (const std::string& text) {
            EXPECT_NE(text.find("Invalid window size"), std::string::npos);
        }
    }
}

TEST_F(PlatformTest, AWindowWaitsForTheScreenWhenAskedOnlyOnTheSdlBackend) {
    struct Case {
        Backend backend;
        bool vsync;
        int interval;
    } cases[] = {{Backend::Sdl, true, 1}, {Backend::Sdl, false, 0}, {Backend::Headless, true, 0}};
    setenv("SDL_VIDEODRIVER", "offscreen", 1);   // the sdl backend takes it when named
    for (const Case& c : cases) {
        setBackend(c.backend);
        try {
            openWindow();
        } catch (const std::string& text) {
            FAIL() << text;
        }
        PresentParams params;
        params.width = 64;
        params.height = 48;
        params.windowed = true;
        params.vsync = c.vsync;
        int32_t result = DEV_OK;
        auto device = createGlWindowDevice(window(), params, &result);
        ASSERT_NE(device, nullptr) << result;
        EXPECT_EQ(SDL_GL_GetSwapInterval(), c.interval) << "vsync " << c.vsync;
        // A reset applies the new choice.
        params.vsync = !c.vsync;
        ASSERT_EQ(device->reset(params), DEV_OK);
        EXPECT_EQ(SDL_GL_GetSwapInterval(), c.backend == Backend::Sdl && !c.vsync ? 1 : 0);
        device.reset();
        destroyWindow();
    }
}

struct RawLog {
    std::vector<RawInputEvent::Type> types;
    std::vector<bool> alts;
};
void rawListener(const RawInputEvent& e, void* user) {
    static_cast<RawLog*>(user)->types.push_back(e.type);
    static_cast<RawLog*>(user)->alts.push_back(e.alt);
}

void pushKey(uint32_t type, SDL_Keycode key, uint16_t mod, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

TEST_F(PlatformTest, KeyEventsBecomeKeyMessages) {
    openWindow();
    drain();
    RawLog raw;
    setRawEventListener(rawListener, &raw);
    struct Case {
        uint32_t type;
        SDL_Keycode key;
        uint16_t mod;
        bool repeat;
        std::vector<Message> expected;
    } cases[] = {
        {SDL_KEYDOWN, SDLK_a, KMOD_NONE, false, {{MSG_KEYDOWN, 'A', 1}}},
        {SDL_KEYUP, SDLK_a, KMOD_NONE, false, {{MSG_KEYUP, 'A', 1 | (intptr_t(3) << 30)}}},
        {SDL_KEYDOWN, SDLK_LALT, KMOD_LALT, false, {{MSG_SYSKEYDOWN, WKEY_ALT, 1}}},
        {SDL_KEYDOWN, SDLK_F4, KMOD_LALT, false, {{MSG_CLOSE, 0, 0}}},
        {SDL_KEYDOWN, SDLK_RETURN, KMOD_RALT, false, {{MSG_SYSKEYDOWN, WKEY_RETURN, 1}}},
        {SDL_KEYDOWN, SDLK_x, KMOD_LALT, false, {{MSG_SYSKEYDOWN, 'X', 1}}},
        // Control characters come from their keys, repeats included.
        {SDL_KEYDOWN, SDLK_BACKSPACE, KMOD_NONE, true,
         {{MSG_KEYDOWN, WKEY_BACK, 1 | (intptr_t(1) << 30)}, {MSG_CHAR, 8, 1 | (intptr_t(1) << 30)}}},
        {SDL_KEYDOWN, SDLK_ESCAPE, KMOD_NONE, false, {{MSG_KEYDOWN, WKEY_ESCAPE, 1}, {MSG_CHAR, 27, 1}}},
        {SDL_KEYDOWN, SDLK_KP_ENTER, KMOD_NONE, false, {{MSG_KEYDOWN, WKEY_RETURN, 1}, {MSG_CHAR, 13, 1}}},
        {SDL_KEYDOWN, SDLK_F1, KMOD_NONE, false, {{MSG_KEYDOWN, WKEY_F1, 1}}},
    };
    for (const auto& c : cases) {
        pushKey(c.type, c.key, c.mod, c.repeat);
        auto got = drain();
        ASSERT_EQ(got.size(), c.expected.size()) << "key " << c.key;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].message, c.expected[i].message) << "key " << c.key;
            EXPECT_EQ(got[i].wParam, c.expected[i].wParam) << "key " << c.key;
            EXPECT_EQ(got[i].lParam, c.expected[i].lParam) << "key " << c.key;
        }
    }
    ASSERT_EQ(raw.types.size(), std::size(cases));
    // The raw events carry the system's Alt state with each key.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(raw.alts[i], (cases[i].mod & KMOD_ALT) != 0) << "key " << cases[i].key;
    setRawEventListener(nullptr, nullptr);
}

TEST_F(PlatformTest, TextMouseAndQuitEvents) {
    openWindow();
    drain();
    RawLog raw;
    setRawEventListener(rawListener, &raw);

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");  // a é € and an emoji
    SDL_PushEvent(&text);
    std::vector<uintptr_t> units;
    for (const auto& m : drain()) {
        EXPECT_EQ(m.message, MSG_CHAR);
        units.push_back(m.wParam);
    }
    EXPECT_EQ(units, (std::vector<uintptr_t>{'a', 0xE9, 0x20AC, 0xD83D, 0xDE00}));

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 123;
    motion.motion.y = 456;
    SDL_PushEvent(&motion);
    auto got = drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, MSG_MOUSEMOVE);
    EXPECT_EQ(got[0].lParam, 123 | (456 << 16));

    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    SDL_PushEvent(&button);
    EXPECT_TRUE(drain().empty());  // only the input layer sees buttons

    // Text reaches the input layer as character messages only.
    EXPECT_EQ(raw.types, (std::vector<RawInputEvent::Type>{RawInputEvent::MOTION, RawInputEvent::BUTTON}));
    setRawEventListener(nullptr, nullptr);

    // A quit request of the system (a signal) destroys the window: no question is asked.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    got = drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, MSG_DESTROY);
}

namespace {

volatile sig_atomic_t g_ownHangUps = 0;
void ownHangUpHandler(int) { g_ownHangUps = g_ownHangUps + 1; }

}  // namespace

// SIGHUP (a closed terminal, a logout) destroys the window as SIGTERM does, at the next pump,
// while a window is open; a process that ignores it (nohup) or handles it itself keeps it so.
// The end is noted as asked by a signal, so no box is shown after it (nobody would answer),
// until the window is destroyed. Destroying the window gives back the handler found; SIGQUIT
// is never touched.
TEST_F(PlatformTest, AHangUpDestroysTheWindowUnlessTheProcessKeepsItItself) {
    struct Case {
        const char* name;
        void (*found)(int);
        bool destroys;
        int ownHangUps;
    };
    const Case cases[] = {
        {"default", SIG_DFL, true, 0},
        {"ignored", SIG_IGN, false, 0},
        {"the program's own handler", ownHangUpHandler, false, 1},
    };
    destroyWindow();  // whatever an earlier test left running: each case starts the watch afresh
    struct sigaction hangUpBefore {}, quitBefore {};
    sigaction(SIGHUP, nullptr, &hangUpBefore);
    sigaction(SIGQUIT, nullptr, &quitBefore);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_ownHangUps = 0;
        signal(SIGHUP, c.found);
        openWindow();
        drain();
        struct sigaction during {}, quitDuring {};
        sigaction(SIGHUP, nullptr, &during);
        sigaction(SIGQUIT, nullptr, &quitDuring);
        EXPECT_EQ(quitDuring.sa_handler, quitBefore.sa_handler);
        if (during.sa_handler == SIG_DFL) {
            ADD_FAILURE() << "no handler while the window is open: a hang-up would end the process at once";
        } else {
            raise(SIGHUP);
            const std::vector<Message> got = drain();
            // No early return here: the window and the case's handler must go below.
            EXPECT_EQ(got.size(), c.destroys ? 1u : 0u);
            if (c.destroys && !got.empty()) EXPECT_EQ(got[0].message, MSG_DESTROY);
            EXPECT_TRUE(drain().empty()) << "one hang-up, one destruction";
            EXPECT_EQ(endAskedBySignal(), c.destroys);
            clearShownMessageBoxes();
            showMessageBox("Warning", "after the hang-up");
            EXPECT_EQ(shownMessageBoxes().size(), c.destroys ? 0u : 1u);
        }
        EXPECT_EQ(g_ownHangUps, c.ownHangUps);
        destroyWindow();
        EXPECT_FALSE(endAskedBySignal()) << "the note outlives its window";
        struct sigaction after {};
        sigaction(SIGHUP, nullptr, &after);
        EXPECT_EQ(after.sa_handler, c.found) << "the handler found is not given back";
    }
    sigaction(SIGHUP, &hangUpBefore, nullptr);
}

TEST_F(PlatformTest, HeadlessClockMovesOnlyWhenTold) {
    EXPECT_EQ(timeMs(), 0u);
    sleepMs(100);
    advanceTestClock(5);
    EXPECT_EQ(timeMs(), 105u);
    setTestClock(0xFFFFFFFFu);
    advanceTestClock(2);
    EXPECT_EQ(timeMs(), 1u);  // wraps like the system clock
}

TEST_F(PlatformTest, HeadlessDateAndCycleCounterFollowTheTestClock) {
    setTestClock(0);
    std::tm t = localTime();
    EXPECT_EQ(t.tm_year, 126);
    EXPECT_EQ(t.tm_mon, 0);
    EXPECT_EQ(t.tm_mday, 1);
    EXPECT_EQ(t.tm_hour, 12);
    EXPECT_EQ(t.tm_min, 0);
    EXPECT_EQ(readCycleCounter(), 0u);
    setTestClock(36u * 3600 * 1000 + 61500);   // a day and a half, a minute and a second later
    t = localTime();
    EXPECT_EQ(t.tm_mday, 3);
    EXPECT_EQ(t.tm_hour, 0);
    EXPECT_EQ(t.tm_min, 1);
    EXPECT_EQ(t.tm_sec, 1);
    EXPECT_EQ(readCycleCounter(), (36ull * 3600 * 1000 + 61500) * 1000000ull);
}

TEST_F(PlatformTest, MessageBoxesAreRecorded) {
    showMessageBox("Error call stack:", "text");
    ASSERT_EQ(shownMessageBoxes().size(), 1u);
    EXPECT_EQ(shownMessageBoxes()[0], "Error call stack:\ntext");
}

TEST_F(PlatformTest, ExecutablePathAndFolder) {
    std::string path = executablePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.substr(path.rfind('/') + 1), "test_platform");
    EXPECT_EQ(executableDir(), path.substr(0, path.rfind('/') + 1));
}

TEST_F(PlatformTest, SecondHolderOfTheLockAsksTheFirstToComeBack) {
    EXPECT_EQ(singleInstanceLockPath("Kestrelgate-x"), (root / "Kestrelgate-x").string());
    ASSERT_TRUE(acquireSingleInstance("Kestrelgate-x"));
    openWindow();
    minimizeWindow();
    drain();
    ASSERT_TRUE(isMinimized());

    EXPECT_EQ(startSecond("Kestrelgate-x"), 0);  // handed over: another instance runs
    auto got = drain();                          // the request is served while pumping
    EXPECT_FALSE(isMinimized());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, MSG_SIZE);
    EXPECT_EQ(got[0].wParam, SIZE_STATE_RESTORED);

    EXPECT_EQ(startSecond("Kestrelgate-y"), 1);  // another name is another program

    // Once released, the lock can be taken again.
    releaseSingleInstance();
    EXPECT_EQ(startSecond("Kestrelgate-x"), 1);
}

// The lock lives in the user's private runtime folder only when it is one; else in the user's
// data folder, never in a folder that other users share.
TEST_F(PlatformTest, TheLockLivesInThePrivateRuntimeFolderElseInTheUsersDataFolder) {
    namespace fs = std::filesystem;
    const bool root0 = geteuid() == 0;
    useSharedTempFolder();
    fs::create_directory(root / "run");
    chmod((root / "run").c_str(), 0700);
    fs::create_directory(root / "open");
    chmod((root / "open").c_str(), 0777);
    fs::create_directory(root / "theirs");
    chmod((root / "theirs").c_str(), 0700);
    fs::create_directory(root / "theirs" / "run");
    chmod((root / "theirs" / "run").c_str(), 0700);
    const bool theirs = root0 && chown((root / "theirs").c_str(), 65534, 65534) == 0;
    std::ofstream(root / "file") << "x";
    setenv("HOME", (root / "home").c_str(), 1);
    struct Case {
        const char* what;
        const char* runtime;  // nullptr: unset
        const char* data;     // XDG_DATA_HOME; nullptr: unset
        std::string expected;
    };
    const std::string runPath = (root / "run").string(), openPath = (root / "open").string(),
                      theirsPath = (root / "theirs").string(), filePath = (root / "file").string(),
                      theirsRunPath = (root / "theirs" / "run").string(),
                      dataPath = (root / "data").string();
    const std::string inData = (root / "data" / "Kestrelgate-x").string(),
                      inHome = (root / "home" / ".local" / "share" / "Kestrelgate-x").string();
    const Case cases[] = {
        {"a private runtime folder", runPath.c_str(), dataPath.c_str(), (root / "run" / "Kestrelgate-x").string()},
        {"a runtime folder anyone may write to", openPath.c_str(), dataPath.c_str(), inData},
        {"another user's runtime folder", theirs ? theirsPath.c_str() : nullptr, dataPath.c_str(), inData},
        {"a private runtime folder inside another user's folder", theirs ? theirsRunPath.c_str() : nullptr,
         dataPath.c_str(), inData},
        {"a relative runtime folder", "run", dataPath.c_str(), inData},
        {"a runtime folder that is a file", filePath.c_str(), dataPath.c_str(), inData},
        {"no runtime folder", nullptr, dataPath.c_str(), inData},
        {"no runtime folder and no data folder named", nullptr, nullptr, inHome},
        {"no runtime folder and a relative data folder", nullptr, "data", inHome},
    };
    const fs::path before = fs::current_path();
    fs::current_path(root);  // so that the relative names name folders that exist
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.runtime) setenv("XDG_RUNTIME_DIR", c.runtime, 1); else unsetenv("XDG_RUNTIME_DIR");
        if (c.data) setenv("XDG_DATA_HOME", c.data, 1); else unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(singleInstanceLockPath("Kestrelgate-x"), c.expected);
        EXPECT_EQ(singleInstanceFallbackLockPath("Kestrelgate-x"), c.data && c.data[0] == '/' ? inData : inHome);
    }
    fs::current_path(before);
    if (!theirs) GTEST_SKIP() << "another user's folder needs root to make: that case ran without a runtime folder";
}

// Another user's files at every name of the user's in a shared temp folder, where the lock once
// lived, change nothing: the lock is taken in the user's data folder, unasked, and a second
// start hands over to the first. Nothing is made in the temp folder.
TEST_F(PlatformTest, AnotherUsersFilesInASharedTempFolderLeaveTheLockOn) {
    namespace fs = std::filesystem;
    if (geteuid() != 0) GTEST_SKIP() << "another user's files need root to make";
    const fs::path shared = useSharedTempFolder();
    const std::string uid = std::to_string(geteuid());
    for (const std::string& name : {"Kestrelgate-x-" + uid, std::string("Kestrelgate-x"), "kestrelgate-" + uid + "-x"})
        std::ofstream(shared / name) << "their own words\n";
    fs::create_directory(shared / ("kestrelgate-" + uid));
    std::ofstream(shared / ("kestrelgate-" + uid) / "Kestrelgate-x") << "theirs too\n";
    for (const auto& entry : fs::recursive_directory_iterator(shared))
        ASSERT_EQ(chown(entry.path().c_str(), 65534, 65534), 0);
    const std::string planted = describe(shared);

    testing::internal::CaptureStderr();
    const bool started = acquireSingleInstance("Kestrelgate-x");
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(started);
    EXPECT_TRUE(errors.empty()) << errors;
    EXPECT_EQ(singleInstanceLockPath("Kestrelgate-x"), (root / "data" / "Kestrelgate-x").string());
    openWindow();
    minimizeWindow();
    drain();
    EXPECT_EQ(startSecond("Kestrelgate-x"), 0) << "two starts make two games";
    drain();
    EXPECT_FALSE(isMinimized()) << "the running copy did not come back";
    EXPECT_EQ(describe(shared), planted);
}

// With no private runtime folder and the user's data folder a sticky folder that every user
// shares (XDG_DATA_HOME=/tmp, as where su, ssh or cron give no session), which never holds the
// lock, the lock is taken in the game's own folder that the caller names, hidden, and the
// folder is made for the user alone: a second start hands over to the first, and the start
// says where its lock is.
TEST_F(PlatformTest, WithTheDataFolderASharedStickyFolderTheLockIsTakenInTheGamesFolder) {
    namespace fs = std::filesystem;
    const fs::path shared = useSharedTempFolder(), game = shared / "game", lock = game / ".Kestrelgate-x";
    setenv("XDG_DATA_HOME", shared.c_str(), 1);
    EXPECT_EQ(singleInstanceGameFolderLockPath("Kestrelgate-x", game.string() + "/"), lock.string());
    ASSERT_TRUE(acquireSingleInstance("Kestrelgate-x", game.string()));
    const std::string said = singleInstanceWarning();
    EXPECT_TRUE(fs::is_regular_file(lock));
    EXPECT_FALSE(fs::exists(shared / "Kestrelgate-x")) << "a lock was made in the shared folder";
    EXPECT_EQ(singleInstanceMadeFolder(), game.string());
    struct stat st {};
    ASSERT_EQ(stat(game.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_NE(said.find("\"" + (shared / "Kestrelgate-x").string() + "\" is not used: its folder \"" + shared.string() +
                        "\" cannot hold it"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("; the lock \"" + lock.string() + "\" is used instead."), std::string::npos) << said;
    openWindow();
    minimizeWindow();
    drain();
    EXPECT_EQ(startSecond("Kestrelgate-x", game.string()), 0) << "two starts make two games on one save";
    drain();
    EXPECT_FALSE(isMinimized()) << "the running copy did not come back";
}

// The lock file carries no entry for another user that its folder's default access control
// list hands down (one that lets them read only: a list the judge lets a folder have).
TEST_F(PlatformTest, TheLockFileKeepsNoEntryItsFolderHandsDown) {
    namespace fs = std::filesystem;
    fs::create_directory(root / "run");
    chmod((root / "run").c_str(), 0700);
    if (std::system(("setfacl -d -m u:nobody:r-- '" + (root / "run").string() + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "no setfacl here, or the folder keeps no access control lists";
    setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    ASSERT_TRUE(acquireSingleInstance("Kestrelgate-x"));
    const fs::path lock = root / "run" / "Kestrelgate-x";
    ASSERT_TRUE(fs::is_regular_file(lock)) << singleInstanceWarning();
    EXPECT_LT(getxattr(lock.c_str(), "system.posix_acl_access", nullptr, 0), 0) << "the lock file kept an inherited list";
    releaseSingleInstance();
}

// What stands at the lock's place and is not the user's own lock file (a link, another user's
// file, a second name of one of the user's files, a pipe) is never written to: the start says so,
// leaves it as it is and takes the lock in the user's data folder, where a second start still
// hands over to the first. Where the data folder cannot hold it either (a link there too, the
// folder another user's or open to other users), the game starts without a lock and says so.
TEST_F(PlatformTest, WhatStandsAtTheLocksPlaceIsLeftAsItIs) {
    namespace fs = std::filesystem;
    const bool root0 = geteuid() == 0;
    struct Case {
        const char* what;
        bool needsRoot;
        const char* reason;  // in the message about the lock's first place
        const char* also;    // in the message about the data folder's; nullptr: the lock is taken there
                             // ("": no private runtime folder, so the data folder's place is the first)
        std::function<void(const fs::path& first, const fs::path& fallback, const fs::path& home)> plant;
    };
    auto theirs = [](const fs::path& p) { return chown(p.c_str(), 65534, 65534) == 0; };
    auto link = [](const fs::path& first, const fs::path&, const fs::path& home) {
        fs::create_symlink(home / "notes", first);
    };
    const Case cases[] = {
        {"a link to a file of the user's", false, "it is a symbolic link", nullptr, link},
        {"a link to nothing yet", false, "it is a symbolic link", nullptr,
         [](const fs::path& first, const fs::path&, const fs::path& home) {
             fs::create_symlink(home / "made", first);
         }},
        {"another user's file", true, "it belongs to another user, \"nobody\" (user id 65534)", nullptr,
         [&](const fs::path& first, const fs::path&, const fs::path&) {
             std::ofstream(first) << "their own words\n";
             ASSERT_TRUE(theirs(first));
         }},
        {"a second name of a file of the user's", false, "it is one of several names of a file (a hard link)", nullptr,
         [](const fs::path& first, const fs::path&, const fs::path& home) {
             fs::create_hard_link(home / "notes", first);
         }},
        {"a named pipe", false, "it is not a plain file", nullptr,
         [](const fs::path& first, const fs::path&, const fs::path&) { ASSERT_EQ(mkfifo(first.c_str(), 0666), 0); }},
        {"a data folder its group may write to, the group the user's own", true, "it is a symbolic link", nullptr,
         [&](const fs::path& first, const fs::path& fallback, const fs::path& home) {
             link(first, fallback, home);
             chmod(fallback.parent_path().c_str(), 0770);  // root's group is root's alone
         }},
        {"links at both places", false, "it is a symbolic link", "it is a symbolic link",
         [&](const fs::path& first, const fs::path& fallback, const fs::path& home) {
             link(first, fallback, home);
             fs::create_symlink(home / "notes", fallback);
         }},
        {"a link, and another user's data folder", true, "it is a symbolic link",
         "cannot hold it: the folder \"DATA\" is not yours alone: it belongs to another user, \"nobody\" (user id 65534)",
         [&](const fs::path& first, const fs::path& fallback, const fs::path& home) {
             link(first, fallback, home);
             ASSERT_TRUE(theirs(fallback.parent_path()));
         }},
        {"a link, and a data folder of the user's inside one of another user's", true, "it is a symbolic link",
         "cannot hold it: the folder \"ROOT/theirs\" is not yours alone: it belongs to another user, \"nobody\" (user id 65534)",
         [&](const fs::path& first, const fs::path&, const fs::path& home) {
             link(first, {}, home);
             fs::create_directory(root / "theirs");
             ASSERT_TRUE(theirs(root / "theirs"));
             setenv("XDG_DATA_HOME", (root / "theirs" / "data").c_str(), 1);
         }},
        {"a link, and a data folder anyone may write to", false, "it is a symbolic link",
         "is not yours alone: other users may write to it",
         [&](const fs::path& first, const fs::path& fallback, const fs::path& home) {
             link(first, fallback, home);
             chmod(fallback.parent_path().c_str(), 0777);
         }},
        {"no private runtime folder, and a data folder anyone may write to", false,
         "its folder \"DATA\" cannot hold it: the folder \"DATA\" is not yours alone: other users may write to it: its "
         "mode lets everyone. It is "
         "left as it is, and the game starts "
         "without the lock",
         "",
         [](const fs::path&, const fs::path& fallback, const fs::path&) {
             chmod(fallback.parent_path().c_str(), 0777);
             unsetenv("XDG_RUNTIME_DIR");
         }},
        {"a link, and a data folder another group may write to", true, "it is a symbolic link",
         "is not yours alone: other users may write to it",
         [&](const fs::path& first, const fs::path& fallback, const fs::path& home) {
             link(first, fallback, home);
             chmod(fallback.parent_path().c_str(), 0770);
             ASSERT_EQ(chown(fallback.parent_path().c_str(), 0, 65534), 0);
         }},
    };
    int skipped = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && !root0) {
            ++skipped;
            continue;
        }
        std::error_code ec;
        for (const char* folder : {"run", "data", "home", "theirs"}) fs::remove_all(root / folder, ec);
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        const fs::path home = root / "home";
        fs::create_directory(home);
        std::ofstream(home / "notes") << "the user's own words\n";
        fs::create_directory(root / "run");
        chmod((root / "run").c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
        fs::create_directory(root / "data");
        chmod((root / "data").c_str(), 0700);
        fs::path first = singleInstanceLockPath("Kestrelgate-x");
        const fs::path fallback = singleInstanceFallbackLockPath("Kestrelgate-x");
        ASSERT_EQ(first, root / "run" / "Kestrelgate-x");
        ASSERT_EQ(fallback, root / "data" / "Kestrelgate-x");
        c.plant(first, fallback, home);
        if (c.also && !*c.also) first = singleInstanceLockPath("Kestrelgate-x");
        const std::string planted = describe(first), plantedData = describe(fallback.parent_path()),
                          homeBefore = describe(home);

        testing::internal::CaptureStderr();
        const bool started = acquireSingleInstance("Kestrelgate-x");
        // The caller tells it, once the start is sure to go on.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        const std::string errors = singleInstanceWarning();
        EXPECT_TRUE(started);
        EXPECT_EQ(describe(first), planted);
        EXPECT_EQ(describe(home), homeBefore);
        std::string reason = c.reason;
        for (size_t at; (at = reason.find("DATA")) != std::string::npos;) reason.replace(at, 4, fallback.parent_path().string());
        EXPECT_NE(errors.find("\"" + first.string() + "\" is not used: " + reason), std::string::npos) << errors;

        openWindow();
        minimizeWindow();
        drain();
        if (!c.also) {
            EXPECT_EQ(startSecond("Kestrelgate-x"), 0) << "the second start is not handed over";
            drain();
            EXPECT_FALSE(isMinimized()) << "the running copy did not come back";
            EXPECT_NE(errors.find("\"" + fallback.string() + "\" is used instead"), std::string::npos) << errors;
        } else {
            EXPECT_EQ(describe(fallback.parent_path()), plantedData);
            if (*c.also) {
                const fs::path dataLock = singleInstanceFallbackLockPath("Kestrelgate-x");
                const size_t nor = errors.find("nor is \"" + dataLock.string() + "\": ");
                EXPECT_NE(nor, std::string::npos) << errors;
                std::string also = c.also;
                if (const size_t at = also.find("ROOT"); at != std::string::npos) also.replace(at, 4, root.string());
                if (const size_t at = also.find("DATA"); at != std::string::npos)
                    also.replace(at, 4, dataLock.parent_path().string());
                EXPECT_NE(errors.find(also, nor), std::string::npos) << errors;
                if (also.find("theirs") != std::string::npos) {
                    EXPECT_FALSE(fs::exists(dataLock.parent_path())) << "a folder was made on another user's way";
                }
            }
            EXPECT_NE(errors.find("the game starts without the lock"), std::string::npos) << errors;
        }
        destroyWindow();
        releaseSingleInstance();
    }
    if (skipped) GTEST_SKIP() << skipped << " cases plant another user's file and need root";
}

// Two users of one shared temp folder, each with a data folder of their own, hold a lock each:
// neither is turned away by the other's running copy.
TEST_F(PlatformTest, TwoUsersHoldTwoLocks) {
    if (geteuid() != 0) GTEST_SKIP() << "starting as another user needs root";
    useSharedTempFolder();
    const std::filesystem::path theirData = root / "their-data";
    std::filesystem::create_directory(theirData);
    ASSERT_EQ(chown(theirData.c_str(), 65534, 65534), 0);
    int toParent[2], toChild[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toChild), 0);
    pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        releaseSingleInstance();
        char held = 0;
        setenv("XDG_DATA_HOME", theirData.c_str(), 1);
        // 1: holds the lock (its own second start is handed over); 2: refused; 3: holds none.
        if (setgid(65534) == 0 && setuid(65534) == 0)
            held = !acquireSingleInstance("Kestrelgate-x") ? 2 : startSecond("Kestrelgate-x") == 0 ? 1 : 3;
        ssize_t ignored = write(toParent[1], &held, 1);
        ignored = read(toChild[0], &held, 1);  // holds the lock until the parent has tried
        (void)ignored;
        _exit(0);
    }
    char held = 0;
    ASSERT_EQ(read(toParent[0], &held, 1), 1);
    EXPECT_EQ(held, 1) << "2: the other user was turned away; 3: the other user holds no lock";
    testing::internal::CaptureStderr();
    EXPECT_TRUE(acquireSingleInstance("Kestrelgate-x")) << "turned away by the other user's copy";
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(errors.empty()) << errors;
    openWindow();
    EXPECT_EQ(startSecond("Kestrelgate-x"), 0) << "the user's own second start is not handed over";
    ssize_t ignored = write(toChild[1], &held, 1);
    (void)ignored;
    waitpid(other, nullptr, 0);
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) close(fd);
}

// The name the running copy listens at, as its lock file keeps it (its second line).
std::string socketNameIn(const std::filesystem::path& lock) {
    std::ifstream in(lock);
    std::string pid, name;
    std::getline(in, pid);
    std::getline(in, name);
    return name;
}

// A socket connected to, or listening at, an abstract name; -1 on failure.
int abstractSocket(const std::string& name, bool listening) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path + 1, name.data(), std::min(name.size(), sizeof addr.sun_path - 1));
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    const bool ok = listening ? bind(fd, reinterpret_cast<sockaddr*>(&addr), length) == 0 && listen(fd, 4) == 0
                              : connect(fd, reinterpret_cast<sockaddr*>(&addr), length) == 0;
    if (!ok && fd >= 0) close(fd);
    return ok ? fd : -1;
}

// A socket name of the program's own form, drawn at random.
std::string randomInstanceName() {
    std::string name = "kestrelgate-instance-";
    std::ifstream random("/dev/urandom", std::ios::binary);
    for (int i = 0; i < 16; ++i) {
        const unsigned char b = static_cast<unsigned char>(random.get());
        name += "0123456789abcdef"[b >> 4];
        name += "0123456789abcdef"[b & 15];
    }
    return name;
}

// Runs fn as another user (nobody) in a child while the game pumps its messages; fn's exit
// code, or -1 when it had not ended after 10 s.
int asAnotherUserWhilePumping(const std::function<int()>& fn) {
    const pid_t child = fork();
    if (child == 0) {
        releaseSingleInstance();
        _exit(setgid(65534) == 0 && setuid(65534) == 0 ? fn() : 9);
    }
    for (int i = 0; i < 1000; ++i) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        Message m;
        while (peekMessage(&m)) g_received.push_back(m);
        usleep(10000);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return -1;
}

// Another user who connects to the running copy's socket and asks it to come to the front is
// closed on unanswered, and the copy stays where it is; the user's own second start still
// brings it back. The socket's name is random for each run and kept in the lock file, which
// only the user can read.
TEST_F(PlatformTest, AnotherUsersRequestIsNeitherAnsweredNorObeyed) {
    if (geteuid() != 0) GTEST_SKIP() << "another user's program needs root to start";
    ASSERT_TRUE(acquireSingleInstance("Kestrelgate-x"));
    const std::filesystem::path lock = singleInstanceLockPath("Kestrelgate-x");
    const std::string name = socketNameIn(lock);
    ASSERT_EQ(name.rfind("kestrelgate-instance-", 0), 0u) << name;
    struct stat st {};
    ASSERT_EQ(stat(lock.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u) << "other users may read the lock file, and so the socket's name";
    openWindow();
    minimizeWindow();
    drain();
    g_received.clear();

    // 0: the connection was closed unanswered; 1: it was answered; 2: nobody listens.
    const int code = asAnotherUserWhilePumping([&] {
        const int fd = abstractSocket(name, false);
        if (fd < 0) return 2;
        const char request[] = "raise\n";
        if (send(fd, request, sizeof request - 1, MSG_NOSIGNAL) < 0) return 0;  // already closed
        pollfd waiting{fd, POLLIN, 0};
        char answer[32];
        return poll(&waiting, 1, 5000) > 0 && recv(fd, answer, sizeof answer, 0) > 0 ? 1 : 0;
    });
    EXPECT_EQ(code, 0) << "1: another user was answered; 2: nobody listens at the name in the lock file";
    EXPECT_TRUE(isMinimized()) << "another user's request was obeyed";
    EXPECT_TRUE(g_received.empty());
    EXPECT_EQ(startSecond("Kestrelgate-x"), 0);
    drain();
    EXPECT_FALSE(isMinimized());

    // A new run listens at a new name.
    destroyWindow();
    releaseSingleInstance();
    ASSERT_TRUE(acquireSingleInstance("Kestrelgate-x"));
    EXPECT_NE(socketNameIn(lock), name);
}

// A second start that finds another user's program listening where the running copy should
// tells it nothing, says so, and is refused without a hand-over.
TEST_F(PlatformTest, ASecondStartTellsAnotherUsersProgramNothing) {
    if (geteuid() != 0) GTEST_SKIP() << "another user's program needs root to start";
    ASSERT_TRUE(acquireSingleInstance("Kestrelgate-x"));
    // A name of the program's own form, new for each run: two runs of this test side by side
    // listen at two names.
    const std::string theirs = randomInstanceName();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t stranger = fork();
    ASSERT_GE(stranger, 0);
    if (stranger == 0) {
        // Listens at the name, and exits with the number of bytes it was sent (100: it never
        // got a connection).
        releaseSingleInstance();
        const int fd = setgid(65534) == 0 && setuid(65534) == 0 ? abstractSocket(theirs, true) : -1;
        const char said = fd >= 0 ? 1 : 0;
        ssize_t ignored = write(ready[1], &said, 1);
        (void)ignored;
        if (fd < 0) _exit(101);
        pollfd waiting{fd, POLLIN, 0};
        if (poll(&waiting, 1, 5000) <= 0) _exit(100);
        const int client = accept(fd, nullptr, nullptr);
        char got[64];
        pollfd reading{client, POLLIN, 0};
        ssize_t n = poll(&reading, 1, 2000) > 0 ? recv(client, got, sizeof got, 0) : 0;
        _exit(n > 0 ? static_cast<int>(n) : 0);
    }
    char said = 0;
    ASSERT_EQ(read(ready[0], &said, 1), 1);
    close(ready[0]);
    close(ready[1]);
    // The name in the lock file is the stranger's, as if they had taken it first.
    std::ofstream(singleInstanceLockPath("Kestrelgate-x"), std::ios::trunc) << getpid() << "\n" << theirs << "\n";

    testing::internal::CaptureStderr();
    const int second = startSecond("Kestrelgate-x");
    const std::string errors = testing::internal::GetCapturedStderr();
    int status = 0;
    waitpid(stranger, &status, 0);
    ASSERT_EQ(said, 1) << "the stranger could not listen";
    EXPECT_EQ(second, 2) << "0: counted as handed over; 1: started as a second copy";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the stranger was sent " << WEXITSTATUS(status) << " bytes (100: no connection)";
    EXPECT_NE(errors.find("a program of another user (user id 65534) listens where it should: it was told nothing"),
              std::string::npos)
        << errors;
}

// The record a run keeps in its lock file: its process id and the name it listens at.
void writeLockRecord(const std::filesystem::path& lock, long pid, const std::string& name) {
    std::ofstream(lock, std::ios::trunc) << pid << "\n" << name << "\n";
}

// The number of a process that has ended.
long endedProcess() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

// A run that ended left its record, naming a socket that is no longer the running copy's, or
// the file holds only part of a record; the running copy writes its own a moment after it took
// the lock. A second start waits for that record and hands over to the running copy: it never
// asks whoever listens at the old name, nor takes a record that is not whole for the copy's.
TEST_F(PlatformTest, ASecondStartWaitsForTheRunningCopysOwnRecord) {
    ASSERT_TRUE(acquireSingleInstance("Kestrelgate-x"));
    openWindow();
    minimizeWindow();
    drain();
    const std::filesystem::path lock = singleInstanceLockPath("Kestrelgate-x");
    const std::string own = socketNameIn(lock);
    // The old name, where something of the user's listens and would answer "no window".
    const std::string old = randomInstanceName();
    const int squatter = abstractSocket(old, true);
    ASSERT_GE(squatter, 0);
    const std::string running = std::to_string(getpid());
    const struct Case {
        const char* what;
        std::string text;  // what the lock file holds before the running copy's record
    } cases[] = {
        {"the record of a run that ended", std::to_string(endedProcess()) + "\n" + old + "\n"},
        {"an empty record", ""},
        {"a running process's id alone", running + "\n"},
        {"a socket line that is not ended", running + "\n" + old},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(lock, std::ios::trunc) << c.text;
        const pid_t second = forkSecondStart("Kestrelgate-x");
        // Well within the second start's deadline (a second), even on a busy machine.
        usleep(100000);
        writeLockRecord(lock, getpid(), own);
        int status = 0;
        for (int i = 0; i < 300 && waitpid(second, &status, WNOHANG) == 0; ++i) {
            drain();
            usleep(10000);
        }
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0)
            << "2: refused, a record not the running copy's taken for it; 1: started as a second copy";
        drain();
        EXPECT_FALSE(isMinimized()) << "the running copy was not asked to come back";
        minimizeWindow();
        drain();
        pollfd waiting{squatter, POLLIN, 0};
        EXPECT_EQ(poll(&waiting, 1, 0), 0) << "the second start connected to the old name";
    }
    close(squatter);
}

// A record that names a socket of another form than the program's own is not followed: the
// second start asks nobody and says the running copy has no window.
TEST_F(PlatformTest, ARecordNamingAnotherSocketIsNotFollowed) {
    ASSERT_TRUE(acquireSingleInstance("Kestrelgate-x"));
    openWindow();
    const std::filesystem::path lock = singleInstanceLockPath("Kestrelgate-x");
    const std::string valid = randomInstanceName();
    for (const std::string& name : {"not-" + valid, valid.substr(0, valid.size() - 1) + "G", valid + "0"}) {
        SCOPED_TRACE(name);
        const int listener = abstractSocket(name, true);
        ASSERT_GE(listener, 0);
        writeLockRecord(lock, getpid(), name);
        testing::internal::CaptureStderr();
        EXPECT_EQ(startSecond("Kestrelgate-x"), 2);
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_NE(errors.find("has no window to bring to the front"), std::string::npos) << errors;
        pollfd waiting{listener, POLLIN, 0};
        EXPECT_EQ(poll(&waiting, 1, 0), 0) << "the second start connected to the name in the record";
        close(listener);
    }
}

// With the running copy stopped (or hung), its queue of waiting connections fills: eight
// second starts at once all end within the deadline, as with a busy copy (handed over), and
// none waits for it to go on.
TEST_F(PlatformTest, SecondStartsBesideAStoppedCopyAllEndInTime) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        releaseSingleInstance();
        const char held = acquireSingleInstance("Kestrelgate-x") ? 1 : 0;
        ssize_t ignored = write(ready[1], &held, 1);
        (void)ignored;
        for (;;) pause();
    }
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    close(ready[0]);
    close(ready[1]);
    ASSERT_EQ(held, 1);
    ASSERT_EQ(kill(holder, SIGSTOP), 0);
    const auto started = std::chrono::steady_clock::now();
    std::vector<pid_t> seconds;
    for (int i = 0; i < 8; ++i) {
        const pid_t second = fork();
        if (second == 0) _exit(startSecond("Kestrelgate-x"));
        seconds.push_back(second);
    }
    std::string outcomes;
    for (int waited = 0; waited < 600 && !seconds.empty(); ++waited) {
        for (auto it = seconds.begin(); it != seconds.end();) {
            int status = 0;
            if (waitpid(*it, &status, WNOHANG) == *it) {
                outcomes += WIFEXITED(status) ? std::to_string(WEXITSTATUS(status)) : "signal";
                it = seconds.erase(it);
            } else {
                ++it;
            }
        }
        usleep(10000);
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    const size_t waiting = seconds.size();
    for (pid_t second : seconds) kill(second, SIGKILL);
    for (pid_t second : seconds) waitpid(second, nullptr, 0);
    kill(holder, SIGKILL);
    kill(holder, SIGCONT);
    waitpid(holder, nullptr, 0);
    EXPECT_EQ(waiting, 0u) << "starts still waiting after " << took.count() << " ms";
    EXPECT_EQ(outcomes, "00000000") << "0: handed over as to a busy copy";
    EXPECT_LT(took.count(), 4000);
}

void interruptOnly(int) {}

// A second start waits for the running copy's record, the connection and the answer until one
// deadline, a second after it began, also when signals it handles interrupt the wait all along
// (here one every 50 ms): it ends in time beside a record that never becomes whole (no window,
// it says), and beside a copy that takes the request and never answers (handed over, as to a
// busy copy).
TEST_F(PlatformTest, ASecondStartsWaitEndsAtItsDeadlineThroughSignals) {
    ASSERT_TRUE(acquireSingleInstance("Kestrelgate-x"));  // its requests are never served here
    const std::filesystem::path lock = singleInstanceLockPath("Kestrelgate-x");
    const std::string own = socketNameIn(lock);
    const struct Case {
        const char* what;
        std::string record;
        int outcome;  // the second start's exit code
    } cases[] = {
        {"a record that never becomes whole", std::to_string(getpid()) + "\n", 2},
        {"a copy that never answers", std::to_string(getpid()) + "\n" + own + "\n", 0},
    };
    struct sigaction handled {}, before {};
    handled.sa_handler = interruptOnly;
    sigemptyset(&handled.sa_mask);
    ASSERT_EQ(sigaction(SIGUSR1, &handled, &before), 0);  // the second start inherits it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(lock, std::ios::trunc) << c.record;
        testing::internal::CaptureStderr();
        const auto started = std::chrono::steady_clock::now();
        const auto took = [&] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        };
        const pid_t second = forkSecondStart("Kestrelgate-x");
        int status = 0;
        bool ended = false;
        // Signals go on well past the deadline: a wait that starts over at each one never ends.
        while (!ended && took().count() < 6000) {
            kill(second, SIGUSR1);
            usleep(50000);
            ended = waitpid(second, &status, WNOHANG) == second;
        }
        const long long waited = took().count();
        if (!ended) {
            kill(second, SIGKILL);
            waitpid(second, &status, 0);
        }
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(ended) << "the second start still waited after " << waited << " ms";
        EXPECT_LT(waited, 3000) << "a second's deadline, and time to start on a busy machine";
        if (ended) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.outcome)
                << "0: handed over; 1: started as a second copy; 2: refused without a hand-over";
        }
    }
    sigaction(SIGUSR1, &before, nullptr);
}

#if defined(__x86_64__)
constexpr uint32_t kAuditArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr uint32_t kAuditArch = AUDIT_ARCH_AARCH64;
#else
constexpr uint32_t kAuditArch = 0;
#endif

// From here on every socket() of this process fails with error; false when the system
// refuses the filter.
bool failEverySocket(int error) {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kAuditArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_socket, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (uint32_t(error) & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// A second start that cannot even make the request (socket() fails) has handed nothing over:
// it is refused as a failure, never as a hand-over, and says why on standard error.
TEST_F(PlatformTest, AHandOverThatCannotBeMadeIsAFailureWithItsReason) {
    if (kAuditArch == 0) GTEST_SKIP() << "no socket filter for this architecture";
    ASSERT_TRUE(acquireSingleInstance("Kestrelgate-x"));
    openWindow();
    const std::string errors = (root / "stderr.txt").string();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        releaseSingleInstance();  // the inherited copies, not the parent's lock
        FILE* out = std::freopen(errors.c_str(), "w", stderr);
        if (!out || !failEverySocket(EMFILE)) _exit(3);
        const bool started = acquireSingleInstance("Kestrelgate-x");
        _exit(started ? 1 : singleInstanceHandedOver() ? 2 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    std::ifstream in(errors);
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_NE(WEXITSTATUS(status), 3) << "the socket filter could not be set";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: started as a second copy; 2: counted as handed over";
    EXPECT_NE(text.str().find("cannot be asked to come to the front: " + std::string(std::strerror(EMFILE))),
              std::string::npos)
        << text.str();
    EXPECT_NE(text.str().find(singleInstanceLockPath("Kestrelgate-x")), std::string::npos) << text.str();
    EXPECT_TRUE(drain().empty());  // no request reached the running copy
}

}  // namespace
