// The document's shapes: selection after deleting, hit tests, circles.
#include "mapfile/cmapfile.h"
#include "support/fake_ui.h"

#include <gtest/gtest.h>

using namespace sl;

namespace {

CMapShape Rect(int l, int t, int r, int b) {
    CMapShape s;
    s.kind = SHAPE_RECT;
    s.url = "u";
    s.points = {{l, t}, {r, b}};
    return s;
}

}  // namespace

TEST(MapShapes, DeleteKeepsTheSelectionValid) {
    struct Case {
        int shapes, selected, deleted, expected;
    };
    const Case cases[] = {
        {3, 2, 2, 1},  // the selected last shape: the new last one
        {1, 0, 0, -1},  // the only shape: nothing selected
        {3, 1, 1, 1},  // a selected middle shape: the one that followed
        {3, 2, 0, 1},  // a selection after the deleted shape follows its shape
        {3, 0, 2, 0},  // a selection before it stays
        {3, -1, 1, -1},  // no selection stays none
        {2, 1, 5, 1},  // an index out of range changes nothing
    };
    for (const Case& c : cases) {
        test::FakeUi ui;
        CMapFile doc(ui);
        for (int i = 0; i < c.shapes; ++i) ASSERT_TRUE(doc.AddShape(Rect(i, 0, i + 1, 1)));
        doc.SetSelection(c.selected);
        doc.SetModified(false);
        const int before = doc.ShapeCount();
        doc.DeleteShape(c.deleted);
        EXPECT_EQ(doc.selection(), c.expected) << c.shapes << " " << c.selected << " " << c.deleted;
        bool removed = c.deleted < before;
        EXPECT_EQ(doc.ShapeCount(), removed ? before - 1 : before);
        EXPECT_EQ(doc.IsModified(), removed);
    }
}

TEST(MapShapes, DeleteMovesLaterShapesDown) {
    test::FakeUi ui;
    CMapFile doc(ui);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(doc.AddShape(Rect(i, 0, i + 1, 1)));
    doc.DeleteShape(1);
    ASSERT_EQ(doc.ShapeCount(), 2);
    EXPECT_EQ(doc.shapes()[0].points[0].x, 0);
    EXPECT_EQ(doc.shapes()[1].points[0].x, 2);
}

TEST(MapShapes, HitTestUsesBoxesWithoutRightAndBottomEdges) {
    test::FakeUi ui;
    CMapFile doc(ui);
    EXPECT_TRUE(doc.AddShape(Rect(30, 40, 10, 20)));  // corners given bottom-right first
    CMapShape tri;
    tri.kind = SHAPE_POLY;
    tri.points = {{100, 100}, {150, 100}, {100, 150}};
    EXPECT_TRUE(doc.AddShape(tri));
    EXPECT_TRUE(doc.AddShape(Rect(0, 0, 200, 200)));  // under both
    struct Case {
        MapPoint p;
        int expected;
    };
    const Case cases[] = {
        {{10, 20}, 0},  // top-left corner is inside
        {{29, 39}, 0},   {{30, 25}, 2},  // the right edge misses the first shape
        {{15, 40}, 2},  // so does the bottom edge
        {{149, 149}, 1},  // a polygon answers over its whole box
        {{150, 120}, 2}, {{200, 10}, -1},  // right edge of the last shape: nothing
        {{-1, 0}, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(doc.HitTest(c.p), c.expected) << c.p.x << "," << c.p.y;
}

TEST(MapShapes, CircleCentreAndRadiusFromCornersInEitherOrder) {
    CMapShape c;
    c.kind = SHAPE_CIRCLE;
    c.points = {{50, 50}, {30, 30}};
    EXPECT_EQ(c.CircleCentre(), (MapPoint{40, 40}));
    EXPECT_EQ(c.CircleRadius(), 10);
    c.points = {{0, 0}, {-7, -7}};  // truncation toward zero
    EXPECT_EQ(c.CircleCentre(), (MapPoint{-3, -3}));
    EXPECT_EQ(c.CircleRadius(), 3);
}

TEST(MapShapes, ClearShapesDropsSelection) {
    test::FakeUi ui;
    CMapFile doc(ui);
    EXPECT_TRUE(doc.AddShape(Rect(0, 0, 1, 1)));
    doc.SetSelection(0);
    doc.ClearShapes();
    EXPECT_EQ(doc.ShapeCount(), 0);
    EXPECT_EQ(doc.selection(), -1);
    doc.SetSelection(0);
    EXPECT_EQ(doc.selection(), -1);
}
