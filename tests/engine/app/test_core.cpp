// The application core: start-up and release order, the window procedure and the game's hook,
// the message loop with minimizing, failures reported by the core's operations, the entry
// function and the single-instance start.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "engine/core/LogHooks.h"
#include "engine/core/UnsavedData.h"
#include "engine/core/cFileManager.h"
#include "engine/core/cLogManager.h"
#include "engine/app/cLogic.h"
#include "engine/app/cRenderWren.h"
#include "engine/core/cResourceManager.h"
#include "engine/core/cSettingsManager.h"
#include "engine/media/cGraphics.h"
#include "engine/media/cInput.h"
#include "engine/media/cSound.h"
#include "engine/scene/cEngineSceneServices.h"
#include "engine/core/cTimer.h"
#include "game/data/cProfile.h"
#include "game/flow/cGame.h"
#include "platform/Lifetime.h"
#include "tests/engine/core/test_core_env.h"
#include "tests/engine/core/test_file_env.h"
#include "tests/game/flow/test_game_env.h"

namespace {

const char* const C = "  complete.\n";
const std::string CTOR_SIGNATURE = "cRenderWren::cRenderWren(void *hInstance, void *hwnd)";
const std::string DTOR_SIGNATURE = "cRenderWren::~cRenderWren()";
const std::string WNDPROC_SIGNATURE =
    "LRESULT __stdcall cRenderWren::WndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)";

struct LogRecorder {
    std::vector<std::string> lines;
    std::string failOn;  // a text whose write fails, standing for a broken log channel
    static void observe(const char* text, void* user) {
        auto* self = static_cast<LogRecorder*>(user);
        self->lines.push_back(text);
        if (!self->failOn.empty() && self->failOn == text) throw cStringA("log channel broken at " + self->failOn);
    }
};

std::string findFile(const std::filesystem::path& root, const std::string& name) {
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec); it != std::filesystem::recursive_directory_iterator();
         it.increment(ec))
        if (it->path().filename() == name) return it->path().string();
    return std::string();
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override { setGameLogObserver(&LogRecorder::observe, &log); }
    void TearDown() override {
        core.reset();
        setGameLogObserver(nullptr, nullptr);
    }
    void start() {
        core.reset(new cRenderWren(builtDataFolder(), nullptr, nullptr));
        ASSERT_TRUE(core->isStarted()) << getErrorCallStack();
    }
    // Dispatches every waiting message, as the loop would.
    void pump() {
        platform::Message m;
        while (platform::peekMessage(&m)) {
            if (m.message == platform::MSG_QUIT) {
                quitSeen = true;
                continue;
            }
            platform::dispatchMessage(m);
        }
    }

    // Runs the game from data once, closed at once, which makes the user folder; its common
    // folder (empty, and a failure, when the run failed or made no game.log).
    std::filesystem::path startOnce(const game_test::DataFolder& data) {
        platform::postMessage(platform::MSG_CLOSE);
        const int rc = WinMain("", data.path().c_str());
        EXPECT_EQ(rc, 0);
        const std::string gameLog = findFile(env.root() / "data", "game.log");
        EXPECT_FALSE(gameLog.empty()) << "the start made no game.log";
        return rc != 0 ? std::filesystem::path() : std::filesystem::path(gameLog).parent_path();
    }

    // A save of many players (Anna first, selected) in common: its bytes. A run whose files may
    // not be larger than half of them cannot write any of its saves whole.
    static std::vector<uint8_t> storeALargeSave(const std::filesystem::path& common) {
        SaveImage image;
        image.currentProfile = 0;
        cProfile anna;
        anna.setName(L"Anna");
        anna.level = 1;
        anna.reachedLevel = 3;
        image.profiles.assign(12, anna);
        const std::vector<uint8_t> bytes = encodeSaveFile(image);
        std::ofstream out(common / "data.ssp", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return bytes;
    }
    // Makes the settings file in common a link into a folder that is not there, so that no
    // store of the settings succeeds: what the end then tells of them.
    std::string linkTheSettingsIntoNowhere(const std::filesystem::path& common) {
        const std::filesystem::path missing = env.root() / "missing";
        std::filesystem::remove(common / "config.ini");
        std::filesystem::create_symlink(missing / "config.ini", common / "config.ini");
        return "Your settings could not be stored.\n\nFile \"" + (missing / ".config.ini.tmp").string() +
               "\" cannot be created: " + std::strerror(ENOENT) + ".\n\nWhat was changed in them in this run is lost.";
    }

    TempEnvironment env;
    LogRecorder log;
    std::unique_ptr<cRenderWren> core;
    bool quitSeen = false;
};

