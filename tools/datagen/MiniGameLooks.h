#pragma once
// How the things of the mini game's pictures are drawn: each look (a key, a cup, a jar, a
// crate ...) in its own colours at a size and an angle, with no word on it.

#include <cstdint>
#include <string>

#include "engine/media/ImageDecoder.h"
#include "tools/datagen/Canvas.h"

// How a thing rests in a picture: standing on a shelf or a floor, or lying at any angle.
enum class Stance { Stands, Lies };

// Draws a look in its own units: (0, 0) the middle of its box, one unit `scale` pixels.
class cPen {
public:
    cPen(cCanvas& canvas, float cx, float cy, float scale) : m_canvas(canvas), m_cx(cx), m_cy(cy), m_scale(scale) {}

    // A shape in the box centred at (x, y), w by h, with a darker edge of a pixel; with clipTop
    // only what lies below that y.
    void part(Shape shape, float x, float y, float w, float h, uint32_t argb, float clipTop = -1e9f);
    // A polygon through the points, with a darker edge of a pixel.
    void polygon(std::initializer_list<Vec> points, uint32_t argb);
    // A stroke at least 1.6 pixels wide, so it stays solid at any size.
    void line(Vec a, Vec b, float thick, uint32_t argb);
    // An arc of the circle at c (angles in radians, 0 to the right, clockwise on the screen).
    void arc(Vec c, float r, float a0, float a1, float thick, uint32_t argb);

private:
    Vec at(Vec p) const { return {m_cx + p.x * m_scale, m_cy + p.y * m_scale}; }

    cCanvas& m_canvas;
    float m_cx, m_cy, m_scale;
};

struct MiniGameLook {
    const char* name;     // as data/minigame/levels.txt names it
    const char* family;   // looks a player could take for one another share a family
    float width, height;  // the box it is drawn in at scale 1, upright, in pixels
    Stance stance;
    uint32_t colour;      // its own colour, 0xFFRRGGBB
    // Paints the look in its box; `seed` varies what may vary (the books of a row, a jar's lid).
    void (*paint)(cPen& pen, uint32_t colour, uint32_t seed);
};

// The look of that name, or nullptr.
const MiniGameLook* findMiniGameLook(const std::string& name);

// The look drawn `scale` times its size, turned `degrees` clockwise, in `colour` (0: its own),
// on a transparent picture of even width and height with two clear pixels all round.
cImage drawMiniGameLook(const MiniGameLook& look, float scale, float degrees, uint32_t colour, uint32_t seed);
