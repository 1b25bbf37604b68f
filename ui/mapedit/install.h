// Plugs the image map editor into the desktop shell as built-in tool 5.
#pragma once

namespace sl::ui {

class DesktopShell;

void InstallMapEditor(DesktopShell& shell);

}  // namespace sl::ui