TEST_F(CoreTest, StartsAndReleasesTheManagersInOrder) {
    start();
    const std::vector<std::string> startup = {
        "Check DirectX version...",       "Initializing resource manager...", C,
        "Initializing settings manager...", C,
        "Check hardware requirements...", "Initializing graphics...",         C,
        "Initializing sound...",          C,
        "Initializing input...",          C,
        "Initializing timer...",          "  set resolution",                 "  randomize",
        "  initialize system timer parameters", C,
        "Initializing logic...",          C,
    };
    EXPECT_EQ(log.lines, startup);
    EXPECT_NE(getFileManager(), nullptr);
    EXPECT_NE(getLogManager(), nullptr);
    EXPECT_NE(getResourceManager(), nullptr);
    EXPECT_NE(getTimer(), nullptr);
    EXPECT_NE(getLogic(), nullptr);
    EXPECT_NE(getSettingsManager(), nullptr);
    EXPECT_NE(getGraphics(), nullptr);
    EXPECT_NE(getSound(), nullptr);
    EXPECT_NE(getInput(), nullptr);
    EXPECT_EQ(getSceneServices(), getEngineSceneServices());
    EXPECT_EQ(cRenderWren::core(), core.get());

    // The window: the default size, with the renderer's OpenGL device on it.
    ASSERT_NE(platform::window(), nullptr);
    int w = 0, h = 0;
    EXPECT_TRUE(platform::windowSize(&w, &h));
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    EXPECT_EQ(getGraphics()->getWindow(), platform::window());
    EXPECT_STREQ(getGraphics()->getDevice()->getName(), "opengl");

    // The channel "game" was emptied at start and carries the steps.
    std::string gameLog = findFile(env.root() / "data", "game.log");
    ASSERT_FALSE(gameLog.empty());
    EXPECT_NE(readAll(gameLog).find("Initializing logic..."), std::string::npos);

    log.lines.clear();
    core.reset();
    const std::vector<std::string> release = {
        "Release logic...", C,
        "Release timer...", "  restore system timer parameters", C,
        "Release input...", C,
        "Release sound...", C,
        "Release graphics...", C,
        "Release settings manager...", C,
        "Release resource manager...", C,
        "Release file manager...", C,
    };
    EXPECT_EQ(log.lines, release);
    EXPECT_EQ(getLogic(), nullptr);
    EXPECT_EQ(getTimer(), nullptr);
    EXPECT_EQ(getResourceManager(), nullptr);
    EXPECT_EQ(getFileManager(), nullptr);
    EXPECT_EQ(getLogManager(), nullptr);
    EXPECT_EQ(getSettingsManager(), nullptr);
    EXPECT_EQ(getGraphics(), nullptr);
    EXPECT_EQ(getSound(), nullptr);
    EXPECT_EQ(getInput(), nullptr);
    EXPECT_EQ(platform::window(), nullptr);
    EXPECT_EQ(cRenderWren::core(), nullptr);
    EXPECT_TRUE(platform::shownMessageBoxes().empty());
}

// The hook sees every message first; clearing passOn takes the message over.
struct HookSetup {
    bool takeOver = false;
    int calls = 0;
    uint32_t lastMessage = 0;
} g_hook;

intptr_t testHook(uint32_t message, uintptr_t, intptr_t, bool* passOn) {
    ++g_hook.calls;
    g_hook.lastMessage = message;
    EXPECT_TRUE(*passOn);  // set before the call
    if (g_hook.takeOver) *passOn = false;
    return 42;
}

TEST_F(CoreTest, HookTakesOverOnlyWhenItClearsPassOn) {
    start();
    struct Case {
        bool installHook;
        bool takeOver;
        intptr_t expectedResult;
        bool expectQuit;
    } cases[] = {
        {true, true, 42, false},   // taken over: the hook's result, no handling of the core
        {true, false, 0, true},    // passed on: the core posts the quit message, hook result ignored
        {false, false, 0, true},   // no hook: the core's handling
    };
    for (const auto& c : cases) {
        g_hook = HookSetup{};
        g_hook.takeOver = c.takeOver;
        core->setMessageHook(c.installHook ? testHook : nullptr);
        EXPECT_EQ(core->getMessageHook(), c.installHook ? testHook : nullptr);
        quitSeen = false;
        EXPECT_EQ(cRenderWren::WndProc(platform::MSG_DESTROY, 0, 0), c.expectedResult);
        pump();
        EXPECT_EQ(quitSeen, c.expectQuit) << "hook " << c.installHook << " takeOver " << c.takeOver;
        EXPECT_EQ(g_hook.calls, c.installHook ? 1 : 0);
    }

    // A size message taken over does not change the core's minimized state.
    g_hook = HookSetup{};
    g_hook.takeOver = true;
    core->setMessageHook(testHook);
    cRenderWren::WndProc(platform::MSG_SIZE, platform::SIZE_STATE_MINIMIZED, 0);
    EXPECT_FALSE(core->isMinimized());
    core->setMessageHook(nullptr);
    cRenderWren::WndProc(platform::MSG_SIZE, platform::SIZE_STATE_MINIMIZED, 0);
    EXPECT_TRUE(core->isMinimized());
    cRenderWren::WndProc(platform::MSG_SIZE, platform::SIZE_STATE_MAXIMIZED, 0);
    EXPECT_FALSE(core->isMinimized());
}

