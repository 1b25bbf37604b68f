/*
 * Builds navigator dialogs from a background bitmap, a highlight bitmap and a text map of
 * clickable rectangles, then moves and clicks a simulated mouse over them. HomeScope sets the
 * directory in which the bare file names are looked up, so it has to exist before the dialog is
 * built. Hovering flags an area as highlighted and paints it from the second bitmap. A click
 * passes the area's command to the page handler, except that 1 accepts and 2 rejects the dialog.
 * Some tests write their own small files, others use the data directory of the source tree.
 */
#include "ui/prefs/cimage_map.h"
#include "app/cconfig.h"
#include "project/cdoc.h"
#include "ui/prefs/project_settings.h"
#include "support/sandbox.h"
#include "ui_support.h"

#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace sl;
using namespace sl::ui;
using namespace sl::test;

namespace {

void writeBmp(const std::string& path, QColor colour) {
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(colour);
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(image.save(QString::fromStdString(path), "BMP"));
}

// The tests expect rect 101 at index 1, which fits only if comments, circle, poly and default add
// no area while the upper-case RECT does. The two rects with missing corners must not keep the
// commands 1 and 2 after them from being read.
const char* const kMap =
    "# comment line\r\n"
    "  # indented comment\r\n"
    "circle 5 50,50 10\r\n"
    "poly 6 0,0 10,0 10,10\r\n"
    "default 7\r\n"
    "RECT 100 10,10 60,40\r\n"
    "rect 101 40,20 90,60\r\n"
    "rect\r\n"
    "rect 102 5,5\r\n"
    "rect 1 120,70 150,90\r\n"
    "rect 2 160,70 190,90\r\n";

}  // namespace

