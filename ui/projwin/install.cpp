#include "ui/projwin/install.h"

#include "app/cconfig.h"
#include "app/registry.h"
#include "project/cdoc.h"
#include "project/sample.h"
#include "ui/mapedit/map_win.h"
#include "ui/desktop_hooks.h"
#include "ui/projwin/proj_win.h"
#include "ui/projwin/proj_commands.h"

namespace sl::ui {

void InstallProjectWindow(DesktopShell& shell) {
    shell.SetFactory(kToolProjectManager, [&shell]() -> std::unique_ptr<QWidget> {
        CConfig* config = App().config;
        UiServices* ui = App().ui;
        CDoc* doc = App().project;
        if (!config || !ui || !doc) return nullptr;
        ProjWinLinks links;
        links.tools = shell.tools();
        links.sound = App().sound;
        links.settingsChanged = [&shell] {
            if (QWidget* browser = shell.Window(kToolResourceBrowser)) browser->update();
        };
        // Exit asks the map editor to settle a changed map first.
        links.confirmMapDiscard = [&shell] {
            auto* editor = qobject_cast<CMapWin*>(shell.Window(kToolMapEditor));
            return !editor || editor->ConfirmClose();
        };
        auto window = std::make_unique<CProjWin>(*doc, *config, *ui, links);
        window->RebuildViews();
        return window;
    });
    // The first run's sample project, shown in the project window.
    shell.openSampleProject = [&shell] {
        auto* window = qobject_cast<CProjWin*>(shell.Window(kToolProjectManager));
        if (window && App().project && OpenSampleProject(*App().project)) window->RebuildViews();
    };
    // The tools' "set up a tool first" opens the project window's preferences.
    shell.openPreferences = [&shell] {
        if (auto* window = qobject_cast<CProjWin*>(shell.Window(kToolProjectManager)))
            window->Command(proj::kPreferences);
    };
    shell.showProject = [&shell] {
        if (auto* window = qobject_cast<CProjWin*>(shell.Window(kToolProjectManager))) window->RebuildViews();
    };
}

}  // namespace sl::ui