TEST_F(CoreTest, WindowTakesSizeAndTitleFromTheSettings) {
    start();
    int w = 0, h = 0;
    platform::windowSize(&w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    EXPECT_EQ(platform::windowTitle(), "Sandwich Restaurant");
    core.reset();
    {
        // The user's stored settings shape the next start's window.
        cFileManager files(cStringA(builtDataFolder()), cStringA("kbf"));
        cLogManager logs;
        cResourceManager resources;
        cSettingsManager settings;
        settings.setUnsigned(L"Graphics", L"width", 640);
        settings.setUnsigned(L"Graphics", L"height", 480);
        settings.setWString(L"Game", L"window_title", L"Caf\u00E9 \u20AC");
    }
    start();
    platform::windowSize(&w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_EQ(platform::windowTitle(), "Caf\xC3\xA9 \xE2\x82\xAC");
}

// A stored size no window can have would stop every start: 800x600 is used instead, with a
// warning naming the file and the keys, and stored for the next start.
TEST_F(CoreTest, AWindowSizeNoWindowCanHaveFallsBackTo800x600AndIsStored) {
    struct Case {
        const wchar_t* width;
        const wchar_t* height;
    };
    const Case cases[] = {{L"100000", L"100000"}, {L"-1", L"0"}, {L"0", L"600"}, {L"8193", L"600"}, {L"800", L"9000"}};
    start();
    core.reset();
    for (const Case& c : cases) {
        SCOPED_TRACE(cStringW(c.width).toNarrow() + "x" + cStringW(c.height).toNarrow());
        {
            cFileManager files(cStringA(builtDataFolder()), cStringA("kbf"));
            cLogManager logs;
            cResourceManager resources;
            cSettingsManager settings;
            settings.setWString(L"Graphics", L"width", c.width);
            settings.setWString(L"Graphics", L"height", c.height);
        }
        platform::clearMessages();
        log.lines.clear();
        start();
        EXPECT_TRUE(platform::shownMessageBoxes().empty()) << getErrorCallStack();
        int w = 0, h = 0;
        platform::windowSize(&w, &h);
        EXPECT_EQ(w, 800);
        EXPECT_EQ(h, 600);
        std::string gameLog = readAll(findFile(env.root() / "data", "game.log"));
        EXPECT_NE(gameLog.find("keys width and height of section Graphics in \"$common$/config.ini\" cannot be shown"),
                  std::string::npos)
            << gameLog;
        core.reset();
        cFileManager files(cStringA(builtDataFolder()), cStringA("kbf"));
        cLogManager logs;
        cResourceManager resources;
        cSettingsManager settings;
        unsigned width = 0, height = 0;
        settings.getUnsigned(L"Graphics", L"width", width);
        settings.getUnsigned(L"Graphics", L"height", height);
        EXPECT_EQ(width, 800u);
        EXPECT_EQ(height, 600u);
    }
}

TEST_F(CoreTest, WindowMessagesReachTheInputManager) {
    start();
    cInput* input = getInput();
    ASSERT_NE(input, nullptr);
    cRenderWren::WndProc(platform::MSG_CHAR, 'a', 1);
    cRenderWren::WndProc(platform::MSG_CHAR, 0x20AC, 1);
    EXPECT_EQ(input->queuedCharCount(), 2u);
    // While the window is inactive the system cursor is forced visible over it.
    input->showCursor(false);
    cRenderWren::WndProc(platform::MSG_ACTIVATE, platform::ACTIVATE_INACTIVE, 0);
    cRenderWren::WndProc(platform::MSG_MOUSEMOVE, 0, 10 | (20 << 16));
    EXPECT_TRUE(input->isSystemCursorShown());
    cRenderWren::WndProc(platform::MSG_ACTIVATEAPP, 1, 0);
    cRenderWren::WndProc(platform::MSG_MOUSEMOVE, 0, 10 | (20 << 16));
    EXPECT_FALSE(input->isSystemCursorShown());
}

TEST_F(CoreTest, AltAloneAndAltCharactersAreSwallowed) {
    start();
    // Alt alone, its release and Alt+letter characters give 0 and post nothing.
    EXPECT_EQ(cRenderWren::WndProc(platform::MSG_SYSKEYDOWN, platform::WKEY_ALT, 0), 0);
    EXPECT_EQ(cRenderWren::WndProc(platform::MSG_SYSKEYUP, platform::WKEY_ALT, 0), 0);
    EXPECT_EQ(cRenderWren::WndProc(platform::MSG_SYSCHAR, 'x', 0), 0);
    platform::Message m;
    EXPECT_FALSE(platform::peekMessage(&m));
}

TEST_F(CoreTest, ActivationRestoresTheMinimizedWindow) {
    start();
    platform::minimizeWindow();
    pump();
    EXPECT_TRUE(core->isMinimized());
    cRenderWren::WndProc(platform::MSG_ACTIVATE, platform::ACTIVATE_ACTIVE, 0);
    pump();
    EXPECT_FALSE(platform::isMinimized());
    EXPECT_FALSE(core->isMinimized());
}

// Frames counted by the frame hook, with the test clock at each frame.
std::vector<uint32_t> g_frameTimes;
void recordFrame() {
    g_frameTimes.push_back(platform::timeMs());
    if (g_frameTimes.size() == 3) getLogic()->quit();
}

TEST_F(CoreTest, MinimizedWindowRunsNoFramesAndWakesEvery100Ms) {
    for (uintptr_t restore : {platform::SIZE_STATE_RESTORED, platform::SIZE_STATE_MAXIMIZED}) {
        start();
        g_frameTimes.clear();
        getLogic()->setFrameHook(recordFrame);
        uint32_t t0 = platform::timeMs();
        platform::postMessage(platform::MSG_SIZE, platform::SIZE_STATE_MINIMIZED);
        platform::postMessageAt(t0 + 1000, platform::MSG_SIZE, restore);
        core->process();
        // While minimized the loop slept in 100 ms steps; frames resumed after the restore.
        ASSERT_EQ(g_frameTimes.size(), 3u);
        for (uint32_t t : g_frameTimes) EXPECT_EQ(t, t0 + 1000) << "restore " << restore;
        core.reset();
    }
}

// Failures thrown into the window procedure, in each form the program throws.
int g_throwKind = 0;
intptr_t throwingHook(uint32_t, uintptr_t, intptr_t, bool*) {
    switch (g_throwKind) {
    case 0: throw "plain text";
    case 1: throw cStringA("narrow cString");
    case 2: throw std::string("standard string");
    case 3: throw L"wide text";
    case 4: throw std::wstring(L"standard wide string");
    default: throw 7;
    }
}

TEST_F(CoreTest, WindowProcedureReportsEveryKindOfFailure) {
    start();
    core->setMessageHook(throwingHook);
    struct Case {
        int kind;
        std::string expected;
    } cases[] = {
        {0, "plain text\n" + WNDPROC_SIGNATURE},
        {1, "narrow cString\n" + WNDPROC_SIGNATURE},
        {2, "standard string\n" + WNDPROC_SIGNATURE},
        {3, "wide text\n" + WNDPROC_SIGNATURE},
        {4, "standard wide string\n" + WNDPROC_SIGNATURE},
        // A failure without text: the stack as it stood, a line break and the signature.
        {5, "earlier\n" + WNDPROC_SIGNATURE},
    };
    for (const auto& c : cases) {
        getErrorCallStack() = cStringA("earlier");
        platform::clearShownMessageBoxes();
        g_throwKind = c.kind;
        quitSeen = false;
        EXPECT_EQ(cRenderWren::WndProc(platform::MSG_CHAR, 'a', 0), 0);
        EXPECT_EQ(getErrorCallStack(), c.expected);
        ASSERT_EQ(platform::shownMessageBoxes().size(), 1u);
        EXPECT_EQ(platform::shownMessageBoxes()[0], "Error call stack:\n" + c.expected);
        pump();
        EXPECT_TRUE(quitSeen) << "kind " << c.kind;
    }
    core->setMessageHook(nullptr);
}

TEST_F(CoreTest, EntryGoesStraightToShutdownAfterAStartUpFailure) {
    // A timer that already exists makes the core's timer step fail.
    auto blocker = std::make_unique<cTimer>();
    EXPECT_EQ(WinMain("", builtDataFolder()), 1);  // a failure, not a normal end
    EXPECT_EQ(getErrorCallStack(), "Object already exist.\n" + CTOR_SIGNATURE);
    ASSERT_EQ(platform::shownMessageBoxes().size(), 1u);
    // The loop never ran: the report's quit message is still waiting, and every manager that
    // was created is released again.
    platform::Message m;
    ASSERT_TRUE(platform::peekMessage(&m));
    EXPECT_EQ(m.message, platform::MSG_QUIT);
    EXPECT_EQ(getLogic(), nullptr);
    EXPECT_EQ(getFileManager(), nullptr);
    EXPECT_EQ(getLogManager(), nullptr);
    EXPECT_EQ(getGame(), nullptr);
    EXPECT_EQ(platform::window(), nullptr);
    EXPECT_EQ(getTimer(), blocker.get());
    // The report also reached the log channel "call_stack".
    std::string callStackLog = findFile(env.root() / "data", "call_stack.log");
    ASSERT_FALSE(callStackLog.empty());
    EXPECT_NE(readAll(callStackLog).find("Object already exist."), std::string::npos);
}

TEST_F(CoreTest, AFailingReleaseStepDoesNotSkipTheOthers) {
    start();
    log.failOn = "Release timer...";
    core.reset();
    // Every manager is gone, the log manager included, although one step's log line failed.
    EXPECT_EQ(getTimer(), nullptr);
    EXPECT_EQ(getResourceManager(), nullptr);
    EXPECT_EQ(getFileManager(), nullptr);
    EXPECT_EQ(getLogManager(), nullptr);
    EXPECT_EQ(getErrorCallStack(), "log channel broken at Release timer...\n" + DTOR_SIGNATURE);
    EXPECT_EQ(platform::shownMessageBoxes().size(), 1u);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines[log.lines.size() - 2], "Release file manager...");
}

// A data folder the walk cannot reach or make ends the start at once with one report, in the
// walk's own words: the folder at fault and the system's reason. Nothing is opened by that path
// (no log, no report file); what a look finds ends the start before its lock is taken. (A
// folder in /sys cannot be made, whoever asks.)
TEST_F(CoreTest, ADataFolderTheWalkCannotHaveEndsTheStartNamingItAndWhy) {
    namespace fs = std::filesystem;
    const std::string sys = "/sys/rw-core-test";
    int sysWhy = 0;
    if (::mkdir(sys.c_str(), 0700) == 0)
        ::rmdir(sys.c_str());
    else
        sysWhy = errno;
    const struct Case {
        const char* what;
        std::string base;  // XDG_DATA_HOME
        std::string told;
        bool foundByLooking;
    } cases[] = {
        {"a device on the way", "/dev/null", "\"/dev/null\" is not a folder", true},
        {"a folder that cannot be made", sys, "\"" + sys + "\" cannot be made: " + std::strerror(sysWhy), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.base == sys && (sysWhy == 0 || sysWhy == ENOENT)) continue;  // no such /sys here
        platform::clearShownMessageBoxes();
        log.lines.clear();
        setenv("XDG_DATA_HOME", c.base.c_str(), 1);
        EXPECT_EQ(WinMain("", builtDataFolder()), 1);
        ASSERT_EQ(platform::shownMessageBoxes().size(), 1u);
        const std::string& box = platform::shownMessageBoxes()[0];
        EXPECT_NE(box.find("The game cannot keep its files in \"" + c.base + "/sandwich-restaurant/\": " + c.told +
                           ". Nothing was written there."),
                  std::string::npos)
            << box;
        // HOME is the user's own: only the variable is to be set.
        EXPECT_NE(box.find("\n\nSet XDG_DATA_HOME to a folder of your own that no other user may write to."),
                  std::string::npos)
            << box;
        EXPECT_EQ(box.find("Set HOME"), std::string::npos) << box;
        EXPECT_EQ(std::find(log.lines.begin(), log.lines.end(), "Check DirectX version..."), log.lines.end())
            << "the start went on";
        if (c.foundByLooking) EXPECT_TRUE(fs::is_empty(env.root() / "run")) << "a lock was taken";
        EXPECT_EQ(getFileManager(), nullptr);
    }
}

TEST_F(CoreTest, EntryRunsTheGameUntilTheWindowCloses) {
    // During the logo (a start without a word) a close request closes the window at once.
    game_test::DataFolder data(env.root());
    platform::postMessage(platform::MSG_CLOSE);
    EXPECT_EQ(WinMain("", data.path().c_str()), 0);
    EXPECT_TRUE(platform::shownMessageBoxes().empty()) << getErrorCallStack();
    platform::Message m;
    EXPECT_FALSE(platform::peekMessage(&m));
    EXPECT_EQ(getGame(), nullptr);
    EXPECT_EQ(getLogic(), nullptr);
    EXPECT_EQ(platform::window(), nullptr);
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "Release file manager..."), log.lines.end());
}

