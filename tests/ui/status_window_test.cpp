/*
 * Checks the status window of a long operation, first through CStatusWin and then through the
 * progress bar of its view. CStatusWin is driven by its own calls, while the results are read from
 * the Qt window, found by object name among the top-level widgets. The cancel request is shared by
 * the whole process, so it is cleared before and after. The progress bar is judged by the pixels
 * of its drawing.
 */
#include "base/cancel.h"
#include "base/status_win.h"
#include "ui/kit/progress_bar.h"
#include "ui/kit/qt_ui_services.h"
#include "ui/kit/status_window.h"
#include "ui_support.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace sl;
using namespace sl::ui;

namespace {

// A missing label gives a text that no test expects, so the comparison fails readably and no null
// pointer is used.
QString labelText(QWidget* w, const char* name) {
    auto* label = w->findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<missing>");
}

// How far the grey fill reaches along the middle row (0: none).
int filledTo(const QImage& bar) {
    // The middle row keeps clear of the frame's top and bottom edges, and the outermost columns
    // are skipped. The last grey pixel counts even if others before it are not grey.
    int y = bar.height() / 2;
    int last = 0;
    for (int x = 1; x < bar.width() - 1; ++x)
        if (QColor(bar.pixel(x, y)) == QColor(128, 128, 128)) last = x;
    return last;
}

}  // namespace

TEST(StatusWindow, LinesTitleAndCancel) {
    QtUiServices ui;
    ClearCancelRequest();
    {
        CStatusWin status(ui);
        QWidget* window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("IDD_STATUS") && w->isVisible()) window = w;
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(labelText(window, "100"), QStringLiteral("Quillmore Siteloom"));
        auto* cancel = window->findChild<QPushButton*>(QStringLiteral("2"));
        ASSERT_NE(cancel, nullptr);
        EXPECT_FALSE(cancel->isVisible()) << "Cancel starts hidden";
        EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint) << "no caption";

        status.SetTitle("Exporting files");
        status.SetLine1("index.htm");
        status.SetLine2("Reading file");
        status.SetLine2("");
        EXPECT_EQ(labelText(window, "100"), QStringLiteral("Exporting files"));
        EXPECT_EQ(labelText(window, "101"), QStringLiteral("index.htm"));
        EXPECT_EQ(labelText(window, "102"), QStringLiteral("Reading file")) << "an empty line 2 keeps the old text";
        status.SetProgress(4, 10);
        status.ShowCancel(true);
        EXPECT_TRUE(cancel->isVisible());
        sl::test::SaveScreenshot(window, "status_window");

        cancel->click();
        EXPECT_TRUE(IsCancelRequested());
        EXPECT_EQ(labelText(window, "102"), QStringLiteral("Cancel request acknowledged"));
        QApplication::processEvents();
        EXPECT_TRUE(window->isVisible()) << "Cancel does not close the window";
    }
    ClearCancelRequest();
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == QLatin1String("IDD_STATUS") && w->isVisible())
            << "the operation's end closes the window";
}

TEST(StatusWindow, ProgressBarDrawingCases) {
    CStatusWinView window;
    CProgressBarView* bar = window.bar();
    const int width = bar->width();
    ASSERT_GT(width, 20);
    const int right = width - 1;  // the right edge of the shrunk rectangle

    bar->SetProgress(0, 10);
    EXPECT_EQ(filledTo(bar->drawing()), 0) << "(0, 10) empties the bar";
    // With a width of 201, right is 200: the position maps to 5 * 200 / 10 = 100 and the grey ends
    // 3 pixels earlier, at 97. A full bar ends at 197.
    bar->SetProgress(5, 10);
    const int half = filledTo(bar->drawing());
    // The sunken frame's right edge is highlight; the grey ends one pixel before it.
    EXPECT_EQ(half, 5 * right / 10 - 1 - 2);
    bar->SetProgress(10, 10);
    QImage full = bar->drawing();
    EXPECT_EQ(filledTo(full), right - 1 - 2) << "(10, 10) fills it";
    bar->SetProgress(11, 10);
    EXPECT_EQ(bar->drawing(), full) << "(11, 10) leaves the drawing as it was";
    bar->SetProgress(3, 10);
    EXPECT_EQ(filledTo(bar->drawing()), filledTo(full)) << "a smaller position draws over the larger bar";
    bar->SetProgress(0, 10);
    EXPECT_EQ(filledTo(bar->drawing()), 0);
    // In a bar of up to 1000 pixels, 1 * right / 1000 rounds down to 0, so only the minimum edge
    // leaves a mark.
    bar->SetProgress(1, 1000);
    // The right edge is at least 3: the frame's shadow column at x = 1 remains.
    EXPECT_EQ(filledTo(bar->drawing()), 1);
    // The mark from (1, 1000) is still there, so the 0 expected below needs (0, 0) to empty the
    // bar and (4, 0) to add nothing.
    bar->SetProgress(0, 0);
    bar->SetProgress(4, 0);
    EXPECT_EQ(filledTo(bar->drawing()), 0) << "a zero range draws nothing";
}
