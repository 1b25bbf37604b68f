// Window tests run on Qt's offscreen platform: no display is needed.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFont>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A modal window that nobody answers would stop the test until ctest kills
// it, telling nothing. One that stays open this long fails the running test
// with its texts and is closed, so the test goes on to its own checks.
constexpr int kUnansweredModalMilliseconds = 60000;

void WatchForUnansweredModals() {
    auto* timer = new QTimer(qApp);
    auto* seen = new QPointer<QWidget>;
    auto* since = new QElapsedTimer;
    QObject::connect(timer, &QTimer::timeout, [seen, since] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != seen->data()) {
            *seen = modal;
            since->start();
            return;
        }
        if (!modal || since->elapsed() < kUnansweredModalMilliseconds) return;
        QString texts;
        for (const QLabel* label : modal->findChildren<QLabel*>()) texts += " [" + label->text() + "]";
        ADD_FAILURE() << "the modal window " << modal->objectName().toStdString() << " \""
                      << modal->windowTitle().toStdString() << "\" was never answered:" << texts.toStdString();
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else {
            modal->close();
        }
        since->start();
    });
    timer->start(1000);
}

}  // namespace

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
    WatchForUnansweredModals();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
