// Message boxes of the sdl backend. The box runs in a process of its own (this executable,
// started again with kBoxArgument alone; the caption and the text come on its standard input,
// since any user may read a process's command line, and a box's text names the user's files),
// so that:
// - it never holds what the game holds: the single-instance lock and the instance socket are
//   close-on-exec, and nothing else of the game's process survives the exec;
// - the game stays responsive meanwhile: while it waits for the box it still acts on SIGTERM,
//   SIGINT, SIGHUP and the close button of its window, by ending the box and returning at once;
// - it never outlives the game: it gets SIGTERM when the game dies, even by SIGKILL, and then
//   ends its whole process group; SDL shows the box from a child of its own, which dies with
//   the box process whatever ends that;
// - the game's input stays whole: what it had queued, and the releases and focus changes that
//   come while the box is up, reach it after the box, in order (see EventHold).
// The box process tells how the box ended by its exit code: kBoxAnswered only when a person
// closed it. When it could not be started or could not show the box, the game shows the box
// itself (without its process, the game then waits for the answer before it acts on a signal).
#include <SDL.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Lifetime.h"
#include "platform/common/PlatformState.h"
#include "platform/common/TextWrap.h"
#include "platform/sdl/BoxFront.h"
#include "platform/sdl/EventHold.h"

namespace platform {

using detail::state;

namespace {

const char* const kBoxArgument = "--kestrelgate-message-box";
// The running executable, also when its file was removed or replaced since it started (an
// upgrade while the game runs).
const char* const kRunningExecutable = "/proc/self/exe";

std::string g_boxProgram;  // empty: the running executable
bool g_endRequested = false;

// ---- The box's words -----------------------------------------------------------------------

void sayNotStarted(int error) {
    std::fprintf(stderr, "The message box could not be started (%s): the game shows it itself.\n",
                 std::strerror(error));
}

// A pipe whose read end holds the box's words as its process reads them on its standard input
// (see runMessageBoxProcess), each up to its own first NUL as a box shows it; the write end is
// closed, so the process reads them whole and then the end of its input. -1 (the reason on
// standard error) when the words are longer than kMaxBoxWords or the pipe would not take them
// without waiting: the game then shows the box itself.
int boxWordsPipe(const std::string& caption, const std::string& text) {
    std::string words = caption.c_str();
    words += '\0';
    words += text.c_str();
    words += '\0';
    if (words.size() > kMaxBoxWords) {
        std::fprintf(stderr, "The message box's text is too long for its process (%zu bytes, at most %zu): the game "
                             "shows it itself.\n", words.size(), kMaxBoxWords);
        return -1;
    }
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        sayNotStarted(errno);
        return -1;
    }
    // The game never waits on its box's input: what the pipe cannot hold at once is a failure.
    const int held = fcntl(ends[1], F_GETPIPE_SZ);
    if (held >= 0 && static_cast<size_t>(held) < words.size()) fcntl(ends[1], F_SETPIPE_SZ, static_cast<int>(words.size()));
    fcntl(ends[1], F_SETFL, O_NONBLOCK);
    size_t written = 0;
    int failure = 0;
    while (written < words.size() && failure == 0) {
        const ssize_t n = write(ends[1], words.data() + written, words.size() - written);
        if (n > 0)
            written += static_cast<size_t>(n);
        else if (n < 0 && errno != EINTR)
            failure = errno;
    }
    close(ends[1]);
    if (failure != 0) {
        std::fprintf(stderr, "The message box's text could not be handed to its process (%s, %zu bytes): the game "
                             "shows it itself.\n", std::strerror(failure), words.size());
        close(ends[0]);
        return -1;
    }
    return ends[0];
}

// The caption and the text from fd (see boxWordsPipe); false, with the reason in *why, when the
// words are cut off, malformed or cannot be read.
bool readBoxWords(int fd, std::string* caption, std::string* text, std::string* why) {
    std::string words;
    char chunk[4096];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *why = std::string("cannot be read: ") + std::strerror(errno);
            return false;
        }
        if (n == 0) break;
        words.append(chunk, static_cast<size_t>(n));
        if (words.size() > kMaxBoxWords) {
            *why = "longer than " + std::to_string(kMaxBoxWords) + " bytes";
            return false;
        }
    }
    const size_t captionEnd = words.find('\0');
    const size_t textEnd = captionEnd == std::string::npos ? captionEnd : words.find('\0', captionEnd + 1);
    if (textEnd == std::string::npos) {
        *why = words.empty() ? "missing" : "cut off";
        return false;
    }
    if (textEnd + 1 != words.size()) {
        *why = "followed by more than a caption and a text";
        return false;
    }
    caption->assign(words, 0, captionEnd);
    text->assign(words, captionEnd + 1, textEnd - captionEnd - 1);
    return true;
}

