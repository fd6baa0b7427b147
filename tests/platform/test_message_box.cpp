// The sdl backend's message box: its words reach its own process on that process's standard
// input; when that process fails the game shows the box itself; the game's events and requests
// to end outlive the box.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Lifetime.h"
#include "platform/Platform.h"
#include "tests/engine/core/test_file_env.h"

// Last: Xlib's names are macros.
#include "tests/platform/test_x_server.h"

namespace {

using namespace platform;

// Runs fn in a child process; its exit code, or -1 when it had not ended after 10 s.
int inChild(const std::function<int()>& fn) {
    const pid_t child = fork();
    if (child == 0) _exit(fn());
    for (int i = 0; i < 500; ++i) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        usleep(20000);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return -1;
}

// No display to show a box on: the game's own attempt fails at once, and says so.
class MessageBoxFallback : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setBackend(Backend::Sdl);
    }
    void TearDown() override {
        setMessageBoxProgram("");
        setBackend(Backend::Headless);
    }
};

TEST_F(MessageBoxFallback, ABoxProcessThatCannotRunOrShowLeadsToTheGamesOwnBox) {
    const struct Case {
        const char* program;
        std::string text;
        const char* said;
    } cases[] = {
        {"/no/such/program", "the failure", "The message box could not be started (exit code 127)"},
        {"/bin/false", "the failure", "The message box could not be shown (exit code 1)"},
        // A text longer than its process takes never reaches it (which would answer here).
        {"/bin/true", "the failure" + std::string(kMaxBoxWords, ' '), "text is too long for its process"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        setMessageBoxProgram(c.program);
        testing::internal::CaptureStderr();
        showMessageBox("Error call stack:", c.text);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        // Then the game's own box was tried.
        EXPECT_NE(said.find("The message box cannot be shown"), std::string::npos) << said;
    }
}

// The box's own process takes its caption and text from its standard input, and shows no box
// for words cut off or malformed: it says so, and ends with the code of a box not shown. Whole
// words reach the display (here there is none, which the system's box then says).
TEST_F(MessageBoxFallback, TheBoxProcessShowsNothingForWordsCutOffOrMalformed) {
    const struct Case {
        std::string input;
        const char* said;
    } cases[] = {
        {"", "standard input are missing"},
        {"A box", "standard input are cut off"},
        {std::string("A box\0Its te", 12), "standard input are cut off"},
        {std::string("A box\0Its text\0more", 20), "followed by more than a caption and a text"},
        {std::string(kMaxBoxWords - 2, 'x') + std::string("\0x\0", 3), "longer than"},
        {std::string("A box\0Its text\0", 15), "The message box cannot be shown"},
    };
    const std::filesystem::path input = std::filesystem::temp_directory_path() / ("rw-box-in-" + std::to_string(getpid())),
                                said = input.string() + ".err";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        file_test::writeDiskFile(input, c.input);
        const int code = inChild([&] {
            const int in = open(input.c_str(), O_RDONLY), err = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (in < 0 || err < 0 || dup2(in, 0) < 0 || dup2(err, 2) < 0) return 100;
            char program[] = "restaurant", argument[] = "--kestrelgate-message-box";
            char* argv[] = {program, argument, nullptr};
            const int result = runMessageBoxProcess(2, argv);
            std::fflush(stderr);
            return result;
        });
        EXPECT_EQ(code, kBoxNotShown);
        const std::string text = file_test::readDiskFile(said);
        EXPECT_NE(text.find(c.said), std::string::npos) << text;
    }
    std::filesystem::remove(input);
    std::filesystem::remove(said);
}

}  // namespace

