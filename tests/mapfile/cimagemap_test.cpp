// The settings dialogs' clickable picture: its map, clicks and highlighting.
#include "mapfile/cimagemap.h"
#include "map_test_util.h"

#include <gtest/gtest.h>
#include <set>

using namespace sl;
using sl::test::Sandbox;

namespace {

// The folder comes from a compile-time macro, so the shipped pictures are found whatever directory
// the tests run in. The closing slash lets a prefix be appended directly.
const std::string kData = std::string(SITELOOM_SOURCE_DIR) + "/data/";

}  // namespace

TEST(ImageMap, ShippedNavigatorsAnswerEveryCommandInsideTheirPicture) {
    for (const char* prefix : {"CFG", "PRJ"}) {
        std::vector<int> sent;
        CImageMap nav([&](int c) { sent.push_back(c); }, kData + prefix + "_BG.BMP", kData + prefix + "_FG.BMP",
                      kData + prefix + ".MAP");
        ASSERT_NE(nav.background(), nullptr) << prefix;
        ASSERT_NE(nav.highlight(), nullptr) << prefix;
        const DrawRect bounds = nav.Bounds();
        // The size must come from the picture: without one, Bounds falls back to 300 x 300, as the
        // later tests show.
        EXPECT_EQ(bounds, (DrawRect{0, 0, 400, 292})) << prefix;
        std::set<int> commands;
        for (const CImageMap::Area& a : nav.areas()) {
            // An area's right and bottom are themselves drawn, so they must stay strictly below
            // the width and height. In a picture 400 wide, 399 is the last column allowed.
            EXPECT_TRUE(a.left >= 0 && a.top >= 0 && a.right < bounds.width && a.bottom < bounds.height) << prefix;
            // The middle of each area sends that area's command.
            EXPECT_EQ(nav.Click((a.left + a.right) / 2, (a.top + a.bottom) / 2), a.command) << prefix;
            commands.insert(a.command);
        }
        // A set, because two areas may share a command. The callback count below is therefore
        // compared with the number of areas, not of commands.
        EXPECT_EQ(commands, (std::set<int>{1, 2, 100, 101, 102, 103, 104, 105})) << prefix;
        EXPECT_EQ(sent.size(), nav.areas().size());
    }
}

TEST(ImageMap, ReadsOnlyRectLines) {
    Sandbox box;
    std::string map = box.write("nav.map",
                                "# comment rect 9 1,1 2,2\r\n"
                                "circle 7 1,1 5,5\r\n"
                                "poly 8 1,1 5,1 5,5\r\n"
                                "default 6\r\n"
                                "RECT 1 10,10 20,20\r\n"
                                "rect 2 15,15 30,30\r\n"
                                "rect 3 1,1\r\n"  // one corner only: ignored
                                "rect\r\n"
                                "   rect 4 40,40 50,50\n"
                                "rect 5 60,60 70,70");  // the last line needs no line end
    std::vector<CImageMap::Area> areas = CImageMap::ReadAreas(map);
    std::vector<int> commands;
    for (const auto& a : areas) commands.push_back(a.command);
    // Commands come back in file order, and four things pass: keywords in upper case, leading
    // blanks, a bare \n, and a last line without a line end.
    EXPECT_EQ(commands, (std::vector<int>{1, 2, 4, 5}));
    EXPECT_TRUE(CImageMap::ReadAreas(box.path("missing.map")).empty());
}

