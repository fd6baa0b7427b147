// The ending of the private X server's processes (test_x_server.h).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

// Last: Xlib's names are macros.
#include "tests/platform/test_x_server.h"

namespace {

// A child collected elsewhere (here by the system, SIGCHLD being ignored) is not signalled again:
// its id may be another process's by then. Its ending returns at once instead of signalling the
// id for ten seconds. (In a child: ignoring SIGCHLD would change every wait of the test program.)
TEST(EndChildProcess, AChildCollectedElsewhereIsNotSignalledAgain) {
    const pid_t tester = fork();
    if (tester == 0) {
        signal(SIGCHLD, SIG_IGN);
        const pid_t child = fork();
        if (child == 0) {
            pause();
            _exit(0);
        }
        kill(child, SIGKILL);
        // With SIGCHLD ignored, the wait returns (ECHILD) once the system has collected it.
        while (waitpid(child, nullptr, 0) >= 0 || errno == EINTR) {
        }
        const auto start = std::chrono::steady_clock::now();
        endChildProcess(child);
        _exit(std::chrono::steady_clock::now() - start < std::chrono::seconds(3) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(tester, &status, 0), tester);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the ending went on signalling the id of a child already collected";
}

}  // namespace
