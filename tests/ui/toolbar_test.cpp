/*
 * Checks how CToolbar and CToolbox place and draw the buttons of a table, send commands on clicks
 * and show hints under the pointer. Most tests build a Frame, which joins a window, a status bar
 * and a toolbar, and then read rectangles, pixels, signals and the status text. The picture cells
 * have solid colours, so one pixel tells which picture was drawn. Clicks take effect at once, but
 * hints come and go with the event loop, so those checks pump events until the state is reached.
 */
#include "ui/kit/help_hint.h"
#include "ui/kit/statbar.h"
#include "ui/kit/toolbar.h"
#include "ui/mapedit/toolbox.h"
#include "ui_support.h"

#include <QCursor>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace sl::ui;
using sl::test::PumpUntil;

namespace {

// Cell 0 solid red, cell 1 solid blue, cell 2 solid green.
QImage ColourStrip() {
    // Each cell is 20 x 20. A table entry names its enabled cell first and its disabled cell
    // second: {2, 1, ...} is green when enabled and blue when disabled.
    QImage strip(60, 20, QImage::Format_RGB32);
    QPainter p(&strip);
    p.fillRect(0, 0, 20, 20, Qt::red);
    p.fillRect(20, 0, 20, 20, Qt::blue);
    p.fillRect(40, 0, 20, 20, Qt::green);
    return strip;
}

// The status bar and toolbar are children of the window, which deletes them. The status bar is
// made first because the toolbar takes it as the place for its hint texts.
struct Frame {
    explicit Frame(const ToolbarEntry* table, int width = 400) {
        window.resize(width, 200);
        status = new CStatBar(&window, CStatBar::kPlain);
        toolbar = new CToolbar(&window, ColourStrip(), table, status);
        window.show();
        // An EXPECT, because the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QPoint centre(int i) const { return toolbar->button(i).rect().center(); }
    // Only a press is sent, with no release, so the tests rely on commands going out on the press.
    void click(int i) { QTest::mousePress(toolbar, Qt::LeftButton, {}, centre(i)); }
    QImage picture() { return toolbar->grab().toImage(); }
    QWidget window;
    CStatBar* status;
    CToolbar* toolbar;
};

// The entries give the enabled cell, disabled cell, command number, kind and hint text. The list
// has no count, so the kImageEnd entry must close it.
const ToolbarEntry kMixed[] = {
    {0, 1, 10, kButtonPush, "First"}, {kImageSeparator, 0, 0, kButtonSeparator, nullptr},
    {kImageGap, 0, 0, 0, nullptr},    {2, 1, 11, kButtonPush, "Second"},
    {kImageEnd, 0, 0, 0, nullptr},
};

}  // namespace

TEST(Toolbar, PlacesButtonsSeparatorsAndGapsLeftToRight) {
    Frame f(kMixed);
    ASSERT_EQ(f.toolbar->buttonCount(), 3);  // the gap is no button
    // Traced from the left: the first button covers 3 to 28, the separator starts at 29 and is 9
    // wide, and the gap takes 25 more from 38, which puts the second button at 63. The height of
    // 32 is 26 plus 3 above and below.
    EXPECT_EQ(f.toolbar->button(0).rect(), QRect(3, 3, 26, 26));
    EXPECT_EQ(f.toolbar->button(1).rect(), QRect(29, 3, 9, 26));
    EXPECT_EQ(f.toolbar->button(2).rect(), QRect(63, 3, 26, 26));
    EXPECT_EQ(f.toolbar->geometry(), QRect(0, 0, 400, 32));
    f.window.resize(500, 200);
    // The window is a plain QWidget without a layout, so the test asks for the new width itself.
    f.toolbar->Layout();
    EXPECT_EQ(f.toolbar->width(), 500);
    EXPECT_EQ(f.toolbar->ButtonAt(f.centre(1)), -1) << "separators never count";
    sl::test::SaveScreenshot(f.toolbar, "toolbar");
}

TEST(Toolbar, DrawsThePictureOfTheStateAndTheEdges) {
    Frame f(kMixed);
    QImage img = f.picture();
    QPoint inside = f.toolbar->button(0).rect().topLeft() + QPoint(3 + 10, 3 + 10);
    EXPECT_EQ(QColor(img.pixel(inside)), QColor(Qt::red)) << "enabled picture";
    // The 20-pixel picture covers offsets 3 to 22 of the 26-pixel button, so (3, 3) is its first
    // pixel and (2, 2) still shows the grey face.
    EXPECT_EQ(QColor(img.pixel(f.toolbar->button(2).rect().topLeft() + QPoint(3, 3))), QColor(Qt::green))
        << "picture copied 20 x 20 at 1 pixel inside the 2-pixel inset";
    EXPECT_EQ(QColor(img.pixel(f.toolbar->button(2).rect().topLeft() + QPoint(2, 2))), QColor(192, 192, 192));
    // SetEnabled and SetPressed take the command number, while button() takes the index: command
    // 11 is button 2, because the separator counts as button 1 and the gap does not count.
    f.toolbar->SetEnabled(11, false);
    img = f.picture();
    EXPECT_EQ(QColor(img.pixel(f.toolbar->button(2).rect().topLeft() + QPoint(10, 10))), QColor(Qt::blue))
        << "disabled picture";
    f.toolbar->SetPressed(10, true);
    img = f.picture();
    QPoint corner = f.toolbar->button(0).rect().topLeft();
    EXPECT_EQ(QColor(img.pixel(corner)), QColor(128, 128, 128)) << "sunken edge of a pressed button";
    EXPECT_EQ(QColor(img.pixel(corner + QPoint(1, 1))), QColor(0, 0, 0));
    // The separator's etched line sits at the left of its shrunk rectangle.
    QRect sep = f.toolbar->button(1).rect();
    EXPECT_EQ(QColor(img.pixel(sep.left() + 3, sep.top() + 5)), QColor(128, 128, 128));
    EXPECT_EQ(QColor(img.pixel(sep.left() + 4, sep.top() + 5)), QColor(255, 255, 255));
}

// Each command number here is the button's index plus one. A radio group runs from one
// kButtonGroupStart entry to the next, so buttons 2 and 3 form one group and 4 and 5 another.
TEST(Toolbar, PushToggleAndRadioClicks) {
    const ToolbarEntry table[] = {
        {0, 0, 1, kButtonPush, "Push"},
        {0, 0, 2, kButtonToggle, "Toggle"},
        {0, 0, 3, kButtonRadio | kButtonGroupStart, "A1"},
        {0, 0, 4, kButtonRadio, "A2"},
        {0, 0, 5, kButtonRadio | kButtonGroupStart, "B1"},
        {0, 0, 6, kButtonRadio, "B2"},
        {kImageEnd, 0, 0, 0, nullptr},
    };
    Frame f(table);
    QSignalSpy sent(f.toolbar, &CToolbar::command);
    // The spy is already listening, so the count of 1 after the first click also shows that
    // SetPressed sends no command.
    f.toolbar->SetPressed(3, true);
    f.toolbar->SetPressed(5, true);

    f.click(0);
    ASSERT_EQ(sent.count(), 1);
    // takeFirst removes the signal from the spy, so the next count starts from zero.
    EXPECT_EQ(sent.takeFirst().at(0).toInt(), 1);
    EXPECT_FALSE(f.toolbar->button(0).pressed()) << "a push button shows released after its command";

    f.click(1);
    EXPECT_TRUE(f.toolbar->button(1).pressed());
    f.click(1);
    EXPECT_FALSE(f.toolbar->button(1).pressed());
    // A toggle button sends its command both when it goes down and when it comes up.
    EXPECT_EQ(sent.count(), 2);
    sent.clear();

    f.click(2);
    EXPECT_EQ(sent.count(), 0) << "clicking a pressed radio button sends nothing";
    f.click(3);
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.takeFirst().at(0).toInt(), 4);
    EXPECT_FALSE(f.toolbar->button(2).pressed());
    EXPECT_TRUE(f.toolbar->button(3).pressed());
    EXPECT_TRUE(f.toolbar->button(4).pressed()) << "the next group is not touched";
    f.click(5);
    EXPECT_FALSE(f.toolbar->button(4).pressed());
    EXPECT_TRUE(f.toolbar->button(5).pressed());
    EXPECT_TRUE(f.toolbar->button(3).pressed());
}

