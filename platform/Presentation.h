#pragma once
// Where the frame goes in the game window, and how the mouse comes back from it.
//
// A window manager may grant a size late, or never: full screen asked for where no window
// manager carries it out leaves the window as it was, and the window system may report the size
// asked for in the meantime. platform::windowSize and platform::drawableSize therefore ask the
// window system each time, and present and the mouse mapping both work from those answers.

#include <cstdint>

namespace platform {

// The size in pixels of what the window shows now (its drawable), asked of the window system;
// false (and nothing stored) without a window. It differs from platform::windowSize (window
// coordinates, those of the mouse) on a scaled desktop.
bool drawableSize(int* width, int* height);

// Where present puts a back buffer of backWidth x backHeight in a drawable of the given size:
// the largest uniformly scaled copy, centred (the bars beside it black), in drawable pixels from
// the top-left corner. The back buffer's own size when it fits exactly; empty for an empty
// drawable or back buffer.
struct PresentArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
PresentArea presentArea(uint32_t backWidth, uint32_t backHeight, int drawableWidth, int drawableHeight);

// Maps a point in window coordinates to back-buffer pixels through the present area of the
// window's drawable as it is now (the numbers present uses). Unchanged without a window or when
// the window or the back buffer is empty.
void windowToBackBuffer(float* x, float* y, uint32_t backWidth, uint32_t backHeight);

}  // namespace platform
