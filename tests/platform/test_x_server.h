#pragma once
// A private X server for the tests that need a real display: Xvfb, 1024x768, bare or with a
// real window manager (openbox) on it. Its display number is picked from a range of its own and
// confirmed by a client's connection: servers of other test runs on the same machine may start
// at the same moment. display() is empty when no Xvfb could be started, windowManager() false
// when the manager asked for does not run (the tests skip then).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

// Asks pid, a child of this process, to end until it has, and collects it: an X server that
// takes the signal just before it goes back to its wait sleeps on (for ten minutes) with the
// request noted but not acted on. Killed after 10 s, leaving a lock file that later servers pass
// over. Once the child is collected, here or elsewhere (a wait of another thread, or SIGCHLD
// ignored), its id may be another process's: it is never signalled again.
inline void endChildProcess(pid_t pid) {
    for (int i = 0; i < 1000; ++i) {
        const pid_t waited = waitpid(pid, nullptr, WNOHANG);
        if (waited == pid || (waited < 0 && errno != EINTR)) return;
        if (i % 10 == 0) kill(pid, SIGTERM);
        usleep(10000);
    }
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

class XServer {
public:
    enum class Desktop { Bare, WindowManager };

    explicit XServer(Desktop desktop = Desktop::Bare) {
        for (int attempt = 0; attempt < 20 && m_display.empty(); ++attempt) {
            const int number = 200 + (static_cast<int>(getpid()) * 7 + attempt * 131) % 700;
            if (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock")) continue;
            if (start(number)) m_display = ":" + std::to_string(number);
        }
        if (!m_display.empty() && desktop == Desktop::WindowManager) startWindowManager();
    }
    ~XServer() {
        stopWindowManager();
        stop();
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    const std::string& display() const { return m_display; }
    bool windowManager() const { return m_managerPid > 0; }

private:
    bool start(int number) {
        int ready[2];
        if (pipe(ready) != 0) return false;
        m_pid = fork();
        if (m_pid == 0) {
            close(ready[0]);
            int null = open("/dev/null", O_WRONLY);
            if (null >= 0) dup2(null, 2);
            const std::string display = ":" + std::to_string(number), fd = std::to_string(ready[1]);
            // -noreset: a server resets when its last client leaves, and a client that connects
            // meanwhile (the test's own, right after the check below) is refused.
            execlp("Xvfb", "Xvfb", display.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
                   "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        // The server writes the number and the line end in two writes, and ends at once when the
        // second finds the pipe closed: read up to the line end.
        std::string said;
        char c = 0;
        while (m_pid > 0 && said.size() < 16 && read(ready[0], &c, 1) == 1 && c != '\n') said += c;
        close(ready[0]);
        // Ready when it wrote its number; then it must be the one that answers there.
        bool ours = c == '\n' && !said.empty() && std::atoi(said.c_str()) == number;
        if (ours) {
            Display* client = XOpenDisplay((":" + std::to_string(number)).c_str());
            ours = client != nullptr;
            if (client) XCloseDisplay(client);
        }
        if (!ours) stop();
        return ours;
    }
    void stop() {
        if (m_pid > 0) endChildProcess(m_pid);
        m_pid = -1;
    }

    // openbox, as a desktop starts it; running once it has announced itself on the root window
    // (_NET_SUPPORTING_WM_CHECK names a window of its own that names itself): from then on it
    // manages every window mapped.
    void startWindowManager() {
        m_managerPid = fork();
        if (m_managerPid == 0) {
            int null = open("/dev/null", O_WRONLY);
            if (null >= 0) {
                dup2(null, 1);
                dup2(null, 2);
            }
            setenv("DISPLAY", m_display.c_str(), 1);
            execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            _exit(127);
        }
        if (m_managerPid < 0 || !waitForWindowManager()) stopWindowManager();
    }
    bool waitForWindowManager() {
        Display* client = XOpenDisplay(m_display.c_str());
        if (!client) return false;
        // The check window may go between two requests (a manager that fails and ends): such
        // an error must not end the test program.
        XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        const Atom check = XInternAtom(client, "_NET_SUPPORTING_WM_CHECK", False);
        auto named = [&](::Window on) -> ::Window {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, left = 0;
            unsigned char* data = nullptr;
            ::Window found = 0;
            if (XGetWindowProperty(client, on, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &left, &data) ==
                    Success && data) {
                if (count == 1) found = *reinterpret_cast<::Window*>(data);
                XFree(data);
            }
            return found;
        };
        bool running = false;
        // Only a failing start waits that long: a loaded machine may take seconds to start it.
        for (int waited = 0; waited < 60000 && !running; waited += 20) {
            int status = 0;
            if (waitpid(m_managerPid, &status, WNOHANG) == m_managerPid) {
                m_managerPid = -1;  // it ended (not installed, or refused the display)
                break;
            }
            const ::Window own = named(DefaultRootWindow(client));
            running = own != 0 && named(own) == own;
            if (!running) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        XSetErrorHandler(previous);
        XCloseDisplay(client);
        return running;
    }
    void stopWindowManager() {
        if (m_managerPid > 0) endChildProcess(m_managerPid);
        m_managerPid = -1;
    }

    pid_t m_pid = -1;
    pid_t m_managerPid = -1;
    std::string m_display;
};

// The viewable top-level window titled title on the display, 0 when there is none. Windows may go
// meanwhile: the caller keeps X errors from ending the program.
inline ::Window titledWindow(Display* display, const std::string& title) {
    ::Window root = 0, parent = 0, *children = nullptr, found = 0;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        XTextProperty name{};
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable ||
            !XGetWMName(display, children[i], &name) || !name.value)
            continue;
        // SDL stores the title as UTF-8, which XFetchName does not hand out.
        if (title == std::string(reinterpret_cast<char*>(name.value), name.nitems)) found = children[i];
        XFree(name.value);
    }
    if (children) XFree(children);
    return found;
}

// Closes window as a player does with its close button (what a window manager then sends).
inline void closeAsItsButtonWould(Display* display, ::Window window) {
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &close);
    XSync(display, False);
}

// Runs checks(display) in a fresh process of this program that runs the calling test alone (a
// display's libraries keep state and allocations to the end of a process). The parent starts a
// private X server and hands its display on in the environment variable sharedName, where the
// fresh process finds it instead of starting one of its own. What checks returns is the list of
// failures (empty: none); without Xvfb the test is skipped.
inline void runOnPrivateX(const char* sharedName, const std::function<std::string(const std::string&)>& checks) {
    std::unique_ptr<XServer> server;
    std::string display;
    if (const char* shared = std::getenv(sharedName)) {
        display = shared;
    } else {
        server = std::make_unique<XServer>();
        display = server->display();
        if (display.empty()) GTEST_SKIP() << "no Xvfb to show windows on";
        setenv(sharedName, display.c_str(), 1);
    }
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            std::string failures = checks(display);
            if (!failures.empty()) std::fprintf(stderr, "%s", failures.c_str());
            std::fflush(stderr);
            _exit(failures.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    unsetenv(sharedName);
}