namespace {

// A box that stays up for a while and is answered: a program in place of the box's own.
class SdlBoxWithEvents : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setBackend(Backend::Sdl);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        clearMessages();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // Nothing held from an earlier test: the releases of what it left down are read here.
        for (SDL_Event e : {key(false, SDL_SCANCODE_A), key(false, SDL_SCANCODE_B), key(false, SDL_SCANCODE_C),
                            key(false, SDL_SCANCODE_D), button(false, SDL_BUTTON_LEFT),
                            button(false, SDL_BUTTON_RIGHT)})
            SDL_PushEvent(&e);
        keyMessages();
        box = std::filesystem::temp_directory_path() / ("rw-box-" + std::to_string(getpid()) + ".sh");
        std::ofstream(box) << "#!/bin/sh\nsleep 0.5\nexit 0\n";
        std::filesystem::permissions(box, std::filesystem::perms::owner_all);
        setMessageBoxProgram(box.string());
    }
    void TearDown() override {
        setMessageBoxProgram("");
        setRawEventListener(nullptr, nullptr);
        clearMessages();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        setBackend(Backend::Headless);
        std::filesystem::remove(box);
    }
    // A letter key's event (letters only).
    static SDL_Event key(bool down, SDL_Scancode letter = SDL_SCANCODE_A, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.scancode = letter;
        e.key.keysym.sym = SDLK_a + (letter - SDL_SCANCODE_A);
        return e;
    }
    static SDL_Event button(bool down, uint8_t which = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = which;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        return e;
    }
    // The key messages waiting for the game, taken out: the letters of their keys, "+" before a
    // press, "-" before a release.
    static std::vector<std::string> keyMessages() {
        std::vector<std::string> keys;
        Message m;
        while (peekMessage(&m))
            if (m.message == MSG_KEYDOWN || m.message == MSG_KEYUP)
                keys.push_back((m.message == MSG_KEYDOWN ? "+" : "-") + std::string(1, char(m.wParam)));
        return keys;
    }
    static SDL_Event motion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    static SDL_Event windowEvent(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = id;
        return e;
    }
    std::filesystem::path box;
};

// The raw input events the game got, named by their key (its engine code) or button (its index).
struct Seen {
    std::vector<std::string> raw;
    static void listen(const RawInputEvent& e, void* user) {
        const char* way = e.pressed ? " down" : " up";
        static_cast<Seen*>(user)->raw.push_back(
            e.type == RawInputEvent::KEY      ? "key " + std::to_string(e.key) + way
            : e.type == RawInputEvent::BUTTON ? "button " + std::to_string(e.button) + way
                                              : std::string("move"));
    }
};

// What the game had queued before the box, and the releases and focus changes that came while
// it was up, reach the game after it, in order; what came for nobody (a move, a press) does not.
TEST_F(SdlBoxWithEvents, TheGamesEventsOutliveTheBoxInOrder) {
    for (SDL_Event e : {key(true), motion(10, 20), button(true)}) ASSERT_EQ(SDL_PushEvent(&e), 1);
    std::thread during([] {
        usleep(150000);
        for (SDL_Event e : {motion(30, 40), button(false), key(true), key(false), windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)})
            SDL_PushEvent(&e);
    });
    showMessageBox("Warning", "the text");
    during.join();

    Seen seen;
    setRawEventListener(&Seen::listen, &seen);
    std::vector<std::pair<uint32_t, uintptr_t>> messages;
    Message m;
    while (peekMessage(&m))
        if (m.message != MSG_CHAR) messages.emplace_back(m.message, m.wParam);
    EXPECT_EQ(seen.raw, (std::vector<std::string>{"key 30 down", "move", "button 0 down", "button 0 up", "key 30 up"}));
    const std::vector<std::pair<uint32_t, uintptr_t>> expected{
        {MSG_KEYDOWN, 'A'}, {MSG_MOUSEMOVE, 0},           {MSG_KEYUP, 'A'},
        {MSG_ACTIVATE, ACTIVATE_INACTIVE}, {MSG_ACTIVATEAPP, 0}};
    EXPECT_EQ(messages, expected);
}

// A release reaches the game only with its press. A key or button held when the box came (its
// press read by the game before the box, or still queued) is released once, whatever it did
// during the box; one pressed during the box is never seen: neither its release, nor, held past
// the box, its repeats and its release after it. Keys by their engine codes: A 30, B 48, C 46,
// D 32; buttons 0 left, 1 right.
TEST_F(SdlBoxWithEvents, AReleaseReachesTheGameOnlyWithItsPress) {
    Seen seen;
    setRawEventListener(&Seen::listen, &seen);
    SDL_Event read = key(true, SDL_SCANCODE_B);
    ASSERT_EQ(SDL_PushEvent(&read), 1);
    EXPECT_EQ(keyMessages(), (std::vector<std::string>{"+B"}));
    for (SDL_Event e : {key(true), button(true)}) ASSERT_EQ(SDL_PushEvent(&e), 1);
    std::thread during([] {
        usleep(150000);
        for (SDL_Event e : {key(false), key(true), key(false), key(false, SDL_SCANCODE_B), key(true, SDL_SCANCODE_C),
                            key(false, SDL_SCANCODE_C), button(true, SDL_BUTTON_RIGHT), button(false, SDL_BUTTON_RIGHT),
                            key(true, SDL_SCANCODE_D), button(false)})
            SDL_PushEvent(&e);
    });
    showMessageBox("Warning", "the text");
    during.join();
    for (SDL_Event e : {key(true, SDL_SCANCODE_D, true), key(false, SDL_SCANCODE_D)}) ASSERT_EQ(SDL_PushEvent(&e), 1);

    EXPECT_EQ(keyMessages(), (std::vector<std::string>{"+A", "-A", "-B"}));
    EXPECT_EQ(seen.raw, (std::vector<std::string>{"key 48 down", "key 30 down", "button 0 down", "key 30 up",
                                                  "key 48 up", "button 0 up"}));
    // Pressed again after the box, D is the game's.
    for (SDL_Event e : {key(true, SDL_SCANCODE_D), key(false, SDL_SCANCODE_D)}) ASSERT_EQ(SDL_PushEvent(&e), 1);
    EXPECT_EQ(keyMessages(), (std::vector<std::string>{"+D", "-D"}));
}

