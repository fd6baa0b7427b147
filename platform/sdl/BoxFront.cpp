#include "platform/sdl/BoxFront.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdlib>

namespace platform::detail {

namespace {

Display* displayOf(void* display) { return static_cast<Display*>(display); }

// The box may go away between a look and a request: such errors are expected and ignored
// (the default handler would end the program).
int ignoreError(Display*, XErrorEvent*) { return 0; }

// The process that made window, as the window says (_NET_WM_PID); 0 when it does not say.
pid_t processOf(Display* display, ::Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    pid_t pid = 0;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL,
                           &type, &format, &count, &left, &data) == Success &&
        data && format == 32 && count == 1)
        pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return pid;
}

// The box of the process: SDL draws it from a child process of its own, but hangs it on a
// window of the box's process (see runMessageBoxProcess), which says whose it is.
bool boxOf(Display* display, ::Window window, pid_t process) {
    ::Window anchor = 0;
    return XGetTransientForHint(display, window, &anchor) && anchor && processOf(display, anchor) == process;
}

// The viewable box of the process among the children of parent, looked for down to depth
// levels below it (a window manager puts each top-level window into a frame of its own).
::Window findViewable(Display* display, ::Window parent, pid_t process, int depth) {
    ::Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
    ::Window found = 0;
    // Children come bottom to top: the topmost match wins.
    for (unsigned i = count; i-- > 0 && !found;) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
        if (boxOf(display, children[i], process))
            found = children[i];
        else if (depth > 0)
            found = findViewable(display, children[i], process, depth - 1);
    }
    if (children) XFree(children);
    return found;
}

}  // namespace

BoxFront::BoxFront(pid_t process, SDL_Window* game) : m_process(process) {
    const char* name = std::getenv("DISPLAY");
    if (name && *name) m_display = XOpenDisplay(name);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (game && SDL_GetWindowWMInfo(game, &info) && info.subsystem == SDL_SYSWM_X11) m_game = info.info.x11.window;
}

BoxFront::~BoxFront() {
    if (m_display) XCloseDisplay(displayOf(m_display));
}

bool BoxFront::gameFocused() const {
    if (!m_game) return false;
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(displayOf(m_display), &focus, &revert);
    return focus == m_game;
}

bool BoxFront::poll() {
    if (!m_display) return m_done;
    // A window manager raises and focuses a window that is clicked: the game's window would then
    // cover its box, and a click where the box's OK was seen would reach the game instead.
    if (m_done && !gameFocused()) return true;
    m_done = false;
    Display* display = displayOf(m_display);
    auto* previous = XSetErrorHandler(ignoreError);
    const ::Window root = DefaultRootWindow(display);
    const ::Window box = findViewable(display, root, m_process, 2);
    if (box) {
        m_box = box;
        XRaiseWindow(display, box);
        XSetInputFocus(display, box, RevertToPointerRoot, CurrentTime);
        // A window manager decides the stacking and the focus of the windows it manages: it
        // is asked as a pager would ask (source 2), which it follows without the checks it
        // makes for applications.
        XEvent activate{};
        activate.xclient.type = ClientMessage;
        activate.xclient.window = box;
        activate.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
        activate.xclient.format = 32;
        activate.xclient.data.l[0] = 2;
        activate.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &activate);
        m_done = true;
    }
    XSync(display, False);
    XSetErrorHandler(previous);
    return m_done;
}

void BoxFront::returnFocus() {
    if (!m_display || !m_game) return;
    const ::Window window = m_game;
    Display* display = displayOf(m_display);
    auto* previous = XSetErrorHandler(ignoreError);
    // The box's window goes a moment after its process, when the server sees the connection
    // close; the focus it held goes back to nobody only then.
    XWindowAttributes attributes;
    for (int waited = 0; m_box && waited < 1000 && XGetWindowAttributes(display, m_box, &attributes); waited += 10)
        usleep(10000);
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    const bool unheld = focus == None || focus == PointerRoot || focus == DefaultRootWindow(display);
    if (unheld && XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable)
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    XSetErrorHandler(previous);
}

}  // namespace platform::detail
