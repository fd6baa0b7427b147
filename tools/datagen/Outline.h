#pragma once
// The outline of what a picture shows, as a click polygon: the edge of its solid pixels (holes
// filled, a pixel of room all round), straightened to a few points.

#include <string>
#include <vector>

struct cImage;

struct OutlinePoint {
    int x = 0, y = 0;
};

// Twice the polygon's area, positive when it runs clockwise on the screen (y down).
long long doubleArea(const std::vector<OutlinePoint>& points);

// True when no two edges of the closed polygon meet but neighbours at their common point.
bool isSimple(const std::vector<OutlinePoint>& points);

// The outline of the picture's pixels of alpha 96 or more, in pixels from its top-left corner,
// clockwise on the screen, simple, no point farther than `tolerance` from the traced edge. The
// picture needs two clear pixels at each side. Empty, with the reason in *why, when the
// picture shows nothing or shows pieces apart from each other (more than a few stray pixels).
std::vector<OutlinePoint> traceOutline(const cImage& image, float tolerance, std::string* why);
