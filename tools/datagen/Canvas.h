#pragma once
// The drawing of the generated pictures: shapes as signed distance fields and a canvas that
// paints them one over another with smooth edges, shared by the art and the mini-game steps.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

enum class Shape { Rect, RoundRect, Circle, Ellipse, Diamond, Star, Ring, Triangle, Frame, Bubble, Bar, Glass, Guest, Waitress, Table, Arrow };

// ---- Shapes: signed distances in pixels (negative inside), relative to the frame's centre.

struct Vec {
    float x, y;
};

inline float length(Vec v) { return std::sqrt(v.x * v.x + v.y * v.y); }

inline float boxDistance(Vec p, float hx, float hy) {
    const float qx = std::fabs(p.x) - hx, qy = std::fabs(p.y) - hy;
    return length({std::max(qx, 0.0f), std::max(qy, 0.0f)}) + std::min(std::max(qx, qy), 0.0f);
}

inline float polygonDistance(Vec p, const std::vector<Vec>& v) {
    float d = (p.x - v[0].x) * (p.x - v[0].x) + (p.y - v[0].y) * (p.y - v[0].y);
    float sign = 1.0f;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const Vec e{v[j].x - v[i].x, v[j].y - v[i].y}, w{p.x - v[i].x, p.y - v[i].y};
        const float t = std::clamp((w.x * e.x + w.y * e.y) / (e.x * e.x + e.y * e.y), 0.0f, 1.0f);
        const Vec b{w.x - e.x * t, w.y - e.y * t};
        d = std::min(d, b.x * b.x + b.y * b.y);
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
    }
    return sign * std::sqrt(d);
}

inline float ellipseDistance(Vec p, float a, float b) {
    const float k0 = length({p.x / a, p.y / b});
    const float k1 = length({p.x / (a * a), p.y / (b * b)});
    return k1 > 0.0f ? k0 * (k0 - 1.0f) / k1 : -std::min(a, b);
}

// The band of the hollow shapes.
inline float ringWidth(float radius) { return std::max(2.0f, std::round(radius * 0.4f)); }
inline float frameBorder(float w, float h) { return std::max(2.0f, std::round(std::min(w, h) / 10.0f)); }

struct ShapeField {
    Shape shape;
    float hx, hy;
    std::vector<Vec> polygon;
    std::vector<std::vector<Vec>> pointers;   // of a bubble

    ShapeField(Shape s, float w, float h) : shape(s), hx(w / 2), hy(h / 2) {
        const float r = std::min(hx, hy);
        if (s == Shape::Diamond) polygon = {{0, -hy}, {hx, 0}, {0, hy}, {-hx, 0}};
        if (s == Shape::Triangle) polygon = {{0, -hy}, {hx, hy}, {-hx, hy}};
        // A shaft and a head pointing down, short of the bottom by the room its frames bob in.
        if (s == Shape::Arrow)
            polygon = {{-0.3f * hx, -hy},        {0.3f * hx, -hy}, {0.3f * hx, -0.15f * hy}, {0.9f * hx, -0.15f * hy},
                       {0, 0.7f * hy},            {-0.9f * hx, -0.15f * hy}, {-0.3f * hx, -0.15f * hy}};
        if (s == Shape::Glass) polygon = {{-hx, -hy}, {hx, -hy}, {hx * 0.7f, hy}, {-hx * 0.7f, hy}};
        if (s == Shape::Bubble) {
            // Pointers: left, right, top, bottom; each in its edge strip's cell from a quarter to
            // a half of the side, the tip on the image's edge.
            const float cx = hx / 2, cy = hy / 2, inX = hx - cx * 0.9f, inY = hy - cy * 0.9f;
            const float y0 = -cy + hy / 32, y1 = -hy / 32, x0 = -cx + hx / 32, x1 = -hx / 32;
            pointers = {{{-hx, -cy / 2}, {-inX, y0}, {-inX, y1}},
                        {{hx, -cy / 2}, {inX, y1}, {inX, y0}},
                        {{-cx / 2, -hy}, {x1, -inY}, {x0, -inY}},
                        {{-cx / 2, hy}, {x0, inY}, {x1, inY}}};
        }
        if (s == Shape::Star)
            for (int k = 0; k < 10; ++k) {
                const float angle = float(k) * 3.14159265f / 5.0f, radius = k % 2 ? r * 0.45f : r;
                polygon.push_back({radius * std::sin(angle), -radius * std::cos(angle)});
            }
    }
    // Distance to the shape itself.
    float distance(Vec p) const {
        const float r = std::min(hx, hy);
        switch (shape) {
        case Shape::Rect: case Shape::Bar: return boxDistance(p, hx, hy);
        case Shape::RoundRect: {
            const float round = r * 0.3f;
            return boxDistance(p, hx - round, hy - round) - round;
        }
        case Shape::Circle: return length(p) - r;
        case Shape::Ellipse: return ellipseDistance(p, hx, hy);
        case Shape::Ring: {
            const float band = ringWidth(r);
            return std::fabs(length(p) - (r - band / 2)) - band / 2;
        }
        case Shape::Frame: {
            const float box = boxDistance(p, hx, hy);
            return std::max(box, -(box + frameBorder(2 * hx, 2 * hy)));
        }
        case Shape::Bubble: {
            // The body leaves the outer third of each border strip (a quarter of the side) free.
            const float bx = hx * 0.68f, by = hy * 0.68f, round = std::min(hx, hy) * 0.2f;
            float d = boxDistance(p, bx - round, by - round) - round;
            for (const std::vector<Vec>& pointer : pointers) d = std::min(d, polygonDistance(p, pointer));
            return d;
        }
        default: return polygonDistance(p, polygon);
        }
    }
    // Distance to the outer edge (the hole of a ring or frame counts as inside): labels are
    // drawn within it.
    float hullDistance(Vec p) const {
        if (shape == Shape::Ring) return length(p) - std::min(hx, hy);
        if (shape == Shape::Frame) return boxDistance(p, hx, hy);
        return distance(p);
    }
};

