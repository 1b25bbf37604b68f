/*
 * Works out the geometry of a shape from its stored points: centre and radius of a circle, and the
 * box around all points. Differences are taken in 64 bits, because two 32-bit coordinates can lie
 * further apart than 32 bits hold, and are brought back through ClampCoordinate.
 */
#include "mapfile/cmapshape.h"

#include <algorithm>
#include <climits>

namespace sl {

std::int32_t ClampCoordinate(long long value) {
    return static_cast<std::int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

MapPoint CMapShape::CircleCentre() const {
    if (points.size() < 2) return points.empty() ? MapPoint{} : points[0];
    const MapPoint& a = points[0];
    const MapPoint& b = points[1];
    // Truncation makes the result depend on the order of the corners: x values 10 and 21 give 10 +
    // 5 = 15, but 21 and 10 give 21 - 5 = 16.
    return {ClampCoordinate(a.x + (static_cast<long long>(b.x) - a.x) / 2),
            ClampCoordinate(a.y + (static_cast<long long>(b.y) - a.y) / 2)};
}

std::int32_t CMapShape::CircleRadius() const {
    if (points.size() < 2) return 0;
    // Only the x axis counts, so a bounding box that isn't square takes its radius from its width.
    long long half = (static_cast<long long>(points[1].x) - points[0].x) / 2;
    return ClampCoordinate(half < 0 ? -half : half);
}

bool CMapShape::BoundingBox(MapBox& box) const {
    if (points.empty()) return false;
    // Starting from the first point rather than from zeros keeps (0,0) out of the box unless a
    // point lies there.
    box = {points[0].x, points[0].y, points[0].x, points[0].y};
    for (const MapPoint& p : points) {
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
    }
    return true;
}

}  // namespace sl
