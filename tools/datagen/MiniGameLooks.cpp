/*
 * Paints the mini-game's pictures from recipes: each paint function draws one object as layered
 * parts, polygons, strokes and arcs in its own units around the centre of its box, through a cPen
 * that scales them onto a cCanvas. Parts are painted in call order, so later calls cover earlier
 * ones. kLooks ties each name to a box size, a stance, a default colour and its paint function.
 * findMiniGameLook looks a name up in that table, and drawMiniGameLook paints the look, may turn
 * it, then crops it. A seed passed down lets a few decor looks vary their lids, covers or skies
 * between draws.
 */
#include "tools/datagen/MiniGameLooks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The colour towards white (t > 0) or black (t < 0) by |t|, its alpha kept.
uint32_t tone(uint32_t argb, float t) {
    // mix blends only the colour channels, so the alpha is masked back in; for example, a channel
    // of 0x20 toned by 0.5 becomes lround(32 * 0.5 + 255 * 0.5) = 144.
    return (argb & 0xFF000000u) | (t >= 0 ? mix(argb, 0xFFFFFFu, t) : mix(argb, 0x000000u, -t));
}

// The look's seed turned into a number from 0 to n - 1, one per use.
uint32_t pick(uint32_t& seed, uint32_t n) {
    // A linear congruential step on the caller's seed, so each call in one paint function gets a
    // fresh number; paint functions take the seed by value, so the same seed always repeats the
    // same choices. The high bits are used because the low bits of such a generator repeat over
    // short cycles. Example: seed 0 becomes 12345, and 12345 >> 16 is 0. n must not be zero.
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
}

// Shared palette in ARGB with full alpha, used by several looks whatever colour they are given.
constexpr uint32_t kInk = 0xFF2B2118u, kWhite = 0xFFF8F6F0u, kSilver = 0xFFC4CAD0u, kBrass = 0xFFD9A93Au;
constexpr uint32_t kWood = 0xFF9A6A3Cu, kLeaf = 0xFF4E9F3Du, kGlass = 0xFFBFE3EAu;

// ---- Things to find.

void key(cPen& p, uint32_t c, uint32_t) {
    // A Ring's band is ringWidth of the smaller half side: here r = 9 and the band is max(2,
    // round(3.6)) = 4, so the bow is a loop from radius 5 to 9. The shaft is drawn next and
    // overlaps the bow's right edge.
    p.part(Shape::Ring, -14, 0, 18, 18, c);
    p.part(Shape::Rect, 7, 0, 28, 5, c);
    p.part(Shape::Rect, 18, 5.5f, 7, 8, c);
    p.part(Shape::Rect, 11, 4.5f, 3, 6, c);
    // A thin lighter stroke along the shaft as a highlight; cPen::line raises the 1-unit width to
    // at least 1.6 pixels.
    p.line({-4, -1}, {19, -1}, 1, tone(c, 0.4f));
}

void cup(cPen& p, uint32_t c, uint32_t) {
    // The handle ring comes first, so the body polygon painted next covers its left half and only
    // the loop outside the cup shows.
    p.part(Shape::Ring, 10, 0, 15, 15, c);
    p.polygon({{-15, -11}, {9, -11}, {6, 10}, {2, 13}, {-8, 13}, {-12, 10}}, c);
    // A darker ellipse across the top edge reads as the opening of the cup.
    p.part(Shape::Ellipse, -3, -11, 24, 5, tone(c, -0.35f));
    p.line({-10, -5}, {-8, 7}, 2, tone(c, 0.45f));
}

void spoon(cPen& p, uint32_t c, uint32_t) {
    p.line({0, -6}, {0, 20}, 3.5f, c);
    p.part(Shape::Circle, 0, 20, 5, 5, c);
    // The bowl ellipse sits over the top of the handle stroke, and the smaller lighter ellipse on
    // it is a highlight.
    p.part(Shape::Ellipse, 0, -13, 12, 18, c);
    p.part(Shape::Ellipse, -1.5f, -14, 5, 9, tone(c, 0.5f));
}

void fork(cPen& p, uint32_t c, uint32_t) {
    p.line({0, 0}, {0, 21}, 3.5f, c);
    p.part(Shape::RoundRect, 0, -3, 11, 7, c);
    // Four tines as separate strokes above the rounded neck.
    for (float x : {-4.2f, -1.4f, 1.4f, 4.2f}) p.line({x, -4}, {x, -21}, 1.8f, c);
}

void bell(cPen& p, uint32_t c, uint32_t) {
    p.part(Shape::Ring, 0, -14, 9, 9, tone(c, -0.2f));
    // The bell body is one polygon whose sides flare outwards towards the rim at y = 11.
    p.polygon({{-5, -12}, {5, -12}, {9, -8}, {10, 1}, {12, 7}, {16, 11}, {-16, 11}, {-12, 7}, {-10, 1}, {-9, -8}}, c);
    p.part(Shape::RoundRect, 0, 12, 33, 5, tone(c, -0.15f));
    p.part(Shape::Circle, 0, 15.5f, 7, 7, tone(c, -0.3f));
    p.line({-5, -7}, {-7, 6}, 2.5f, tone(c, 0.5f));
}

void apple(cPen& p, uint32_t c, uint32_t) {
    p.line({0, -7}, {2, -14}, 2.2f, 0xFF6B4226u);
    p.polygon({{2, -11}, {7, -15}, {12, -13}, {7, -10}}, kLeaf);
    // Circle uses the smaller half side as its radius, so a 19 by 21 box gives a circle of radius
    // 9.5; the two overlapping circles and the ellipse make the two-lobed apple shape.
    p.part(Shape::Circle, -5, 3, 19, 21, c);
    p.part(Shape::Circle, 5, 3, 19, 21, c);
    p.part(Shape::Ellipse, 0, 5, 22, 20, c);
    p.part(Shape::Ellipse, -6, -1, 4, 7, tone(c, 0.5f));
}

void egg(cPen& p, uint32_t c, uint32_t) {
    // Two ellipses of different size and centre overlap so the top comes out narrower than the
    // bottom.
    p.part(Shape::Ellipse, 0, 2, 20, 22, c);
    p.part(Shape::Ellipse, 0, -3, 16, 20, c);
    p.part(Shape::Ellipse, -4, -3, 4, 7, tone(c, 0.6f));
}

void lemon(cPen& p, uint32_t c, uint32_t) {
    // The pointed hexagon under the ellipse gives the lemon its tips at x = ±16.
    p.polygon({{-16, 0}, {-11, -5}, {11, -5}, {16, 0}, {11, 5}, {-11, 5}}, c);
    p.part(Shape::Ellipse, 0, 0, 26, 20, c);
    p.part(Shape::Ellipse, -4, -4, 9, 4, tone(c, 0.5f));
}

void candle(cPen& p, uint32_t c, uint32_t) {
    p.part(Shape::Ellipse, 0, 17, 17, 6, kBrass);
    p.part(Shape::Rect, 0, 4, 9, 25, c);
    p.line({0, -8}, {0, -11}, 1.5f, kInk);
    // The flame is a circle and a triangle of the same colour with a pale core ellipse drawn last.
    p.part(Shape::Circle, 0, -13, 7, 7, 0xFFFFB703u);
    p.polygon({{-3.5f, -13}, {0, -21}, {3.5f, -13}}, 0xFFFFB703u);
    p.part(Shape::Ellipse, 0, -13, 3, 4, 0xFFFFF3B0u);
}

void teapot(cPen& p, uint32_t c, uint32_t) {
    // The handle ring at the left and the spout polygon are drawn before the body ellipse so the
    // body hides their inner ends.
    p.part(Shape::Ring, -18, 2, 15, 15, c);
    p.polygon({{10, 2}, {21, -9}, {25, -10}, {23, -6}, {14, 10}}, c);
    p.part(Shape::Ellipse, 0, 4, 32, 24, c);
    p.part(Shape::Ellipse, 0, -8, 19, 6, tone(c, -0.2f));
    p.part(Shape::Circle, 0, -12, 6, 6, tone(c, -0.2f));
    p.line({-13, 6}, {13, 6}, 2, tone(c, 0.5f));
}

void pear(cPen& p, uint32_t c, uint32_t) {
    p.line({0, -11}, {2, -16}, 2, 0xFF6B4226u);
    p.part(Shape::Circle, 0, 7, 22, 22, c);
    p.part(Shape::Ellipse, 0, -4, 13, 17, c);
    p.part(Shape::Ellipse, 0, 1, 17, 18, c);
    p.part(Shape::Ellipse, -5, 4, 4, 7, tone(c, 0.45f));
}

