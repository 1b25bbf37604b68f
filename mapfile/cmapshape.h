// CMapShape: one clickable area of an image map, in picture pixels with
// (0,0) at the picture's top-left corner.
#pragma once

#include "mapfile/map_types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sl {

struct MapPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const MapPoint&) const = default;
};

// Smallest and largest coordinates of a set of points; right and bottom
// are the largest x and y themselves (a hit test leaves them out).
struct MapBox {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const MapBox&) const = default;
};

struct CMapShape {
    std::int16_t kind = SHAPE_RECT;
    std::string description;  // NCSA comment line, client-side NAME; CERN has none
    std::string url;  // may be empty (an area read with NOHREF)
    bool noHref = false;  // client-side: read with NOHREF; written so while the URL stays empty
    std::string alt;  // client-side ALT text; the server formats have none
    // Rectangle: two opposite corners in the order given (later points do
    // not count). Circle: two opposite corners of its bounding square.
    // Polygon: the vertices; the outline closes back to the first.
    std::vector<MapPoint> points;

    bool operator==(const CMapShape&) const = default;

    // Circle centre: first + (second - first) / 2 on each axis, the
    // division truncating toward zero. Needs two points.
    [[nodiscard]] MapPoint CircleCentre() const;
    // |second.x - first.x| / 2, same division.
    [[nodiscard]] std::int32_t CircleRadius() const;
    // The box of all points; false when the shape has none.
    [[nodiscard]] bool BoundingBox(MapBox& box) const;
};

// Clamps a wide intermediate result into a 32-bit coordinate.
[[nodiscard]] std::int32_t ClampCoordinate(long long value);

}  // namespace sl
