/*
 * Checks where the status bar and the splitter place their parts, what the status bar repaints,
 * and how a splitter drag ends. The widgets sit in a plain frame that is shown first, and a
 * PaintRecorder then listens to their events. It is attached after the first paints have settled
 * in the status bar test, so that only later changes are counted.
 */
#include "ui/kit/statbar.h"
#include "ui/kit/vbar.h"
#include "ui_support.h"

#include <QPaintEvent>
#include <QResizeEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace sl::ui;
using sl::test::PumpUntil;

namespace {

// Records the regions the widget paints.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget* w) { w->installEventFilter(this); }
    std::vector<QRegion> regions;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) regions.push_back(static_cast<QPaintEvent*>(e)->region());
        if (e->type() == QEvent::Resize) ++resizes;
        // False passes the event on, so the watched widget still paints and resizes as usual.
        return false;
    }

public:
    int resizes = 0;
};

// Qt posts and merges repaints, so several rounds are run to deliver them, and whatever they post
// in turn, before a test counts.
void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

}  // namespace

TEST(StatusBar, RedrawsOnlyWhatChanged) {
    QWidget frame;
    frame.resize(400, 150);
    auto* bar = new CStatBar(&frame, CStatBar::kCoordinates);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    EXPECT_EQ(bar->geometry(), QRect(0, 150 - 26, 400, 26));
    // The two points are inclusive corners: x runs from 6 to 311. The coordinates box, 80 wide and
    // ending at 393, starts at 314.
    EXPECT_EQ(bar->TextBox(), QRect(QPoint(6, 3), QPoint(400 - 88 - 1, 26 - 3)));
    EXPECT_EQ(bar->CoordinatesBox().width(), 80);
    EXPECT_EQ(bar->CoordinatesBox().right(), 400 - 7);
    settle();
    PaintRecorder paints(bar);

    bar->SetText("Ready");
    settle();
    ASSERT_EQ(paints.regions.size(), 1u);
    EXPECT_EQ(paints.regions[0].boundingRect(), bar->TextBox());
    paints.regions.clear();
    bar->SetText("Ready");
    bar->SetCoordinates(0, 0);
    settle();
    EXPECT_TRUE(paints.regions.empty()) << "the same text and coordinates do not redraw";

    bar->SetCoordinates(12, 34);
    settle();
    ASSERT_EQ(paints.regions.size(), 1u);
    EXPECT_EQ(paints.regions[0].boundingRect(), bar->CoordinatesBox());
    sl::test::SaveScreenshot(bar, "statusbar");

    QWidget plainFrame;
    plainFrame.resize(300, 100);
    auto* plain = new CStatBar(&plainFrame, CStatBar::kPlain);
    // This frame is never shown, so the boxes must be right from construction on.
    EXPECT_EQ(plain->TextBox().right(), 300 - 7);
    EXPECT_TRUE(plain->CoordinatesBox().isNull());
}

TEST(Splitter, DragStopsBeforeTheEdgesAndRelaysTheParent) {
    QWidget frame;
    frame.resize(400, 200);
    auto* bar = new CVBar(&frame);
    EXPECT_EQ(bar->Left(), 170);
    EXPECT_EQ(bar->Width(), 4);
    // The frame has no layout, so the test places the bar itself, at the left edge and width the
    // bar reports.
    bar->setGeometry(bar->Left(), 0, bar->Width(), 200);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    QSignalSpy moved(bar, &CVBar::moved);
    PaintRecorder parent(&frame);

    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(2, 50));
    EXPECT_TRUE(bar->dragging());
    auto* outline = frame.findChild<QWidget*>(QStringLiteral("KBN_VBAR_OUTLINE"));
    ASSERT_NE(outline, nullptr);
    EXPECT_TRUE(outline->isVisible());
    QTest::mouseMove(bar, QPoint(100, 50));
    // The bar was gripped 2 pixels in, so moving to 100 shifts it by 98, from 170 to 268.
    EXPECT_EQ(bar->outline().left(), 170 + 100 - 2);
    sl::test::SaveScreenshot(&frame, "splitter_drag");

    // Far beyond the right edge.
    QMouseEvent beyond(QEvent::MouseMove, QPointF(900, 50), bar->mapToGlobal(QPointF(900, 50)), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
    // 900 in the bar's coordinates is 1070 in the frame, far past its 400 pixels. The event has to
    // report the left button as held to count as dragging.
    QApplication::sendEvent(bar, &beyond);
    EXPECT_EQ(bar->outline().right() + 1, 400 - 8) << "the outline stops 8 pixels before the right edge";
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(900, 50));
    EXPECT_FALSE(bar->dragging());
    // The outline ends at 392 and is 4 wide, so the bar lands on 388, the same value the signal
    // carries.
    EXPECT_EQ(bar->Left(), 400 - 8 - 4);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0).at(0).toInt(), 400 - 12);
    EXPECT_TRUE(PumpUntil([&] { return parent.resizes > 0; })) << "the parent is asked to lay out again";
    EXPECT_EQ(frame.findChild<QWidget*>(QStringLiteral("KBN_VBAR_OUTLINE")), nullptr);

    // And before the left edge.
    bar->setGeometry(bar->Left(), 0, 4, 200);
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(2, 50));
    QMouseEvent left(QEvent::MouseMove, QPointF(-900, 50), bar->mapToGlobal(QPointF(-900, 50)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &left);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(-900, 50));
    // The limits differ by side: 4 pixels stay free at the left, 8 at the right.
    EXPECT_EQ(bar->Left(), 4);
}
