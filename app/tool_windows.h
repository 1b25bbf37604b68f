// ToolWindows: what the tools, the coordinator and the editor link ask of
// the program's own windows. The desktop program implements it with its
// windows; the command line with a version that has none.
#pragma once

#include <string>

namespace sl {

class ToolWindows {
public:
    virtual ~ToolWindows() = default;

    // "Please select your web browser": stores the choice in the web
    // browser tool; false when the user cancelled.
    [[nodiscard]] virtual bool AskWebBrowser() = 0;
    // The project window's preferences command.
    virtual void OpenPreferences() = 0;
    // Loads the file into the map editor and shows its window normally;
    // `bringToTop` also brings it to the top.
    virtual void LoadIntoMapEditor(const std::string& path, bool bringToTop) = 0;

    // The program's own windows, by built-in tool number 0 to 5.
    [[nodiscard]] virtual bool HasWindow(int tool) = 0;
    // Restores the window when minimised (shows it otherwise) and brings it
    // to the foreground.
    virtual void ShowWindow(int tool) = 0;
    virtual void MinimiseWindow(int tool) = 0;

    // The project window draws itself again (after the editor added a file).
    virtual void RedrawProjectWindow() = 0;
};

}  // namespace sl
