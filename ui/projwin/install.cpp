#include "ui/projwin/install.h"

#include "app/cconfig.h"
#include "app/registry.h"
#include "app/tool_windows.h"
#include "app/tools.h"
#include "project/cdoc.h"
#include "ui/desktop_hooks.h"
#include "ui/projwin/proj_win.h"

namespace sl::ui {
namespace {

// The program's own windows as the tools see them, through the shell.
class ShellToolWindows : public ToolWindows {
public:
    explicit ShellToolWindows(DesktopShell& shell) : shell_(shell) {}
    bool AskWebBrowser() override { return false; }
    void OpenPreferences() override {}
    void LoadIntoMapEditor(const std::string&, bool) override {}
    bool HasWindow(int tool) override { return shell_.Window(tool) != nullptr; }
    void ShowWindow(int tool) override { shell_.ShowTool(tool); }
    void MinimiseWindow(int tool) override { shell_.HideTool(tool); }
    void RedrawProjectWindow() override {
        if (QWidget* w = shell_.Window(kToolProjectManager)) w->update();
    }

private:
    DesktopShell& shell_;
};

// A project window that owns the tools it hands files to.
class ShellProjWin : public CProjWin {
public:
    ShellProjWin(CDoc& doc, CConfig& config, UiServices& ui, std::unique_ptr<ShellToolWindows> windows,
                 std::unique_ptr<ToolLauncher> tools, ProjWinLinks links)
        : CProjWin(doc, config, ui, std::move(links)), windows_(std::move(windows)), tools_(std::move(tools)) {}

private:
    std::unique_ptr<ShellToolWindows> windows_;
    std::unique_ptr<ToolLauncher> tools_;
};

}  // namespace

void InstallProjectWindow(DesktopShell& shell) {
    shell.SetFactory(kToolProjectManager, [&shell]() -> std::unique_ptr<QWidget> {
        CConfig* config = App().config;
        UiServices* ui = App().ui;
        CDoc* doc = App().project;
        if (!config || !ui || !doc) return nullptr;
        auto windows = std::make_unique<ShellToolWindows>(shell);
        auto tools = std::make_unique<ToolLauncher>(*config, *ui, *windows);
        ProjWinLinks links;
        links.tools = tools.get();
        links.sound = App().sound;
        auto window =
            std::make_unique<ShellProjWin>(*doc, *config, *ui, std::move(windows), std::move(tools), links);
        window->RebuildViews();
        return window;
    });
}

}  // namespace sl::ui