TEST(ImageMap, ClicksOverlapsEdgesAndHighlighting) {
    Sandbox box;
    std::vector<int> sent;
    // No pictures: 300 x 300, and the areas still answer.
    CImageMap nav([&](int c) { sent.push_back(c); }, box.path("none_bg.bmp"), box.path("none_fg.bmp"),
                  box.write("nav.map", "rect 1 10,10 20,20\r\nrect 2 15,15 30,30\r\n"));
    EXPECT_EQ(nav.Bounds(), (DrawRect{0, 0, 300, 300}));
    struct Case {
        int x, y, command;
    };
    // A click takes the first area holding the point, with left and top inside but right and
    // bottom outside. So 17,17 lies in both areas and gives 1, while 20,12 is on the right edge of
    // the first and above the second, which starts at 15, and gives 0.
    const Case cases[] = {{10, 10, 1}, {17, 17, 1}, {20, 12, 0}, {12, 20, 0}, {25, 25, 2}, {30, 20, 0}, {5, 5, 0}};
    for (const Case& c : cases) EXPECT_EQ(nav.Click(c.x, c.y), c.command) << c.x << "," << c.y;
    // The four misses return 0 and never reach the callback, so 0 is no command a listener has to
    // handle.
    EXPECT_EQ(sent, (std::vector<int>{1, 1, 2}));

    // The result lists indexes into areas() that need drawing again, not commands. Unlike a click,
    // a move marks both overlapping areas.
    EXPECT_EQ(nav.MouseMoved(17, 17), (std::vector<int>{0, 1}));  // both, in the overlap
    EXPECT_TRUE(nav.areas()[0].highlighted && nav.areas()[1].highlighted);
    EXPECT_EQ(nav.MouseMoved(25, 25), (std::vector<int>{0, 1}));  // the first unmarked, the second drawn again
    EXPECT_FALSE(nav.areas()[0].highlighted);
    EXPECT_TRUE(nav.areas()[1].highlighted);
    EXPECT_EQ(nav.MouseMoved(100, 100), (std::vector<int>{1}));
    EXPECT_EQ(nav.MouseMoved(100, 100), (std::vector<int>{}));
    // Drawing includes the right and bottom edges.
    EXPECT_EQ(CImageMap::AreaDrawRect(nav.areas()[0]), (DrawRect{10, 10, 11, 11}));
}

// The callback is null here, and the click at the end must still return its command.
TEST(ImageMap, DrawRectanglesHoldCornersFromAnywhereInTheFile) {
    Sandbox box;
    // No pictures: the bounds are 300 x 300.
    CImageMap nav(nullptr, box.path("none_bg.bmp"), box.path("none_fg.bmp"),
                  box.write("nav.map",
                            "rect 1 10,10 20,20\r\n"
                            "rect 2 -2147483648,0 2147483647,5\r\n"
                            "rect 3 2147483647,2147483647 -2147483648,-2147483648\r\n"
                            "rect 4 290,-5 400,3\r\n"
                            "rect 5 99999999999,0 5,5\r\n"  // held at the 32-bit limit
                            "rect 6 300,300 310,310\r\n"
                            "rect 7 299,299 299,299\r\n"));
    struct Case {
        int command;
        DrawRect drawn, visible;
    };
    // Width is right - left + 1, held to the 32-bit range. Area 4 runs from 290 to 400, so 111 are
    // drawn; clipped to columns 290 to 299 and rows 0 to 3, it leaves 10 x 4. Area 2 would be 2^32
    // wide and is held at INT32_MAX. Reversed corners give a negative size and nothing visible.
    const Case cases[] = {
        {1, {10, 10, 11, 11}, {10, 10, 11, 11}},
        {2, {INT32_MIN, 0, INT32_MAX, 6}, {0, 0, 300, 6}},
        {3, {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN}, {0, 0, 0, 0}},
        {4, {290, -5, 111, 9}, {290, 0, 10, 4}},
        {5, {INT32_MAX, 0, 5 - INT32_MAX + 1, 6}, {0, 0, 0, 0}},
        {6, {300, 300, 11, 11}, {0, 0, 0, 0}},
        {7, {299, 299, 1, 1}, {299, 299, 1, 1}},
    };
    // Areas and cases are matched by index below, so a dropped or added line must stop the test
    // here.
    ASSERT_EQ(nav.areas().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const CImageMap::Area& a = nav.areas()[i];
        ASSERT_EQ(a.command, cases[i].command);
        EXPECT_EQ(CImageMap::AreaDrawRect(a), cases[i].drawn) << "area " << a.command;
        EXPECT_EQ(nav.VisibleDrawRect(a), cases[i].visible) << "area " << a.command;
    }
    // The area across the whole range answers a click inside the picture.
    EXPECT_EQ(nav.Click(150, 2), 2);
}
