#include "ui/desktop_hooks.h"

#include "app/cconfig.h"
#include "app/clog.h"
#include "app/paths.h"
#include "ui/kit/qt_ui_services.h"
#include "ui/kit/splash.h"
#include "ui/kit/text.h"
#include "ui/kit/windows_menu.h"
#include "ui/session/log_win.h"
#include "ui/session/session_windows.h"
#include "ui/shell.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>

namespace sl::ui {
namespace {

// Creation order of the top-level windows; the project window comes last
// and is given the project.
constexpr int kCreateOrder[] = {kToolFtpSession, kToolMapEditor, kToolResourceBrowser, kToolTelnetSession,
                                kToolMessages, kToolProjectManager};
// Destruction order before the coordinator; the message window goes after it.
constexpr int kDestroyOrder[] = {kToolMapEditor, kToolResourceBrowser, kToolTelnetSession, kToolFtpSession,
                                 kToolProjectManager};

}  // namespace

DesktopShell::DesktopShell(QtUiServices& ui) : ui_(ui) {}

DesktopShell::~DesktopShell() {
    DestroyWindows();
    // The shell actions refer to this shell.
    Shell() = ShellActions();
}

void DesktopShell::SetFactory(int tool, Factory factory) {
    if (tool >= 0 && tool < kWindows) factories_[static_cast<std::size_t>(tool)] = std::move(factory);
}

QWidget* DesktopShell::Window(int tool) const {
    if (tool < 0 || tool >= kWindows) return nullptr;
    return windows_[static_cast<std::size_t>(tool)].get();
}

CLogWin* DesktopShell::Messages() const { return qobject_cast<CLogWin*>(Window(kToolMessages)); }

QWidget* DesktopShell::MainWindow() const {
    if (QWidget* project = Window(kToolProjectManager)) return project;
    return Window(kToolMessages);
}

void DesktopShell::ShowSplash() {
    CSplashWin splash(false, splashClock);
    splash.Run();
}

void DesktopShell::CreateCoordinator() { coordinator_ = true; }

void DesktopShell::CreateWindows() {
    for (int tool : kCreateOrder) {
        Factory& make = factories_[static_cast<std::size_t>(tool)];
        if (make) windows_[static_cast<std::size_t>(tool)] = make();
    }
    ui_.SetOwner(MainWindow());
    if (CLogWin* log = Messages()) log->SetClosesProgram(!Window(kToolProjectManager));
    ui_.SetMessagesHandler([this](bool forward) {
        if (CLogWin* log = Messages()) {
            log->Reload();
            if (forward) log->BringForward();
        }
    });
}

int DesktopShell::RunMessageLoop() {
    if (QWidget* main = MainWindow()) {
        if (!main->isVisible()) main->show();
        main->raise();
        main->activateWindow();
    }
    return QApplication::exec();
}

void DesktopShell::DestroyWindows() {
    for (int tool : kDestroyOrder) windows_[static_cast<std::size_t>(tool)].reset();
    coordinator_ = false;
    ui_.SetMessagesHandler({});
    ui_.SetOwner(nullptr);
    windows_[kToolMessages].reset();
}

void DesktopShell::ShowTool(int tool) {
    if (QWidget* w = Window(tool)) {
        if (w->isMinimized()) w->showNormal();
        else w->show();
        w->raise();
        w->activateWindow();
        return;
    }
    if (tool >= kWindows && externalTool) externalTool(tool, true);
}

void DesktopShell::HideTool(int tool) {
    if (QWidget* w = Window(tool)) {
        w->showMinimized();
        return;
    }
    if (tool >= kWindows && externalTool) externalTool(tool, false);
}

void DesktopShell::WindowsCommand(int command) {
    CConfig* config = App().config;
    if (!config) return;
    switch (command) {
        case kCommandShowAll: {
            WaitCursorScope wait(ui_);
            for (int i = 0; i < config->toolCount(); ++i) ShowTool(i);
            return;
        }
        case kCommandHideAll: {
            WaitCursorScope wait(ui_);
            for (int i = 1; i < config->toolCount(); ++i) HideTool(i);
            return;
        }
        case kCommandBrowser640:
        case kCommandBrowser800:
        case kCommandBrowser1024: {
            const ToolRecord& browser = config->tool(kToolWebBrowser);
            if (browser.path.str().empty() || browser.builtIn) {
                Log().Report(20, "You have not yet specified the web browser you wish to use.");
                return;
            }
            static const int sizes[3][2] = {{640, 480}, {800, 600}, {1024, 768}};
            const int* size = sizes[command - kCommandBrowser640];
            if (browserSize) browserSize(size[0], size[1]);
            return;
        }
        default: break;
    }
    int tool = command - kCommandFirstTool;
    if (tool >= 0 && tool < config->toolCount()) ShowTool(tool);
}

LifecycleHooks DesktopLifecycleHooks(DesktopShell& shell) {
    LifecycleHooks hooks;
    hooks.showSplash = [&shell] { shell.ShowSplash(); };
    hooks.createCoordinator = [&shell] { shell.CreateCoordinator(); };
    hooks.createWindows = [&shell] { shell.CreateWindows(); };
    hooks.projectDirectory = [&shell] { return shell.projectDirectory ? shell.projectDirectory() : std::string(); };
    hooks.runMessageLoop = [&shell] { return shell.RunMessageLoop(); };
    hooks.destroyWindows = [&shell] { shell.DestroyWindows(); };
    return hooks;
}

void InstallDesktopServices(DesktopShell& shell) {
    RegisterSessionWindows(shell);
    shell.SetFactory(kToolMessages, [&shell]() -> std::unique_ptr<QWidget> {
        CConfig* config = App().config;
        UiServices* ui = App().ui;
        if (!config || !ui) return nullptr;
        auto log = std::make_unique<CLogWin>(*config, *ui, [&shell] {
            return shell.projectDirectory ? shell.projectDirectory() : std::string();
        });
        return log;
    });
    ShellActions& actions = Shell();
    actions.showAbout = [] { ShowAbout(); };
    actions.windowsCommand = [&shell](int command) { shell.WindowsCommand(command); };
    actions.toolMenu = [](int ownTool) {
        return App().config ? ConfiguredToolMenu(*App().config, ownTool) : std::vector<ToolMenuEntry>();
    };
    actions.exitProgram = [] { QApplication::exit(0); };
    // Help pages open from the program directory's "help" folder in the
    // desktop's browser.
    actions.showHelpPage = [](const std::string& page) {
        if (!App().config) return;
        std::string path = App().config->programDirectory() + "help/" + page;
        std::string anchor;
        if (auto hash = path.find('#'); hash != std::string::npos) {
            anchor = path.substr(hash + 1);
            path.erase(hash);
        }
        QUrl url = QUrl::fromLocalFile(ToQ(path));
        if (!anchor.empty()) url.setFragment(ToQ(anchor));
        Log().Report(8, "Help: showing %s", path.c_str());
        QDesktopServices::openUrl(url);
    };
}

}  // namespace sl::ui
