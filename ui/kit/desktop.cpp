/*
 * Moves a window to the middle of its screen's available area, using the primary screen as a
 * fallback.
 */
#include "ui/kit/desktop.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace sl::ui {

void CentreOnDesktop(QWidget* window) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect area = screen->availableGeometry();
    // The frame's size counts only once the window is visible; before that its plain size is used.
    QSize size = window->frameSize().isValid() && window->isVisible() ? window->frameSize() : window->size();
    window->move(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
}

}  // namespace sl::ui