TEST(Navigator, WindowDrawsHighlightsAndSendsCommands) {
    Sandbox dir;
    HomeScope home(dir.dir());
    writeBmp(dir.path("BG.BMP"), QColor(0, 0, 255));
    writeBmp(dir.path("FG.BMP"), QColor(255, 0, 0));
    dir.write("NAV.MAP", kMap);
    CNavigatorDlg dialog(nullptr, QStringLiteral("Test"), "BG.BMP", "FG.BMP", "NAV.MAP");
    std::vector<int> pages;
    dialog.SetPageHandler([&](int c) { pages.push_back(c); });
    // The map view takes its size from the 200 by 100 bitmap.
    EXPECT_EQ(dialog.imageMap()->Bounds(), QRect(0, 0, 200, 100));
    dialog.show();
    CImageMapView* map = dialog.imageMap();
    // Two moves a pixel apart make sure that the pointer really changes position, even if it
    // already stood at the first point. x = 80 lies in area 101 (40 to 90) but outside area 100,
    // which ends at 60.
    QTest::mouseMove(map, QPoint(80, 50));
    QTest::mouseMove(map, QPoint(81, 50));
    // The highlight is set while events are handled, so wait for it before grabbing the picture.
    ASSERT_TRUE(PumpUntil([&] { return map->map().areas()[1].highlighted; }));
    const QImage shot = map->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(80, 50)).red(), 255);  // inside the highlighted area
    // The corner 90,60 from the map line belongs to the area itself: both bounds are inclusive.
    EXPECT_EQ(QColor(shot.pixel(90, 60)).red(), 255);  // its right and bottom edges are drawn too
    EXPECT_EQ(QColor(shot.pixel(5, 80)).blue(), 255);  // elsewhere the background
    QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(80, 50));
    EXPECT_EQ(pages, (std::vector<int>{101}));
    // This point lies in rect 2 (160,70 to 190,90), whose command closes the dialog as rejected.
    QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(170, 80));
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(Navigator, WithoutItsPictureItIs300SquareAndStillAnswers) {
    Sandbox dir;
    HomeScope home(dir.dir());
    dir.write("NAV.MAP", kMap);
    // Neither bitmap has been written, so the size falls back to 300 by 300, but the map is still
    // read.
    CNavigatorDlg dialog(nullptr, QStringLiteral("Test"), "BG.BMP", "FG.BMP", "NAV.MAP");
    EXPECT_EQ(dialog.imageMap()->Bounds(), QRect(0, 0, 300, 300));
    EXPECT_EQ(dialog.size(), QSize(300, 300));
    dialog.show();
    // 130,80 falls in rect 1 (120,70 to 150,90), which accepts.
    QTest::mouseClick(dialog.imageMap(), Qt::LeftButton, {}, QPoint(130, 80));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(Navigator, ShippedNavigatorsHaveEveryCommand) {
    HomeScope home(std::string(SITELOOM_SOURCE_DIR) + "/data/");
    for (const char* prefix : {"CFG", "PRJ"}) {
        SCOPED_TRACE(prefix);
        const std::string p = prefix;
        CNavigatorDlg dialog(nullptr, QStringLiteral("Test"), p + "_BG.BMP", p + "_FG.BMP", p + ".MAP");
        EXPECT_EQ(dialog.imageMap()->Bounds(), QRect(0, 0, 400, 292));
        std::vector<int> commands;
        for (const sl::CImageMap::Area& a : dialog.imageMap()->map().areas()) commands.push_back(a.command);
        // Areas come in the order of the map file; sorting makes the check independent of it, yet
        // a missing, extra or repeated command still fails.
        std::sort(commands.begin(), commands.end());
        EXPECT_EQ(commands, (std::vector<int>{1, 2, 100, 101, 102, 103, 104, 105}));
        dialog.show();
        const sl::CImageMap::Area& first = dialog.imageMap()->map().areas().front();
        // Hovers just inside the first area so that the screenshot shows a highlight.
        QTest::mouseMove(dialog.imageMap(), QPoint(first.left + 5, first.top + 5));
        QTest::mouseMove(dialog.imageMap(), QPoint(first.left + 6, first.top + 5));
        PumpUntil([&] { return dialog.imageMap()->map().areas().front().highlighted; });
        SaveScreenshot(&dialog, p == "CFG" ? "navigator_preferences" : "navigator_project");
    }
}

TEST(Navigator, TheProjectNavigatorShowsItsCaptionAndThePreferencesOneIsBare) {
    // The configuration gets a sandbox directory of its own, while pictures and maps come from the
    // source tree.
    Sandbox home;
    HomeScope scope(std::string(SITELOOM_SOURCE_DIR) + "/data/");
    CConfig config(home.dir());
    ProjectSettings settings;
    // The caption is not passed in; the dialog has to derive it from the mode.
    for (auto [mode, caption] : {std::pair{ProjectSettings::kNewProject, "New project"},
                                 std::pair{ProjectSettings::kTargetProperties, "Target properties"},
                                 std::pair{ProjectSettings::kDirectoryImport, "Import directory"}}) {
        settings.mode = mode;
        CProjectSettingsDlg dialog(nullptr, config, settings, home.dir());
        // The caption can only be seen if the window keeps its frame.
        EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::FramelessWindowHint)) << caption;
        EXPECT_EQ(dialog.windowTitle().toStdString(), caption);
    }
    CNavigatorDlg preferences(nullptr, QStringLiteral("Preferences"), "CFG_BG.BMP", "CFG_FG.BMP", "CFG.MAP");
    EXPECT_TRUE(preferences.windowFlags().testFlag(Qt::FramelessWindowHint));
}

TEST(Navigator, AnAreaBeyondThePictureIsHighlightedWhereItCovers) {
    Sandbox dir;
    HomeScope home(dir.dir());
    writeBmp(dir.path("BG.BMP"), QColor(0, 0, 255));
    writeBmp(dir.path("FG.BMP"), QColor(255, 0, 0));
    // The left and right bounds are the limits of a 32-bit int, so the width, right - left + 1 =
    // 4294967296, does not fit in one. Painting has to cut the area down to the picture without
    // overflowing.
    dir.write("NAV.MAP", "rect 9 -2147483648,10 2147483647,20\r\n");
    CNavigatorDlg dialog(nullptr, QStringLiteral("Test"), "BG.BMP", "FG.BMP", "NAV.MAP");
    dialog.show();
    CImageMapView* map = dialog.imageMap();
    QTest::mouseMove(map, QPoint(100, 15));
    QTest::mouseMove(map, QPoint(101, 15));
    ASSERT_TRUE(PumpUntil([&] { return map->map().areas()[0].highlighted; }));
    const QImage shot = map->grab().toImage();
    // Checks the first, a middle and the last column of the 200 pixel wide picture. Rows 10 and 20
    // are the inclusive edges; row 21 is already background.
    for (int x : {0, 100, 199}) {
        EXPECT_EQ(QColor(shot.pixel(x, 10)).red(), 255) << x;
        EXPECT_EQ(QColor(shot.pixel(x, 20)).red(), 255) << x;
        EXPECT_EQ(QColor(shot.pixel(x, 21)).blue(), 255) << x;
    }
}
