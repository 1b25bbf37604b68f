// A frame window's place on the desktop, kept in the configuration's layout
// slot of its tool: the position, the size and how it was shown (0 hidden,
// 1 shown, 2 minimised, 3 maximised).
#pragma once

class QMainWindow;
class QMenuBar;
class QPoint;
class QRect;
class QSize;

namespace sl {
class CConfig;
}

namespace sl::ui {

// Places a resizable frame as its slot says and shows it as it was; false,
// with the window untouched, when the slot holds no layout.
bool RestoreFramePlacement(QMainWindow* window, const CConfig& config, int slot);
// The same, with the geometry a first start uses (the window stays hidden).
void RestoreFramePlacement(QMainWindow* window, const CConfig& config, int slot, const QRect& fallback);

// Places a frame of fixed size: the position (and shown state, a maximised
// one shown normally) comes from the slot or the fallback, the size holds a
// client area of the given size below the menu bar.
void RestoreFixedFramePlacement(QMainWindow* window, const CConfig& config, int slot, const QPoint& fallback,
                                const QSize& client, const QMenuBar* menuBar);

// Stores the frame's normal geometry (the one a minimised or maximised
// window returns to) and its shown state in the slot.
void SaveFramePlacement(const QMainWindow* window, CConfig& config, int slot);

}  // namespace sl::ui
