// Helpers of the image map tests: the fixtures, a picture of known size
// copied into place, and shapes written out in one line.
#pragma once

#include "mapfile/cmapshape.h"
#include "base/file_kinds.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sl::test {

// A real 300 x 150 GIF.
inline std::string PictureFixture() { return std::string(SITELOOM_FIXTURES) + "/images/pal8_300x150.gif"; }
inline std::string MapFixture(const std::string& name) { return std::string(SITELOOM_FIXTURES) + "/maps/" + name; }

inline std::string CopyPicture(const Sandbox& box, const std::string& name) {
    std::string to = box.path(name);
    EXPECT_TRUE(CopyFile(PictureFixture(), to));
    return to;
}

inline CMapShape Shape(std::int16_t kind, std::string url, std::vector<MapPoint> points, std::string description = {}) {
    CMapShape s;
    s.kind = kind;
    s.url = std::move(url);
    s.points = std::move(points);
    s.description = std::move(description);
    return s;
}

}  // namespace sl::test