void cherry(cPen& p, uint32_t c, uint32_t) {
    p.line({-6, 4}, {1, -12}, 1.8f, 0xFF3D7A2Bu);
    p.line({6, 5}, {1, -12}, 1.8f, 0xFF3D7A2Bu);
    p.polygon({{1, -12}, {7, -15}, {11, -12}, {6, -10}}, kLeaf);
    p.part(Shape::Circle, -6, 8, 13, 13, c);
    p.part(Shape::Circle, 6, 9, 13, 13, c);
    p.part(Shape::Circle, -8, 6, 3, 3, tone(c, 0.6f));
}

void scissors(cPen& p, uint32_t c, uint32_t) {
    p.line({-4, 8}, {3, -21}, 3.5f, kSilver);
    p.line({4, 8}, {-3, -21}, 3.5f, kSilver);
    // The finger rings overlap the lower ends of the crossed blades, which are always silver; only
    // the rings take the look's colour.
    p.part(Shape::Ring, -5, 14, 12, 12, c);
    p.part(Shape::Ring, 5, 14, 12, 12, c);
    p.part(Shape::Circle, 0, -2, 3, 3, kInk);
}

void ladle(cPen& p, uint32_t c, uint32_t) {
    p.line({8, 12}, {3, -20}, 3, c);
    // Arc angles grow clockwise on screen, so π to 2π runs from the left through the top: a hook
    // above the handle.
    p.arc({0, -20}, 3, kPi, 2 * kPi, 2.5f, c);
    // The seventh argument of cPen::part is clipTop, so only the part of this 22 by 22 ellipse
    // below y = 13 is painted: the lower half, forming the ladle's bowl.
    p.part(Shape::Ellipse, 0, 13, 22, 22, c, 13);
    p.line({-11, 13}, {11, 13}, 2.2f, tone(c, -0.3f));
}

void carrot(cPen& p, uint32_t c, uint32_t) {
    for (float x : {-5.0f, 0.0f, 5.0f}) p.line({0, -12}, {x, -23}, 2.5f, kLeaf);
    p.polygon({{-7, -13}, {7, -13}, {1.5f, 22}, {-1.5f, 22}}, c);
    // Short darker strokes across the root as ridges.
    for (float y : {-5.0f, 3.0f, 11.0f}) p.line({-3, y}, {1, y + 1}, 1.2f, tone(c, -0.3f));
}

void glasses(cPen& p, uint32_t c, uint32_t) {
    p.line({-19, -2}, {-23, -6}, 2, c);
    p.line({19, -2}, {23, -6}, 2, c);
    p.part(Shape::Circle, -11, 1, 14, 14, kGlass);
    p.part(Shape::Circle, 11, 1, 14, 14, kGlass);
    p.part(Shape::Ring, -11, 1, 16, 16, c);
    p.part(Shape::Ring, 11, 1, 16, 16, c);
    // 3.6 to 5.8 radians is an arc over the top of the centre, the bridge between the two lenses.
    p.arc({0, 1}, 4, 3.6f, 5.8f, 2, c);
}

void ring(cPen& p, uint32_t c, uint32_t) {
    p.part(Shape::Ring, 0, 4, 15, 15, c);
    // The gem is a diamond drawn over the top of the band.
    p.part(Shape::Diamond, 0, -5, 9, 9, 0xFFE63946u);
}

void alarmClock(cPen& p, uint32_t c, uint32_t) {
    p.line({-8, 12}, {-11, 17}, 2.5f, kInk);
    p.line({8, 12}, {11, 17}, 2.5f, kInk);
    p.part(Shape::Circle, -10, -12, 10, 10, tone(c, -0.2f));
    p.part(Shape::Circle, 10, -12, 10, 10, tone(c, -0.2f));
    // The white face is drawn over the coloured circle, leaving a 3.5-unit rim; the bells behind
    // it were drawn first.
    p.part(Shape::Circle, 0, 2, 27, 27, c);
    p.part(Shape::Circle, 0, 2, 20, 20, kWhite);
    p.line({0, 2}, {0, -5}, 2, kInk);
    p.line({0, 2}, {5, 4}, 2, kInk);
}

void book(cPen& p, uint32_t c, uint32_t) {
    // A white block offset behind the cover shows as the pages.
    p.part(Shape::Rect, 2, 1, 26, 34, kWhite);
    p.part(Shape::RoundRect, -1, 0, 26, 36, c);
    p.part(Shape::Rect, -11, 0, 4, 36, tone(c, -0.3f));
    p.part(Shape::Rect, 1, -6, 14, 4, tone(c, 0.5f));
}

void fish(cPen& p, uint32_t c, uint32_t) {
    // Tail and fin come before the body ellipse so the body covers where they join.
    p.polygon({{12, 0}, {23, -10}, {21, 0}, {23, 10}}, tone(c, -0.15f));
    p.polygon({{-6, -6}, {2, -13}, {6, -6}}, tone(c, -0.15f));
    p.part(Shape::Ellipse, -3, 0, 34, 17, c);
    p.arc({-10, 0}, 5, -0.9f, 0.9f, 1.5f, tone(c, -0.35f));
    p.part(Shape::Circle, -14, -2, 5, 5, kWhite);
    p.part(Shape::Circle, -14.5f, -2, 2.2f, 2.2f, kInk);
    p.line({-6, 4}, {8, 3}, 1.5f, tone(c, 0.45f));
}

void anchor(cPen& p, uint32_t c, uint32_t) {
    p.part(Shape::Ring, 0, -17, 10, 10, c);
    p.part(Shape::Rect, 0, 1, 5, 28, c);
    p.part(Shape::RoundRect, 0, -8, 22, 5, c);
    // An arc from 0.2 to 2.94 radians runs under the centre, through the bottom: the anchor's
    // curved arms, with triangular tips added at each end.
    p.arc({0, 4}, 14, 0.2f, 2.94f, 4.5f, c);
    p.polygon({{15, 2}, {18, 10}, {10, 10}}, c);
    p.polygon({{-15, 2}, {-18, 10}, {-10, 10}}, c);
}

void boot(cPen& p, uint32_t c, uint32_t) {
    p.part(Shape::RoundRect, 3, 12, 28, 12, c);
    p.part(Shape::Rect, -4, -3, 18, 30, c);
    p.part(Shape::Rect, -4, -17, 20, 4, tone(c, -0.25f));
    p.part(Shape::Rect, 3, 17.5f, 28, 3, kInk);
}

void shell(cPen& p, uint32_t c, uint32_t) {
    p.part(Shape::Rect, 0, 11, 12, 6, tone(c, -0.1f));
    p.polygon({{-4, 13}, {-15, 2}, {-14, -5}, {-8, -11}, {0, -13}, {8, -11}, {14, -5}, {15, 2}, {4, 13}}, c);
    // The ribs fan out from near the hinge, since their lower ends are scaled in by 0.25.
    for (float x : {-10.0f, -5.0f, 0.0f, 5.0f, 10.0f}) p.line({x * 0.25f, 11}, {x, -8}, 1.4f, tone(c, -0.25f));
}

void lantern(cPen& p, uint32_t c, uint32_t) {
    p.part(Shape::Ring, 0, -19, 8, 8, c);
    p.polygon({{-10, -10}, {0, -16}, {10, -10}}, c);
    p.part(Shape::Rect, 0, 1, 16, 20, 0xFFFFD166u);
    p.part(Shape::Ellipse, 0, 2, 6, 10, 0xFFFFF3B0u);
    // The two side bars are stroked over the glowing panel, then the top and bottom plates cover
    // the bars' ends.
    for (float x : {-8.0f, 8.0f}) p.line({x, -9}, {x, 11}, 2.2f, c);
    p.part(Shape::Rect, 0, -9, 20, 3, c);
    p.part(Shape::Rect, 0, 13, 20, 5, c);
}

void bucket(cPen& p, uint32_t c, uint32_t) {
    // π to 2π is the upper half circle: the handle arching over the rim.
    p.arc({0, -6}, 12, kPi, 2 * kPi, 2, kInk);
    p.polygon({{-13, -6}, {13, -6}, {10, 14}, {-10, 14}}, c);
    p.part(Shape::Ellipse, 0, -6, 27, 6, tone(c, -0.35f));
    p.line({-11, 0}, {11, 0}, 1.5f, tone(c, 0.3f));
}

void crab(cPen& p, uint32_t c, uint32_t) {
    for (float s : {-1.0f, 1.0f}) {
        // For each side s, three legs, one claw arm and a claw circle are mirrored by the sign of
        // s; the body ellipse drawn after the loop covers their inner ends.
        for (float k : {0.0f, 1.0f, 2.0f}) p.line({s * 8, 4 + k * 2}, {s * (16 + k), 10 + k * 2}, 1.8f, c);
        p.line({s * 8, 0}, {s * 14, -6}, 2.5f, c);
        p.part(Shape::Circle, s * 15, -8, 10, 10, c);
        p.line({s * 4, -3}, {s * 5, -8}, 1.5f, kInk);
    }
    p.part(Shape::Ellipse, 0, 3, 25, 15, c);
}

