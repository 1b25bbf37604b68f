// What the FTP and Telnet frames share: placement in the configuration's
// window slots, the accelerator keys, and the key or mouse release that
// makes a frame refresh its toolbar.
#pragma once

#include <QKeySequence>
#include <QRect>
#include <QSize>

#include <functional>
#include <utility>
#include <vector>

class QEvent;
class QMainWindow;
class QMenuBar;
class QObject;
class QWidget;

namespace sl {
class CConfig;
}

namespace sl::ui {

// Restores the position (and shown state) saved in the slot, or places the
// window at the default position, hidden. The frame is sized to hold a
// client area of the given size below its menu bar.
void RestorePlacement(QMainWindow* window, CConfig& config, int slot, const QRect& fallback, const QSize& client,
                      QMenuBar* menuBar);
void SavePlacement(QMainWindow* window, CConfig& config, int slot);

// The frame's own keys, plus F1 to F9 for the tools 1005 to 1013.
void AddAccelerators(QWidget* window, const std::vector<std::pair<QKeySequence, int>>& keys,
                     const std::function<void(int)>& send);

// True for a key release or a left-button release in one of the window's widgets.
bool IsReleaseInside(QWidget* window, QObject* watched, QEvent* event);

}  // namespace sl::ui