inline float coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

inline uint32_t channel(uint32_t argb, int shift) { return (argb >> shift) & 0xFF; }

inline uint32_t darker(uint32_t argb) {
    uint32_t out = argb & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) out |= uint32_t(std::lround(channel(argb, shift) * 0.55f)) << shift;
    return out;
}

inline uint32_t mix(uint32_t a, uint32_t b, float t) {   // colour channels only
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= uint32_t(std::lround(float(channel(a, shift)) * (1 - t) + float(channel(b, shift)) * t)) << shift;
    return out;
}

// Straight-alpha "over" of a colour at coverage a (0 to 1) onto a pixel.
inline uint32_t blendOver(uint32_t rgb, float a, uint32_t under) {
    const float ua = float(channel(under, 24)) / 255.0f;
    const float oa = a + ua * (1 - a);
    if (oa <= 0.0f) return 0;
    uint32_t out = uint32_t(std::lround(oa * 255.0f)) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const float c = (float(channel(rgb, shift)) * a + float(channel(under, shift)) * ua * (1 - a)) / oa;
        out |= uint32_t(std::lround(std::min(c, 255.0f))) << shift;
    }
    return out;
}

// ---- Painting a frame: parts drawn one over another, each a shape with its darker outline.

inline uint32_t lighter(uint32_t argb, float t) { return (argb & 0xFF000000u) | mix(argb, 0xFFFFFFu, t); }

class cCanvas {
public:
    cCanvas(uint32_t w, uint32_t h) : width(w), height(h), pixels(size_t(w) * h, 0) {}