void oar(cPen& p, uint32_t c, uint32_t) {
    // The shaft is always kWood; only the blade at the bottom takes the look's colour.
    p.line({0, -44}, {0, 18}, 4, kWood);
    p.part(Shape::RoundRect, 0, 30, 11, 28, c);
    p.part(Shape::Rect, 0, -40, 5, 8, tone(kWood, -0.3f));
}

void hat(cPen& p, uint32_t c, uint32_t) {
    p.part(Shape::Ellipse, 0, 10, 46, 9, c);
    p.part(Shape::RoundRect, 0, -4, 27, 25, c);
    // A red band over the lower part of the crown.
    p.part(Shape::Rect, 0, 4, 27, 5, 0xFFC1121Fu);
}

void umbrella(cPen& p, uint32_t c, uint32_t) {
    p.line({0, -14}, {0, -19}, 2, kInk);
    p.line({0, 0}, {0, 15}, 2.5f, kInk);
    // 0 to π is the lower half circle, so this hooks the handle under its foot.
    p.arc({-4, 15}, 4, 0, kPi, 2.5f, kInk);
    // The alternating y values of the last eight points (2 and -1) give the canopy its scalloped
    // lower edge.
    p.polygon({{-22, 2}, {-20, -6}, {-14, -12}, {-6, -15}, {0, -16}, {6, -15}, {14, -12}, {20, -6}, {22, 2}, {16, -1},
               {11, 2}, {5, -1}, {0, 2}, {-5, -1}, {-11, 2}, {-16, -1}},
              c);
    p.line({0, -15}, {0, 1}, 1.2f, tone(c, -0.3f));
    p.line({0, -15}, {-11, 1}, 1.2f, tone(c, -0.3f));
    p.line({0, -15}, {11, 1}, 1.2f, tone(c, -0.3f));
}

void kite(cPen& p, uint32_t c, uint32_t) {
    p.line({0, 9}, {3, 16}, 1.6f, kInk);
    p.line({3, 16}, {-1, 22}, 1.6f, kInk);
    p.polygon({{-1, 14}, {5, 12}, {3, 17}}, 0xFFE63946u);
    p.polygon({{-4, 19}, {2, 21}, {-3, 24}}, 0xFFE63946u);
    p.polygon({{0, -25}, {13, -9}, {0, 9}, {-13, -9}}, c);
    // The two lighter triangles shade opposite quarters of the kite, drawn over the full diamond.
    p.polygon({{0, -25}, {13, -9}, {0, -9}}, tone(c, 0.35f));
    p.polygon({{0, -9}, {-13, -9}, {0, 9}}, tone(c, 0.35f));
    p.line({0, -24}, {0, 8}, 1.2f, kInk);
    p.line({-12, -9}, {12, -9}, 1.2f, kInk);
}

void drum(cPen& p, uint32_t c, uint32_t) {
    p.part(Shape::Ellipse, 0, 12, 31, 9, c);
    p.part(Shape::Rect, 0, 3, 31, 18, c);
    for (float x : {-12.0f, -4.0f, 4.0f}) {
        // Each pass draws a V, so the three passes make a zigzag of cords between the drumheads.
        p.line({x, -6}, {x + 4, 11}, 1.5f, kWhite);
        p.line({x + 4, 11}, {x + 8, -6}, 1.5f, kWhite);
    }
    p.part(Shape::Ellipse, 0, -6, 31, 9, kWhite);
    p.line({-14, -15}, {2, -6}, 2.2f, kWood);
    p.line({14, -15}, {-2, -6}, 2.2f, kWood);
}

void violin(cPen& p, uint32_t c, uint32_t) {
    p.part(Shape::Rect, 0, -17, 4, 20, kInk);
    p.part(Shape::Circle, 0, -27, 5, 5, kInk);
    p.part(Shape::Ellipse, 0, 14, 20, 18, c);
    p.part(Shape::Ellipse, 0, -1, 16, 14, c);
    p.part(Shape::Ellipse, 0, 7, 12, 10, c);
    p.part(Shape::Rect, 0, 8, 3, 10, kInk);
    // Two light strokes run the length of the instrument as strings, drawn last so they cross the
    // body and the black neck.
    p.line({-1, -25}, {-1, 20}, 1, tone(c, 0.55f));
    p.line({1, -25}, {1, 20}, 1, tone(c, 0.55f));
}

void mask(cPen& p, uint32_t c, uint32_t) {
    p.line({16, 4}, {22, 16}, 2.5f, kWood);
    p.part(Shape::Ellipse, -9, 0, 23, 17, c);
    p.part(Shape::Ellipse, 9, 0, 23, 17, c);
    // A small nose bridge joining the two eye-piece ellipses.
    p.polygon({{-4, 7}, {0, 4}, {4, 7}, {0, 9}}, c);
    p.part(Shape::Ellipse, -9, 0, 9, 6, kInk);
    p.part(Shape::Ellipse, 9, 0, 9, 6, kInk);
    p.line({-19, -4}, {-12, -8}, 1.5f, kBrass);
    p.line({19, -4}, {12, -8}, 1.5f, kBrass);
}

void feather(cPen& p, uint32_t c, uint32_t) {
    p.line({0, -16}, {0, 22}, 1.8f, tone(c, -0.3f));
    p.polygon({{0, -22}, {5, -14}, {6, -2}, {4, 10}, {0, 14}, {-5, 8}, {-6, -4}, {-4, -15}}, c);
    for (float y : {-10.0f, -3.0f, 4.0f}) p.line({0, y}, {-5, y + 5}, 1, tone(c, -0.25f));
    p.line({0, -20}, {0, 14}, 1, tone(c, -0.35f));
}

void glove(cPen& p, uint32_t c, uint32_t) {
    // The two middle fingers (|x| < 5) are raised by 2 units above the outer ones.
    for (float x : {-7.5f, -2.5f, 2.5f, 7.5f}) p.part(Shape::RoundRect, x, -9 - (std::fabs(x) < 5 ? 2.0f : 0.0f), 5, 15, c);
    p.part(Shape::Ellipse, -12, 2, 7, 13, c);
    p.part(Shape::RoundRect, 0, 3, 20, 17, c);
    p.part(Shape::Rect, 0, 15, 21, 7, tone(c, -0.3f));
}

void trumpet(cPen& p, uint32_t c, uint32_t) {
    // An arc from 0.5 to 2.6 radians runs under its centre, a loop of tubing below the straight
    // pipe.
    p.arc({-2, 5}, 5, 0.5f, 2.6f, 2.5f, c);
    p.part(Shape::Rect, -4, 1, 36, 4.5f, c);
    p.polygon({{12, -1}, {24, -10}, {25, 12}, {12, 3}}, c);
    p.part(Shape::Rect, -23, 1, 4, 6, tone(c, -0.2f));
    // Three valves stand on top of the pipe.
    for (float x : {-8.0f, -3.0f, 2.0f}) p.part(Shape::Rect, x, -4, 3, 9, tone(c, -0.15f));
}

void ball(cPen& p, uint32_t c, uint32_t) {
    p.part(Shape::Circle, 0, 0, 25, 25, c);
    // A white vertical band and a blue horizontal band are painted over the ball.
    p.part(Shape::Ellipse, 0, 0, 9, 24, kWhite);
    p.part(Shape::Ellipse, 0, 0, 24, 5, 0xFF1D7CF2u);
}

void balloon(cPen& p, uint32_t c, uint32_t) {
    p.line({0, 5}, {3, 13}, 1.6f, kInk);
    p.line({3, 13}, {-1, 22}, 1.6f, kInk);
    // A small triangle at the bottom of the balloon as its knot, mostly covered by the body drawn
    // next.
    p.polygon({{-3, 6}, {0, 2}, {3, 6}}, c);
    p.part(Shape::Ellipse, 0, -9, 23, 27, c);
    p.part(Shape::Ellipse, -5, -14, 5, 8, tone(c, 0.5f));
}

void sock(cPen& p, uint32_t c, uint32_t) {
    p.part(Shape::RoundRect, 3, 9, 23, 12, c);
    p.part(Shape::Rect, -3, -5, 15, 26, c);
    // Three white stripes across the leg.
    for (float y : {-14.0f, -8.0f, -2.0f}) p.part(Shape::Rect, -3, y, 15, 3, kWhite);
    p.part(Shape::Ellipse, 12, 9, 6, 10, tone(c, -0.3f));
}