// ---- Children that die with their parent ----------------------------------------------------

// While set, every child forked by this process dies with it (SDL forks the box's child
// without asking).
bool g_forksDieWithParent = false;
pid_t g_forkingParent = 0;

void noteForkingParent() { g_forkingParent = getpid(); }

void dieWithParent() {
    if (!g_forksDieWithParent) return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != g_forkingParent) _exit(kBoxNotShown);  // the parent died before the line above
}

void forksDieWithParent(bool on) {
    static bool registered = false;
    if (!registered) registered = pthread_atfork(noteForkingParent, nullptr, dieWithParent) == 0;
    g_forksDieWithParent = on;
}

// ---- The game while its box is up ----------------------------------------------------------

// SIGTERM, SIGINT and SIGHUP while the game waits for its box: noted here, whatever SDL's
// event queue holds (SDL turns the first two into an event that a full queue drops). A hang-up
// noted before the box and not yet acted on counts as one that came while it is up.
volatile sig_atomic_t g_signalWhileWaiting = 0;

void noteSignal(int signal) { g_signalWhileWaiting = signal; }

class SignalWatch {
public:
    SignalWatch() {
        g_signalWhileWaiting = 0;
        struct sigaction action {};
        action.sa_handler = noteSignal;
        sigemptyset(&action.sa_mask);
        for (Watched& w : m_watched) {
            // A signal the process ignores goes on being ignored: SIGHUP under nohup, SIGINT in
            // a shell's background job.
            if (sigaction(w.signal, nullptr, &w.previous) != 0) continue;
            const bool ignored = !(w.previous.sa_flags & SA_SIGINFO) && w.previous.sa_handler == SIG_IGN;
            w.on = !ignored && sigaction(w.signal, &action, nullptr) == 0;
        }
        // Taken only now that this watch holds the signal: a hang-up in between is noted by one
        // handler or the other, never lost.
        if (detail::takeHangUp()) g_signalWhileWaiting = SIGHUP;
    }
    ~SignalWatch() { end(); }
    bool signalled() const { return g_signalWhileWaiting != 0; }
    // Gives the signals back their handlers and returns the signal noted (0: none). It is read
    // once the handlers are back, so a signal that comes as the box closes is either in it or
    // reaches its own handler: none is lost.
    int end() {
        for (Watched& w : m_watched) {
            if (w.on) sigaction(w.signal, &w.previous, nullptr);
            w.on = false;
        }
        return g_signalWhileWaiting;
    }

private:
    struct Watched {
        int signal;
        struct sigaction previous {};
        bool on = false;
    };
    Watched m_watched[3] = {{SIGTERM}, {SIGINT}, {SIGHUP}};
};

// For the time the box is up, a full-screen game window leaves full screen, and the mouse is
// free and visible: a window manager keeps a full-screen window above other windows, and a
// captured mouse could not reach the box. All of it comes back after, unless the game is
// asked to end.
class BoxScene {
public:
    BoxScene() : m_window(state().handle.sdl) {
        if (!m_window || backend() != Backend::Sdl) {
            m_window = nullptr;
            return;
        }
        m_fullscreen = SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        if (m_fullscreen) SDL_SetWindowFullscreen(m_window, 0);
        m_relative = SDL_GetRelativeMouseMode() == SDL_TRUE;
        if (m_relative) SDL_SetRelativeMouseMode(SDL_FALSE);
        m_grabbed = SDL_GetWindowGrab(m_window) == SDL_TRUE;
        if (m_grabbed) SDL_SetWindowGrab(m_window, SDL_FALSE);
        m_cursorShown = SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
        if (!m_cursorShown) SDL_ShowCursor(SDL_ENABLE);
    }
    ~BoxScene() {
        if (!m_window || g_endRequested || m_window != state().handle.sdl) return;
        if (!m_cursorShown) SDL_ShowCursor(SDL_DISABLE);
        if (m_fullscreen) SDL_SetWindowFullscreen(m_window, m_fullscreen);
        if (m_grabbed) SDL_SetWindowGrab(m_window, SDL_TRUE);
        if (m_relative) SDL_SetRelativeMouseMode(SDL_TRUE);
        SDL_RaiseWindow(m_window);
    }

private:
    SDL_Window* m_window;
    Uint32 m_fullscreen = 0;
    bool m_relative = false;
    bool m_grabbed = false;
    bool m_cursorShown = true;
};

