#include "platform/sdl/BoxFront.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>

namespace platform::detail {

namespace {

Display* displayOf(void* display) { return static_cast<Display*>(display); }

// The box may go away between a look and a request: such errors are expected and ignored
// (the default handler would end the program).
int ignoreError(Display*, XErrorEvent*) { return 0; }

// The title as stored, whatever its encoding says (SDL may store it as UTF-8, which
// XFetchName does not hand out); the box titles are plain ASCII.
bool titled(Display* display, ::Window window, const std::string& title) {
    XTextProperty name{};
    if (!XGetWMName(display, window, &name) || !name.value) return false;
    bool same = name.format == 8 && title == std::string(reinterpret_cast<char*>(name.value), name.nitems);
    XFree(name.value);
    return same;
}

// The viewable window titled title among the children of parent, looked for down to depth
// levels below it (a window manager puts each top-level window into a frame of its own).
::Window findViewable(Display* display, ::Window parent, const std::string& title, int depth) {
    ::Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
    ::Window found = 0;
    // Children come bottom to top: the topmost match wins.
    for (unsigned i = count; i-- > 0 && !found;) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
        if (titled(display, children[i], title))
            found = children[i];
        else if (depth > 0)
            found = findViewable(display, children[i], title, depth - 1);
    }
    if (children) XFree(children);
    return found;
}

}  // namespace

BoxFront::BoxFront(const std::string& title) : m_title(title) {
    const char* name = std::getenv("DISPLAY");
    if (name && *name) m_display = XOpenDisplay(name);
}

BoxFront::~BoxFront() {
    if (m_display) XCloseDisplay(displayOf(m_display));
}

bool BoxFront::poll() {
    if (m_done || !m_display) return m_done;
    Display* display = displayOf(m_display);
    auto* previous = XSetErrorHandler(ignoreError);
    const ::Window root = DefaultRootWindow(display);
    const ::Window box = findViewable(display, root, m_title, 2);
    if (box) {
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

}  // namespace platform::detail
