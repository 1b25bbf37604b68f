#include "ui/projwin/proj_keys.h"

#include "ui/projwin/proj_commands.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace sl::ui {

int ProjectAccelerator(const QKeyEvent* e) {
    const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int key = e->key();
    if (mods == Qt::NoModifier) {
        if (key >= Qt::Key_F1 && key <= Qt::Key_F9) return proj::kFirstToolCommand + (key - Qt::Key_F1);
        switch (key) {
            case Qt::Key_F10: return proj::kCheckProject;
            case Qt::Key_F11: return proj::kStatistics;
            case Qt::Key_Delete: return proj::kDelete;
            case Qt::Key_Return:
            case Qt::Key_Enter: return proj::kEdit;
            case Qt::Key_Tab: return proj::kSwitchView;
            default: return 0;
        }
    }
    if (mods == Qt::ControlModifier) {
        switch (key) {
            case Qt::Key_O: return proj::kOpenProject;
            case Qt::Key_S: return proj::kSaveProject;
            case Qt::Key_Insert: return proj::kAddFiles;
            // The table gives Delete's command for Ctrl+Delete too.
            case Qt::Key_Delete: return proj::kDelete;
            // And Ctrl+R updates the selected thumbnail.
            case Qt::Key_R: return proj::kUpdateThumbnail;
            case Qt::Key_B: return proj::kView;
            case Qt::Key_U: return proj::kUploadProject;
            default: return 0;
        }
    }
    return 0;
}

ProjAccelerators::ProjAccelerators(QWidget* window, std::function<void(int)> post)
    : window_(window), post_(std::move(post)) {
    qApp->installEventFilter(this);
}

ProjAccelerators::~ProjAccelerators() { qApp->removeEventFilter(this); }

bool ProjAccelerators::eventFilter(QObject* receiver, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (!widget || widget->window() != window_) return false;
    // A key travels up from the focused control to its parents; it is
    // translated once, where it first arrives.
    QWidget* focus = QApplication::focusWidget();
    if (focus ? widget != focus : widget != window_) return false;
    // Keys typed into a menu of the window belong to the menu.
    if (QApplication::activePopupWidget()) return false;
    if (int command = ProjectAccelerator(static_cast<QKeyEvent*>(event))) post_(command);
    return false;
}

}  // namespace sl::ui
