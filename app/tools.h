// External tools and the web browser: choosing the tool for a file, handing
// a file to a program (reusing a running copy or starting one), showing
// pages and the help pages in the browser.
#pragma once

#include <functional>
#include <optional>
#include "platform/x11_windows.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace sl {

class CConfig;
class UiServices;
class ToolWindows;

// A running program and its windows (any of them may be absent).
struct ProgramWindows {
    pid_t pid = 0;
    WindowId dropWindow = 0;
    WindowId mainWindow = 0;
    // The window to bring forward: the main window, else the drop window.
    [[nodiscard]] WindowId front() const { return mainWindow ? mainWindow : dropWindow; }
};

// A command-line template split into words at spaces, each word equal to
// "$FILE" (ignoring case) replaced by the path as one word.
[[nodiscard]] std::vector<std::string> ToolArguments(const std::string& commandTemplate, const std::string& path);
[[nodiscard]] std::string JoinWords(const std::vector<std::string>& words);

// The first tool in table order whose default-for list (split at commas)
// holds the extension, ignoring case; none when no tool does.
[[nodiscard]] std::optional<int> DefaultToolFor(const CConfig& config, const std::string& extension);

// The URL the browser is given for a path or URL: external references and
// "file://" URLs as they are, local paths as "file://" + the percent-encoded
// absolute path.
[[nodiscard]] std::string BrowserUrl(const std::string& pathOrUrl);

// Expands the macro tags of `source` into `destination` (created or
// overwritten); non-zero on success, the reason reported otherwise.
using MacroExpander = std::function<int(const std::string& source, const std::string& destination)>;

class ToolLauncher {
public:
    // All three must outlive the launcher. The expander defaults to the
    // HTML macro expansion with the open project's include directory.
    ToolLauncher(CConfig& config, UiServices& ui, ToolWindows& windows);

    void SetMacroExpander(MacroExpander expander) { expander_ = std::move(expander); }

    // Each of these is true when the program was started or brought
    // forward; a failure is reported through the log, so the menus that
    // start tools need not look at the answer.

    // Shows a file or URL in the web browser; `expand` first expands the
    // macro tags of a local HTML page into "korbinet.htm" beside it.
    bool ViewInBrowser(const std::string& pathOrUrl, bool expand);
    // Hands the arguments to the program: a running copy's window is brought
    // forward after the program was given the file (the desktop's programs
    // pass it on to their running copy); `newCopy` always starts another.
    [[nodiscard]] bool StartProgramOnFile(const std::string& program, const std::vector<std::string>& arguments,
                                          bool newCopy);
    // Brings a running program forward, or starts it without a file.
    bool StartOrActivateProgram(const std::string& program);
    [[nodiscard]] ProgramWindows FindProgramWindows(const std::string& program) const;
    // Opens the file in the tool that is the default for its extension.
    bool EditFile(const std::string& path);
    // Hands the file to tool `tool` (the "Send to" menu and the tool menu).
    bool RunTool(int tool, const std::string& path);
    // Shows program directory + "help/" + name ("page.htm#anchor" allowed).
    bool ShowHelpPage(const std::string& name);

    [[nodiscard]] CConfig& config() { return config_; }
    [[nodiscard]] ToolWindows& windows() { return windows_; }

private:
    [[nodiscard]] bool startProgram(const std::vector<std::string>& argv);

    CConfig& config_;
    UiServices& ui_;
    ToolWindows& windows_;
    MacroExpander expander_;
};

}  // namespace sl