// A save that fails is told at once and again at the end, and the run ends with its own exit
// code; ended by a hang-up, the run tells the end's notice on standard error and in the game
// log only (nobody would answer a box). A damaged save is told at the next start with where
// its copy is.
TEST_F(CoreTest, AFailedSaveIsToldAndEndsTheRunWithItsOwnCode) {
    namespace fs = std::filesystem;
    game_test::DataFolder data(env.root());
    const fs::path common = startOnce(data);
    ASSERT_FALSE(common.empty());

    // A save larger than the files the run may write: none of its saves can be written whole.
    // The start selects Anna, which saves.
    const std::vector<uint8_t> bytes = storeALargeSave(common);
    std::unique_ptr<file_test::LoweredLimit> noRoom = std::make_unique<file_test::LoweredLimit>(RLIMIT_FSIZE, bytes.size() / 2);
    ASSERT_TRUE(noRoom->lowered());
    platform::clearShownMessageBoxes();
    platform::postMessage(platform::MSG_CLOSE);
    testing::internal::CaptureStderr();
    const int rc = WinMain("", data.path().c_str());
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rc, EXIT_DATA_NOT_SAVED);
    const auto& boxes = platform::shownMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u) << getErrorCallStack();
    EXPECT_EQ(boxes[0].find("Warning\nYour progress could not be saved.\n\nFile \"" + (common / "temp_data.ssp").string() +
                            "\" cannot be written: " + std::strerror(EFBIG)),
              0u)
        << boxes[0];
    EXPECT_EQ(boxes[1].find("Warning\nYour progress could not be saved before the game ended."), 0u) << boxes[1];
    EXPECT_NE(errors.find("Your progress could not be saved before the game ended."), std::string::npos) << errors;
    EXPECT_EQ(readAll((common / "data.ssp").string()), std::string(bytes.begin(), bytes.end()));

    // The same run ended by a hang-up, noted by the platform's handler as the game window
    // has it: the first look at the messages ends the game.
    platform::initVideo();
    struct sigaction hangUp {};
    sigaction(SIGHUP, nullptr, &hangUp);
    ASSERT_NE(hangUp.sa_handler, SIG_DFL) << "a hang-up would end the program at once";
    const bool hangUpIgnored = hangUp.sa_handler == SIG_IGN;
    if (!hangUpIgnored) {
        raise(SIGHUP);
        platform::clearShownMessageBoxes();
        log.lines.clear();
        testing::internal::CaptureStderr();
        EXPECT_EQ(WinMain("", data.path().c_str()), EXIT_DATA_NOT_SAVED);
        const std::string told = testing::internal::GetCapturedStderr();
        for (const std::string& box : platform::shownMessageBoxes())
            EXPECT_EQ(box.find("before the game ended"), std::string::npos) << "a box nobody answers: " << box;
        EXPECT_NE(told.find("Your progress could not be saved before the game ended."), std::string::npos) << told;
        EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "  a signal asked for the end: no box tells it"),
                  log.lines.end());
        EXPECT_EQ(readAll((common / "data.ssp").string()), std::string(bytes.begin(), bytes.end()));
    }

    // The next start, with the way free again, saves and ends with 0.
    noRoom.reset();
    platform::clearShownMessageBoxes();
    platform::postMessage(platform::MSG_CLOSE);
    EXPECT_EQ(WinMain("", data.path().c_str()), 0);
    EXPECT_TRUE(platform::shownMessageBoxes().empty()) << platform::shownMessageBoxes()[0];

    // A damaged save: the start tells where its copy is kept and opens as for a new player.
    {
        std::ofstream out(common / "data.ssp", std::ios::binary | std::ios::trunc);
        out << "not a save";
    }
    platform::clearShownMessageBoxes();
    platform::postMessage(platform::MSG_CLOSE);
    EXPECT_EQ(WinMain("", data.path().c_str()), 0);
    ASSERT_EQ(platform::shownMessageBoxes().size(), 1u);
    EXPECT_NE(platform::shownMessageBoxes()[0].find("A copy of it is kept as \"" + (common / "data_damaged.ssp").string() +
                                                    "\""),
              std::string::npos)
        << platform::shownMessageBoxes()[0];
    EXPECT_EQ(readAll((common / "data_damaged.ssp").string()), "not a save");
    if (hangUpIgnored) GTEST_SKIP() << "this test run ignores SIGHUP (started with nohup?): the hang-up was not tried";
}

