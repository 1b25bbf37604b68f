// Plugs the FTP and Telnet session windows into the desktop shell.
#pragma once

namespace sl::ui {

class DesktopShell;

// Registers the factories of tools 2 (FTP session) and 3 (Telnet session);
// each window is built on the configuration and UiServices of the registry.
void RegisterSessionWindows(DesktopShell& shell);

}  // namespace sl::ui
