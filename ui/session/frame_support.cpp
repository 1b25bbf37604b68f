/*
 * Turns menu choices and shortcut keys into command numbers passed to one send function, so a
 * frame handles both in one place. BuildSessionMenus fills the menu bar and then registers the
 * keys through AddAccelerators, which can also be called alone. IsReleaseInside stands apart: it
 * only classifies an event and changes nothing.
 */
#include "ui/session/frame_support.h"

#include "ui/kit/command_item.h"
#include "ui/kit/frame_commands.h"
#include "ui/kit/windows_menu.h"

#include <QAction>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QShortcut>

namespace sl::ui {

QMenu* BuildSessionMenus(QMainWindow* window, const QString& hostTitle, const SessionMenuLinks& links) {
    QMenuBar* bar = window->menuBar();
    QMenu* host = bar->addMenu(hostTitle);
    QAction* connectItem = AddCommandItem(host, QStringLiteral("&Connect...\tCtrl+L"), links.connect, links.send);
    QAction* disconnectItem = AddCommandItem(host, QStringLiteral("&Disconnect\tCtrl+D"), links.disconnect, links.send);
    host->addSeparator();
    AddCommandItem(host, QStringLiteral("E&xit Quillmore Siteloom"), kFrameExit, links.send);
    // The lambda holds a copy of links because it runs long after this call; isConnected and
    // refresh must be set, as they are called untested.
    QObject::connect(host, &QMenu::aboutToShow, window, [links, connectItem, disconnectItem] {
        const bool connected = links.isConnected();
        connectItem->setEnabled(!connected);
        disconnectItem->setEnabled(connected);
        links.refresh();
    });

    QMenu* windows = bar->addMenu(QStringLiteral("&Windows"));
    BuildWindowsMenu(windows, links.send);
    QObject::connect(windows, &QMenu::aboutToShow, window, links.refresh);

    AddHelpMenu(bar, links.send);

    AddAccelerators(window, {{Qt::CTRL | Qt::Key_L, links.connect}, {Qt::CTRL | Qt::Key_D, links.disconnect}},
                    links.send);
    return host;
}

void AddAccelerators(QWidget* window, const std::vector<std::pair<QKeySequence, int>>& keys,
                     const std::function<void(int)>& send) {
    std::vector<std::pair<QKeySequence, int>> all = keys;
    // For i = 4 this pairs F5 with 1009.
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
        (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton);
    // The widget test comes before the cast below, as an event filter may also see objects that
    // are not widgets. A dialog opened over the window is its own window() and does not count.
    if (!release || !watched->isWidgetType()) return false;
    return static_cast<QWidget*>(watched)->window() == window;
}

}  // namespace sl::ui
