#pragma once
// State shared by the parts of the platform layer (not for use outside platform/).

#include <deque>

#include "platform/Platform.h"

struct SDL_Window;

namespace platform {

struct Window {
    SDL_Window* sdl = nullptr;
};

}  // namespace platform

namespace platform::detail {

struct TimedMessage {
    uint32_t due;
    Message message;
};

struct State {
    bool backendChosen = false;
    Backend backend = Backend::Sdl;
    std::deque<Message> queue;
    std::deque<TimedMessage> timed;  // headless: released when the test clock reaches due
    WindowProc wndProc = nullptr;
    Window handle;           // the game window; window() hands it out while handle.sdl is set
    bool minimized = false;  // headless keeps it here; sdl asks SDL
    bool minimizeAsked = false;  // sdl: a minimize not yet handed to the window system
    bool focused = true;     // sdl: as the last focus event told
    bool endBySignal = false;  // see endAskedBySignal; until the window is destroyed
    std::string videoFailure;  // why the video system did not start
    bool noDisplay = false;    // the sdl backend found no display
    RawEventListener rawListener = nullptr;
    void* rawUser = nullptr;
    std::vector<std::string> messageBoxes;
    uint32_t testClock = 0;
};

State& state();

// Hands a minimize asked for since the last pass to the window system (sdl; see minimizeWindow).
void carryOutMinimize();
// Translates waiting SDL events into messages (and hands input events to the raw listener); a
// hang-up noted since the last pump destroys the window, as SDL's quit event does. Either
// notes that a signal asked for the end (endAskedBySignal).
void pumpSdlEvents();
// SIGHUP while the video system runs: initVideo starts noting it (unless the process ignores
// or handles it itself), destroyWindow gives back the handler it found. takeHangUp answers
// whether one came since it last asked.
void watchHangUp();
void unwatchHangUp();
bool takeHangUp();
// Serves the requests of second instances: restores and raises the window, or, while a message
// box is up (raiseBox given), brings the box to the front instead: the window must not cover it.
void serveInstanceRequests(void (*raiseBox)(void*) = nullptr, void* box = nullptr);

}  // namespace platform::detail