TEST(Toolbar, DisabledButtonIgnoresClicksButStillHints) {
    Frame f(kMixed);
    QSignalSpy sent(f.toolbar, &CToolbar::command);
    QSignalSpy refresh(f.toolbar, &CToolbar::refreshRequested);
    f.toolbar->SetEnabled(11, false);
    f.click(2);
    EXPECT_EQ(sent.count(), 0);

    QTest::mouseMove(f.toolbar, f.centre(2));
    ASSERT_TRUE(PumpUntil([&] { return f.toolbar->hintWindow() != nullptr; }));
    EXPECT_EQ(f.status->text(), "Second");
    EXPECT_EQ(f.toolbar->hovered(), 2);
    EXPECT_GE(refresh.count(), 1) << "a move asks the frame to refresh its toolbar state";
    CHelpHint* hint = f.toolbar->hintWindow();
    EXPECT_EQ(hint->text(), "Second");
    // A child widget is clipped to its parent. The hint starts at y = 25 and the toolbar is only
    // 32 high, so the hint belongs to the window.
    EXPECT_EQ(hint->parentWidget(), &f.window);
    QRect r = f.toolbar->button(2).rect();
    // right() and bottom() are the last pixels inside, hence the + 1. The button ends at (89, 29),
    // so the hint starts at (85, 25) and overlaps its corner by 4 pixels. The toolbar sits at (0,
    // 0), so both use the same coordinates.
    EXPECT_EQ(hint->pos(), QPoint(r.right() + 1 - 4, r.bottom() + 1 - 4));
    QImage img = f.picture();
    EXPECT_EQ(QColor(img.pixel(r.topLeft())), QColor(255, 255, 255)) << "hover edge";
    sl::test::SaveScreenshot(&f.window, "toolbar_hint");

    // Another button moves the hint; the separator clears it.
    QTest::mouseMove(f.toolbar, f.centre(0));
    // The wait is for the hovered index, because the old hint is still up and a test for any hint
    // would pass at once.
    ASSERT_TRUE(PumpUntil([&] { return f.toolbar->hovered() == 0; }));
    EXPECT_EQ(f.toolbar->hintWindow()->text(), "First");
    QTest::mouseMove(f.toolbar, f.centre(1));
    ASSERT_TRUE(PumpUntil([&] { return f.toolbar->hintWindow() == nullptr; }));
    EXPECT_EQ(f.status->text(), "");
}

