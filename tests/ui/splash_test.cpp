#include "base/clog.h"
#include "support/sandbox.h"
#include "ui/kit/pictures.h"
#include "ui/kit/splash.h"
#include "ui_support.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace sl;
using namespace sl::ui;
using namespace sl::test;

namespace {

// Slow tests run only when SITELOOM_SLOW_TESTS is set to something other than "0".
bool SlowTestsWanted() {
    const char* wanted = std::getenv("SITELOOM_SLOW_TESTS");
    return wanted && *wanted && std::string(wanted) != "0";
}

CSplashWin* visibleSplash() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("WC_SPLASH") && w->isVisible()) return qobject_cast<CSplashWin*>(w);
    return nullptr;
}

}  // namespace

TEST(Splash, SizeFollowsThePictureOrTheDefault) {
    Sandbox home;
    HomeScope scope(home.dir());
    {
        CSplashWin splash(true);
        EXPECT_FALSE(splash.hasPicture());
        EXPECT_EQ(splash.size(), QSize(454, 206)) << "without LOGO.BMP";
        SaveScreenshot(&splash, "splash_without_logo");
    }
    QImage logo(442, 194, QImage::Format_RGB32);
    logo.fill(QColor(0, 64, 128));
    ASSERT_TRUE(logo.save(QString::fromStdString(home.path("LOGO.BMP")), "BMP"));
    CSplashWin splash(true);
    EXPECT_TRUE(splash.hasPicture());
    EXPECT_EQ(splash.size(), QSize(454, 206));
    QImage shown = splash.grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(100, 50)), QColor(0, 64, 128)) << "the picture is drawn at 2,2";
    SaveScreenshot(&splash, "splash");

    QImage small(100, 40, QImage::Format_RGB32);
    small.fill(Qt::white);
    ASSERT_TRUE(small.save(QString::fromStdString(home.path("LOGO.BMP")), "BMP"));
    CSplashWin other(true);
    EXPECT_EQ(other.size(), QSize(112, 52));
}

TEST(Splash, StartupSplashClosesAfterMoreThanTwoWholeSeconds) {
    Sandbox home;
    HomeScope scope(home.dir());
    std::time_t now = 1000;
    int ticks = 0;
    // The clock advances one second every tenth look.
    CSplashWin splash(false, [&] { return now + (ticks++ / 10); });
    QElapsedTimer elapsed;
    elapsed.start();
    splash.Run();
    EXPECT_GE(ticks, 30) << "it stayed until the clock had advanced three seconds";
    EXPECT_FALSE(splash.isVisible());
}

// The same against the wall clock: it waits out the whole two to three
// seconds, so it is not part of the default run (the fake-clock test above
// covers the rule). Run it with
//   SITELOOM_SLOW_TESTS=1 ctest --test-dir build -R Splash.RealClock
// or
//   SITELOOM_SLOW_TESTS=1 QT_QPA_PLATFORM=offscreen build/tests/ui/test_ui --gtest_filter=Splash.RealClock*
TEST(Splash, RealClockShowsTwoToThreeSeconds) {
    if (!SlowTestsWanted()) GTEST_SKIP() << "a real-clock test: set SITELOOM_SLOW_TESTS=1 to run it";
    Sandbox home;
    HomeScope scope(home.dir());
    CSplashWin splash(false);
    QElapsedTimer elapsed;
    elapsed.start();
    splash.Run();
    EXPECT_GE(elapsed.elapsed(), 1900);
    EXPECT_LE(elapsed.elapsed(), 3200);
}

TEST(Splash, ClickOpensTheAboutBoxAndStartupWaitsForIt) {
    Sandbox home;
    HomeScope scope(home.dir());
    std::time_t now = 1000;
    CSplashWin splash(false, [&] { return now; });
    bool aboutSeen = false, splashStayed = false;
    QString version;
    QTimer::singleShot(0, [&] { QTest::mouseClick(&splash, Qt::LeftButton, {}, QPoint(40, 40)); });
    WhenModal(QStringLiteral("IDD_ABOUT"), [&](QWidget* about) {
        aboutSeen = true;
        EXPECT_EQ(about->windowTitle(), QStringLiteral("About Quillmore Siteloom"));
        auto* line = about->findChild<QLabel*>(QStringLiteral("100"));
        if (line) version = line->text();
        SaveScreenshot(about, "about_box");
        // Time runs out while the about box is up: the splash must wait.
        now += 10;
        QTimer::singleShot(200, [&, about] {
            splashStayed = visibleSplash() == &splash;
            ClickChild(about, QStringLiteral("1"));
        });
    });
    splash.Run();
    EXPECT_TRUE(aboutSeen);
    EXPECT_TRUE(splashStayed);
    EXPECT_EQ(version, QLatin1String(kVersionBanner));
    EXPECT_FALSE(splash.isVisible());
}

TEST(Splash, AboutCommandStaysUntilAKey) {
    Sandbox home;
    HomeScope scope(home.dir());
    std::time_t now = 1000;
    CSplashWin splash(true, [&] { return now; });
    bool closedEarly = false;
    QTimer::singleShot(0, [&] {
        now += 100;  // long past the start-up time
        QTimer::singleShot(300, [&] {
            closedEarly = !splash.isVisible();
            QTest::keyClick(&splash, Qt::Key_Space);
        });
    });
    WhenModal(QStringLiteral("IDD_ABOUT"), [](QWidget* about) { ClickChild(about, QStringLiteral("1")); });
    splash.Run();
    EXPECT_FALSE(closedEarly);
}

TEST(Splash, ShippedLogoCarriesTheVersionOnTheArtwork) {
    HomeScope scope(std::string(SITELOOM_SOURCE_DIR) + "/data/");
    CSplashWin splash(true);
    ASSERT_TRUE(splash.hasPicture()) << "data/LOGO.BMP loads";
    EXPECT_EQ(splash.size(), QSize(454, 206));
    QImage shown = splash.grab().toImage();
    QImage logo = LogoPicture();
    // Outside the text the window shows the picture at 2,2.
    EXPECT_EQ(QColor(shown.pixel(60, 40)), QColor(logo.pixel(58, 38)));
    // No box behind the text: the corners of the text's area show the
    // artwork's dark background, as does the picture itself there.
    for (const QPoint at : {QPoint(210, 112), QPoint(385, 112), QPoint(210, 185), QPoint(385, 185)}) {
        EXPECT_EQ(QColor(shown.pixel(at)), QColor(logo.pixel(at - QPoint(2, 2)))) << at.x() << "," << at.y();
        EXPECT_LT(QColor(shown.pixel(at)).lightness(), 110) << at.x() << "," << at.y();
    }
    // The version text: light pixels, all inside its area, centred in it.
    int left = 1000, right = -1, top = 1000, bottom = -1, outside = 0;
    for (int y = 108; y < 192; ++y)
        for (int x = 200; x < 396; ++x) {
            QColor shownColour(shown.pixel(x, y));
            QColor logoColour(logo.pixel(x - 2, y - 2));
            if (shownColour == logoColour || shownColour.lightness() < 200) continue;
            if (x < 208 || x >= 388 || y < 110 || y >= 188) ++outside;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    ASSERT_GE(right, left) << "the version text is drawn";
    EXPECT_EQ(outside, 0);
    EXPECT_NEAR((left + right) / 2.0, 298, 3);
    EXPECT_NEAR((top + bottom) / 2.0, 149, 4);
    SaveScreenshot(&splash, "splash_shipped_logo");
}
