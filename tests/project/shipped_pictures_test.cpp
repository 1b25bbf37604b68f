// Every picture shipped beside the program loads through the program's own
// image layer with the size its header gives.
#include "project/cgfx.h"

#include <gtest/gtest.h>
#include <filesystem>

using namespace sl;

TEST(ShippedPictures, EveryPictureLoadsThroughTheImageLayer) {
    int pictures = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(std::string(SITELOOM_SOURCE_DIR) + "/data")) {
        std::string ext = e.path().extension().string();
        // Names in capitals count as well. The cast is needed because tolower is undefined for
        // negative values.
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext != ".gif" && ext != ".bmp" && ext != ".png" && ext != ".jpg") continue;
        ++pictures;
        // Opened once without and once with its pixels; both ways must agree on the size.
        CGfx info(e.path().string(), false);
        ASSERT_TRUE(info.IsValid()) << e.path();
        CGfx loaded(e.path().string(), true);
        ASSERT_TRUE(loaded.IsValid()) << e.path();
        EXPECT_EQ(loaded.Width(), info.Width()) << e.path();
        EXPECT_EQ(loaded.Height(), info.Height()) << e.path();
        EXPECT_GT(loaded.Width(), 0) << e.path();
        // True-colour pictures are reduced to a palette on loading, so no more than 8 bits remain.
        EXPECT_LE(loaded.BitsPerPixel(), 8) << e.path();
    }
    // Without this an empty directory would pass unchecked.
    EXPECT_GT(pictures, 20);
}