TEST(Toolbar, HintGoesWhenThePointerLeavesTheToolbar) {
    Frame f(kMixed);
    QTest::mouseMove(f.toolbar, f.centre(0));
    ASSERT_TRUE(PumpUntil([&] { return f.toolbar->hintWindow() != nullptr; }));
    // Leaving through the frame sends the toolbar no move; its timer notices.
    QCursor::setPos(f.window.mapToGlobal(QPoint(200, 150)));
    // The point (200, 150) is inside the window but below the 32-pixel toolbar.
    EXPECT_TRUE(PumpUntil([&] { return f.toolbar->hintWindow() == nullptr; }, 2000));
    EXPECT_EQ(f.toolbar->hovered(), -1);
}

TEST(Toolbar, ColourSwatchShowsItsColour) {
    const ToolbarEntry table[] = {
        {0, 0, 7, kButtonSwatch | kButtonRadio | kButtonGroupStart, "Colour"},
        {kImageEnd, 0, 0, 0, nullptr},
    };
    Frame f(table);
    // The entry's picture cell is red, so finding this colour at the picture's first pixel shows
    // that the swatch is drawn in place of the picture.
    f.toolbar->SetSwatch(7, QColor(10, 200, 30));
    QImage img = f.picture();
    QRect r = f.toolbar->button(0).rect();
    EXPECT_EQ(QColor(img.pixel(r.topLeft() + QPoint(3, 3))), QColor(10, 200, 30));
    EXPECT_EQ(QColor(img.pixel(r.topLeft() + QPoint(2, 2))), QColor(192, 192, 192)) << "inset by 3 when not pressed";
}

// The toolbox shares the toolbar's hover and hint; its hint stands beside
// the button, and the status bar empties once the pointer has left it.
TEST(Toolbox, HintBesideTheButtonAndRightClickSendsTheCommand) {
    const ToolbarEntry table[] = {
        {0, 1, 21, kButtonRadio | kButtonGroupStart, "Rectangle tool"},
        {2, 1, 22, kButtonRadio, "Circle tool"},
        {kImageEnd, 0, 0, 0, nullptr},
    };
    QWidget window;
    window.resize(300, 200);
    auto* status = new CStatBar(&window, CStatBar::kPlain);
    auto* box = new CToolbox(&window, ColourStrip(), table, 1, status);
    // The toolbox reports the width its single column needs; the test chooses the height and
    // places it.
    box->setGeometry(0, 0, box->Width(), 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(box->buttonCount(), 2);
    EXPECT_EQ(box->button(1).rect(), QRect(3, 29, 26, 26)) << "one column: the second button below the first";

    QTest::mouseMove(box, box->button(1).rect().center());
    ASSERT_TRUE(PumpUntil([&] { return box->hintWindow() != nullptr; }));
    EXPECT_EQ(box->hintWindow()->text(), "Circle tool");
    EXPECT_EQ(status->text(), "Circle tool");
    const QRect r = box->button(1).rect();
    // The button's top right pixel is (28, 29), so the hint starts at (32, 33), to the right of
    // the button and not below it as in the toolbar.
    EXPECT_EQ(box->hintWindow()->pos(), r.topRight() + QPoint(4, 4));
    EXPECT_TRUE(window.rect().contains(box->hintWindow()->geometry())) << "the hint is not clipped by the frame";

    QSignalSpy sent(box, &CToolbox::command);
    QTest::mousePress(box, Qt::LeftButton, {}, r.center());
    ASSERT_EQ(sent.count(), 1);
    EXPECT_TRUE(box->button(1).pressed());
    QTest::mousePress(box, Qt::RightButton, {}, r.center());
    EXPECT_EQ(sent.count(), 2) << "a right click sends the command even of a pressed radio button";

    // At y = 150 the pointer is below the toolbox, which is 100 high, but still inside the window.
    QCursor::setPos(window.mapToGlobal(QPoint(200, 150)));
    EXPECT_TRUE(PumpUntil([&] { return box->hintWindow() == nullptr; }, 2000));
    EXPECT_EQ(status->text(), "") << "leaving the toolbox empties the status bar";
}
