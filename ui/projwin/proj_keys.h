// The project window's keyboard accelerators ("ProjMenu").
#pragma once

class QKeyEvent;

namespace sl::ui {

// The command of a key press in the project window, 0 when the key has none.
// Ctrl+Delete gives 224 and Ctrl+R gives 222, whatever the menus show.
int ProjectAccelerator(const QKeyEvent* event);

}  // namespace sl::ui
