#pragma once
// Brings a message box shown by another process to the front of an X display (for the
// platform only).

#include <sys/types.h>

struct SDL_Window;

namespace platform::detail {

// Looks for the box of the box process (runMessageBoxProcess) on the display named by DISPLAY:
// the window hung on a window of that process, never a window found by its title, which any
// program's window may have. Once the box is on screen it is raised and given the keyboard
// focus (directly, and by asking the window manager to activate it). The game's window is the
// box's owner: when it takes the focus while the box is up (a click on it, a switch to it), the
// box comes back over it, so that the box a person sees is the one their click reaches. Without
// an X display it does nothing.
class BoxFront {
public:
    // game: the game's window (none: there is no owner to keep the box over).
    BoxFront(pid_t process, SDL_Window* game);
    ~BoxFront();
    BoxFront(const BoxFront&) = delete;
    BoxFront& operator=(const BoxFront&) = delete;

    // One look; true once the box has been brought to the front. Later calls bring it there
    // again only when the game's window has the focus.
    bool poll();
    // Brings the box to the front again at the next poll (another window came over it).
    void raiseAgain() { m_done = false; }
    // After the box was answered: once its window is gone (waiting a second at most), gives the
    // keyboard focus to the game's window where nobody holds it, as on a display without a
    // window manager, which gives it to nobody. A window that holds it (the game's, given back
    // by a window manager, or another program's) keeps it.
    void returnFocus();

private:
    bool gameFocused() const;

    void* m_display = nullptr;  // the X connection of its own
    pid_t m_process;
    unsigned long m_game = 0;  // the game's X window
    unsigned long m_box = 0;  // the box's window once found
    bool m_done = false;
};

}  // namespace platform::detail