void mushroom(cPen& p, uint32_t c, uint32_t) {
    p.part(Shape::RoundRect, 0, 8, 11, 15, 0xFFF1E3C8u);
    p.polygon({{-15, 0}, {-14, -6}, {-10, -11}, {-5, -13}, {0, -14}, {5, -13}, {10, -11}, {14, -6}, {15, 0}, {8, 2}, {-8, 2}}, c);
    // White dots on the cap; the cap polygon covers the top of the stem.
    for (Vec d : {Vec{-7, -6}, Vec{3, -9}, Vec{8, -4}}) p.part(Shape::Circle, d.x, d.y, 4, 4, kWhite);
}

void banana(cPen& p, uint32_t c, uint32_t) {
    // A thick arc under the centre at (0, -16) forms the curved fruit, and a thinner darker arc
    // just outside it shades the lower edge.
    p.arc({0, -16}, 19, 0.55f, 2.6f, 8, c);
    p.arc({0, -16}, 21, 0.8f, 2.3f, 2, tone(c, -0.2f));
    p.line({16, -5}, {19, -8}, 2.5f, 0xFF5C4422u);
}

void grapes(cPen& p, uint32_t c, uint32_t) {
    p.line({0, -10}, {2, -16}, 2, 0xFF6B4226u);
    p.polygon({{2, -14}, {9, -16}, {11, -11}, {5, -11}}, kLeaf);
    const Vec berries[] = {{-8, -7}, {0, -8}, {8, -7}, {-4, 0}, {4, 0}, {-8, 1}, {8, 1}, {0, 7}, {-4, 13}, {4, 13}, {0, 18}};
    // Eleven overlapping berries of equal size, painted in list order so lower ones cover upper
    // ones.
    for (Vec b : berries) p.part(Shape::Circle, b.x, b.y, 9, 9, c);
}

void cheese(cPen& p, uint32_t c, uint32_t) {
    p.polygon({{-18, 10}, {18, 10}, {18, -3}, {-18, 3}}, c);
    // A lighter triangle on the sloping top face of the wedge.
    p.polygon({{-18, 3}, {18, -3}, {10, -10}}, tone(c, 0.3f));
    for (Vec d : {Vec{-10, 6}, Vec{2, 4}, Vec{11, 6}, Vec{8, 0}}) p.part(Shape::Circle, d.x, d.y, 4, 4, tone(c, -0.25f));
}

void onion(cPen& p, uint32_t c, uint32_t) {
    p.line({0, -9}, {-3, -16}, 2, kLeaf);
    p.line({0, -9}, {3, -16}, 2, kLeaf);
    p.polygon({{-5, -5}, {0, -12}, {5, -5}}, c);
    p.part(Shape::Circle, 0, 4, 24, 23, c);
    // Two arcs whose centres lie on either side mark the curved layers inside the bulb.
    p.arc({12, 4}, 14, 2.3f, 3.98f, 1, tone(c, -0.25f));
    p.arc({-12, 4}, 14, -0.84f, 0.84f, 1, tone(c, -0.25f));
    p.line({0, -6}, {0, 14}, 1, tone(c, -0.25f));
    p.line({-3, 15}, {3, 15}, 2, tone(c, -0.4f));
}

void bottle(cPen& p, uint32_t c, uint32_t) {
    p.part(Shape::Rect, 0, -19, 6, 5, 0xFFA47148u);
    p.part(Shape::Rect, 0, -11, 7, 13, c);
    p.part(Shape::Ellipse, 0, -3, 15, 10, c);
    p.part(Shape::RoundRect, 0, 9, 15, 26, c);
    // A pale label band across the body of the bottle.
    p.part(Shape::Rect, 0, 9, 15, 10, 0xFFF2E8CFu);
    p.line({-4, -2}, {-4, 18}, 1.5f, tone(c, 0.45f));
}

void crown(cPen& p, uint32_t c, uint32_t) {
    p.polygon({{-17, 10}, {-18, -10}, {-9, -1}, {0, -13}, {9, -1}, {18, -10}, {17, 10}}, c);
    p.part(Shape::Rect, 0, 8, 34, 6, tone(c, -0.15f));
    // The middle jewel on the band is blue and the two others red.
    for (float x : {-9.0f, 0.0f, 9.0f}) p.part(Shape::Circle, x, 8, 4, 4, x == 0 ? 0xFF1D7CF2u : 0xFFE63946u);
    // Round knobs on the three points of the crown.
    for (Vec d : {Vec{-18, -10}, Vec{0, -13}, Vec{18, -10}}) p.part(Shape::Circle, d.x, d.y, 4, 4, c);
}

void hammer(cPen& p, uint32_t c, uint32_t) {
    p.part(Shape::RoundRect, -4, 3, 34, 6, kWood);
    p.part(Shape::Rect, 15, 0, 9, 20, c);
    // A claw at the top of the head.
    p.polygon({{19, -10}, {24, -12}, {24, -6}, {19, -6}}, c);
}

void paintbrush(cPen& p, uint32_t c, uint32_t) {
    p.part(Shape::RoundRect, 0, 9, 5, 30, tone(c, -0.2f));
    p.part(Shape::Rect, 0, -8, 7, 7, kSilver);
    // The bristles come to a point above the silver ferrule.
    p.polygon({{-4, -11}, {4, -11}, {2, -20}, {0, -23}, {-2, -20}}, c);
}

void pencil(cPen& p, uint32_t c, uint32_t) {
    p.part(Shape::Rect, 0, 2, 7, 32, c);
    p.line({0, -13}, {0, 17}, 1, tone(c, -0.25f));
    p.polygon({{-3.5f, -14}, {3.5f, -14}, {0, -22}}, 0xFFE9C89Bu);
    p.polygon({{-1.2f, -19.5f}, {1.2f, -19.5f}, {0, -22}}, kInk);
    p.part(Shape::Rect, 0, 18, 7, 3, kSilver);
    // A pink eraser below the silver band.
    p.part(Shape::RoundRect, 0, 21, 7, 4, 0xFFF4A6A6u);
}

void coin(cPen& p, uint32_t c, uint32_t) {
    p.part(Shape::Circle, 0, 0, 18, 18, c);
    // A darker ring inside the coin and a bar in the middle as its mark.
    p.part(Shape::Ring, 0, 0, 13, 13, tone(c, -0.2f));
    p.part(Shape::Rect, 0, 0, 2, 6, tone(c, -0.3f));
}

void envelope(cPen& p, uint32_t c, uint32_t) {
    p.part(Shape::Rect, 0, 0, 36, 24, c);
    // The two strokes meeting at the seal draw the flap.
    p.line({-17, -11}, {0, 2}, 1.5f, tone(c, -0.3f));
    p.line({17, -11}, {0, 2}, 1.5f, tone(c, -0.3f));
    p.part(Shape::Circle, 0, 2, 7, 7, 0xFFC1121Fu);
}

void duck(cPen& p, uint32_t c, uint32_t) {
    // The beak is drawn first so the head circle covers its base.
    p.polygon({{-15, -6}, {-21, -4}, {-15, -2}}, 0xFFF77F00u);
    p.part(Shape::Ellipse, 2, 6, 29, 16, c);
    p.polygon({{12, 2}, {16, -5}, {15, 4}}, c);
    p.part(Shape::Circle, -8, -6, 14, 14, c);
    p.part(Shape::Circle, -10, -8, 3, 3, kInk);
    // An arc under (3, 5) marks the wing on the body.
    p.arc({3, 5}, 6, 0.2f, 2.6f, 1.5f, tone(c, -0.25f));
}

void wateringCan(cPen& p, uint32_t c, uint32_t) {
    // π to 2π: the handle arches over the top of the can.
    p.arc({-6, -6}, 9, kPi, 2 * kPi, 2.5f, c);
    p.line({8, 4}, {21, -10}, 3.5f, c);
    // The darker ellipse at the spout's end is the rose.
    p.part(Shape::Ellipse, 22, -11, 6, 8, tone(c, -0.2f));
    p.part(Shape::RoundRect, -6, 5, 24, 20, c);
    p.line({-16, 0}, {4, 0}, 1.5f, tone(c, 0.4f));
}

void magnifier(cPen& p, uint32_t c, uint32_t) {
    p.line({0, 5}, {0, 21}, 5, c);
    p.part(Shape::Circle, 0, -8, 20, 20, kGlass);
    // The ring is drawn over the lens, and a short white arc at its upper left is a glint.
    p.part(Shape::Ring, 0, -8, 23, 23, tone(c, -0.2f));
    p.arc({0, -8}, 6, 3.6f, 4.6f, 1.5f, kWhite);
}

void tulip(cPen& p, uint32_t c, uint32_t) {
    p.line({0, -8}, {0, 22}, 2.2f, 0xFF3D7A2Bu);
    p.polygon({{0, 18}, {-8, 4}, {-4, 0}, {-1, 12}}, kLeaf);
    p.polygon({{0, 14}, {8, 2}, {4, -1}, {1, 9}}, kLeaf);
    // The notches between the points at y = -12 give the flower its petal tips.
    p.polygon({{-7, -16}, {-3, -12}, {0, -18}, {3, -12}, {7, -16}, {7, -9}, {4, -5}, {-4, -5}, {-7, -9}}, c);
}

