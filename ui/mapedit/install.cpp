/*
 * Registers a factory for the map editor window and a hook that loads a file into that window and
 * shows it.
 */
#include "ui/mapedit/install.h"

#include "app/cconfig.h"
#include "app/registry.h"
#include "ui/desktop_hooks.h"
#include "ui/mapedit/map_win.h"
#include "ui/mapedit/project_link.h"

namespace sl::ui {

void InstallMapEditor(DesktopShell& shell) {
    // App() is asked when the factory runs, because installation happens before the Application
    // object exists.
    shell.SetFactory(kToolMapEditor, []() -> std::unique_ptr<QWidget> {
        CConfig* config = App().config;
        UiServices* ui = App().ui;
        if (!config || !ui) return nullptr;
        return std::make_unique<CMapWin>(*config, *ui, RegistryMapServices());
    });
    // A map or picture sent to the editor as the tool of its kind.
    shell.loadIntoMapEditor = [&shell](const std::string& path, bool bringToTop) {
        // A null window or one of another class fails the cast, and the request is dropped.
        auto* editor = qobject_cast<CMapWin*>(shell.Window(kToolMapEditor));
        if (!editor) return;
        editor->OpenFile(path);
        editor->showNormal();
        if (bringToTop) {
            editor->raise();
            editor->activateWindow();
        }
    };
}

}  // namespace sl::ui
