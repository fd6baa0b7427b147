#pragma once
// The game's SDL events while a message box is up (for the platform only). SDL's queue is
// never emptied by a filter: what was queued is taken out as it stands and kept, in order,
// with what arrives while the box is up and still matters to the game once the box is gone
// (the releases of keys and buttons the game holds down, focus and size changes, the last
// crossing of the window's edge). The rest (pointer moves, presses, typing meant for the box,
// and the releases of those presses) is dropped as it comes, so the hold never grows without
// bound. After the box the game reads the held events before any new one, as if they had
// waited in SDL's queue.

#include <SDL.h>

#include <bitset>
#include <deque>

namespace platform::detail {

// The keys and mouse buttons down as far as the game was told: the presses it read, less
// their releases.
class DownSet {
public:
    // Takes a key or button event into account; every other event passes. False for a release,
    // or a key's repeat, of what is not down: the game never read its press, so the event is
    // not the game's.
    bool take(const SDL_Event& event);

private:
    std::bitset<SDL_NUM_SCANCODES> m_keys;
    std::bitset<256> m_buttons;
};

// What the game was told is down: pumpSdlEvents keeps it, and drops what it refuses.
DownSet& toldDown();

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
    DownSet m_down;       // what the game will hold once it read the held events
    size_t m_before = 0;  // how many of the held events were queued before the box
    bool m_quit = false;
    bool m_close = false;
    std::deque<SDL_Event> m_held;
};

// Events handed back by a hold, read by pumpSdlEvents before SDL's queue.
std::deque<SDL_Event>& heldEvents();

}  // namespace platform::detail
