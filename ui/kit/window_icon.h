// A window's icon in every size a window manager may show: the pictures
// res/window_<name>_<pixels>.png of the program directory, 16 to 128
// pixels, each drawn for its size, so the manager picks a crisp one.
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

namespace sl::ui {

// The sizes a window's icon is shipped in, in pixels.
inline constexpr int kWindowIconSizes[] = {16, 32, 48, 64, 128};

// The icon of the shipped pictures that load; `fallback` alone when none does.
[[nodiscard]] QIcon WindowIcon(const QString& name, const QImage& fallback);

// Gives the program's icon to every window that names none of its own, such
// as a dialog or message box without an owner.
void SetProgramIconForAllWindows();

}  // namespace sl::ui
