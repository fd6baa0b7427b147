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

bool DownSet::take(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Keys the system cannot name are not told apart: they pass as they come.
        const SDL_Scancode key = event.key.keysym.scancode;
        if (key <= SDL_SCANCODE_UNKNOWN || key >= SDL_NUM_SCANCODES) return true;
        if (event.type == SDL_KEYUP || event.key.repeat) {
            if (!m_keys.test(key)) return false;
            if (event.type == SDL_KEYUP) m_keys.reset(key);
            return true;
        }
        m_keys.set(key);
        return true;
    }
    case SDL_MOUSEBUTTONDOWN: m_buttons.set(event.button.button); return true;
    case SDL_MOUSEBUTTONUP:
        if (!m_buttons.test(event.button.button)) return false;
        m_buttons.reset(event.button.button);
        return true;
    default: return true;
    }
}

DownSet& toldDown() {
    static DownSet down;
    return down;
}

std::deque<SDL_Event>& heldEvents() {
    static std::deque<SDL_Event> events;
    return events;
}

EventHold::EventHold() : m_on(SDL_WasInit(SDL_INIT_EVENTS) != 0), m_down(toldDown()) {
    for (const SDL_Event& event : heldEvents()) m_down.take(event);  // handed back, not read yet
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
    if (keepAll) {
        m_down.take(event);
        m_held.push_back(event);
        return;
    }
    if (!mattersAfterTheBox(event)) return;
    // Presses during the box are dropped: the game holds only what it held before, and a
    // release of anything else would come to it without its press.
    if (!m_down.take(event)) return;
    // Of the crossings that came during the box only the last one tells where the pointer is:
    // a flood of them holds one.
    if (isCrossing(event) && m_held.size() > m_before && isCrossing(m_held.back())) m_held.pop_back();
    m_held.push_back(event);
}

}  // namespace platform::detail
