// Plugs the resource browser into the desktop shell as built-in tool 4.
#pragma once

namespace sl::ui {

class DesktopShell;

void InstallResourceBrowser(DesktopShell& shell);

}  // namespace sl::ui