// Settings that cannot be stored as the game ends (here a link into a missing folder) are told
// in a box, with the file, the system's reason and what is lost; the exit code stays 0. Ended
// by a hang-up, the run tells them on standard error and in the game log only.
TEST_F(CoreTest, SettingsThatCannotBeStoredAtTheEndAreToldInABoxUnlessASignalEndedTheRun) {
    namespace fs = std::filesystem;
    game_test::DataFolder data(env.root());
    const fs::path common = startOnce(data);
    ASSERT_FALSE(common.empty());
    const std::string text = linkTheSettingsIntoNowhere(common);

    platform::clearShownMessageBoxes();
    platform::postMessage(platform::MSG_CLOSE);
    testing::internal::CaptureStderr();
    EXPECT_EQ(WinMain("", data.path().c_str()), 0);
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(platform::shownMessageBoxes(), std::vector<std::string>{"Warning\n" + text});
    EXPECT_NE(errors.find("Warning\n" + text + "\n"), std::string::npos) << errors;

    platform::initVideo();
    struct sigaction hangUp {};
    sigaction(SIGHUP, nullptr, &hangUp);
    ASSERT_NE(hangUp.sa_handler, SIG_DFL) << "a hang-up would end the program at once";
    if (hangUp.sa_handler == SIG_IGN) GTEST_SKIP() << "this test run ignores SIGHUP (started with nohup?)";
    raise(SIGHUP);
    platform::clearShownMessageBoxes();
    log.lines.clear();
    testing::internal::CaptureStderr();
    EXPECT_EQ(WinMain("", data.path().c_str()), 0);
    errors = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(platform::shownMessageBoxes().empty()) << "a box nobody answers: " << platform::shownMessageBoxes()[0];
    EXPECT_NE(errors.find("Warning\n" + text + "\n"), std::string::npos) << errors;
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "  a signal asked for the end: no box tells it"),
              log.lines.end());
    EXPECT_TRUE(fs::is_symlink(common / "config.ini"));
}

