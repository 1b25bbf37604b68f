#include "ui/session/frame_support.h"

#include "app/cconfig.h"

#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QShortcut>

namespace sl::ui {

void RestorePlacement(QMainWindow* window, CConfig& config, int slot, const QRect& fallback, const QSize& client,
                      QMenuBar* menuBar) {
    const int menu = menuBar ? menuBar->sizeHint().height() : 0;
    const QSize size(client.width(), client.height() + menu);
    WindowLayout placement;
    if (config.GetLayout(slot, placement)) {
        window->setGeometry(placement.left, placement.top, size.width(), size.height());
        if (placement.showState == 2) window->showMinimized();
        else if (placement.showState != 0) window->show();
    } else {
        window->setGeometry(fallback.left(), fallback.top(), size.width(), size.height());
    }
}

void SavePlacement(QMainWindow* window, CConfig& config, int slot) {
    WindowLayout l;
    const QRect r = window->isMinimized() ? window->normalGeometry() : window->geometry();
    l.left = r.left();
    l.top = r.top();
    l.width = r.width();
    l.height = r.height();
    l.showState = !window->isVisible() ? 0 : window->isMinimized() ? 2 : 1;
    config.SaveLayout(slot, l);
}

void AddAccelerators(QWidget* window, const std::vector<std::pair<QKeySequence, int>>& keys,
                     const std::function<void(int)>& send) {
    std::vector<std::pair<QKeySequence, int>> all = keys;
    for (int i = 0; i < 9; ++i) all.emplace_back(QKeySequence(Qt::Key_F1 + i), 1005 + i);
    for (const auto& [sequence, command] : all) {
        auto* key = new QShortcut(sequence, window);
        key->setContext(Qt::WindowShortcut);
        int c = command;
        QObject::connect(key, &QShortcut::activated, window, [send, c] { send(c); });
    }
}

bool IsReleaseInside(QWidget* window, QObject* watched, QEvent* event) {
    const bool release = event->type() == QEvent::KeyRelease ||
                         (event->type() == QEvent::MouseButtonRelease &&
                          static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton);
    if (!release || !watched->isWidgetType()) return false;
    return static_cast<QWidget*>(watched)->window() == window;
}

}  // namespace sl::ui
