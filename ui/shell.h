// What every top-level window asks of the desktop shell: help pages, the
// about box, the Windows menu and its tools, the editor, ending the
// program. Start-up fills these in (ui/desktop_hooks.cpp); an empty entry
// means that service is not part of this program build.
#pragma once

#include "app/coordinator.h"

#include <functional>
#include <string>
#include <vector>

namespace sl::ui {

struct ShellActions {
    std::function<void(const std::string& page)> showHelpPage;
    std::function<void()> showAbout;
    // Commands 1000 to 1099 of the Windows menu.
    std::function<void(int command)> windowsCommand;
    // The tool items of a menu: a separator, then one item per tool marked
    // for the tool menu; ownTool is the asking window's tool or -1.
    std::function<std::vector<MenuItem>(int ownTool)> toolMenu;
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
