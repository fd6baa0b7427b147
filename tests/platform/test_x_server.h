#pragma once
// A private X server for the tests that need a real display: Xvfb, 1024x768, no window manager.
// Its display number is picked from a range of its own and confirmed by a client's connection:
// servers of other test runs on the same machine may start at the same moment. display() is
// empty when no Xvfb could be started (the tests skip then).
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class XServer {
public:
    XServer() {
        for (int attempt = 0; attempt < 20 && m_display.empty(); ++attempt) {
            const int number = 200 + (static_cast<int>(getpid()) * 7 + attempt * 131) % 700;
            if (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock")) continue;
            if (start(number)) m_display = ":" + std::to_string(number);
        }
    }
    ~XServer() { stop(); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    const std::string& display() const { return m_display; }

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
            execlp("Xvfb", "Xvfb", display.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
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
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        m_pid = -1;
    }

    pid_t m_pid = -1;
    std::string m_display;
};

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