// A run whose save fails all along (no file may be as large as the save) and whose settings
// cannot be stored either ends with one box that tells both, the progress first and then the
// settings, a blank line between them; standard error and the game log tell both as well.
TEST_F(CoreTest, AnEndWithTheSaveAndTheSettingsUnstoredTellsBothInOneBox) {
    namespace fs = std::filesystem;
    game_test::DataFolder data(env.root());
    const fs::path common = startOnce(data);
    ASSERT_FALSE(common.empty());
    const std::vector<uint8_t> bytes = storeALargeSave(common);
    const std::string settingsText = linkTheSettingsIntoNowhere(common);

    platform::clearShownMessageBoxes();
    platform::postMessage(platform::MSG_CLOSE);
    testing::internal::CaptureStderr();
    int rc = -1;
    {
        file_test::LoweredLimit noRoom(RLIMIT_FSIZE, bytes.size() / 2);
        ASSERT_TRUE(noRoom.lowered());
        rc = WinMain("", data.path().c_str());
    }
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rc, EXIT_DATA_NOT_SAVED);
    const std::string notice(unsavedDataNotice());
    ASSERT_EQ(notice.find("Your progress could not be saved before the game ended.\n\n"), 0u) << notice;
    // The first box is the failed save's as the player was selected, during the run.
    const auto& boxes = platform::shownMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u) << getErrorCallStack();
    EXPECT_EQ(boxes[0].find("Warning\nYour progress could not be saved.\n\n"), 0u) << boxes[0];
    EXPECT_EQ(boxes[1], "Warning\n" + notice + "\n\n" + settingsText);
    EXPECT_NE(errors.find("Warning\n" + notice + "\n"), std::string::npos) << errors;
    EXPECT_NE(errors.find("Warning\n" + settingsText + "\n"), std::string::npos) << errors;
    const std::string gameLog = readAll((common / "game.log").string());
    EXPECT_NE(gameLog.find("the game ends with data that is not saved"), std::string::npos) << gameLog;
    EXPECT_NE(gameLog.find("cannot store the settings: "), std::string::npos) << gameLog;
    EXPECT_EQ(readAll((common / "data.ssp").string()), std::string(bytes.begin(), bytes.end()));
}

