#include "tools/datagen/Outline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/media/ImageDecoder.h"

namespace {

constexpr uint32_t kSolidAlpha = 96;

// A mask of w x h cells, false outside.
struct Mask {
    int w = 0, h = 0;
    std::vector<uint8_t> cells;
    Mask(int width, int height) : w(width), h(height), cells(size_t(width) * size_t(height), 0) {}
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && cells[size_t(y) * size_t(w) + size_t(x)]; }
    void set(int x, int y, bool v) { cells[size_t(y) * size_t(w) + size_t(x)] = v; }
};

// The cells reached from (x, y) through cells equal to `value`, four ways (diagonal steps too
// when `diagonal`), marked in `seen`; their count.
size_t flood(const Mask& m, int x, int y, bool value, bool diagonal, Mask& seen) {
    std::vector<std::pair<int, int>> todo{{x, y}};
    seen.set(x, y, true);
    size_t count = 0;
    while (!todo.empty()) {
        const auto [cx, cy] = todo.back();
        todo.pop_back();
        ++count;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx == 0 && dy == 0) || (!diagonal && dx != 0 && dy != 0)) continue;
                const int nx = cx + dx, ny = cy + dy;
                if (nx < 0 || ny < 0 || nx >= m.w || ny >= m.h || seen.at(nx, ny) || m.at(nx, ny) != value) continue;
                seen.set(nx, ny, true);
                todo.push_back({nx, ny});
            }
    }
    return count;
}

double distanceToSegment(const OutlinePoint& p, const OutlinePoint& a, const OutlinePoint& b) {
    const double ex = b.x - a.x, ey = b.y - a.y, wx = p.x - a.x, wy = p.y - a.y;
    const double ee = ex * ex + ey * ey;
    const double t = ee > 0 ? std::clamp((wx * ex + wy * ey) / ee, 0.0, 1.0) : 0.0;
    return std::hypot(wx - ex * t, wy - ey * t);
}

// Douglas-Peucker over points[first..last] (indices into a closed ring of n), keeping the ends.
void simplify(const std::vector<OutlinePoint>& ring, size_t first, size_t last, double tolerance, std::vector<bool>& keep) {
    const size_t n = ring.size();
    double worst = -1;
    size_t at = first;
    for (size_t i = (first + 1) % n; i != last; i = (i + 1) % n) {
        const double d = distanceToSegment(ring[i], ring[first], ring[last]);
        if (d > worst) worst = d, at = i;
    }
    if (worst <= tolerance) return;
    keep[at] = true;
    simplify(ring, first, at, tolerance, keep);
    simplify(ring, at, last, tolerance, keep);
}

long long cross(const OutlinePoint& o, const OutlinePoint& a, const OutlinePoint& b) {
    return (long long)(a.x - o.x) * (b.y - o.y) - (long long)(a.y - o.y) * (b.x - o.x);
}

bool onSegment(const OutlinePoint& p, const OutlinePoint& a, const OutlinePoint& b) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
}

bool segmentsMeet(const OutlinePoint& a, const OutlinePoint& b, const OutlinePoint& c, const OutlinePoint& d) {
    const long long d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    return (d1 == 0 && onSegment(a, c, d)) || (d2 == 0 && onSegment(b, c, d)) || (d3 == 0 && onSegment(c, a, b)) ||
           (d4 == 0 && onSegment(d, a, b));
}

}  // namespace

long long doubleArea(const std::vector<OutlinePoint>& p) {
    long long sum = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const OutlinePoint& a = p[i];
        const OutlinePoint& b = p[(i + 1) % p.size()];
        sum += (long long)a.x * b.y - (long long)b.x * a.y;
    }
    return sum;
}

