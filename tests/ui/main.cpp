// Window tests run on Qt's offscreen platform: no display is needed.
#include <QApplication>
#include <QFont>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    // SITELOOM_TEST_FONT_POINTS: the system font at that size, as a desktop
    // set to large text gives it to every window.
    if (const char* points = std::getenv("SITELOOM_TEST_FONT_POINTS"); points && std::atoi(points) > 0) {
        QFont font = QApplication::font();
        font.setPointSize(std::atoi(points));
        QApplication::setFont(font);
    }
    QApplication::setQuitOnLastWindowClosed(false);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
