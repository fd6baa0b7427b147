// SIGHUP (the terminal closed, the session logged out) ends the game as SIGTERM does. SDL turns
// SIGTERM and SIGINT into its quit event, which destroys the window, so the game writes its
// settings and its save and exits with 0; SIGHUP it leaves at its default, which would end the
// process at once with nothing written. The handler only notes the signal (all a handler may
// safely do); the next event pump destroys the window.
#include <signal.h>

#include "platform/common/PlatformState.h"

namespace platform::detail {

namespace {

volatile sig_atomic_t g_hangUp = 0;
bool g_watching = false;
struct sigaction g_previous {};

void noteHangUp(int) { g_hangUp = 1; }

}  // namespace

void watchHangUp() {
    if (g_watching) return;
    struct sigaction current {};
    if (sigaction(SIGHUP, nullptr, &current) != 0) return;
    // As SDL treats SIGTERM and SIGINT: a signal the process ignores (started with nohup) or
    // handles itself is left as it is.
    if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL) return;
    struct sigaction action {};
    action.sa_handler = noteHangUp;
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGHUP, &action, &g_previous) == 0) g_watching = true;
}

void unwatchHangUp() {
    if (!g_watching) return;
    sigaction(SIGHUP, &g_previous, nullptr);
    g_watching = false;
    g_hangUp = 0;
}

bool takeHangUp() {
    if (!g_hangUp) return false;
    g_hangUp = 0;
    return true;
}

}  // namespace platform::detail
