// Helpers of the image map tests: the fixtures, and a picture of known size
// copied into place.
#pragma once

#include "project/file_kinds.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>
#include <string>

namespace sl::test {

// A real 300 x 150 GIF.
inline std::string PictureFixture() { return std::string(SITELOOM_FIXTURES) + "/images/pal8_300x150.gif"; }
inline std::string MapFixture(const std::string& name) { return std::string(SITELOOM_FIXTURES) + "/maps/" + name; }

inline std::string CopyPicture(const Sandbox& box, const std::string& name) {
    std::string to = box.path(name);
    EXPECT_TRUE(CopyFile(PictureFixture(), to));
    return to;
}

}  // namespace sl::test
