/*
 * Paints the backdrops of the mini game's rooms and holds the fixed table of rooms that
 * findMiniGameRoom searches by name. Each room's paint function draws wall, shelves, windows and
 * floor back to front on the canvas, so later calls cover earlier ones. The table pairs each
 * painter with shelf lines and heap boxes whose coordinates match what the painter draws, so
 * moving a painted shelf means editing its table entry too.
 */
#include "tools/datagen/MiniGameRooms.h"

namespace {

// Takes two corners and hands the canvas the centre and size its part call expects.
void fill(cCanvas& c, float x0, float y0, float x1, float y1, uint32_t argb) {
    c.part(Shape::Rect, (x0 + x1) / 2, (y0 + y1) / 2, x1 - x0, y1 - y0, argb, 0);
}

// Boards of `width` pixels across the box, running along it (horizontal) or down it.
void planks(cCanvas& c, float x0, float y0, float x1, float y1, float width, bool horizontal, uint32_t argb) {
    fill(c, x0, y0, x1, y1, argb);
    const uint32_t seam = darker(argb);
    int k = 0;
    // Seams fall at every multiple of `width` inside the box. Pantry walls at width 52 across 624
    // pixels get 11 seams (52 to 572), since 624 is not below the end. The strip past the last
    // seam gets neither a joint nor a shade.
    for (float at = (horizontal ? y0 : x0) + width; at < (horizontal ? y1 : x1); at += width, ++k) {
        if (horizontal) c.line({x0, at}, {x1, at}, 2, seam);
        else c.line({at, y0}, {at, y1}, 2, seam);
        // A butt joint now and then, and a shade that varies from board to board.
        const float joint = (horizontal ? x0 : y0) + float((k * 173) % 400) + 60;
        if (horizontal && joint < x1) c.line({joint, at - width}, {joint, at}, 1.5f, seam);
        if (k % 3 == 1) {
            // Boards k = 1, 4, 7 … are refilled between their seams 6 % toward black, with the
            // original alpha kept.
            if (horizontal) fill(c, x0, at - width + 1, x1, at - 1, (argb & 0xFF000000u) | mix(argb, 0x000000u, 0.06f));
            else fill(c, at - width + 1, y0, at - 1, y1, (argb & 0xFF000000u) | mix(argb, 0x000000u, 0.06f));
        }
    }
}

// A floor of boards from y down, seen from a little above, with a dark line where it meets the wall.
void boardFloor(cCanvas& c, float y, float width, uint32_t wood) {
    planks(c, 0, y, kRoomWidth, kRoomHeight, width, true, wood);
    // A 4-pixel line over the first seam marks where floor meets wall.
    c.line({0, y + 1}, {float(kRoomWidth), y + 1}, 4, darker(wood));
}

// A shelf board whose top is at y: a lighter top, a darker front, brackets below.
void shelf(cCanvas& c, float x0, float x1, float y, uint32_t wood) {
    const uint32_t front = (wood & 0xFF000000u) | mix(wood, 0x000000u, 0.25f);
    // Brackets start 40 in and stop 20 short of the end, one every 250. A shelf from 8 to 616 gets
    // brackets at 48, 298 and 548. They are drawn first so the board covers their top 2 pixels.
    for (float x = x0 + 40; x < x1 - 20; x += 250) {
        std::vector<Vec> bracket = {{x - 6, y + 12}, {x + 6, y + 12}, {x + 6, y + 40}};
        c.polygon(bracket, front, 1);
    }
    fill(c, x0, y, x1, y + 5, (wood & 0xFF000000u) | mix(wood, 0xFFFFFFu, 0.2f));
    fill(c, x0, y + 5, x1, y + 14, front);
    c.line({x0, y + 14}, {x1, y + 14}, 1.5f, darker(wood));
}

void kitchen(cCanvas& c) {
    fill(c, 0, 0, kRoomWidth, kRoomHeight, 0xFFF6E7C8u);
    for (float x = 0; x < kRoomWidth; x += 48) c.line({x, 18}, {x, 470}, 1.5f, 0xFFE6D0A6u);
    for (float y = 18; y < 470; y += 48) c.line({0, y}, {float(kRoomWidth), y}, 1.5f, 0xFFE6D0A6u);
    fill(c, 0, 0, kRoomWidth, 18, 0xFFC9A66Bu);
    // These y values equal the first field of the kitchen's shelf entries in rooms(), so things
    // stand on the painted boards.
    for (float y : {130.0f, 250.0f, 370.0f}) shelf(c, 8, 616, y, 0xFFB07A45u);
    // The worktop, seen from a little above, and the cupboards under it.
    fill(c, 0, 466, kRoomWidth, 548, 0xFFD9B382u);
    // Each grain line drops 3 pixels across the width, hinting the worktop is seen from above.
    for (float y : {482.0f, 503.0f, 527.0f}) c.line({0, y}, {float(kRoomWidth), y + 3}, 1, 0xFFC9A070u);
    fill(c, 0, 548, kRoomWidth, 560, 0xFF9A6A3Cu);
    fill(c, 0, 560, kRoomWidth, kRoomHeight, 0xFF7FA7C9u);
    // Doors every 156 pixels give four, each with a seam at its left and a knob 140 in.
    for (float x = 0; x < kRoomWidth; x += 156) {
        c.line({x + 2, 560}, {x + 2, 600}, 3, 0xFF5E86A8u);
        c.part(Shape::Circle, x + 140, 578, 7, 7, 0xFFD9A93Au);
    }
}

void pantry(cCanvas& c) {
    planks(c, 0, 0, kRoomWidth, 540, 52, false, 0xFFB98B5Eu);
    for (float y : {140.0f, 270.0f, 400.0f}) shelf(c, 8, 616, y, 0xFF8A5A32u);
    // A stone floor.
    fill(c, 0, 540, kRoomWidth, kRoomHeight, 0xFF8D7B68u);
    c.line({0, 541}, {float(kRoomWidth), 541}, 3, 0xFF5E503Fu);
    // Each stone joint slants 20 pixels left over the floor's depth.
    for (float x = 30; x < kRoomWidth; x += 90) c.line({x, 544}, {x - 20, 600}, 1.5f, 0xFF75654Fu);
    c.line({0, 572}, {float(kRoomWidth), 572}, 1.5f, 0xFF75654Fu);
}

void shed(cCanvas& c) {
    planks(c, 0, 0, kRoomWidth, 450, 26, true, 0xFF7D97A6u);
    // A window onto the harbour: sky, the sea, the far shore.
    fill(c, 420, 26, 604, 156, 0xFF3A4A55u);
    fill(c, 428, 34, 596, 148, 0xFF9AD1F0u);
    fill(c, 428, 108, 596, 148, 0xFF2E6F95u);
    // The far shore is a ridge whose bottom edge lies on the sea's top at y 108.
    c.polygon({{428, 108}, {470, 96}, {520, 104}, {560, 94}, {596, 104}, {596, 108}}, 0xFF4F7A5Au, 0);
    c.line({512, 34}, {512, 148}, 4, 0xFF3A4A55u);
    c.line({428, 91}, {596, 91}, 4, 0xFF3A4A55u);
    // A net hung up to dry.
    for (float x = 20; x <= 220; x += 14) c.line({x, 22}, {x + 18, 150 - (x - 120) * (x - 120) / 250}, 1.2f, 0xFFC9B48Au);
    for (float y = 30; y <= 140; y += 14) c.line({18, y}, {236, y + 8}, 1.2f, 0xFFC9B48Au);
    // The pole is drawn after the strands so it covers their tops.
    c.line({14, 20}, {240, 20}, 4, 0xFF6B4F3Fu);
    // These two shelves match the shed's entries at y 200 and 320.
    shelf(c, 8, 400, 200, 0xFF6B4F3Fu);
    shelf(c, 200, 616, 320, 0xFF6B4F3Fu);
    boardFloor(c, 450, 30, 0xFF5E6E78u);
}

void boathouse(cCanvas& c) {
    planks(c, 0, 0, kRoomWidth, 480, 58, false, 0xFFA7B8A8u);
    // A round window with the sea in it, and a life ring on the wall.
    c.part(Shape::Circle, 84, 80, 96, 96, 0xFF3A4A55u);
    c.part(Shape::Circle, 84, 80, 80, 80, 0xFF9AD1F0u);
    c.part(Shape::Circle, 84, 98, 80, 44, 0xFF2E6F95u, 0, 98);
    c.part(Shape::Ring, 560, 76, 70, 70, 0xFFF8F6F0u);
    // Four red bands, 0.7 radians long and spaced 1.6 apart, stripe the white ring.
    for (float a : {0.4f, 2.0f, 3.6f, 5.2f}) c.arc({560, 76}, 28, a, a + 0.7f, 13, 0xFFE63946u);
    shelf(c, 170, 490, 140, 0xFF6B4F3Fu);
    shelf(c, 8, 616, 252, 0xFF6B4F3Fu);
    // The workbench: its top seen from a little above, its apron and legs.
    fill(c, 20, 318, 604, 372, 0xFFB08968u);
    for (float y : {332.0f, 348.0f, 362.0f}) c.line({20, y}, {604, y}, 1, 0xFF9C7656u);
    fill(c, 20, 372, 604, 392, 0xFF7F5539u);
    for (float x : {40.0f, 584.0f}) fill(c, x - 9, 392, x + 9, 590, 0xFF7F5539u);
    boardFloor(c, 480, 32, 0xFF6B705Cu);
}

void attic(cCanvas& c) {
    planks(c, 0, 0, kRoomWidth, 430, 40, false, 0xFF7A5C48u);
    // The round window under the ridge, night outside.
    c.part(Shape::Circle, 312, 96, 112, 112, 0xFF3E2C23u);
    c.part(Shape::Circle, 312, 96, 92, 92, 0xFF2B3A67u);
    c.part(Shape::Circle, 330, 80, 22, 22, 0xFFF1E9C8u, 0);
    c.line({312, 50}, {312, 142}, 5, 0xFF3E2C23u);
    c.line({266, 96}, {358, 96}, 5, 0xFF3E2C23u);
    // The roof sloping down at both sides, its rafters, a beam across.
    c.polygon({{0, 0}, {200, 0}, {0, 300}}, 0xFF4A3428u, 0);
    c.polygon({{624, 0}, {424, 0}, {624, 300}}, 0xFF4A3428u, 0);
    for (float k : {40.0f, 100.0f, 160.0f}) {
        // Each rafter runs from (k, 0) to (0, 1.5k), parallel to the roof's edge. For k = 40 that
        // is (40, 0) to (0, 60).
        c.line({k, 0}, {0, k * 1.5f}, 6, 0xFF3E2C23u);
        c.line({624 - k, 0}, {624, k * 1.5f}, 6, 0xFF3E2C23u);
    }
    // The beam's top at 176 is the y of the attic's two narrow shelf entries, so things stand on
    // the beam.
    fill(c, 0, 176, kRoomWidth, 192, 0xFF3E2C23u);
    shelf(c, 150, 474, 300, 0xFF5C4030u);
    boardFloor(c, 430, 28, 0xFF8B6B4Au);
}

void study(cCanvas& c) {
    fill(c, 0, 0, kRoomWidth, kRoomHeight, 0xFF2F5148u);
    // Stripes 12 pixels wide every 36 pixels, down to the desk top at 436.
    for (float x = 12; x < kRoomWidth; x += 36) fill(c, x, 0, x + 12, 436, 0xFF37594Fu);
    fill(c, 0, 0, kRoomWidth, 14, 0xFF5C4030u);
    for (float y : {120.0f, 240.0f, 360.0f}) shelf(c, 8, 616, y, 0xFF6F4E37u);
    // The desk: its top seen from a little above, its drawers.
    fill(c, 0, 436, kRoomWidth, 500, 0xFF8B5E3Cu);
    for (float y : {452.0f, 470.0f, 486.0f}) c.line({0, y}, {float(kRoomWidth), y + 2}, 1, 0xFF7A5030u);
    fill(c, 0, 500, kRoomWidth, kRoomHeight, 0xFF5C3D24u);
    // Four drawers at x 16, 168, 320 and 472, each 136 wide, with a handle at its middle.
    for (float x = 16; x < kRoomWidth; x += 152) {
        fill(c, x, 514, x + 136, 600, 0xFF6F4A2Cu);
        c.part(Shape::RoundRect, x + 68, 536, 30, 8, 0xFFD9A93Au);
    }
}

// Each palette lists nine colours; a room draws its decor in these.
const uint32_t kWarm[] = {0xFFE76F51u, 0xFFF4A261u, 0xFF2A9D8Fu, 0xFF264653u, 0xFFE9C46Au, 0xFF8ECAE6u, 0xFFF8F6F0u, 0xFFC8553Du, 0xFF6D597Au};
const uint32_t kEarth[] = {0xFFC2A878u, 0xFF8B5E34u, 0xFFBC6C25u, 0xFFDDA15Eu, 0xFF606C38u, 0xFFA44A3Fu, 0xFFF2E8CFu, 0xFF7F5539u, 0xFFE9C46Au};
const uint32_t kSea[] = {0xFFE63946u, 0xFFF1FAEEu, 0xFFA8DADCu, 0xFF457B9Du, 0xFF1D3557u, 0xFFB08968u, 0xFF52B788u, 0xFFF4A261u, 0xFF8D99AEu};
const uint32_t kOld[] = {0xFF7F5539u, 0xFF9C6644u, 0xFF5E548Eu, 0xFF8C2F39u, 0xFF3D5A80u, 0xFFB08968u, 0xFFDDB892u, 0xFF2D6A4Fu, 0xFFE6CCB2u};

// N is deduced from the array, so a palette can grow without a count to update.
template <size_t N>
std::vector<uint32_t> palette(const uint32_t (&colours)[N]) {
    return std::vector<uint32_t>(colours, colours + N);
}

// Built once on first call and never changed, so the pointers findMiniGameRoom returns stay valid
// for the rest of the run. Each entry lists, in order: name, shelves as {y, x0, x1, tallest},
// heaps as {x0, y0, x1, y1}, decor looks, palette and painter.
const std::vector<MiniGameRoom>& rooms() {
    static const std::vector<MiniGameRoom> kRooms = {
        {"kitchen",
         {{130, 16, 608, 100}, {250, 16, 608, 100}, {370, 16, 608, 100}},
         {{24, 486, 600, 546}},
         {"jar", "plate", "bowl", "tin", "pot", "vase", "spice_jar", "bread", "plant", "cloth"},
         palette(kWarm),
         kitchen},
        {"pantry",
         {{140, 16, 608, 112}, {270, 16, 608, 112}, {400, 16, 608, 112}, {560, 16, 608, 140}},
         {{24, 574, 600, 598}},
         {"jar", "sack", "basket", "tin", "crate", "cheese_wheel", "bread", "spice_jar", "pumpkin", "box"},
         palette(kEarth),
         pantry},
        {"shed",
         {{200, 16, 392, 150}, {320, 208, 608, 110}, {472, 16, 608, 150}},
         {{24, 500, 600, 596}},
         {"crate", "barrel", "rope", "buoy", "paint_tin", "box", "glass_float", "sack", "tin"},
         palette(kSea),
         shed},
        {"boathouse",
         {{140, 16, 488, 100}, {252, 16, 608, 100}},
         {{40, 334, 584, 370}, {24, 510, 600, 596}},
         {"crate", "barrel", "rope", "paint_tin", "tin", "box", "buoy", "glass_float", "basket", "sack"},
         palette(kSea),
         boathouse},
        {"attic",
         {{176, 96, 250, 86}, {176, 374, 528, 86}, {300, 158, 466, 100}, {446, 16, 608, 170}},
         {{24, 470, 600, 596}},
         {"trunk", "box", "books", "book_stack", "frame", "lamp", "vase", "cloth", "gift_box", "candlestick", "basket"},
         palette(kOld),
         attic},
        {"study",
         {{120, 16, 608, 100}, {240, 16, 608, 100}, {360, 16, 608, 100}},
         {{24, 448, 600, 498}},
         {"books", "book_stack", "frame", "vase", "lamp", "box", "gift_box", "jar", "plant", "candlestick", "tin"},
         palette(kOld),
         study},
    };
    return kRooms;
}

}  // namespace

const MiniGameRoom* findMiniGameRoom(const std::string& name) {
    // A linear scan that returns the first room whose name matches exactly, or nullptr when none
    // does.
    for (const MiniGameRoom& room : rooms())
        if (name == room.name) return &room;
    return nullptr;
}
