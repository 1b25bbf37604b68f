#include "ui/mapedit/install.h"

#include "app/cconfig.h"
#include "app/registry.h"
#include "ui/desktop_hooks.h"
#include "ui/mapedit/map_win.h"
#include "ui/mapedit/project_link.h"

namespace sl::ui {

void InstallMapEditor(DesktopShell& shell) {
    shell.SetFactory(kToolMapEditor, []() -> std::unique_ptr<QWidget> {
        CConfig* config = App().config;
        UiServices* ui = App().ui;
        if (!config || !ui) return nullptr;
        return std::make_unique<CMapWin>(*config, *ui, RegistryMapServices());
    });
}

}  // namespace sl::ui