// The box's caption and text reach its process on its standard input, never on its command
// line, which any user may read (the text names the user's files): that holds the box's
// argument alone after the program (here a shell running the stand-in box). Words longer than
// a pipe holds by default (64 KiB) reach it whole too: the game writes them all before the box
// starts, and never waits on them.
TEST_F(SdlBoxWithEvents, TheBoxsWordsReachItsProcessOnItsInputAndNotOnItsCommandLine) {
    const std::string seen = box.string() + ".cmdline", read = box.string() + ".input";
    std::ofstream(box, std::ios::trunc) << "#!/bin/sh\ncat /proc/$$/cmdline > " << seen << "\ncat > " << read
                                        << "\nexit 0\n";
    const auto nulEnded = [](std::initializer_list<std::string> words) {
        std::string all;
        for (const std::string& word : words) all += word + '\0';
        return all;
    };
    const std::string text = "/home/player/.local/share/sandwich-restaurant/save.dat";
    // The text is fitted to the screen before it is handed over; the caption is not.
    const struct Case {
        const char* what;
        std::string caption;
    } cases[] = {{"a few words", "Cannot save"}, {"200 KiB of words", std::string(200 << 10, 'c')}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& left : {seen, read}) std::filesystem::remove(left);
        testing::internal::CaptureStderr();
        showMessageBox(c.caption, text);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(file_test::readDiskFile(seen), nulEnded({"/bin/sh", box.string(), "--kestrelgate-message-box"}));
        const std::string got = file_test::readDiskFile(read), sent = nulEnded({c.caption, text});
        EXPECT_EQ(got.size(), sent.size()) << said;
        EXPECT_TRUE(got == sent) << "the box's process read other words than the game's";
    }
    std::filesystem::remove(seen);
    std::filesystem::remove(read);
}

// The wait for the box ends when its process cannot be waited for (here nobody can: finished
// children are collected by the system), with the box's answer unknown.
TEST_F(SdlBoxWithEvents, AWaitErrorEndsTheWait) {
    const int code = inChild([] {
        signal(SIGCHLD, SIG_IGN);
        testing::internal::CaptureStderr();
        showMessageBox("Warning", "the text");
        const std::string said = testing::internal::GetCapturedStderr();
        return said.find("its answer is unknown") != std::string::npos ? 0 : 1;
    });
    EXPECT_EQ(code, 0) << (code == -1 ? "the game still waits for its box" : "no word of the failed wait");
}

// A quit queued before the box reaches the game also when no box process can be started
// (here the system refuses the fork), and no box is shown that nobody would answer.
TEST_F(SdlBoxWithEvents, AQueuedQuitSurvivesAFailedFork) {
    if (getuid() != 0) GTEST_SKIP() << "needs root to take a user's right to fork away";
    const int code = inChild([] {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        if (SDL_PushEvent(&quit) != 1) return 3;
        const rlimit none{0, 0};
        if (setrlimit(RLIMIT_NPROC, &none) != 0 || setuid(65534) != 0) return 4;
        testing::internal::CaptureStderr();
        showMessageBox("Warning", "the text");
        const std::string said = testing::internal::GetCapturedStderr();
        if (said.find("could not be started") == std::string::npos) return 5;
        if (said.find("cannot be shown") != std::string::npos) return 6;  // the fallback was tried
        Message m;
        while (peekMessage(&m))
            if (m.message == MSG_DESTROY) return 0;
        return 1;
    });
    EXPECT_EQ(code, 0) << "1: the quit was lost; 5: the fork did not fail; 6: a box was shown anyway";
}

volatile sig_atomic_t g_afterTheWatch = 0;
void noteAfterTheWatch(int signal) { g_afterTheWatch = signal; }

