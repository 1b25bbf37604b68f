// The FTP and Telnet session windows, and their place in the desktop shell.
#pragma once

#include "ui/session/session_frame.h"

namespace sl::ui {

class CFTPView;
class CTermView;
class DesktopShell;

// CFTPWin: the FTP session window, a two-pane file manager for one FTP
// session (ftp_win.cpp).
using CFTPWin = CSessionWindow<CFTPView, 305, 306>;
// CTelnetWin: the Telnet session window, a frame around the terminal view
// (telnet_win.cpp).
using CTelnetWin = CSessionWindow<CTermView, 300, 301>;

template <>
CFTPWin::CSessionWindow(CConfig& config, UiServices& ui);
template <>
CTelnetWin::CSessionWindow(CConfig& config, UiServices& ui);
extern template class CSessionWindow<CFTPView, 305, 306>;
extern template class CSessionWindow<CTermView, 300, 301>;

// Registers the factories of tools 2 (FTP session) and 3 (Telnet session);
// each window is built on the configuration and UiServices of the registry.
void RegisterSessionWindows(DesktopShell& shell);

}  // namespace sl::ui