void leaf(cPen& p, uint32_t c, uint32_t) {
    p.line({10, 2}, {16, 4}, 2, tone(c, -0.3f));
    p.polygon({{-15, 0}, {-8, -7}, {2, -9}, {11, -3}, {11, 3}, {2, 8}, {-8, 7}}, c);
    p.line({-13, 0}, {10, 1}, 1.2f, tone(c, -0.3f));
}

void dice(cPen& p, uint32_t c, uint32_t) {
    p.part(Shape::RoundRect, 0, 0, 21, 21, c);
    // Five pips, as on the five face of a die.
    for (Vec d : {Vec{-5, -5}, Vec{5, 5}, Vec{0, 0}, Vec{5, -5}, Vec{-5, 5}}) p.part(Shape::Circle, d.x, d.y, 3.5f, 3.5f, kInk);
}

void boat(cPen& p, uint32_t c, uint32_t) {
    p.line({0, -17}, {0, 8}, 2, kWood);
    p.polygon({{2, -15}, {14, 4}, {2, 4}}, kWhite);
    p.polygon({{-2, -12}, {-2, 4}, {-11, 4}}, tone(kWhite, -0.1f));
    p.polygon({{0, -17}, {7, -15}, {0, -13}}, 0xFFE63946u);
    // The hull is drawn last, covering the foot of the mast.
    p.polygon({{-19, 6}, {19, 6}, {13, 16}, {-13, 16}}, c);
}

void butterfly(cPen& p, uint32_t c, uint32_t) {
    p.line({-1, -9}, {-5, -14}, 1.2f, kInk);
    p.line({1, -9}, {5, -14}, 1.2f, kInk);
    for (float s : {-1.0f, 1.0f}) {
        // Each side s draws a larger upper wing and a smaller darker lower wing, each with a white
        // spot; the body ellipse drawn after the loop covers their inner edges.
        p.part(Shape::Ellipse, s * 9, -4, 17, 14, c);
        p.part(Shape::Ellipse, s * 7, 7, 11, 11, tone(c, -0.15f));
        p.part(Shape::Circle, s * 10, -5, 5, 5, kWhite);
    }
    p.part(Shape::Ellipse, 0, 0, 4, 20, kInk);
}

void magicStar(cPen& p, uint32_t c, uint32_t) {
    p.part(Shape::Star, 0, 0, 34, 34, c);
    // A smaller lighter star drawn over the first, shifted down by one unit.
    p.part(Shape::Star, 0, 1, 16, 16, tone(c, 0.55f));
}

// ---- Decor: what the things hide among.

void jar(cPen& p, uint32_t c, uint32_t seed) {
    // The lid colour comes from the seed, not from the look's colour.
    static const uint32_t kLids[] = {0xFFC1121Fu, 0xFFF2E8CFu, 0xFF8D99AEu, 0xFF3D5A80u};
    p.part(Shape::RoundRect, 0, 3, 24, 30, kGlass);
    // The contents, in the look's colour, sit inside the glass and leave a rim of glass showing.
    p.part(Shape::RoundRect, 0, 6, 21, 24, c);
    p.part(Shape::Rect, 0, -13, 23, 6, kLids[pick(seed, 4)]);
    p.line({-8, -6}, {-8, 14}, 1.6f, tone(kGlass, 0.5f));
}

void plate(cPen& p, uint32_t c, uint32_t) {
    p.part(Shape::Circle, 0, 0, 34, 34, c);
    p.part(Shape::Circle, 0, 0, 24, 24, tone(c, 0.35f));
    p.part(Shape::Ring, 0, 0, 30, 30, tone(c, -0.15f));
}

void bowl(cPen& p, uint32_t c, uint32_t) {
    // A clipTop of -3: only what lies below y = -3 is painted, so the top of the ellipse is cut
    // off and the bowl shows a flat rim.
    p.part(Shape::Ellipse, 0, -2, 38, 26, c, -3);
    p.part(Shape::Ellipse, 0, -3, 38, 6, tone(c, -0.3f));
    p.part(Shape::Rect, 0, 10, 14, 3, tone(c, -0.2f));
}

void tin(cPen& p, uint32_t c, uint32_t) {
    p.part(Shape::Rect, 0, 1, 22, 26, kSilver);
    p.part(Shape::Rect, 0, 2, 22, 14, c);
    p.part(Shape::Ellipse, 0, -12, 22, 5, tone(kSilver, -0.15f));
}

void box(cPen& p, uint32_t c, uint32_t) {
    p.part(Shape::Rect, 0, 0, 44, 32, c);
    p.part(Shape::Rect, 0, -12, 44, 4, tone(c, -0.2f));
    // A lighter tape strip down the middle of the box.
    p.part(Shape::Rect, 0, 0, 6, 32, tone(c, 0.3f));
}

void crate(cPen& p, uint32_t c, uint32_t) {
    p.part(Shape::Rect, 0, 0, 52, 40, c);
    for (float y : {-10.0f, 0.0f, 10.0f}) p.line({-24, y}, {24, y}, 1.2f, tone(c, -0.35f));
    p.part(Shape::Rect, -22, 0, 6, 40, tone(c, -0.15f));
    p.part(Shape::Rect, 22, 0, 6, 40, tone(c, -0.15f));
    // A diagonal brace across the crate.
    p.line({-19, 17}, {19, -17}, 4, tone(c, -0.1f));
}

void barrel(cPen& p, uint32_t c, uint32_t) {
    // The octagon's sides bulge to x = ±20 in the middle.
    p.polygon({{-16, -24}, {16, -24}, {20, -8}, {20, 8}, {16, 24}, {-16, 24}, {-20, 8}, {-20, -8}}, c);
    for (float x : {-10.0f, 0.0f, 10.0f}) p.line({x, -23}, {x, 23}, 1, tone(c, -0.3f));
    // Two grey hoops across the staves.
    for (float y : {-15.0f, 15.0f}) p.part(Shape::Rect, 0, y, 38, 4, 0xFF5C5C5Cu);
}

void sack(cPen& p, uint32_t c, uint32_t) {
    // The points close in to x = ±3 at y = -13, giving the sack its tied neck.
    p.polygon({{-6, -18}, {6, -18}, {3, -13}, {14, -6}, {19, 8}, {16, 20}, {-16, 20}, {-19, 8}, {-14, -6}, {-3, -13}}, c);
    p.line({-5, -13}, {5, -13}, 2.5f, tone(c, -0.35f));
    p.line({-10, 4}, {8, 4}, 1.2f, tone(c, -0.2f));
}

void basket(cPen& p, uint32_t c, uint32_t) {
    p.polygon({{-22, -10}, {22, -10}, {18, 14}, {-18, 14}}, c);
    for (float y : {-4.0f, 2.0f, 8.0f}) p.line({-20, y}, {20, y}, 1.4f, tone(c, -0.3f));
    for (float x : {-12.0f, -4.0f, 4.0f, 12.0f}) p.line({x, -9}, {x * 0.85f, 13}, 1.2f, tone(c, -0.2f));
    // The rim, drawn last, covers the top ends of the weave strokes.
    p.part(Shape::RoundRect, 0, -10, 46, 5, tone(c, -0.15f));
}

void pot(cPen& p, uint32_t c, uint32_t) {
    p.part(Shape::Rect, -21, -2, 6, 4, kInk);
    p.part(Shape::Rect, 21, -2, 6, 4, kInk);
    p.part(Shape::RoundRect, 0, 3, 38, 22, c);
    p.part(Shape::Ellipse, 0, -9, 40, 6, tone(c, -0.2f));
    // A lid knob above the darker rim ellipse.
    p.part(Shape::RoundRect, 0, -13, 8, 4, kInk);
}

void vase(cPen& p, uint32_t c, uint32_t) {
    p.part(Shape::Rect, 0, -14, 10, 10, c);
    p.part(Shape::Ellipse, 0, -18, 14, 4, tone(c, -0.3f));
    // The body ellipse covers the bottom of the neck.
    p.part(Shape::Ellipse, 0, 5, 22, 28, c);
    p.line({-11, 4}, {11, 4}, 2, tone(c, 0.4f));
}

