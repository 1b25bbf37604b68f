// What every top-level window asks of the desktop shell: help pages, the
// about box, the Windows menu and its tools, the editor, ending the
// program. Start-up fills these in (ui/desktop_hooks.cpp); an empty entry
// means that service is not part of this program build.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace sl::ui {

struct ToolMenuEntry {
    int command;       // 1005 + tool index
    std::string text;  // the tool's menu text
};

struct ShellActions {
    std::function<void(const std::string& page)> showHelpPage;
    std::function<void()> showAbout;
    // Commands 1000 to 1099 of the Windows menu.
    std::function<void(int command)> windowsCommand;
    // The tool entries of a Windows menu; ownTool is the asking window's tool or -1.
    std::function<std::vector<ToolMenuEntry>(int ownTool)> toolMenu;
    // "E&xit Quillmore Siteloom": ends the program through the main window.
    std::function<void()> exitProgram;
    // Opens a file at a byte position in the HTML editor.
    std::function<void(const std::string& file, long position)> openInEditor;
    // Hands a file to one tool ("Send to", the tool menu).
    std::function<void(int tool, const std::string& path)> runTool;
    // Opens a file in the tool that is the default for its extension.
    std::function<void(const std::string& path)> editFile;
};

ShellActions& Shell();

}  // namespace sl::ui
