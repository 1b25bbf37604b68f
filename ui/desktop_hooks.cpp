/*
 * Carries the desktop program from start-up to shutdown, with one shell object owning the project,
 * the coordinator chain and the windows. The lifecycle hooks forward each step to the shell, while
 * the shell actions give windows a way to reach its tools and link. Window factories have to be
 * registered before the windows are created, and the editor link takes up whatever project was set
 * earlier. Much of the work goes through the App() registry, whose raw pointers are cleared before
 * the objects behind them are destroyed. Teardown runs against the order of dependence: windows,
 * then coordinator, then project and tag table.
 */
#include "ui/desktop_hooks.h"

#include "site/doc_link_project.h"
#include "project/change_check.h"
#include "project/project_update.h"
#include "project/upload_record_query.h"
#include "publish/upload_query.h"

#include "app/cconfig.h"
#include "base/clog.h"
#include "base/paths.h"
#include "app/coordinator.h"
#include "base/csndmgr.h"
#include "app/editor_link.h"
#include "app/editor_link_server.h"
#include "app/tools.h"
#include "html/tag_table.h"
#include "project/cdoc.h"
#include "ui/kit/accelerators.h"
#include "ui/kit/qt_ui_services.h"
#include "ui/kit/splash.h"
#include "ui/prefs/browser_dlg.h"
#include "ui/projwin/install.h"
#include "ui/session/log_win.h"
#include "ui/session/session_windows.h"
#include "ui/shell.h"

#include <QApplication>
#include <QSocketNotifier>

