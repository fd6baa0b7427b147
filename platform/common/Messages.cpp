/*
 * Runs the platform layer's message queue. Posted messages wait in one queue, and timed ones wait
 * in a second list until the clock reaches their due time; peekMessage hands them out one at a
 * time. Each peek first serves second-instance requests, carries out a pending minimize and pumps
 * SDL events, so these can post messages before the queue is read. dispatchMessage and sendMessage
 * call the window procedure at once and return 0 when none is set.
 */
#include <algorithm>

#include "platform/common/PlatformState.h"

namespace platform {

namespace detail {
// Made on first call, so every caller shares one State.
State& state() {
    static State s;
    return s;
}
}  // namespace detail

using detail::state;

bool peekMessage(Message* out) {
    auto& s = state();
    detail::serveInstanceRequests();
    detail::carryOutMinimize();
    detail::pumpSdlEvents();
    if (!s.timed.empty()) {
        uint32_t now = timeMs();
        // Due messages join the queue in the order of their due times.
        std::stable_sort(s.timed.begin(), s.timed.end(),
                         [](const detail::TimedMessage& a, const detail::TimedMessage& b) { return a.due < b.due; });
        // Sorting first lets the loop stop at the first message not yet due; with dues 5 and 20 at
        // now 10, only the first moves.
        while (!s.timed.empty() && s.timed.front().due <= now) {
            s.queue.push_back(s.timed.front().message);
            s.timed.pop_front();
        }
    }
    if (s.queue.empty()) return false;
    // With a null out the message is dropped, and the result still says one was waiting.
    if (out) *out = s.queue.front();
    s.queue.pop_front();
    return true;
}

intptr_t dispatchMessage(const Message& msg) {
    auto& s = state();
    if (!s.wndProc) return 0;
    return s.wndProc(msg.message, msg.wParam, msg.lParam);
}

void postMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    state().queue.push_back(Message{message, wParam, lParam});
}

void postQuitMessage(int exitCode) {
    // Going through intptr_t keeps a negative code's sign when widened: -1 becomes all ones.
    postMessage(MSG_QUIT, static_cast<uintptr_t>(static_cast<intptr_t>(exitCode)), 0);
}

intptr_t sendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return dispatchMessage(Message{message, wParam, lParam});
}

void clearMessages() {
    state().queue.clear();
    state().timed.clear();
}

void postMessageAt(uint32_t time, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    state().timed.push_back(detail::TimedMessage{time, Message{message, wParam, lParam}});
}

intptr_t defWindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
    case MSG_CLOSE:
        // Closing destroys the window: the window procedure learns it from the destroy message.
        return sendMessage(MSG_DESTROY, 0, 0);
    case MSG_SYSCOMMAND:
        switch (wParam) {
        case SYSCMD_MINIMIZE: minimizeWindow(); break;
        case SYSCMD_RESTORE: restoreWindow(); break;
        // Posted, not sent, so the close is handled on a later pass of the message loop.
        case SYSCMD_CLOSE: postMessage(MSG_CLOSE); break;
        default: break;
        }
        return 0;
    default:
        return 0;
    }
}

void setRawEventListener(RawEventListener listener, void* user) {
    state().rawListener = listener;
    state().rawUser = user;
}

}  // namespace platform
