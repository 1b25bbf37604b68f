/*
 * Maps a key press to a command number with one switch for bare keys and one for Ctrl; a
 * combination with Shift or Alt, or an unlisted key, gives 0.
 */
#include "ui/projwin/proj_keys.h"

#include "ui/projwin/proj_commands.h"

#include <QKeyEvent>

namespace sl::ui {

int ProjectAccelerator(const QKeyEvent* e) {
    // The keypad flag is masked out, so Enter on the numeric keypad still counts as a key without
    // modifiers.
    const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int key = e->key();
    if (mods == Qt::NoModifier) {
        // Tool commands must be numbered in a row for this: F3 gives kFirstToolCommand + 2.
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
            // Ctrl+R refreshes the project, as its menu entry shows.
            case Qt::Key_R: return proj::kRefresh;
            case Qt::Key_B: return proj::kView;
            case Qt::Key_U: return proj::kUploadProject;
            default: return 0;
        }
    }
    return 0;
}

}  // namespace sl::ui