void books(cPen& p, uint32_t c, uint32_t seed) {
    static const uint32_t kCovers[] = {0xFF8C2F39u, 0xFF3D5A80u, 0xFF2D6A4Fu, 0xFF9C6644u, 0xFF5E548Eu, 0xFFB08968u};
    float x = -20;
    for (int k = 0; k < 5; ++k) {
        // Each book is 6 to 9 units wide and 30 to 39 tall with its foot at y = 20; the spines
        // stand side by side starting from x = -20.
        const float w = 6 + float(pick(seed, 4)), h = 30 + float(pick(seed, 10));
        // The middle book takes the look's colour. pick is only called for the other books, so it
        // advances the seed three times for the middle book and four times for the rest.
        const uint32_t cover = k == 2 ? c : kCovers[pick(seed, 6)];
        p.part(Shape::Rect, x + w / 2, 20 - h / 2, w, h, cover);
        // A light band 5 units below the top of each spine.
        p.line({x + 1.5f, 20 - h + 5}, {x + w - 1.5f, 20 - h + 5}, 1.2f, tone(cover, 0.4f));
        x += w;
    }
}

void bookStack(cPen& p, uint32_t c, uint32_t seed) {
    static const uint32_t kCovers[] = {0xFF8C2F39u, 0xFF3D5A80u, 0xFF2D6A4Fu, 0xFF9C6644u, 0xFF5E548Eu};
    for (int k = 0; k < 3; ++k) {
        // Each book is 34 to 41 units wide and shifted -3 to 3 sideways; the middle one of the
        // three takes the look's colour.
        const float w = 34 + float(pick(seed, 8)), shift = float(pick(seed, 7)) - 3;
        const uint32_t cover = k == 1 ? c : kCovers[pick(seed, 5)];
        // Books stack upwards 8 units apart, from y = 8 to y = -8, and the white inset shows the
        // pages.
        p.part(Shape::Rect, shift, 8 - float(k) * 8, w, 8, cover);
        p.part(Shape::Rect, shift + 2, 8 - float(k) * 8, w - 6, 4, kWhite);
    }
}

void plant(cPen& p, uint32_t c, uint32_t) {
    for (Vec tip : {Vec{-15, -20}, Vec{-6, -24}, Vec{4, -23}, Vec{14, -18}, Vec{-1, -14}}) {
        // Each leaf is a kite from the pot's mouth to its tip; tips left of centre use kLeaf, the
        // rest a darker shade of it.
        p.polygon({{0, 4}, {tip.x - 4, tip.y + 4}, tip, {tip.x + 4, tip.y + 6}}, tip.x < 0 ? kLeaf : tone(kLeaf, -0.2f));
    }
    // The pot is drawn after the leaves so it covers their bases.
    p.polygon({{-10, 4}, {10, 4}, {8, 20}, {-8, 20}}, c);
    p.part(Shape::Rect, 0, 5, 22, 5, tone(c, -0.15f));
}

void rope(cPen& p, uint32_t c, uint32_t) {
    p.part(Shape::Ellipse, 0, 0, 44, 22, c);
    // Smaller, darker ellipses inside the coil read as its inner turns.
    p.part(Shape::Ellipse, 0, -1, 30, 13, tone(c, -0.2f));
    p.part(Shape::Ellipse, 0, -1, 16, 6, tone(c, -0.45f));
    p.line({18, 4}, {24, 9}, 3.5f, c);
}

void buoy(cPen& p, uint32_t c, uint32_t) {
    p.line({0, -22}, {0, -15}, 2, kInk);
    p.part(Shape::Ellipse, 0, 2, 26, 36, c);
    // clipTop -2 is the top edge of this band, so at most the first row is dimmed by partial
    // cover.
    p.part(Shape::Rect, 0, 2, 26, 8, kWhite, -2);
}

void trunk(cPen& p, uint32_t c, uint32_t) {
    p.part(Shape::Rect, 0, 6, 72, 34, c);
    // With clipTop -11, only the lower half of this ellipse is painted, the part from the centre
    // line down, which merges into the rectangle's top edge.
    p.part(Shape::Ellipse, 0, -11, 72, 18, c, -11);
    p.part(Shape::Rect, 0, -9, 72, 5, tone(c, -0.2f));
    for (float x : {-26.0f, 26.0f}) p.part(Shape::Rect, x, 3, 5, 40, kBrass);
    p.part(Shape::Rect, 0, -3, 8, 9, kBrass);
}

void frame(cPen& p, uint32_t c, uint32_t seed) {
    static const uint32_t kSkies[] = {0xFF8ECAE6u, 0xFFF4A261u, 0xFFB8C0FFu};
    p.part(Shape::Rect, 0, 0, 42, 34, c);
    // The sky colour is picked by the seed; the hills polygon is painted over it.
    p.part(Shape::Rect, 0, 0, 32, 24, kSkies[pick(seed, 3)]);
    p.polygon({{-16, 12}, {-6, -2}, {2, 6}, {8, 0}, {16, 12}}, 0xFF588157u);
}

void lamp(cPen& p, uint32_t c, uint32_t) {
    p.part(Shape::Ellipse, 0, 22, 22, 6, kBrass);
    p.part(Shape::Rect, 0, 8, 4, 26, kBrass);
    p.polygon({{-8, -24}, {8, -24}, {15, -4}, {-15, -4}}, c);
    // A darker line near the bottom of the shade.
    p.line({-13, -6}, {13, -6}, 1.5f, tone(c, -0.3f));
}

void cloth(cPen& p, uint32_t c, uint32_t) {
    // Folded cloths: soft rounded folds, each with a checked band across it.
    for (int k = 0; k < 3; ++k) {
        // The folds lie at y = 8, 1 and -6, with x alternating -1, 2, -1.
        const float y = 8 - float(k) * 7, x = float(k % 2) * 3 - 1;
        // Each fold above the first is toned 8% further towards black.
        p.part(Shape::RoundRect, x, y, 50, 9, tone(c, -0.08f * float(k)));
        // Five white stripes per fold, at x offsets -18, -9, 0, 9 and 18.
        for (float t = -18; t <= 18; t += 9) p.part(Shape::Rect, x + t, y, 3, 7, kWhite);
    }
}

void bread(cPen& p, uint32_t c, uint32_t) {
    p.part(Shape::Ellipse, 0, 0, 42, 20, c);
    // Three slanted cuts across the crust.
    for (float x : {-10.0f, 0.0f, 10.0f}) p.line({x - 3, 4}, {x + 3, -4}, 2, tone(c, -0.3f));
}

void spiceJar(cPen& p, uint32_t c, uint32_t) {
    p.part(Shape::RoundRect, 0, 3, 14, 18, c);
    p.part(Shape::Rect, 0, 4, 14, 6, kWhite);
    p.part(Shape::Rect, 0, -8, 12, 5, kInk);
}

void cheeseWheel(cPen& p, uint32_t c, uint32_t) {
    p.part(Shape::Rect, 0, 2, 40, 16, c);
    p.part(Shape::Ellipse, 0, -6, 40, 12, tone(c, 0.25f));
    // With clipTop 10, only the bottom half of this ellipse shows, rounding the underside of the
    // rectangle; the lighter ellipse at the top is its upper face.
    p.part(Shape::Ellipse, 0, 10, 40, 12, c, 10);
}

void giftBox(cPen& p, uint32_t c, uint32_t) {
    p.part(Shape::Rect, 0, 3, 26, 20, c);
    p.part(Shape::Rect, 0, -8, 29, 6, tone(c, -0.15f));
    p.part(Shape::Rect, 0, 0, 5, 26, 0xFFFFD166u);
    // Two bow loops over the top of the ribbon.
    p.part(Shape::Ellipse, -4, -13, 8, 6, 0xFFFFD166u);
    p.part(Shape::Ellipse, 4, -13, 8, 6, 0xFFFFD166u);
}

void paintTin(cPen& p, uint32_t c, uint32_t) {
    p.part(Shape::Rect, 0, 2, 26, 24, kSilver);
    p.part(Shape::Rect, 0, -10, 26, 3, c);
    // A drip of paint running down from the coloured rim.
    p.polygon({{-13, -8}, {-6, -8}, {-8, 2}, {-11, 4}, {-13, 0}}, c);
    p.part(Shape::Rect, 0, 6, 26, 8, c);
}

void glassFloat(cPen& p, uint32_t c, uint32_t) {
    p.part(Shape::Circle, 0, 0, 24, 24, c);
    // Brown cords drawn across the float as a net.
    for (float t : {-5.0f, 5.0f}) p.line({t, -11}, {t, 11}, 1.3f, 0xFF8D6E4Au);
    p.line({-11, 0}, {11, 0}, 1.3f, 0xFF8D6E4Au);
    p.part(Shape::Ellipse, -4, -5, 5, 7, tone(c, 0.5f));
}

void pumpkin(cPen& p, uint32_t c, uint32_t) {
    p.part(Shape::Rect, 1, -12, 4, 7, 0xFF5C4422u);
    // The two side lobes are drawn darker, and the middle lobe is painted over them.
    for (float x : {-9.0f, 9.0f}) p.part(Shape::Ellipse, x, 2, 20, 24, tone(c, -0.1f));
    p.part(Shape::Ellipse, 0, 2, 20, 26, c);
}

