#pragma once
// The rooms of the mini game's pictures: what each looks like behind everything (a wall, its
// shelves, a floor), where things stand or lie in it, and what stands about among the things to
// find. A picture is 624 by 600 pixels, right of the status panel.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datagen/Canvas.h"

constexpr int kRoomWidth = 624, kRoomHeight = 600;

// Things stand on y between x0 and x1, none taller than `room`.
struct RoomShelf {
    float y, x0, x1, room;
};

// Things lie here at any angle, their lowest points in this box; those lower down lie in front.
struct RoomHeap {
    float x0, y0, x1, y1;
};

struct MiniGameRoom {
    const char* name;   // as data/minigame/levels.txt names it
    std::vector<RoomShelf> shelves;
    std::vector<RoomHeap> heaps;
    std::vector<const char*> decor;     // the looks of what stands and lies about
    std::vector<uint32_t> palette;      // their colours
    void (*paint)(cCanvas& canvas);     // the room itself, on a canvas of kRoomWidth x kRoomHeight
};

// The room of that name, or nullptr.
const MiniGameRoom* findMiniGameRoom(const std::string& name);
