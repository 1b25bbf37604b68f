// The windows on a screen scaled by two (run with QT_SCALE_FACTOR=2): the
// pictures they paint use the screen's own pixels instead of being blown up.
#include "projwin_fixture.h"

#include "base/paths.h"
#include "project/cdoc_entry.h"
#include "project/cthumb.h"
#include "net/connect_window.h"
#include "ui/kit/connect_window.h"
#include "ui/kit/picture.h"
#include "ui/kit/screen_pixels.h"
#include "ui/kit/toolbar.h"
#include "ui/projwin/doc_view.h"
#include "ui/projwin/fold_view.h"
#include "ui/projwin/proj_look.h"
#include "ui/projwin/proj_win.h"

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QTest>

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

// Of the opaque pixels where the large picture is finer than the small one
// doubled, how many (first) and which share of them (second) the picture
// shows as the large one has them at `at`: a blown-up small picture shows none.
std::pair<int, double> finerPixelsShown(const QImage& picture, const QImage& large, const QImage& small,
                                        const QPoint& at) {
    const QImage doubled = small.convertToFormat(QImage::Format_ARGB32).scaled(small.size() * 2);
    int finer = 0, shown = 0;
    for (int y = 0; y < large.height(); ++y)
        for (int x = 0; x < large.width(); ++x) {
            const QColor c = large.pixelColor(x, y);
            if (c.alpha() != 255 || c == doubled.pixelColor(x, y)) continue;
            ++finer;
            const QColor s = picture.pixelColor(at.x() + x, at.y() + y);
            shown += std::abs(s.red() - c.red()) + std::abs(s.green() - c.green()) + std::abs(s.blue() - c.blue()) < 12;
        }
    return {finer, finer ? double(shown) / finer : 0.0};
}

// How many neighbouring pixels of the area differ by more than half the
// grey scale: the sharp edges a picture shows.
int SharpEdges(const QImage& picture, const QRect& area) {
    int edges = 0;
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x < inside.right(); ++x)
            edges += std::abs(qGray(picture.pixel(x, y)) - qGray(picture.pixel(x + 1, y))) > 128;
    return edges;
}

#define REQUIRE_SCALED_SCREEN() \
    if (qApp->devicePixelRatio() < 2.0) GTEST_SKIP() << "runs on a screen scaled by two (QT_SCALE_FACTOR=2)"

}  // namespace

TEST_F(ScaledScreen, TheFolderViewDrawsItsIconsWithTheScreensPixels) {
    REQUIRE_SCALED_SCREEN();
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

TEST_F(ScaledScreen, ThumbnailsShowThePictureInTheScreensPixels) {
    REQUIRE_SCALED_SCREEN();
    buildProject();
    // Stripes two pixels wide: a thumbnail of a quarter the width averages
    // them to one grey; one of half the width, as the screen's pixels of a
    // thumbnail are, still shows each stripe.
    const int box = config->values().thumbHeight - 8;
    QImage stripes(4 * box, 2 * box, QImage::Format_RGB32);
    for (int y = 0; y < stripes.height(); ++y)
        for (int x = 0; x < stripes.width(); ++x)
            stripes.setPixel(x, y, (x / 2) % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    const std::string path = site("sounds/stripes.png");
    ASSERT_TRUE(stripes.save(QString::fromStdString(path)));
    CThumb maker(path);
    ASSERT_TRUE(maker.Make(box, box));
    CDocEntry e;
    e.target = 0;
    e.kind = kKindImage;
    e.level = 2;
    ASSERT_TRUE(e.SetPath(path));
    ASSERT_TRUE(e.SetName("stripes.png"));
    e.fileTime = static_cast<std::uint32_t>(FileTime(path));
    ASSERT_GE(doc->Insert(-1, e), 0);
    ASSERT_TRUE(doc->Save());
    config->values().docViewStyle = 0;
    makeWindow();
    selectFolderRow(positionOf("sounds/"));
    QListWidget* list = window->documentView()->list();
    const QImage picture = list->viewport()->grab().toImage();
    ASSERT_EQ(picture.devicePixelRatio(), 2.0);
    // The thumbnail is box x box / 2 logical pixels: box device pixels in
    // rows, each row with about 2 * box edges between stripes. The row of the
    // stripes is the one with the most edges in its picture box.
    int edges = 0;
    for (int row = 0; row < list->count(); ++row) {
        const QRect cell = list->visualItemRect(list->item(row));
        const QRect area(2 * cell.left(), 2 * cell.top(), 2 * std::min(cell.width(), config->values().thumbWidth / 3),
                         2 * cell.height());
        edges = std::max(edges, SharpEdges(picture, area));
    }
    EXPECT_GT(edges, box * box) << "sharp edges in the picture box: " << edges;
    SaveScreenshot(window.get(), "projwin_thumbnails");
}

TEST_F(ScaledScreen, ToolbarButtonsDrawTheirPicturesInTheScreensPixels) {
    REQUIRE_SCALED_SCREEN();
    openWindow();
    CToolbar* toolbar = window->toolbar();
    ASSERT_GT(toolbar->buttonCount(), 0);
    const CTBButton& first = toolbar->button(0);
    ASSERT_TRUE(first.enabled() && !first.pressed()) << "New is a plain push button";
    const QString res = QString::fromStdString(ProgramDirectory()) + QStringLiteral("res/");
    const QImage large(res + QStringLiteral("toolbar_project@2x.png"));
    const QImage small(res + QStringLiteral("toolbar_project.png"));
    ASSERT_EQ(large.height(), 40);
    ASSERT_EQ(small.height(), 20);
    const QImage picture = toolbar->grab().toImage();
    // The enabled pictures come in button order; a button's picture stands
    // 3 pixels inside its top-left corner.
    int finer = 0, shown = 0;
    for (int i = 0, image = 0; i < toolbar->buttonCount(); ++i) {
        const CTBButton& b = toolbar->button(i);
        if (b.isSeparator()) continue;
        const int cell = image++;
        if (!b.enabled() || b.pressed()) continue;
        const auto [count, share] =
            finerPixelsShown(picture, large.copy(40 * cell, 0, 40, 40), small.copy(20 * cell, 0, 20, 20),
                             QPoint(2 * (b.rect().left() + 3), 2 * (b.rect().top() + 3)));
        finer += count;
        shown += qRound(share * count);
    }
    ASSERT_GT(finer, 50) << "the large pictures have finer lines than the small ones doubled";
    EXPECT_GT(double(shown) / finer, 0.9) << shown << " of " << finer << " finer pixels shown";
}

TEST_F(ScaledScreen, TheConnectWindowsPictureIsDrawnInTheScreensPixels) {
    REQUIRE_SCALED_SCREEN();
    CConnectWinView window;
    window.ShowKind(kConnectHttp);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* icon = window.findChild<CPicture*>(QStringLiteral("105"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->size(), QSize(32, 32)) << "the picture keeps its logical size";
    const QString res = QString::fromStdString(ProgramDirectory()) + QStringLiteral("res/");
    const QImage large(res + QStringLiteral("icon_http_64.png"));
    ASSERT_EQ(large.width(), 64);
    const QImage picture = window.grab().toImage();
    const auto [finer, shown] = finerPixelsShown(picture, large, QImage(res + QStringLiteral("icon_http_32.png")),
                                                 icon->mapTo(&window, QPoint(0, 0)) * 2);
    ASSERT_GT(finer, 20) << "the large picture has finer lines than the small one doubled";
    EXPECT_GT(shown, 0.9) << "share of the 64-pixel picture's finer pixels shown: " << shown;
    SaveScreenshot(&window, "connect_window");
}
