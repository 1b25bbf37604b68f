// CGfx over real image files: loading, the fixed palette, FitInto and the
// drawing arithmetic.
#include "base/paths.h"
#include "project/cgfx.h"
#include "project_fixture.h"

#include <gtest/gtest.h>

using namespace sl;
using namespace sl::test;

namespace {
std::string image(const std::string& name) { return std::string(SITELOOM_FIXTURES) + "/images/" + name; }
}  // namespace

// Scaling keeps the proportions and rounds to whole pixels: 300 x 150 in a box of 82 becomes 82
// wide and 150 * 82 / 300 = 41 high. A picture that already fits, such as 60 x 40, is not
// enlarged.
TEST(CGfx, FitIntoTheLargeThumbnailBox) {
    struct Case {
        const char* file;
        int w, h;  // the file's size
        int fw, fh;  // after FitInto(82, 82)
    };
    const Case cases[] = {
        {"rgb24_300x150.jpg", 300, 150, 82, 41}, {"progressive_150x300.jpg", 150, 300, 41, 82},
        {"rgb24_60x40.png", 60, 40, 60, 40},     {"pal8_300x150.gif", 300, 150, 82, 41},
        {"bw1_60x40.bmp", 60, 40, 60, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CGfx g(image(c.file), true);
        ASSERT_TRUE(g.IsValid());
        ASSERT_TRUE(g.FitInto(82, 82));
        EXPECT_EQ(g.Header().width, c.fw);
        EXPECT_EQ(g.Header().height, c.fh);
        EXPECT_EQ(g.Width(), c.w);  // the file's size stays
        EXPECT_EQ(g.Height(), c.h);
        EXPECT_TRUE(g.dib().Valid());
    }
}

TEST(CGfx, TrueColourJpegLoadsOnTheFixedPalette) {
    CGfx g(image("rgb24_300x150.jpg"), true);
    ASSERT_TRUE(g.IsValid());
    EXPECT_EQ(g.Colours(), 256);
    EXPECT_EQ(g.Header().bitCount, 8);
    const std::vector<Rgb> table = g.Palette();
    ASSERT_EQ(table.size(), 256u);
    EXPECT_TRUE(std::equal(table.begin(), table.end(), FixedPalette().begin()));
    // A row of 300 pixels at 8 bits takes 300 bytes, already a multiple of four, so 150 rows need
    // 45000 bytes without padding.
    EXPECT_EQ(g.Bits().size(), Dib::Stride(300, 8) * 150);
    EXPECT_FALSE(g.Interlaced());
    // The flag must be known even when the picture is opened with false as its second argument.
    EXPECT_TRUE(CGfx(image("progressive_150x300.jpg"), false).Interlaced());
    EXPECT_EQ(CGfx(image("bw1_60x40.gif"), true).Colours(), 2);
}

TEST(CGfx, UnrecognisedFilesAreNotValidAndSayNothing) {
    ProjectWorld w;
    // The three paths fail in different ways: a file whose content is no image, a name that does
    // not exist, and a directory.
    for (const std::string& path : {image("not_an_image.gif"), w.box.path("missing.png"), w.box.dir()}) {
        SCOPED_TRACE(path);
        CGfx info(path, false), loaded(path, true);
        EXPECT_FALSE(info.IsValid());
        EXPECT_FALSE(loaded.IsValid());
        // Scaling an invalid picture has to report false.
        EXPECT_FALSE(loaded.FitInto(82, 82));
    }
    EXPECT_TRUE(w.ui.messages.empty());
    EXPECT_EQ(ReadWholeFile(w.box.path("korbinet.log")).find("missing"), std::string::npos);
}

TEST(CGfx, Arithmetic) {
    struct Fit {
        int w, h, box, fw, fh;
    };
    // The extremes matter here: 1000 x 1 scales to a height of 0.08, which is held at 1 so that no
    // side vanishes. 83 x 82 gives 82 * 82 / 83 = 81.01, hence 81.
    const Fit fits[] = {
        {300, 150, 82, 82, 41}, {150, 300, 82, 41, 82}, {60, 40, 82, 60, 40}, {100, 100, 62, 62, 62},
        {1000, 1, 82, 82, 1},   {1, 1000, 82, 1, 82},   {83, 82, 82, 82, 81}, {82, 82, 82, 82, 82},
    };
    for (const Fit& f : fits) {
        DrawRect r = FitIntoSize(f.w, f.h, f.box, f.box);
        EXPECT_EQ(r.width, f.fw) << f.w << "x" << f.h;
        EXPECT_EQ(r.height, f.fh) << f.w << "x" << f.h;
    }
    struct Draw {
        int w, h;
        DrawRect in, scaled, natural;
    };
    // One pixel of the given width and height is left unused, so 101 x 101 offers 100 x 100. There
    // 300 x 150 scales to 100 x 50 and is centred at y = 20 + (100 - 50) / 2 = 45. In its natural
    // size it is too large to centre and starts at the top left corner instead.
    const Draw draws[] = {
        {300, 150, {10, 20, 101, 101}, {10, 45, 100, 50}, {10, 20, 300, 150}},
        {150, 300, {0, 0, 101, 101}, {25, 0, 50, 100}, {0, 0, 150, 300}},
        {40, 20, {0, 0, 101, 51}, {30, 15, 40, 20}, {30, 15, 40, 20}},
    };
    for (const Draw& d : draws) {
        EXPECT_EQ(ScaledDrawRect(d.w, d.h, d.in), d.scaled) << d.w << "x" << d.h;
        EXPECT_EQ(NaturalDrawRect(d.w, d.h, d.in), d.natural) << d.w << "x" << d.h;
    }
}

TEST(CGfx, MakeDirectoriesForAPath) {
    Sandbox box;
    // What follows the last slash is taken as the file name and is not created. The dot in "b.c"
    // does not turn that level into a file.
    EXPECT_TRUE(MakeDirectoriesFor(box.path("a/b.c/d/page.htm")));
    EXPECT_TRUE(DirectoryExists(box.path("a/b.c/d")));
    EXPECT_FALSE(FileExists(box.path("a/b.c/d/page.htm")));
    EXPECT_TRUE(MakeDirectoriesFor(box.path("a/b.c/d/other.htm")));  // existing levels are no error
}
