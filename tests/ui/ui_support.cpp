/*
 * Lets a test drive windows through the Qt event loop on its own thread. WhenModal is armed before
 * the dialog opens, and its action, such as ClickChild, then runs inside that dialog's loop.
 * PumpUntil waits for results that arrive as events.
 */
#include "ui_support.h"

#include "screen_check.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace sl::test {

bool PumpUntil(const std::function<bool()>& condition, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    // Tested before the clock, so a condition that already holds succeeds without handling events.
    while (!condition()) {
        if (clock.elapsed() > milliseconds) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void WhenModal(const QString& objectName, const std::function<void(QWidget*)>& action, int milliseconds) {
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, objectName, action, milliseconds] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == objectName && modal->isVisible()) {
            // Stopped first: the action may run an event loop, where another tick would use the
            // deleted clock. deleteLater keeps this running lambda's captures alive.
            timer->stop();
            timer->deleteLater();
            delete clock;
            action(modal);
        } else if (clock->elapsed() > milliseconds) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            ADD_FAILURE() << "no modal window " << objectName.toStdString() << " appeared";
            // Closing the unexpected modal lets its blocked exec() return.
            if (modal) modal->close();
        }
    });
    timer->start();
}

void ClickChild(QWidget* window, const QString& objectName) {
    auto* button = window->findChild<QAbstractButton*>(objectName);
    // A failure leaves only this helper; the caller carries on.
    ASSERT_NE(button, nullptr) << objectName.toStdString();
    button->click();
}

void SaveScreenshot(QWidget* window, const std::string& name) {
    ExpectLegible(window, name);
    QPixmap picture = window->grab();
    // A run with a larger system font keeps its pictures beside the others.
    std::string file = name;
    // With 14 points on a scaled display, "fit_about" becomes "fit_about_14pt_scaled.png".
    if (const char* points = std::getenv("SITELOOM_TEST_FONT_POINTS"); points && *points)
        file += std::string("_") + points + "pt";
    if (picture.devicePixelRatio() > 1.0) file += "_scaled";
    EXPECT_TRUE(picture.save(QString::fromStdString(std::string(SITELOOM_SCREENSHOTS) + file + ".png")));
}

}  // namespace sl::test
