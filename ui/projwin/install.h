// Plugs the project window into the desktop shell as tool 0, the main window.
#pragma once

namespace sl::ui {

class DesktopShell;

void InstallProjectWindow(DesktopShell& shell);

}  // namespace sl::ui