    // A shape in the box centred at (cx, cy), filled with argb (its alpha included) and outlined
    // `outline` pixels wide in a darker shade; `clipTop` keeps only what lies below that y.
    void part(Shape shape, float cx, float cy, float w, float h, uint32_t argb, float outline = -1,
              float clipTop = -1e9f) {
        if (w < 1 || h < 1) return;
        const ShapeField field(shape, w, h);
        if (outline < 0) outline = std::min(w, h) < 8 ? 0.0f : std::clamp(std::round(std::min(w, h) / 24.0f), 1.0f, 4.0f);
        const uint32_t fill = argb & 0x00FFFFFFu, edge = darker(argb) & 0x00FFFFFFu;
        const float alpha = float(channel(argb, 24)) / 255.0f;
        const int x0 = std::max(0, int(cx - w / 2) - 1), x1 = std::min(int(width), int(cx + w / 2) + 2);
        const int y0 = std::max(0, int(std::max(cy - h / 2, clipTop)) - 1), y1 = std::min(int(height), int(cy + h / 2) + 2);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Vec p{float(x) + 0.5f - cx, float(y) + 0.5f - cy};
                const float d = field.distance(p);
                float a = coverage(d) * alpha;
                if (clipTop > -1e8f) a *= std::clamp(float(y) + 0.5f - clipTop, 0.0f, 1.0f);
                if (a <= 0.0f) continue;
                const float toEdge = outline > 0 ? std::clamp(d + outline + 0.5f, 0.0f, 1.0f) : 0.0f;
                uint32_t& pixel = pixels[size_t(y) * width + size_t(x)];
                pixel = blendOver(mix(fill, edge, toEdge), a, pixel);
            }
    }
    // A polygon through the points (canvas pixels, either winding), filled and outlined as a part.
    void polygon(const std::vector<Vec>& points, uint32_t argb, float outline) {
        if (points.size() < 3) return;
        float left = points[0].x, right = left, top = points[0].y, bottom = top;
        for (const Vec& p : points) left = std::min(left, p.x), right = std::max(right, p.x), top = std::min(top, p.y), bottom = std::max(bottom, p.y);
        const Vec centre{(left + right) / 2, (top + bottom) / 2};
        field(centre.x, centre.y, std::max(right - centre.x, bottom - centre.y) + 1,
              [&](Vec p) { return polygonDistance({p.x + centre.x, p.y + centre.y}, points); }, argb, outline);
    }
    // A shape given by its signed distance (negative inside, in pixels from the centre cx, cy),
    // filled with argb and outlined `outline` pixels wide in a darker shade.
    template <class Distance>
    void field(float cx, float cy, float reach, Distance&& distance, uint32_t argb, float outline) {
        const uint32_t fill = argb & 0x00FFFFFFu, edge = darker(argb) & 0x00FFFFFFu;
        const float alpha = float(channel(argb, 24)) / 255.0f;
        const int x0 = std::max(0, int(cx - reach) - 1), x1 = std::min(int(width), int(cx + reach) + 2);
        const int y0 = std::max(0, int(cy - reach) - 1), y1 = std::min(int(height), int(cy + reach) + 2);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const float d = distance(Vec{float(x) + 0.5f - cx, float(y) + 0.5f - cy});
                const float a = coverage(d) * alpha;
                if (a <= 0.0f) continue;
                const float toEdge = outline > 0 ? std::clamp(d + outline + 0.5f, 0.0f, 1.0f) : 0.0f;
                uint32_t& pixel = pixels[size_t(y) * width + size_t(x)];
                pixel = blendOver(mix(fill, edge, toEdge), a, pixel);
            }
    }
    // A stroke from a to b, `thick` pixels wide, with round ends.
    void line(Vec a, Vec b, float thick, uint32_t argb) {
        const int x0 = std::max(0, int(std::min(a.x, b.x) - thick) - 1), x1 = std::min(int(width), int(std::max(a.x, b.x) + thick) + 2);
        const int y0 = std::max(0, int(std::min(a.y, b.y) - thick) - 1), y1 = std::min(int(height), int(std::max(a.y, b.y) + thick) + 2);
        const Vec e{b.x - a.x, b.y - a.y};
        const float ee = std::max(e.x * e.x + e.y * e.y, 1e-6f);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Vec w{float(x) + 0.5f - a.x, float(y) + 0.5f - a.y};
                const float t = std::clamp((w.x * e.x + w.y * e.y) / ee, 0.0f, 1.0f);
                const float d = length({w.x - e.x * t, w.y - e.y * t}) - thick / 2;
                const float c = coverage(d) * float(channel(argb, 24)) / 255.0f;
                if (c <= 0.0f) continue;
                uint32_t& pixel = pixels[size_t(y) * width + size_t(x)];
                pixel = blendOver(argb & 0xFFFFFFu, c, pixel);
            }
    }
    // An arc of the circle at c with radius r from angle a0 to a1 (radians, 0 to the right,
    // growing clockwise on screen), drawn as short strokes.
    void arc(Vec c, float r, float a0, float a1, float thick, uint32_t argb) {
        const int steps = 10;
        for (int k = 0; k < steps; ++k) {
            const float u = a0 + (a1 - a0) * float(k) / steps, v = a0 + (a1 - a0) * float(k + 1) / steps;
            line({c.x + r * std::cos(u), c.y + r * std::sin(u)}, {c.x + r * std::cos(v), c.y + r * std::sin(v)}, thick, argb);
        }
    }

    uint32_t width, height;
    std::vector<uint32_t> pixels;
};

constexpr float kPi = 3.14159265f;