enum class BoxEnd {
    Answered,      // a person closed it
    EndRequested,  // the game was asked to end while it waited (the box was ended)
    EndedOutside,  // its process was ended by a signal from outside: nobody answered, nobody wants it
    Unknown,       // the wait for its process failed: whether anybody answered is not known
    Failed,        // not started, or not shown: the game shows it itself
};

// Only a box that leads its own process group ends the group (never the game's group).
void endBoxGroup(int) {
    if (getpgrp() == getpid()) kill(0, SIGKILL);
    _exit(kBoxNotShown);
}

// Ends the box process and whatever of its group is left (SDL's child), and collects it.
void endBoxProcess(pid_t child) {
    kill(-child, SIGKILL);
    kill(child, SIGKILL);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

BoxEnd endOf(int status) {
    if (WIFEXITED(status)) {
        const int code = WEXITSTATUS(status);
        if (code == kBoxAnswered) return BoxEnd::Answered;
        std::fprintf(stderr, "The message box could not be %s (exit code %d): the game shows it itself.\n",
                     code == kBoxNotStarted ? "started" : "shown", code);
        return BoxEnd::Failed;
    }
    const int signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    if (signal == SIGKILL || signal == SIGTERM || signal == SIGINT || signal == SIGHUP) return BoxEnd::EndedOutside;
    std::fprintf(stderr, "The message box's process failed (signal %d): the game shows the box itself.\n", signal);
    return BoxEnd::Failed;
}

// Starts the box's process and waits for it; a request to end (a signal, or one of the game's
// events) ends the box at once.
BoxEnd runBoxProcess(const std::string& caption, const std::string& text, detail::EventHold& events,
                     const SignalWatch& signals) {
    // Everything the child needs is made before the fork: after it only async-signal-safe
    // calls are allowed.
    const std::string name = executablePath();
    const char* program = g_boxProgram.empty() ? kRunningExecutable : g_boxProgram.c_str();
    const char* argv[] = {name.empty() ? program : name.c_str(), kBoxArgument, nullptr};
    const int words = boxWordsPipe(caption, text);
    if (words < 0) return BoxEnd::Failed;
    const pid_t parent = getpid();
    pid_t child = fork();
    if (child < 0) {
        sayNotStarted(errno);
        close(words);
        return BoxEnd::Failed;
    }
    if (child == 0) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(kBoxNotStarted);  // the game died before the line above
        // The words become the standard input, kept across the exec (dup2 onto itself would
        // leave the pipe's close-on-exec flag).
        if (words == STDIN_FILENO ? fcntl(STDIN_FILENO, F_SETFD, 0) != 0 : dup2(words, STDIN_FILENO) < 0)
            _exit(kBoxNotStarted);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        signal(SIGTERM, SIG_DFL);
        signal(SIGINT, SIG_DFL);
        signal(SIGHUP, SIG_DFL);
        execv(program, const_cast<char* const*>(argv));
        _exit(kBoxNotStarted);
    }
    close(words);
    setpgid(child, child);  // also here, so the group exists whichever process runs first
    detail::BoxFront front(child, state().handle.sdl);
    for (;;) {
        // The ended box process stays a zombie until its group is ended too: its number is
        // not given to another process meanwhile.
        siginfo_t info{};
        const int waited = waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT);
        if (waited == 0 && info.si_pid == child) {
            kill(-child, SIGKILL);
            int status = 0;
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            const BoxEnd end = endOf(status);
            // The box took the keyboard focus from the game: the game has it back.
            if (end == BoxEnd::Answered) front.returnFocus();
            return end;
        }
        if (waited != 0 && errno != EINTR) {
            // The process cannot be waited for (someone else collected it, so it has ended):
            // its number may already be another's and is not signalled. SDL's child went with
            // it (it dies with its parent).
            std::fprintf(stderr, "The wait for the message box failed (%s): its answer is unknown.\n",
                         std::strerror(errno));
            return BoxEnd::Unknown;
        }
        events.pump();
        if (signals.signalled() || events.quitAsked() || events.closeAsked()) {
            endBoxProcess(child);
            return BoxEnd::EndRequested;
        }
        // A second start asks to come to the front: the box is what must be seen.
        detail::serveInstanceRequests([](void* box) { static_cast<detail::BoxFront*>(box)->raiseAgain(); }, &front);
        front.poll();
        sleepMs(20);
    }
}

