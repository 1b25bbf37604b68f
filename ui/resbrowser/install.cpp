/*
 * Registers a factory that looks up the configuration and services when the shell calls it, not at
 * installation.
 */
#include "ui/resbrowser/install.h"

#include "app/cconfig.h"
#include "app/registry.h"
#include "ui/desktop_hooks.h"
#include "ui/resbrowser/res_win.h"
#include "platform/mounted_volumes.h"

namespace sl::ui {

void InstallResourceBrowser(DesktopShell& shell) {
    // The factory and the window's directory callback hold a reference to the shell, so it must
    // outlive both.
    shell.SetFactory(kToolResourceBrowser, [&shell]() -> std::unique_ptr<QWidget> {
        CConfig* config = App().config;
        UiServices* ui = App().ui;
        if (!config || !ui) return nullptr;
        return std::make_unique<CResWin>(
            *config, *ui, [&shell] { return shell.OpenProjectDirectory(); }, MountedVolumes());
    });
}

}  // namespace sl::ui
