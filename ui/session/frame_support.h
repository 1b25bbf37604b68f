// What the FTP and Telnet frames share: their menus, the accelerator keys,
// and the key or mouse release that makes a frame refresh its toolbar.
#pragma once

#include <QKeySequence>

#include <functional>
#include <utility>
#include <vector>

class QEvent;
class QMainWindow;
class QMenu;
class QObject;
class QString;
class QWidget;

namespace sl::ui {

// What a session frame's menus ask of it.
struct SessionMenuLinks {
    int connect = 0;  // the Host menu's "&Connect..." command (Ctrl+L)
    int disconnect = 0;  // its "&Disconnect" command (Ctrl+D)
    std::function<void(int)> send;
    std::function<bool()> isConnected;
    // Brings the toolbar up to date; runs as the Host or Windows menu opens.
    std::function<void()> refresh;
};

// The menu bar of a session frame: the Host menu (Connect, Disconnect,
// "E&xit Quillmore Siteloom", enabled by the connection as it opens), the
// Windows menu and the Help menu; and the accelerators Ctrl+L, Ctrl+D and
// F1 to F9. Returns the Host menu.
QMenu* BuildSessionMenus(QMainWindow* window, const QString& hostTitle, const SessionMenuLinks& links);

// The frame's own keys, plus F1 to F9 for the tools 1005 to 1013.
void AddAccelerators(QWidget* window, const std::vector<std::pair<QKeySequence, int>>& keys,
                     const std::function<void(int)>& send);

// True for a key release or a left-button release in one of the window's widgets.
bool IsReleaseInside(QWidget* window, QObject* watched, QEvent* event);

}  // namespace sl::ui
