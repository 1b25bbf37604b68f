// The desktop program's start-up and shutdown steps: the splash, the
// coordinator with the tools and the editor link, the six top-level windows
// created hidden in their fixed order and destroyed in theirs, the first-run
// web browser dialog, and the message loop with the coordinator's
// pre-translation. Each window family plugs its window in through
// SetFactory; a slot without a factory stays empty and everything that
// would use it does nothing.
#pragma once

#include "app/registry.h"
#include "app/tool_windows.h"

#include <QWidget>

#include <array>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;

namespace sl {
class CDoc;
class CEditorLink;
class CHtmlTagList;
class EditorLinkServer;
class LinkProject;
class ToolLauncher;
}  // namespace sl

namespace sl::ui {

class CLogWin;
class MessageLoopFilter;
class QtUiServices;

class DesktopShell : public ToolWindows {
public:
    using Factory = std::function<std::unique_ptr<QWidget>()>;
    static constexpr int kWindows = 6;  // tools 0 to 5: the program's own windows

    explicit DesktopShell(QtUiServices& ui);
    ~DesktopShell() override;
    DesktopShell(const DesktopShell&) = delete;
    DesktopShell& operator=(const DesktopShell&) = delete;

    // The window of a built-in tool (0 project, 1 messages, 2 FTP, 3 Telnet,
    // 4 resource browser, 5 map editor).
    void SetFactory(int tool, Factory factory);
    QWidget* Window(int tool) const;
    CLogWin* Messages() const;
    // The window that stands as the main window: the project window once it
    // exists, the message window until then.
    QWidget* MainWindow() const;

    // The front end's steps of start-up and shutdown.
    void LoadTagTable();
    void DestroyTagTable();
    void CreateProject();
    // The open-a-project rules: the command-line tail, else the first
    // recent project, else (first run only) the sample project.
    void OpenProject(const std::string& commandTail);
    void DestroyProject();
    void ShowSplash();
    void CreateCoordinator();
    void CreateWindows();
    void FirstRunBrowserDialog();
    int RunMessageLoop();
    void DestroyWindows();

    // The coordinator's pre-translation of a loop message: when the active
    // window is one of the six, its own pre-translation decides.
    bool PreTranslate(QWidget* activeWindow, QEvent* event);

    // The open project as the editor link sees it; may be set before or
    // after the link exists, and cleared (null) when the project goes.
    void SetLinkProject(LinkProject* project);
    // Start-up: when documents changed on disk since the last refresh, the
    // project is updated (missing thumbnails only) and shown again.
    void StartupChangeCheck();

    // ToolWindows: what the tools, the coordinator and the link ask of the
    // program's windows.
    bool AskWebBrowser() override;
    void OpenPreferences() override;
    void LoadIntoMapEditor(const std::string& path, bool bringToTop) override;
    bool HasWindow(int tool) override;
    void ShowWindow(int tool) override;
    void MinimiseWindow(int tool) override;
    void RedrawProjectWindow() override;

    // The services of windows that arrive with later window families; each
    // may stay empty. The project window's preferences command:
    std::function<void()> openPreferences;
    // The map editor loads a file (and shows itself normally, on top when asked):
    std::function<void(const std::string& path, bool bringToTop)> loadIntoMapEditor;
    // The project window shows the open project again:
    std::function<void()> showProject;
    // Opens the sample project (first run without any project):
    std::function<void()> openSampleProject;
    // The open project's directory, "" without one (defaults to the
    // registry's project).
    std::function<std::string()> projectDirectory;
    // The splash's clock (tests drive it).
    std::function<std::time_t()> splashClock;

    // The open project's directory: projectDirectory when set, else the
    // registry's project while one is open; "" without a project.
    std::string OpenProjectDirectory() const;

    ToolLauncher* tools() const { return tools_.get(); }
    CEditorLink* link() const { return link_.get(); }
    EditorLinkServer* linkServer() const { return server_.get(); }

private:
    void destroyCoordinator();
    void serveLinkRequests();

    QtUiServices& ui_;
    std::array<Factory, kWindows> factories_;
    std::array<std::unique_ptr<QWidget>, kWindows> windows_;
    std::unique_ptr<ToolLauncher> tools_;
    std::unique_ptr<CMainWin> coordinator_;
    std::unique_ptr<CEditorLink> link_;
    std::unique_ptr<EditorLinkServer> server_;
    std::unique_ptr<QSocketNotifier> linkNotifier_;
    std::unique_ptr<MessageLoopFilter> loopFilter_;
    std::unique_ptr<CHtmlTagList> tagTable_;
    std::unique_ptr<CDoc> project_;
    std::unique_ptr<LinkProject> docLink_;  // the editor link's view of project_
    LinkProject* linkProject_ = nullptr;
};

// The lifecycle hooks of the desktop program, bound to the shell.
LifecycleHooks DesktopLifecycleHooks(DesktopShell& shell);

// Registers the message window's factory and the shell actions that every
// window reaches (help pages, about, Windows menu, editor, exit).
void InstallDesktopServices(DesktopShell& shell);

}  // namespace sl::ui
