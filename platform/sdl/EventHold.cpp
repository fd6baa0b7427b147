#include "platform/sdl/EventHold.h"

namespace platform::detail {

namespace {

bool isCrossing(const SDL_Event& event) {
    return event.type == SDL_WINDOWEVENT &&
           (event.window.event == SDL_WINDOWEVENT_ENTER || event.window.event == SDL_WINDOWEVENT_LEAVE);
}

// What still matters to the game when it arrives while the box is up.
bool mattersAfterTheBox(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYUP:
    case SDL_MOUSEBUTTONUP: return true;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_ENTER:
        case SDL_WINDOWEVENT_LEAVE: return true;
        default: return false;
        }
    default: return false;
    }
}

}  // namespace

std::deque<SDL_Event>& heldEvents() {
    static std::deque<SDL_Event> events;
    return events;
}

EventHold::EventHold() : m_on(SDL_WasInit(SDL_INIT_EVENTS) != 0) {
    pump(true);
    m_before = m_held.size();
}

EventHold::~EventHold() {
    // Events handed back earlier and not read yet come first.
    std::deque<SDL_Event>& out = heldEvents();
    out.insert(out.end(), m_held.begin(), m_held.end());
}

void EventHold::pump() { pump(false); }

void EventHold::pump(bool keepAll) {
    if (!m_on) return;
    SDL_PumpEvents();
    SDL_Event events[64];
    int count;
    while ((count = SDL_PeepEvents(events, 64, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0)
        for (int i = 0; i < count; ++i) hold(events[i], keepAll);
}

void EventHold::hold(const SDL_Event& event, bool keepAll) {
    if (event.type == SDL_QUIT) {
        m_quit = true;
        return;
    }
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) {
        m_close = true;
        return;
    }
    if (!keepAll && !mattersAfterTheBox(event)) return;
    // Of the crossings that came during the box only the last one tells where the pointer is:
    // a flood of them holds one.
    if (!keepAll && isCrossing(event) && m_held.size() > m_before && isCrossing(m_held.back())) m_held.pop_back();
    m_held.push_back(event);
}

}  // namespace platform::detail
