#pragma once
// The game's SDL events while a message box is up (for the platform only). SDL's queue is
// never emptied by a filter: what was queued is taken out as it stands and kept, in order,
// with what arrives while the box is up and still matters to the game once the box is gone
// (key and button releases, focus and size changes, the last crossing of the window's edge).
// The rest (pointer moves, presses, typing meant for the box) is dropped as it comes, so the
// hold never grows without bound. After the box the game reads the held events before any new
// one, as if they had waited in SDL's queue.

#include <SDL.h>

#include <deque>

namespace platform::detail {

class EventHold {
public:
    // Takes every event queued so far (nothing when SDL's events are not running).
    EventHold();
    // Hands what it holds to the game.
    ~EventHold();
    EventHold(const EventHold&) = delete;
    EventHold& operator=(const EventHold&) = delete;

    // Reads what the system sent since.
    void pump();
    // The requests to end that came (taken out: they reach the game as messages of their
    // own, see showMessageBox).
    bool quitAsked() const { return m_quit; }
    bool closeAsked() const { return m_close; }

private:
    // Takes what SDL's queue holds; keepAll for what was queued before the box.
    void pump(bool keepAll);
    void hold(const SDL_Event& event, bool keepAll);

    bool m_on;
    size_t m_before = 0;  // how many of the held events were queued before the box
    bool m_quit = false;
    bool m_close = false;
    std::deque<SDL_Event> m_held;
};

// Events handed back by a hold, read by pumpSdlEvents before SDL's queue.
std::deque<SDL_Event>& heldEvents();

}  // namespace platform::detail
