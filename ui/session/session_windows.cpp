/*
 * Gives the desktop shell one factory each for the FTP and Telnet session windows, built on the
 * configuration and UI services held by App().
 */
#include "ui/session/session_windows.h"

#include "app/cconfig.h"
#include "app/registry.h"
#include "ui/desktop_hooks.h"

namespace sl::ui {

void RegisterSessionWindows(DesktopShell& shell) {
    shell.SetFactory(kToolFtpSession, []() -> std::unique_ptr<QWidget> {
        // Without a configuration or UI services the factory gives null instead of a window.
        if (!App().config || !App().ui) return nullptr;
        return std::make_unique<CFTPWin>(*App().config, *App().ui);
    });
    shell.SetFactory(kToolTelnetSession, []() -> std::unique_ptr<QWidget> {
        if (!App().config || !App().ui) return nullptr;
        return std::make_unique<CTelnetWin>(*App().config, *App().ui);
    });
}

}  // namespace sl::ui
