#include "motion/plane_geometry.h"

#include <algorithm>
#include <cmath>

namespace kelvane {

float AngleBetween2D(float ax, float ay, float bx, float by) {
    const float lengthProduct = std::sqrt(ax * ax + ay * ay) * std::sqrt(bx * bx + by * by);
    if (lengthProduct == 0.0f) return 0.0f;
    // Rounding can push the cosine of (anti)parallel vectors just past 1.
    const float cosine = std::clamp((ax * bx + ay * by) / lengthProduct, -1.0f, 1.0f);
    // Double-precision arc cosine: single-precision ones differ between C libraries.
    return static_cast<float>(std::acos(static_cast<double>(cosine)));
}

float DistanceToLine2D(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax;
    const float dy = by - ay;
    float numerator = dy * px - dx * py + bx * ay - by * ax;
    if (numerator < 0.0f) numerator *= -1.0f;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length == 0.0f) return 0.0f;
    return numerator / length;
}

float DistanceToSegment2D(float px, float py, float ax, float ay, float bx, float by) {
    const auto distance = [](float x1, float y1, float x2, float y2) {
        return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    };
    const float dx = bx - ax;
    const float dy = by - ay;
    if (dx == 0.0f && dy == 0.0f) return distance(px, py, ax, ay);
    // Where P's projection falls along the segment: 0 at A, 1 at B.
    const float t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
    if (t < 0.0f) return distance(px, py, ax, ay);
    if (t > 1.0f) return distance(px, py, bx, by);
    return distance(px, py, ax + t * dx, ay + t * dy);
}

}  // namespace kelvane
