// The windows on a screen scaled by two (run with QT_SCALE_FACTOR=2): the
// pictures they paint use the screen's own pixels instead of being blown up.
#include "projwin_fixture.h"

#include "ui/projwin/fold_view.h"
#include "ui/projwin/proj_look.h"
#include "ui/projwin/proj_win.h"

#include <QApplication>
#include <QListWidget>

#include <gtest/gtest.h>

using namespace sl;
using namespace sl::ui;
using namespace sl::ui::proj;
using namespace sl::test;

namespace {

using ScaledScreen = ProjWinFixture;

// How many opaque pixels of the icon the picture shows unchanged at `at`.
double shareShownAsIs(const QImage& picture, const QImage& icon, const QPoint& at) {
    int opaque = 0, same = 0;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x) {
            const QColor c = icon.pixelColor(x, y);
            if (c.alpha() != 255) continue;
            ++opaque;
            const QColor s = picture.pixelColor(at.x() + x, at.y() + y);
            same += std::abs(s.red() - c.red()) + std::abs(s.green() - c.green()) + std::abs(s.blue() - c.blue()) < 12;
        }
    return opaque ? double(same) / opaque : 0.0;
}

}  // namespace

TEST_F(ScaledScreen, TheFolderViewDrawsItsIconsWithTheScreensPixels) {
    if (qApp->devicePixelRatio() < 2.0) GTEST_SKIP() << "runs on a screen scaled by two (QT_SCALE_FACTOR=2)";
    openWindow();
    QListWidget* list = window->folderView()->list();
    ASSERT_GT(list->count(), 1);
    // The icons given to the painter are of the screen's pixel size.
    const QImage crisp = CrispIcon("folder", 16, list->devicePixelRatioF());
    EXPECT_EQ(crisp.devicePixelRatio(), 2.0);
    EXPECT_EQ(crisp.size(), QSize(32, 32));

    const QImage picture = list->viewport()->grab().toImage();
    ASSERT_EQ(picture.devicePixelRatio(), 2.0);
    // The second row is a folder one level down; its icon is the 32-pixel
    // picture itself, pixel for pixel, not the 16-pixel one doubled.
    const QRect row = list->visualItemRect(list->item(1));
    const QPoint at(2 * (row.left() + 16), 2 * (row.top() + (row.height() - 16) / 2));
    const double large = shareShownAsIs(picture, EntryIcon("folder", 32), at);
    EXPECT_GT(large, 0.9) << "share of the 32-pixel icon shown: " << large;
}