// A run that ended as it made the first save leaves its temporary file; a start that resets the
// user data (a new version) keeps it like the save. Written whole, it is then the player's save
// (the player is there, nothing asked again); cut short, the game keeps it aside.
TEST_F(CoreTest, AnUnfinishedFirstSaveOutlivesAUserDataReset) {
    namespace fs = std::filesystem;
    game_test::DataFolder data(env.root());
    const fs::path common = startOnce(data);
    ASSERT_FALSE(common.empty());
    SaveImage image;
    image.currentProfile = 0;
    cProfile anna;
    anna.setName(L"Anna");
    image.profiles.push_back(anna);
    const std::vector<uint8_t> whole = encodeSaveFile(image);
    for (const std::string& left : {std::string(whole.begin(), whole.end()), std::string("a first save")}) {
        const bool isWhole = left.size() == whole.size();
        SCOPED_TRACE(isWhole ? "written whole" : "cut short");
        fs::remove(common / "data.ssp");
        ASSERT_FALSE(fs::exists(common / "data_damaged.ssp"));
        {
            std::ofstream out(common / "temp_data.ssp", std::ios::binary);
            out << left;
        }
        fs::remove(common / "version.ini");
        platform::clearShownMessageBoxes();
        platform::postMessage(platform::MSG_CLOSE);
        EXPECT_EQ(WinMain("", data.path().c_str()), 0);
        EXPECT_FALSE(fs::exists(common / "temp_data.ssp"));
        EXPECT_TRUE(platform::shownMessageBoxes().empty()) << platform::shownMessageBoxes()[0];
        if (isWhole) {
            const std::string save = readAll((common / "data.ssp").string());
            const SaveImage back = decodeSaveFile(reinterpret_cast<const uint8_t*>(save.data()), save.size());
            ASSERT_EQ(back.profiles.size(), 1u);
            EXPECT_EQ(back.profiles[0].getName(), L"Anna");
            EXPECT_EQ(back.currentProfile, 0);
            EXPECT_FALSE(fs::exists(common / "data_damaged.ssp"));
        } else {
            EXPECT_FALSE(fs::exists(common / "data.ssp"));
            EXPECT_EQ(readAll((common / "data_damaged.ssp").string()), left);
        }
    }
}

TEST(CoreCommandLine, FirstWordOnly) {
    struct Case {
        const char* line;
        const char* word;
    } cases[] = {
        {"", ""}, {"   ", ""}, {"MINIGAME1", "MINIGAME1"}, {"  pack.qpk   second ", "pack.qpk"},
        {"\tlevel.ini\tx", "level.ini"},
    };
    for (const auto& c : cases) EXPECT_EQ(firstCommandWord(cStringA(c.line)), c.word) << "\"" << c.line << "\"";
}

TEST(CoreSingleInstance, ClassNameIsTheLowerCasedExecutableName) {
    cStringA name = buildWindowClassName();
    std::string exe = platform::executablePath();
    std::string file = exe.substr(exe.rfind('/') + 1);
    for (auto& ch : file) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(name, "Kestrelgate-" + file);
}

