/*
 * Carries a frame's geometry and shown state to and from a layout slot of the configuration.
 * SaveFramePlacement writes the state numbers that showAs reads for both kinds of restoring, so a
 * change to one needs the other changed too.
 */
#include "ui/kit/frame_placement.h"

#include "app/cconfig.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace sl::ui {
namespace {

// State 0 leaves the window as it is; an unknown number, or 3 where maximising is not allowed,
// shows it normally.
void showAs(QMainWindow* window, int showState, bool canMaximize) {
    if (showState == 2)
        window->showMinimized();
    else if (showState == 3 && canMaximize)
        window->showMaximized();
    else if (showState != 0)
        window->show();
}

}  // namespace

bool RestoreFramePlacement(QMainWindow* window, const CConfig& config, int slot) {
    WindowLayout placement;
    if (!config.GetLayout(slot, placement)) return false;
    // The geometry is set before showing, so a maximised window has a normal size to return to.
    window->setGeometry(placement.left, placement.top, placement.width, placement.height);
    showAs(window, placement.showState, true);
    return true;
}

void RestoreFramePlacement(QMainWindow* window, const CConfig& config, int slot, const QRect& fallback) {
    if (!RestoreFramePlacement(window, config, slot)) window->setGeometry(fallback);
}

void RestoreFixedFramePlacement(QMainWindow* window, const CConfig& config, int slot, const QPoint& fallback,
                                const QSize& client, const QMenuBar* menuBar) {
    // The menu bar takes its height from the window: a client height of 400 and a menu of 25 need
    // 425.
    const int menu = menuBar ? menuBar->sizeHint().height() : 0;
    const QSize size(client.width(), client.height() + menu);
    WindowLayout placement;
    if (config.GetLayout(slot, placement)) {
        window->setGeometry(placement.left, placement.top, size.width(), size.height());
        showAs(window, placement.showState, false);
    } else {
        window->setGeometry(QRect(fallback, size));
    }
}

void SaveFramePlacement(const QMainWindow* window, CConfig& config, int slot) {
    const bool maximized = window->isMaximized();
    const bool minimized = window->isMinimized();
    const QRect r = maximized || minimized ? window->normalGeometry() : window->geometry();
    WindowLayout l;
    l.left = r.left();
    l.top = r.top();
    l.width = r.width();
    l.height = r.height();
    // Hidden is tested first, and minimised before maximised, since a window can be both at once.
    l.showState = !window->isVisible() ? 0 : minimized ? 2 : maximized ? 3 : 1;
    config.SaveLayout(slot, l);
}

}  // namespace sl::ui
