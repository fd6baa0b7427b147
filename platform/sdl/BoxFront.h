#pragma once
// Brings a message box shown by another process to the front of an X display (for the
// platform only).

#include <string>

namespace platform::detail {

// Looks for the top-level window titled title on the display named by DISPLAY and, once it is
// on screen, raises it and gives it the keyboard focus (directly, and by asking the window
// manager to activate it). Without an X display it does nothing.
class BoxFront {
public:
    explicit BoxFront(const std::string& title);
    ~BoxFront();
    BoxFront(const BoxFront&) = delete;
    BoxFront& operator=(const BoxFront&) = delete;

    // One look; true once the box has been brought to the front (later calls do nothing).
    bool poll();
    // Brings the box to the front again at the next poll (another window came over it).
    void raiseAgain() { m_done = false; }

private:
    void* m_display = nullptr;  // the X connection of its own
    std::string m_title;
    bool m_done = false;
};

}  // namespace platform::detail