void candlestick(cPen& p, uint32_t c, uint32_t) {
    p.part(Shape::Ellipse, 0, 20, 18, 6, c);
    p.part(Shape::Rect, 0, 8, 5, 22, c);
    p.part(Shape::Ellipse, 0, -3, 12, 4, c);
    // The candle is drawn last, so it covers the middle of the cup below it.
    p.part(Shape::Rect, 0, -12, 7, 16, kWhite);
}

// The looks, by name. The sizes are the boxes of the paint functions at scale 1.
const MiniGameLook kLooks[] = {
    {"key", "key", 48, 22, Stance::Lies, 0xFFD9A93Au, key},
    {"cup", "cup", 38, 28, Stance::Stands, 0xFFE07A5Fu, cup},
    {"spoon", "spoon", 14, 46, Stance::Lies, 0xFFB8C0C8u, spoon},
    {"fork", "fork", 14, 46, Stance::Lies, 0xFFB8C0C8u, fork},
    {"bell", "bell", 36, 40, Stance::Stands, 0xFFE8B923u, bell},
    {"apple", "apple", 30, 32, Stance::Stands, 0xFFD62828u, apple},
    {"egg", "egg", 22, 28, Stance::Stands, 0xFFF3E9D2u, egg},
    {"lemon", "lemon", 34, 22, Stance::Lies, 0xFFF4D03Fu, lemon},
    {"candle", "candle", 18, 44, Stance::Stands, 0xFFF2E8CFu, candle},
    {"teapot", "pot", 52, 34, Stance::Stands, 0xFF4A90A4u, teapot},
    {"pear", "pear", 26, 36, Stance::Stands, 0xFFB5C93Fu, pear},
    {"cherry", "cherry", 28, 32, Stance::Lies, 0xFFB5123Eu, cherry},
    {"scissors", "scissors", 24, 46, Stance::Lies, 0xFFD62828u, scissors},
    {"ladle", "spoon", 24, 50, Stance::Lies, 0xFFA8B0B8u, ladle},
    {"carrot", "carrot", 16, 48, Stance::Lies, 0xFFF08A24u, carrot},
    {"glasses", "glasses", 50, 22, Stance::Lies, 0xFF2B2D42u, glasses},
    {"ring", "ring", 18, 22, Stance::Lies, 0xFFE8B923u, ring},
    {"clock", "clock", 32, 38, Stance::Stands, 0xFFE63946u, alarmClock},
    {"book", "book", 30, 38, Stance::Lies, 0xFF3D5A80u, book},
    {"fish", "fish", 48, 28, Stance::Lies, 0xFF5B8DB8u, fish},
    {"anchor", "anchor", 40, 46, Stance::Lies, 0xFF4A4E69u, anchor},
    {"boot", "boot", 32, 40, Stance::Stands, 0xFFF2C14Eu, boot},
    {"shell", "shell", 32, 28, Stance::Lies, 0xFFF4A6A6u, shell},
    {"lantern", "lantern", 24, 44, Stance::Stands, 0xFF2F3E46u, lantern},
    {"bucket", "bucket", 30, 34, Stance::Stands, 0xFFE63946u, bucket},
    {"crab", "crab", 42, 28, Stance::Lies, 0xFFE85D3Au, crab},
    {"oar", "oar", 14, 92, Stance::Lies, 0xFF2A9D8Fu, oar},
    {"hat", "hat", 48, 32, Stance::Stands, 0xFF2B2D42u, hat},
    {"umbrella", "umbrella", 48, 40, Stance::Lies, 0xFFD62828u, umbrella},
    {"kite", "kite", 30, 52, Stance::Lies, 0xFF1D7CF2u, kite},
    {"drum", "drum", 36, 34, Stance::Stands, 0xFFC1121Fu, drum},
    {"violin", "violin", 22, 60, Stance::Lies, 0xFFA0522Du, violin},
    {"mask", "mask", 48, 26, Stance::Lies, 0xFF7B2CBFu, mask},
    {"feather", "feather", 14, 46, Stance::Lies, 0xFF48CAE4u, feather},
    {"glove", "glove", 30, 38, Stance::Lies, 0xFF6A994Eu, glove},
    {"trumpet", "trumpet", 52, 26, Stance::Lies, 0xFFE8B923u, trumpet},
    {"ball", "ball", 26, 26, Stance::Stands, 0xFFE63946u, ball},
    {"balloon", "balloon", 24, 48, Stance::Lies, 0xFF9B5DE5u, balloon},
    {"sock", "sock", 32, 38, Stance::Lies, 0xFF00A6A6u, sock},
    {"mushroom", "mushroom", 32, 30, Stance::Stands, 0xFFD62828u, mushroom},
    {"banana", "banana", 44, 20, Stance::Lies, 0xFFF7D23Eu, banana},
    {"grapes", "grapes", 26, 38, Stance::Lies, 0xFF6A4C93u, grapes},
    {"cheese", "cheese", 38, 24, Stance::Stands, 0xFFF6C85Fu, cheese},
    {"onion", "onion", 26, 36, Stance::Stands, 0xFFC9A27Eu, onion},
    {"bottle", "bottle", 16, 46, Stance::Stands, 0xFF2D6A4Fu, bottle},
    {"crown", "crown", 40, 30, Stance::Stands, 0xFFE8B923u, crown},
    {"hammer", "hammer", 50, 26, Stance::Lies, 0xFF6C757Du, hammer},
    {"brush", "brush", 10, 48, Stance::Lies, 0xFF1D7CF2u, paintbrush},
    {"pencil", "pencil", 8, 48, Stance::Lies, 0xFFF4C430u, pencil},
    {"coin", "coin", 18, 18, Stance::Lies, 0xFFE8B923u, coin},
    {"envelope", "envelope", 36, 24, Stance::Lies, 0xFFF2E8CFu, envelope},
    {"duck", "duck", 44, 30, Stance::Stands, 0xFFFFD23Fu, duck},
    {"watering_can", "can", 50, 34, Stance::Stands, 0xFF2A9D8Fu, wateringCan},
    {"magnifier", "magnifier", 24, 46, Stance::Lies, 0xFF6B4226u, magnifier},
    {"tulip", "flower", 20, 44, Stance::Lies, 0xFFE5383Bu, tulip},
    {"leaf", "leaf", 34, 20, Stance::Lies, 0xFFE76F51u, leaf},
    {"dice", "dice", 22, 22, Stance::Lies, 0xFFF8F6F0u, dice},
    {"boat", "boat", 40, 36, Stance::Stands, 0xFFB5542Au, boat},
    {"butterfly", "butterfly", 38, 30, Stance::Lies, 0xFFF77F00u, butterfly},
    {"star", "star", 34, 34, Stance::Lies, 0xFFFFD23Fu, magicStar},
    {"jar", "jar", 26, 34, Stance::Stands, 0xFFE76F51u, jar},
    {"plate", "plate", 34, 34, Stance::Stands, 0xFFF8F6F0u, plate},
    {"bowl", "bowl", 40, 22, Stance::Stands, 0xFF8ECAE6u, bowl},
    {"tin", "tin", 24, 30, Stance::Stands, 0xFFE63946u, tin},
    {"box", "box", 44, 32, Stance::Stands, 0xFFC8A27Au, box},
    {"crate", "crate", 52, 40, Stance::Stands, 0xFFB08968u, crate},
    {"barrel", "barrel", 42, 50, Stance::Stands, 0xFF8B5E34u, barrel},
    {"sack", "sack", 40, 42, Stance::Stands, 0xFFC2A878u, sack},
    {"basket", "basket", 48, 28, Stance::Stands, 0xFFC68B59u, basket},
    {"pot", "pot", 48, 30, Stance::Stands, 0xFF5C677Du, pot},
    {"vase", "vase", 24, 40, Stance::Stands, 0xFF3D5A80u, vase},
    {"books", "book", 42, 42, Stance::Stands, 0xFF8C2F39u, books},
    {"book_stack", "book", 44, 26, Stance::Stands, 0xFF3D5A80u, bookStack},
    {"plant", "flower", 36, 46, Stance::Stands, 0xFFC8553Du, plant},
    {"rope", "rope", 50, 24, Stance::Lies, 0xFFC9A66Bu, rope},
    {"buoy", "buoy", 28, 46, Stance::Stands, 0xFFE63946u, buoy},
    {"trunk", "trunk", 74, 48, Stance::Stands, 0xFF7F5539u, trunk},
    {"frame", "frame", 44, 36, Stance::Stands, 0xFFB08968u, frame},
    {"lamp", "lamp", 32, 52, Stance::Stands, 0xFFF2CC8Fu, lamp},
    {"cloth", "cloth", 54, 28, Stance::Stands, 0xFF90BE6Du, cloth},
    {"bread", "bread", 44, 22, Stance::Lies, 0xFFD9A066u, bread},
    {"spice_jar", "jar", 16, 24, Stance::Stands, 0xFFBC6C25u, spiceJar},
    {"cheese_wheel", "cheese", 42, 30, Stance::Stands, 0xFFF6C85Fu, cheeseWheel},
    {"gift_box", "box", 32, 32, Stance::Stands, 0xFF9B5DE5u, giftBox},
    {"paint_tin", "tin", 28, 28, Stance::Stands, 0xFF1D7CF2u, paintTin},
    {"glass_float", "ball", 26, 26, Stance::Stands, 0xFF52B788u, glassFloat},
    {"pumpkin", "pumpkin", 40, 30, Stance::Stands, 0xFFF77F00u, pumpkin},
    {"candlestick", "candle", 20, 46, Stance::Stands, 0xFFD9A93Au, candlestick},
};

