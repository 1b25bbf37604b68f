// The desktop program's start-up and shutdown steps: the splash, the six
// top-level windows created hidden in their fixed order and destroyed in
// theirs, the coordinator's Windows commands for the program's own windows,
// and the message loop. Each window family plugs its window in through
// SetFactory; a slot without a factory stays empty.
#pragma once

#include "app/registry.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sl::ui {

class CLogWin;
class QtUiServices;

class DesktopShell {
public:
    using Factory = std::function<std::unique_ptr<QWidget>()>;
    static constexpr int kWindows = 6;  // tools 0 to 5: the program's own windows

    explicit DesktopShell(QtUiServices& ui);
    ~DesktopShell();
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

    // Start-up steps 11 to 13 and 18, and shutdown steps 3 and 4.
    void ShowSplash();
    void CreateCoordinator();
    void CreateWindows();
    int RunMessageLoop();
    void DestroyWindows();

    // The coordinator's Windows menu commands 1000 to 1099.
    void WindowsCommand(int command);
    void ShowTool(int tool);
    void HideTool(int tool);

    // Handles the tools that are not the program's own windows (show or
    // hide an external program, size the web browser); empty until the
    // tools layer is linked in.
    std::function<void(int tool, bool show)> externalTool;
    std::function<void(int width, int height)> browserSize;
    // The open project's directory, "" without one.
    std::function<std::string()> projectDirectory;
    // The splash's clock (tests drive it).
    std::function<std::time_t()> splashClock;

private:
    QtUiServices& ui_;
    std::array<Factory, kWindows> factories_;
    std::array<std::unique_ptr<QWidget>, kWindows> windows_;
    bool coordinator_ = false;
};

// The lifecycle hooks of the desktop program, bound to the shell.
LifecycleHooks DesktopLifecycleHooks(DesktopShell& shell);

// Registers the message window's factory and the shell actions that the
// desktop program carries out itself.
void InstallDesktopServices(DesktopShell& shell);

}  // namespace sl::ui