// Shows the box in its own process and waits for it. The game's events stay where they are
// meant for (see EventHold): the game reads them after the box.
BoxEnd showInOwnProcess(const std::string& caption, const std::string& text) {
    detail::EventHold events;
    SignalWatch signals;
    BoxEnd end = runBoxProcess(caption, text, events, signals);
    // A request to end counts whenever it came: before the box, while it was up, as it ended,
    // or when no box could be started.
    events.pump();
    const bool signalled = signals.end() != 0 || events.quitAsked();
    if (signalled || events.closeAsked()) {
        end = BoxEnd::EndRequested;
        g_endRequested = true;
        // The request reaches the game as it would have without the box: a signal destroys the
        // window, the close button asks the game.
        state().endBySignal = state().endBySignal || signalled;
        postMessage(signalled ? MSG_DESTROY : MSG_CLOSE);
    }
    return end;
}

// The fallback: SDL's box from this process; the call returns when the box is closed.
void showInThisProcess(const std::string& caption, const std::string& text) {
    forksDieWithParent(true);
    // SDL's box needs a parent of its own video driver: the window of another driver (the
    // offscreen one) would keep every box from showing.
    SDL_Window* parent = state().handle.sdl;
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    if (!driver || std::strcmp(driver, "x11") != 0) parent = nullptr;
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, caption.c_str(), text.c_str(), parent) != 0)
        std::fprintf(stderr, "The message box cannot be shown: %s\n", SDL_GetError());
    forksDieWithParent(false);
}

}  // namespace

void showMessageBox(const std::string& caption, const std::string& text) {
    auto& s = state();
    // A signal asked the program to end (a logout, a kill): nobody answers a box now, and one
    // that waited would keep the program from its end.
    if (s.endBySignal) return;
    if (backend() == Backend::Headless) {
        s.messageBoxes.push_back(caption + "\n" + text);
        return;
    }
    // The user asked the program to end while a box was up: no box waits for an answer any more.
    if (g_endRequested) return;
    BoxScene scene;
    const std::string shown = detail::fitBoxText(text);  // the system's box never wraps
    if (showInOwnProcess(caption, shown) == BoxEnd::Failed) showInThisProcess(caption, shown);
}

void setMessageBoxProgram(const std::string& path) { g_boxProgram = path; }

int runMessageBoxProcess(int argc, char** argv) {
    if (argc != 2 || std::strcmp(argv[1], kBoxArgument) != 0) return -1;
    std::string caption, text, why;
    if (!readBoxWords(STDIN_FILENO, &caption, &text, &why)) {
        std::fprintf(stderr, "The message box's caption and text on standard input are %s: no box is shown.\n",
                     why.c_str());
        return kBoxNotShown;
    }
    // SIGTERM comes when the game ends or dies: the box goes with it, SDL's child included.
    struct sigaction action {};
    action.sa_handler = endBoxGroup;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    if (getpgrp() != getpid()) setpgid(0, 0);
    // Killed outright (SIGKILL), this process runs no handler: SDL's child dies with it anyway.
    forksDieWithParent(true);
    // The box hangs on an unmapped window of this process, by which the game finds it (SDL's
    // box says nothing of its process). The box is the X display's, whatever driver is named
    // (a window of another driver would keep SDL from showing the box at all).
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
    // SDL places a box over its window by that window's place counted twice: the anchor covers
    // the desktop from its corner, so the box comes out centred across the screen.
    SDL_Window* anchor = nullptr;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        SDL_DisplayMode desktop{};
        if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) desktop.w = desktop.h = 1;
        anchor = SDL_CreateWindow(caption.c_str(), 0, 0, std::max(desktop.w, 1), std::max(desktop.h, 1), SDL_WINDOW_HIDDEN);
    }
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, caption.c_str(), text.c_str(), anchor) != 0) {
        std::fprintf(stderr, "The message box cannot be shown: %s\n", SDL_GetError());
        return kBoxNotShown;
    }
    return kBoxAnswered;
}

const std::vector<std::string>& shownMessageBoxes() { return state().messageBoxes; }
void clearShownMessageBoxes() { state().messageBoxes.clear(); }

}  // namespace platform
