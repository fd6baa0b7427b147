#pragma once
// The size an SDL window has on the screen right now, asked of the window system itself.
//
// SDL keeps the size it last asked for: after a full-screen request it reports the screen's size
// even where no window manager carries the request out (the window keeps its size) or carries it
// out later. Whatever presents into the window, or maps the mouse from it, asks here.

#include <SDL.h>

namespace platform::sdl {

// The window's size in window coordinates (those of the mouse events) and the size of its
// drawable in pixels. Each stores only what it was given a place for; false (nothing stored)
// for a null window.
bool currentWindowSize(SDL_Window* window, int* width, int* height);
bool currentDrawableSize(SDL_Window* window, int* width, int* height);

}  // namespace platform::sdl