bool isSimple(const std::vector<OutlinePoint>& p) {
    const size_t n = p.size();
    if (n < 3) return false;
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            const bool neighbours = j == i + 1 || (i == 0 && j == n - 1);
            if (neighbours) {
                // Two edges in a row must not fold back over each other.
                const OutlinePoint& a = p[j == i + 1 ? i : j];
                const OutlinePoint& b = p[j == i + 1 ? j : i];
                const OutlinePoint& c = p[j == i + 1 ? (j + 1) % n : (i + 1) % n];
                const long long dot = (long long)(b.x - a.x) * (c.x - b.x) + (long long)(b.y - a.y) * (c.y - b.y);
                if (cross(a, b, c) == 0 && dot <= 0) return false;
                continue;
            }
            if (segmentsMeet(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return false;
        }
    return true;
}

std::vector<OutlinePoint> traceOutline(const cImage& image, float tolerance, std::string* why) {
    const int w = int(image.width), h = int(image.height);
    // Solid pixels grown by one all round: a click on the picture's soft edge counts.
    Mask solid(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) solid.set(x, y, (image.at(uint32_t(x), uint32_t(y)) >> 24) >= kSolidAlpha);
    Mask grown(w, h);
    size_t total = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool any = false;
            for (int dy = -1; dy <= 1 && !any; ++dy)
                for (int dx = -1; dx <= 1 && !any; ++dx) any = solid.at(x + dx, y + dy);
            grown.set(x, y, any);
            total += any;
        }
    for (int y = 0; y < h; ++y)
        if (grown.at(0, y) || grown.at(w - 1, y)) total = 0;
    for (int x = 0; x < w; ++x)
        if (grown.at(x, 0) || grown.at(x, h - 1)) total = 0;
    if (total == 0) {
        *why = "the picture shows nothing, or touches its edge";
        return {};
    }
    // The largest piece (diagonal neighbours joined); the others must be stray pixels.
    Mask seen(w, h), piece(w, h);
    size_t largest = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!grown.at(x, y) || seen.at(x, y)) continue;
            Mask mark(w, h);
            const size_t count = flood(grown, x, y, true, true, mark);
            for (size_t i = 0; i < mark.cells.size(); ++i) seen.cells[i] |= mark.cells[i];
            if (count > largest) largest = count, piece = mark;
        }
    if (total - largest > total / 50 + 4) {
        *why = "the picture shows pieces apart from each other";
        return {};
    }
    // Two pixels that touch only at a corner get a neighbour in common, so the edge never
    // passes one point twice; then every hole is filled.
    for (bool changed = true; changed;) {
        changed = false;
        for (int y = 0; y + 1 < h; ++y)
            for (int x = 0; x + 1 < w; ++x) {
                const bool a = piece.at(x, y), b = piece.at(x + 1, y), c = piece.at(x, y + 1), d = piece.at(x + 1, y + 1);
                if ((a && d && !b && !c) || (b && c && !a && !d)) {
                    piece.set(a ? x + 1 : x, y, true);
                    changed = true;
                }
            }
    }
    Mask outside(w, h);
    flood(piece, 0, 0, false, false, outside);
    for (size_t i = 0; i < piece.cells.size(); ++i) piece.cells[i] = !outside.cells[i];

    // The edge between the piece and the outside, followed with the piece on the right hand
    // (clockwise on the screen) from the top-left corner of its first pixel, where the way
    // comes in heading north; a point at each turn. The piece touches itself nowhere, so the
    // way meets its start only at the end.
    int sx = 0, sy = 0;
    for (int i = 0; i < w * h; ++i)
        if (piece.cells[size_t(i)]) {
            sx = i % w, sy = i / w;
            break;
        }
    static const int kDx[4] = {1, 0, -1, 0}, kDy[4] = {0, 1, 0, -1};   // east, south, west, north
    // The pixels ahead of a corner on the left and on the right of the way, by heading.
    static const int kLeft[4][2] = {{0, -1}, {0, 0}, {-1, 0}, {-1, -1}}, kRight[4][2] = {{0, 0}, {-1, 0}, {-1, -1}, {0, -1}};
    std::vector<OutlinePoint> ring;
    int x = sx, y = sy, dir = 3;
    do {
        int turn = 0;
        if (piece.at(x + kLeft[dir][0], y + kLeft[dir][1])) turn = 3;
        else if (!piece.at(x + kRight[dir][0], y + kRight[dir][1])) turn = 1;
        if (turn) ring.push_back({x, y});
        dir = (dir + turn) % 4;
        x += kDx[dir], y += kDy[dir];
    } while (x != sx || y != sy);

    // Straightened: the fewest points within the tolerance that keep the polygon simple.
    size_t far = 0;
    for (size_t i = 0; i < ring.size(); ++i)
        if (std::hypot(ring[i].x - ring[0].x, ring[i].y - ring[0].y) > std::hypot(ring[far].x - ring[0].x, ring[far].y - ring[0].y)) far = i;
    for (double t = tolerance; t > 0.0; t -= 0.25) {
        std::vector<bool> keep(ring.size(), false);
        keep[0] = keep[far] = true;
        simplify(ring, 0, far, t, keep);
        simplify(ring, far, 0, t, keep);
        std::vector<OutlinePoint> out;
        for (size_t i = 0; i < ring.size(); ++i)
            if (keep[i]) out.push_back(ring[i]);
        if (out.size() >= 3 && isSimple(out) && doubleArea(out) > 0) return out;
    }
    return ring;
}