// The picture turned `degrees` clockwise about its middle, on a picture large enough to hold it.
std::vector<uint32_t> turned(const std::vector<uint32_t>& src, int w, int h, float degrees, int* outW, int* outH) {
    // Degrees become radians for the cosine and sine shared by the whole turn.
    const float a = degrees * kPi / 180.0f, cs = std::cos(a), sn = std::sin(a);
    // The turned picture's box: |w cos| + |h sin| by |w sin| + |h cos|, plus 2 pixels so the
    // bilinear edge is not cut. Example: 40 by 20 turned 30 degrees gives ceil(34.64 + 10) + 2 =
    // 47 by ceil(20 + 17.32) + 2 = 40.
    const int tw = int(std::ceil(std::fabs(float(w) * cs) + std::fabs(float(h) * sn))) + 2;
    const int th = int(std::ceil(std::fabs(float(w) * sn) + std::fabs(float(h) * cs))) + 2;
    std::vector<uint32_t> out(size_t(tw) * size_t(th), 0);
    // Colours weighted by alpha, so the clear surroundings do not darken the edge.
    auto sample = [&](int x, int y, float weight, float* acc) {
        // Samples that fall outside the source add nothing, which acts as clear pixels around it.
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        const uint32_t p = src[size_t(y) * size_t(w) + size_t(x)];
        // Each sample's alpha is multiplied by its bilinear weight before it weights the colour
        // channels; acc[1] to acc[3] hold red, green and blue.
        const float pa = float(channel(p, 24)) / 255.0f * weight;
        acc[0] += pa;
        acc[1] += pa * float(channel(p, 16));
        acc[2] += pa * float(channel(p, 8));
        acc[3] += pa * float(channel(p, 0));
    };
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) {
            const float dx = float(x) + 0.5f - float(tw) / 2, dy = float(y) + 0.5f - float(th) / 2;
            // Each output pixel centre is turned back by the inverse rotation into source
            // coordinates. The -0.5 moves it to the space where whole numbers are pixel centres,
            // ready for bilinear sampling.
            const float sx = dx * cs + dy * sn + float(w) / 2 - 0.5f, sy = -dx * sn + dy * cs + float(h) / 2 - 0.5f;
            const int x0 = int(std::floor(sx)), y0 = int(std::floor(sy));
            const float fx = sx - float(x0), fy = sy - float(y0);
            float acc[4] = {0, 0, 0, 0};
            // The four bilinear weights add up to 1, so a fully opaque area keeps alpha 1.
            sample(x0, y0, (1 - fx) * (1 - fy), acc);
            sample(x0 + 1, y0, fx * (1 - fy), acc);
            sample(x0, y0 + 1, (1 - fx) * fy, acc);
            sample(x0 + 1, y0 + 1, fx * fy, acc);
            // A total below 0.004 would round to an alpha of at most 1, so the pixel stays clear;
            // this also avoids dividing by a near-zero total.
            if (acc[0] <= 0.004f) continue;
            // Alpha is the clamped total; each colour is its alpha-weighted sum divided by that
            // total.
            out[size_t(y) * size_t(tw) + size_t(x)] = uint32_t(std::lround(std::min(acc[0], 1.0f) * 255.0f)) << 24 |
                                                      uint32_t(std::lround(acc[1] / acc[0])) << 16 |
                                                      uint32_t(std::lround(acc[2] / acc[0])) << 8 | uint32_t(std::lround(acc[3] / acc[0]));
        }
    *outW = tw, *outH = th;
    return out;
}

}  // namespace

// The box and the clip line go from pen units to canvas pixels. Only the y of at({0, clipTop}) is
// used, and a clipTop of -1e8 or below is passed on as -1e9, which cCanvas::part treats as no
// clip.
void cPen::part(Shape shape, float x, float y, float w, float h, uint32_t argb, float clipTop) {
    const Vec c = at({x, y});
    // The outline is 1 pixel once the smaller side reaches 5 pixels at this scale, otherwise none.
    // A 2.2-unit pupil at scale 1 is 2.2 pixels, so it gets no outline. Because the width is
    // always 0 or 1, cCanvas::part never picks its own.
    const float edge = std::min(w, h) * m_scale < 5 ? 0.0f : 1.0f;
    m_canvas.part(shape, c.x, c.y, w * m_scale, h * m_scale, argb, edge, clipTop > -1e8f ? at({0, clipTop}).y : -1e9f);
}

void cPen::polygon(std::initializer_list<Vec> points, uint32_t argb) {
    // A fully clear colour draws nothing, so the points are not mapped at all.
    if ((argb >> 24) == 0) return;
    std::vector<Vec> onCanvas;
    for (const Vec& p : points) onCanvas.push_back(at(p));
    // Polygons always get a 1-pixel outline, at every scale.
    m_canvas.polygon(onCanvas, argb, 1.0f);
}

// The width scales with the pen, but never falls below 1.6 pixels; at scale 1, a width of 1
// becomes 1.6.
void cPen::line(Vec a, Vec b, float thick, uint32_t argb) { m_canvas.line(at(a), at(b), std::max(1.6f, thick * m_scale), argb); }

void cPen::arc(Vec c, float r, float a0, float a1, float thick, uint32_t argb) {
    // The centre goes through at and the radius and width are scaled; the angles are passed
    // unchanged.
    m_canvas.arc(at(c), r * m_scale, a0, a1, std::max(1.6f, thick * m_scale), argb);
}

const MiniGameLook* findMiniGameLook(const std::string& name) {
    // A linear search over the table; a matching name returns a pointer into the static table, and
    // an unknown name returns nullptr.
    for (const MiniGameLook& look : kLooks)
        if (name == look.name) return &look;
    return nullptr;
}

cImage drawMiniGameLook(const MiniGameLook& look, float scale, float degrees, uint32_t colour, uint32_t seed) {
    // The look's box at this scale, rounded up, plus 6 pixels for strokes and outlines that spill
    // past it. Example: the key, 48 by 22 at scale 1, gets a 54 by 28 canvas.
    const int w = int(std::ceil(look.width * scale)) + 6, h = int(std::ceil(look.height * scale)) + 6;
    cCanvas canvas{uint32_t(w), uint32_t(h)};
    // The pen's origin is the canvas centre, where the paint functions' (0, 0) lands.
    cPen pen(canvas, float(w) / 2, float(h) / 2, scale);
    // A colour of 0 means the look's own colour is used.
    look.paint(pen, colour ? colour : look.colour, seed);
    int tw = w, th = h;
    // An angle of exactly 0 copies the canvas as it is; any other angle gives a larger turned
    // picture and sets tw and th.
    std::vector<uint32_t> pixels = degrees == 0.0f ? canvas.pixels : turned(canvas.pixels, w, h, degrees, &tw, &th);
    // Cropped to what shows, two clear pixels all round, even sides (the game centres it).
    int left = tw, top = th, right = -1, bottom = -1;
    // The bounds of all pixels with any alpha.
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x)
            if (pixels[size_t(y) * size_t(tw) + size_t(x)] >> 24) left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    cImage image;
    // When no pixel shows, a default-constructed image is returned.
    if (right < 0) return image;
    // The shown span plus 4: right - left + 1 pixels plus two clear pixels on each side. Example:
    // left 3 and right 40 give 38 + 4 = 42.
    image.width = uint32_t(right - left + 5), image.height = uint32_t(bottom - top + 5);
    // An odd side gains one more clear column or row, on the right or the bottom: 43 becomes 44.
    image.width += image.width % 2, image.height += image.height % 2;
    image.pixels.assign(size_t(image.width) * image.height, 0);
    // The visible area is copied in with its corner at (2, 2), inside the clear border.
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            image.pixels[size_t(y - top + 2) * image.width + size_t(x - left + 2)] = pixels[size_t(y) * size_t(tw) + size_t(x)];
    return image;
}