TEST_F(CoreTest, SecondStartRaisesTheFirstAndEndsAtOnce) {
    ASSERT_TRUE(checkSingleInstance(builtDataFolder()));
    start();
    platform::minimizeWindow();
    pump();
    ASSERT_TRUE(core->isMinimized());

    std::filesystem::path secondData = env.root() / "second";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The second process: drop the copies of the first one's lock it inherited, then start.
        platform::releaseSingleInstance();
        setenv("XDG_DATA_HOME", secondData.c_str(), 1);
        int rc = WinMain("", builtDataFolder());
        bool nothingCreated = !std::filesystem::exists(secondData);
        _exit(rc == 0 && nothingCreated ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    pump();  // the first instance serves the request: its window comes back
    EXPECT_FALSE(platform::isMinimized());
    EXPECT_FALSE(core->isMinimized());
    platform::releaseSingleInstance();
}

// With no private runtime folder and the user's data folder a sticky folder that every user
// shares (XDG_DATA_HOME=/tmp), the lock is held in the game's own folder: the first start's
// reset, which empties that folder, leaves it, and a second start hands over to the first.
// The start whose lock made the folder still logs the first set-up, not a reset.
TEST_F(CoreTest, WithTheDataFolderASharedStickyFolderASecondStartHandsOver) {
    const std::filesystem::path shared = env.root() / "shared", common = shared / "sandwich-restaurant";
    std::filesystem::create_directory(shared);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    setenv("XDG_DATA_HOME", shared.c_str(), 1);
    unsetenv("XDG_RUNTIME_DIR");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(checkSingleInstance(builtDataFolder()));
    start();
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(std::filesystem::is_regular_file(common / ("." + buildWindowClassName())))
        << "the lock is not in the game's folder, or the reset removed it";
    const std::string gameLog = readAll((common / "game.log").string());
    EXPECT_NE(gameLog.find("the user data folder was set up for the first time"), std::string::npos) << gameLog;
    platform::minimizeWindow();
    pump();
    ASSERT_TRUE(core->isMinimized());

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::releaseSingleInstance();
        platform::postMessage(platform::MSG_CLOSE);  // a second copy that starts ends at once
        const int rc = WinMain("", builtDataFolder());
        _exit(rc == 0 && platform::singleInstanceHandedOver() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the second start ran as a second copy on the same save";
    pump();
    EXPECT_FALSE(core->isMinimized()) << "the running copy did not come back";
    platform::releaseSingleInstance();
}

// A damaged file of each kind that a plain start loads stops the start with one report that
// keeps the loader's text and names the file, and the program ends with 1.
TEST_F(CoreTest, EveryReportOfADamagedFileNamesTheFile) {
    struct Case {
        const char* file;
        const char* text;  // the loader's own words
        std::function<std::string(const std::string&)> damage;
    };
    auto utf16 = [](const std::string& text) {
        std::string out = "\xFF\xFE";
        for (char c : text) out += std::string{c, '\0'};
        return out;
    };
    const Case cases[] = {
        {"fonts/main.dds", "DDS: the pixel data is truncated", [](const std::string& bytes) { return bytes.substr(0, 200); }},
        {"fonts/main.rwf", "Invalid font format.", [](const std::string&) { return std::string("not a font"); }},
        {"packs/1/pack.qpk", "line 1", [&](const std::string&) { return utf16("<Pack count_levels=\"20\"><<</Pack>"); }},
        {"packs/paths/s0p0.xml", "line 1", [&](const std::string&) { return utf16("<Paths><Node></Paths>"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempEnvironment caseEnv;
        game_test::DataFolder data(caseEnv.root());
        const std::filesystem::path path = data.path() / c.file;
        ASSERT_TRUE(std::filesystem::exists(path));
        data.write(c.file, c.damage(readAll(path.string())));
        platform::clearShownMessageBoxes();
        EXPECT_EQ(WinMain("", data.path().c_str()), 1);
        ASSERT_EQ(platform::shownMessageBoxes().size(), 1u);
        std::string report = platform::shownMessageBoxes()[0];
        EXPECT_NE(report.find(c.text), std::string::npos) << report;
        for (char& ch : report) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_NE(report.find("(\"" + std::string(c.file) + "\")"), std::string::npos) << report;
    }
}

// A process that holds the lock without a window to bring forward (an old box, a copy still
// starting that failed): the second start says so on standard error and ends with 1.
TEST_F(CoreTest, ALockHeldWithoutAWindowIsReportedAndTheStartFails) {
    const std::string lockPath = platform::singleInstanceLockPath(buildWindowClassName());
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        platform::releaseSingleInstance();
        int fd = open(lockPath.c_str(), O_RDWR | O_CREAT, 0600);
        char done = flock(fd, LOCK_EX) == 0 ? 1 : 0;
        ssize_t ignored = write(ready[1], &done, 1);
        (void)ignored;
        pause();
        _exit(0);
    }
    char locked = 0;
    ASSERT_EQ(read(ready[0], &locked, 1), 1);
    ASSERT_EQ(locked, 1);
    testing::internal::CaptureStderr();
    int rc = WinMain("", builtDataFolder());
    std::string errors = testing::internal::GetCapturedStderr();
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_EQ(rc, 1);
    EXPECT_NE(errors.find("Another copy of the game is running but has no window to bring to the front"),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find(lockPath), std::string::npos) << errors;
    EXPECT_EQ(getFileManager(), nullptr);
}

}  // namespace