// A signal ends the game as that signal would, and no box waits after it: one that comes as the
// box closes (here with a person's answer) is handed back when the box's watch ends, noted as
// asked by a signal; one that comes while no box is up (SIGTERM through SDL's own handler) ends
// the window all the same, and then no box is shown either, though no box's watch saw it. (In a
// child: the end is noted for the rest of its run.)
TEST_F(SdlBoxWithEvents, ASignalEndsTheGameAsItWouldAndNoBoxFollows) {
    const struct Case {
        int signal;
        bool asTheBoxCloses;
    } cases[] = {{SIGTERM, true}, {SIGHUP, true}, {SIGTERM, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.asTheBoxCloses ? " as the box closes" : " with no box up"));
        std::ofstream(box, std::ios::trunc) << "#!/bin/sh\nkill -" << c.signal << " $PPID\nexit 0\n";
        const int code = inChild([&] {
            if (c.asTheBoxCloses) {
                // What holds the signal once the watch has ended: it only notes it, should it come late.
                struct sigaction after {};
                after.sa_handler = noteAfterTheWatch;
                sigemptyset(&after.sa_mask);
                sigaction(c.signal, &after, nullptr);
                showMessageBox("Warning", "the text");
            } else {
                raise(c.signal);
            }
            bool destroyed = false;
            Message m;
            while (peekMessage(&m)) destroyed = destroyed || m.message == MSG_DESTROY;
            if (!destroyed) return g_afterTheWatch ? 4 : 1;
            if (!endAskedBySignal()) return 2;
            // A box that would stay up for a minute is not shown at all.
            std::ofstream(box.string(), std::ios::trunc) << "#!/bin/sh\nsleep 60\n";
            showMessageBox("Warning", "nobody answers this");
            return 0;
        });
        EXPECT_EQ(code, 0) << "-1: a box waited after the signal; 1: the signal was lost; 2: not noted as a signal's "
                              "end; 4: it came only after the watch";
    }
}

// A signal the game was started to ignore (SIGINT in a shell's background job, SIGHUP under
// nohup) stays ignored while a box is up: the box ends as answered, and the game goes on.
TEST_F(SdlBoxWithEvents, ASignalTheGameIgnoresStaysIgnoredWhileTheBoxIsUp) {
    for (int ignored : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(ignored));
        std::ofstream(box, std::ios::trunc) << "#!/bin/sh\nkill -" << ignored << " $PPID\nsleep 0.2\nexit 0\n";
        const int code = inChild([&] {
            signal(ignored, SIG_IGN);
            showMessageBox("Warning", "the text");
            Message m;
            while (peekMessage(&m))
                if (m.message == MSG_DESTROY || m.message == MSG_CLOSE) return 1;
            if (endAskedBySignal()) return 2;
            struct sigaction now {};
            sigaction(ignored, nullptr, &now);
            return now.sa_handler == SIG_IGN ? 0 : 3;
        });
        EXPECT_EQ(code, 0) << "1: the signal ended the game; 2: noted as a signal's end; 3: no longer ignored after "
                              "the box; -2: the signal killed it";
    }
}

}  // namespace

namespace {

// With a display but no box program, the game's own box is on screen, and a player answers it.
TEST_F(SdlBoxWithEvents, TheGamesOwnBoxIsSeenAndAnswered) {
    XServer server;
    if (server.display().empty()) GTEST_SKIP() << "no Xvfb";
    setenv("DISPLAY", server.display().c_str(), 1);
    setMessageBoxProgram("/no/such/program");
    const pid_t game = fork();
    if (game == 0) {
        showMessageBox("Fallback box", "the text");
        _exit(0);
    }
    Display* display = XOpenDisplay(server.display().c_str());
    ASSERT_NE(display, nullptr);
    ::Window box = 0;
    int status = -1;
    bool ended = false;
    for (int i = 0; i < 500 && !box; ++i) {
        box = titledWindow(display, "Fallback box");
        if (!box) usleep(20000);
    }
    if (box) {
        // Closed as a player closes it: its window's close button.
        closeAsItsButtonWould(display, box);
        for (int i = 0; i < 250 && !ended; ++i) {
            ended = waitpid(game, &status, WNOHANG) == game;
            if (!ended) usleep(20000);
        }
    }
    XCloseDisplay(display);
    if (!ended) {
        kill(game, SIGKILL);
        waitpid(game, nullptr, 0);
        FAIL() << (box ? "the box did not take the answer" : "no box on screen");
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    unsetenv("DISPLAY");
}

}  // namespace