namespace sl::ui {
namespace {

// Creation order of the top-level windows; the project window comes last
// and is given the project.
constexpr int kCreateOrder[] = {kToolFtpSession,    kToolMapEditor, kToolResourceBrowser,
                                kToolTelnetSession, kToolMessages,  kToolProjectManager};
// Destruction order before the coordinator; the message window goes after it.
constexpr int kDestroyOrder[] = {kToolMapEditor, kToolResourceBrowser, kToolTelnetSession, kToolFtpSession,
                                 kToolProjectManager};

}  // namespace

DesktopShell::DesktopShell(QtUiServices& ui) : ui_(ui) {}

// Repeats the shutdown steps in case the lifecycle did not run them. Each step resets owning
// pointers and tolerates empty ones, so a second run finds nothing left to destroy.
DesktopShell::~DesktopShell() {
    DestroyWindows();
    DestroyProject();
    DestroyTagTable();
    // The shell actions refer to this shell.
    Shell() = ShellActions();
}

// A number outside 0 to 5 is ignored, so tool 6 registers nothing. The factory is just stored
// here; CreateWindows calls it, and a factory set after that has no effect on the window already
// made.
void DesktopShell::SetFactory(int tool, Factory factory) {
    if (tool >= 0 && tool < kWindows) factories_[static_cast<std::size_t>(tool)] = std::move(factory);
}

QWidget* DesktopShell::Window(int tool) const {
    if (tool < 0 || tool >= kWindows) return nullptr;
    return windows_[static_cast<std::size_t>(tool)].get();
}

// Null when the slot is empty or holds a widget of another class, so callers test the result.
CLogWin* DesktopShell::Messages() const { return qobject_cast<CLogWin*>(Window(kToolMessages)); }

QWidget* DesktopShell::MainWindow() const {
    if (QWidget* project = Window(kToolProjectManager)) return project;
    return Window(kToolMessages);
}

void DesktopShell::LoadTagTable() {
    if (!App().config) return;
    tagTable_ = std::make_unique<CHtmlTagList>(App().config->programDirectory());
    InstallTagList(tagTable_.get());
}

// The installed pointer is not owning, so it is withdrawn before the table is deleted. A table
// that someone else installed is left in place.
void DesktopShell::DestroyTagTable() {
    if (InstalledTagList() == tagTable_.get()) InstallTagList(nullptr);
    tagTable_.reset();
}

void DesktopShell::CreateProject() {
    if (!App().config) return;
    project_ = std::make_unique<CDoc>(*App().config, ui_);
    // While the window has a project open, no other program changes it.
    projectLocks_ =
        std::make_unique<ProjectLockKeeper>([this] { return project_ ? project_->FilePath() : std::string(); });
    // The guard holds the keeper as a raw pointer, so the keeper has to outlive the project;
    // DestroyProject resets them in that order.
    project_->SetPathGuard([keeper = projectLocks_.get()](const std::string& path) { return keeper->Take(path); });
    project_->Create();
    App().project = project_.get();
    docLink_ = std::make_unique<CDocLinkProject>(*project_, ui_);
    SetLinkProject(docLink_.get());
}

// Works on the registry's project, and does nothing unless one is open. When ChangeCheck returns
// false the update is skipped and the window is not shown again.
void DesktopShell::StartupChangeCheck() {
    CDoc* doc = App().project;
    if (!doc || !doc->IsOpen()) return;
    UploadQueryFor<UploadRecordQuery> record(*doc, ui_);
    if (!ChangeCheck(*doc, record)) return;
    ProjectUpdate(*doc, kUpdateMissingThumbnails, UpdateLog::StartNew);
    if (showProject) showProject();
}

void DesktopShell::DestroyProject() {
    // The link's view refers to *project_, so it is detached from the link and deleted before the
    // project. A link project set by someone else stays.
    if (linkProject_ == docLink_.get()) SetLinkProject(nullptr);
    docLink_.reset();
    if (App().project == project_.get()) App().project = nullptr;
    // Destroying the project saves it when a project file is open, under its lock.
    project_.reset();
    projectLocks_.reset();
}

// The first source that applies decides, with no falling through. With a tail, the recent list is
// not consulted even if opening fails; with a recent path that fails to open, the sample is not
// offered even on a first run. The sample needs an empty recent list and firstRun() together.
void DesktopShell::OpenProject(const std::string& tail) {
    CConfig* config = App().config;
    CDoc* project = App().project;
    if (!config || !project) return;
    if (!tail.empty()) {
        // Failures are reported by the project; the window shows what is there.
        // The recent-projects list keeps the path whole, whatever was typed.
        static_cast<void>(project->Open(AbsolutePath(tail)));
        if (showProject) showProject();
        return;
    }
    const std::string recent = config->recent(0);
    if (!recent.empty()) {
        // Unlike the command-line case, the project window is refreshed only when the recent
        // project opened.
        if (project->Open(recent) && showProject) showProject();
        return;
    }
    if (config->firstRun() && openSampleProject) openSampleProject();
}

void DesktopShell::ShowSplash() {
    CSplashWin splash(false, splashClock);
    splash.Run();
}

// Builds the chain in order of dependence: the coordinator takes the tools, the link takes both,
// and the server takes the link. Without a configuration nothing is built, and tools() and link()
// stay null.
void DesktopShell::CreateCoordinator() {
    CConfig* config = App().config;
    if (!config) return;
    tools_ = std::make_unique<ToolLauncher>(*config, ui_, *this);
    coordinator_ = std::make_unique<CMainWin>(*config, ui_, *tools_, *this);
    App().coordinator = coordinator_.get();
    link_ = std::make_unique<CEditorLink>(*config, *tools_, *coordinator_, *this);
    // CreateProject may have run before the link existed; SetLinkProject kept the pointer for this
    // moment.
    link_->SetProject(linkProject_);
    // The companion editor's requests arrive on the link socket; the loop
    // serves them when it is readable.
    server_ = std::make_unique<EditorLinkServer>(*link_);
    // If the server does not start there is no descriptor to watch, so no notifier is made and the
    // rest of the program runs without link requests.
    if (server_->Start(config->programDirectory())) {
        linkNotifier_ = std::make_unique<QSocketNotifier>(server_->descriptor(), QSocketNotifier::Read);
        QObject::connect(linkNotifier_.get(), &QSocketNotifier::activated, linkNotifier_.get(),
                         [this] { serveLinkRequests(); });
    }
    loopFilter_ = std::make_unique<MessageLoopFilter>(
        [this](QWidget* active, QEvent* event) { return PreTranslate(active, event); });
}

void DesktopShell::serveLinkRequests() {
    // A request that arrives while a long operation pumps the loop waits in
    // the socket until the operation has ended.
    if (!ui_.operations().running()) {
        server_->ServePending();
        return;
    }
    // The unread request keeps the socket readable, so an enabled notifier would fire again on
    // each pass of the loop and queue another WhenIdle callback each time.
    linkNotifier_->setEnabled(false);
    ui_.operations().WhenIdle([this] {
        // The coordinator may have been destroyed before the operation ended, taking the notifier
        // and server with it.
        if (!linkNotifier_ || !server_) return;
        linkNotifier_->setEnabled(true);
        server_->ServePending();
    });
}

// Undoes CreateCoordinator from the outside in. The filter and the notifier go first so that no
// loop event reaches objects being torn down, and the notifier stops watching the descriptor
// before the server is stopped. Calling it with nothing built is harmless.
void DesktopShell::destroyCoordinator() {
    loopFilter_.reset();
    linkNotifier_.reset();
    if (server_) server_->Stop();
    server_.reset();
    link_.reset();
    if (App().coordinator == coordinator_.get()) App().coordinator = nullptr;
    coordinator_.reset();
    tools_.reset();
}

std::string DesktopShell::OpenProjectDirectory() const {
    if (projectDirectory) return projectDirectory();
    CDoc* project = App().project;
    return project && project->IsOpen() ? project->ProjectDirectory() : std::string();
}

// The shell does not own the project. Passing null detaches the link, which has to happen before
// the object is deleted.
void DesktopShell::SetLinkProject(LinkProject* project) {
    linkProject_ = project;
    if (link_) link_->SetProject(project);
}

void DesktopShell::CreateWindows() {
    for (int tool : kCreateOrder) {
        Factory& make = factories_[static_cast<std::size_t>(tool)];
        // A factory may return null, as the message window's does without a configuration; the
        // slot then stays empty.
        if (make) windows_[static_cast<std::size_t>(tool)] = make();
    }
    // The owner can be chosen only now, since MainWindow looks at the slots just filled.
    ui_.SetOwner(MainWindow());
    // The list is gathered at each call, so it follows the slots as they stand then and leaves out
    // empty ones.
    ui_.operations().SetFrames([this] {
        std::vector<QWidget*> frames;
        for (const auto& window : windows_)
            if (window) frames.push_back(window.get());
        return frames;
    });
    // Without a project window the message window stands as the main window, so closing it has to
    // end the program.
    if (CLogWin* log = Messages()) log->SetClosesProgram(!Window(kToolProjectManager));
    ui_.SetSessionWindows([this] {
        // Unlike the frame list, this one keeps null entries: with no Telnet window the second
        // element is nullptr.
        return std::vector<QWidget*>{Window(kToolFtpSession), Window(kToolTelnetSession)};
    });
    ui_.SetMessagesHandler([this](bool forward) {
        if (CLogWin* log = Messages()) {
            log->Reload();
            if (forward) log->BringForward();
        }
    });
}

// Runs the welcome page only after the browser question returned true. The help page needs tools_,
// so CreateCoordinator has to come first; without it the page is skipped.
void DesktopShell::FirstRunBrowserDialog() {
    if (!AskWebBrowser()) return;
    ui_.PumpMessages();
    if (tools_) tools_->ShowHelpPage("welcome.htm");
    ui_.PumpMessages();
}

// The windows are created hidden, so the main one is shown here. Returns the code given to
// QApplication::exit, which is 0 for the exitProgram action.
int DesktopShell::RunMessageLoop() {
    if (QWidget* main = MainWindow()) {
        if (!main->isVisible()) main->show();
        main->raise();
        main->activateWindow();
    }
    return QApplication::exec();
}

void DesktopShell::DestroyWindows() {
    // The frame callback walks windows_, so it is withdrawn before the slots are emptied.
    ui_.operations().SetFrames({});
    for (int tool : kDestroyOrder) windows_[static_cast<std::size_t>(tool)].reset();
    destroyCoordinator();
    ui_.SetMessagesHandler({});
    ui_.SetSessionWindows({});
    ui_.SetOwner(nullptr);
    // The message window goes last, after the handler that reloads it has been removed, so it is
    // still there while the other windows and the coordinator are destroyed.
    windows_[kToolMessages].reset();
}

// True means the event is consumed here, false that normal dispatch goes on.
bool DesktopShell::PreTranslate(QWidget* active, QEvent* event) {
    if (!active) return false;
    for (int tool = 0; tool < kWindows; ++tool) {
        if (Window(tool) != active) continue;
        // A disabled frame takes no keys: a long operation is running.
        if (!active->isEnabled()) return true;
        // The slots hold plain QWidget pointers, so the interface is found by a cross-cast; a
        // window that does not implement it gets ordinary dispatch.
        auto* frame = dynamic_cast<PreTranslating*>(active);
        return frame ? frame->PreTranslate(event) : false;
    }
    // Any other window (a dialog, a box) leaves the message to the dispatch.
    return false;
}

bool DesktopShell::AskWebBrowser() {
    CConfig* config = App().config;
    if (!config) return false;
    return AskForWebBrowser(MainWindow(), *config, ui_);
}

void DesktopShell::OpenPreferences() {
    if (openPreferences) openPreferences();
}

void DesktopShell::LoadIntoMapEditor(const std::string& path, bool bringToTop) {
    if (loadIntoMapEditor) loadIntoMapEditor(path, bringToTop);
}

bool DesktopShell::HasWindow(int tool) { return Window(tool) != nullptr; }

void DesktopShell::ShowWindow(int tool) {
    QWidget* w = Window(tool);
    if (!w) return;
    // show() alone would leave a minimised window minimised, hence showNormal() for that case.
    if (w->isMinimized())
        w->showNormal();
    else
        w->show();
    w->raise();
    w->activateWindow();
}

void DesktopShell::MinimiseWindow(int tool) {
    if (QWidget* w = Window(tool)) w->showMinimized();
}

void DesktopShell::RedrawProjectWindow() {
    if (QWidget* w = Window(kToolProjectManager)) w->update();
}

// The hooks hold the shell by reference, so it has to outlive them. The order of the steps is up
// to whoever calls the hooks.
LifecycleHooks DesktopLifecycleHooks(DesktopShell& shell) {
    LifecycleHooks hooks;
    hooks.loadTagTable = [&shell] { shell.LoadTagTable(); };
    hooks.createProject = [&shell] { shell.CreateProject(); };
    hooks.openProject = [&shell](const std::string& tail) { shell.OpenProject(tail); };
    hooks.destroyProject = [&shell] { shell.DestroyProject(); };
    hooks.destroyTagTable = [&shell] { shell.DestroyTagTable(); };
    hooks.showSplash = [&shell] { shell.ShowSplash(); };
    hooks.createCoordinator = [&shell] { shell.CreateCoordinator(); };
    hooks.createWindows = [&shell] { shell.CreateWindows(); };
    hooks.firstRunBrowserDialog = [&shell] { shell.FirstRunBrowserDialog(); };
    hooks.startupChangeCheck = [&shell] { shell.StartupChangeCheck(); };
    hooks.projectDirectory = [&shell] { return shell.OpenProjectDirectory(); };
    hooks.runMessageLoop = [&shell] { return shell.RunMessageLoop(); };
    hooks.destroyWindows = [&shell] { shell.DestroyWindows(); };
    return hooks;
}

// Has to run before CreateWindows, which uses the factories registered here. The actions that
// capture the shell are cleared by its destructor.
void InstallDesktopServices(DesktopShell& shell) {
    RegisterSessionWindows(shell);
    shell.SetFactory(kToolMessages, [&shell]() -> std::unique_ptr<QWidget> {
        // The registry is read when the window is made, not when the factory is registered, so
        // configuration and services may be set up in between.
        CConfig* config = App().config;
        UiServices* ui = App().ui;
        if (!config || !ui) return nullptr;
        return std::make_unique<CLogWin>(
            *config, *ui, [] { return App().project ? App().project->ProjectDirectory() : std::string(); });
    });
    InstallProjectWindow(shell);
    ShellActions& actions = Shell();
    actions.showAbout = [] {
        // The About event's sound, then the splash until it is clicked.
        if (App().sound) App().sound->PlayEvent(kSoundAbout);
        ShowAbout();
    };
    actions.windowsCommand = [](int command) {
        if (App().coordinator) App().coordinator->WindowsCommand(command);
    };
    actions.toolMenu = [](int ownTool) {
        // Without a coordinator the menu is empty, which covers the time before CreateCoordinator
        // and after shutdown.
        return App().coordinator ? App().coordinator->FillToolMenu(ownTool) : std::vector<MenuItem>();
    };
    actions.exitProgram = [] { QApplication::exit(0); };
    actions.showHelpPage = [&shell](const std::string& page) {
        // The tools are looked up at each call instead of being captured, because the shell
        // creates and destroys them while this action stays installed.
        if (shell.tools()) shell.tools()->ShowHelpPage(page);
    };
    actions.openInEditor = [&shell](const std::string& file, long position) {
        if (shell.link()) shell.link()->OpenInEditor(file, position);
    };
    actions.runTool = [&shell](int tool, const std::string& path) {
        if (shell.tools()) shell.tools()->RunTool(tool, path);
    };
    actions.editFile = [&shell](const std::string& path) {
        if (shell.tools()) shell.tools()->EditFile(path);
    };
}

}  // namespace sl::ui
