// On X11 the size comes from the X server (one round trip); elsewhere SDL's own figures hold,
// since the other video drivers update them from the window system's answers.
#include "platform/sdl/WindowGeometry.h"

#include <SDL_syswm.h>

namespace platform::sdl {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
bool x11Size(SDL_Window* window, int* width, int* height) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    if (!XGetGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &w, &h, &border, &depth))
        return false;
    *width = int(w);
    *height = int(h);
    return true;
}
#else
bool x11Size(SDL_Window*, int*, int*) { return false; }
#endif

void store(int w, int h, int* width, int* height) {
    if (width) *width = w;
    if (height) *height = h;
}

}  // namespace

bool currentWindowSize(SDL_Window* window, int* width, int* height) {
    if (!window) return false;
    int w = 0, h = 0;
    if (!x11Size(window, &w, &h)) SDL_GetWindowSize(window, &w, &h);
    store(w, h, width, height);
    return true;
}

bool currentDrawableSize(SDL_Window* window, int* width, int* height) {
    if (!window) return false;
    int w = 0, h = 0;
    // An X11 window's drawable is the window itself, pixel for pixel.
    if (!x11Size(window, &w, &h)) SDL_GL_GetDrawableSize(window, &w, &h);
    store(w, h, width, height);
    return true;
}

}  // namespace platform::sdl
