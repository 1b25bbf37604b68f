/*
 * Links the command numbers shared by frames to the services of the shell. The menu functions
 * attach numbers to items that report through the caller's send function, and RunFrameCommand
 * carries such a number out. Its result says whether the number belongs here, not whether a
 * service was there to run.
 */
#include "ui/kit/frame_commands.h"

#include "app/coordinator.h"
#include "ui/kit/command_item.h"
#include "ui/shell.h"

#include <QMenu>
#include <QMenuBar>

namespace sl::ui {

const char* FrameHelpPage(int command, const char* windowPage) {
    switch (command) {
        case kFrameHelpWindow: return windowPage;
        case kFrameHelpContents: return "index.htm";
        case kFrameHelpIndex: return "siteindx.htm";
        default: return nullptr;
    }
}

// Help pages are tried first, as FrameHelpPage gives null for other numbers. For kFrameHelpWindow
// to be recognised, windowPage must not be null.
bool RunFrameCommand(int command, const char* windowPage) {
    ShellActions& shell = Shell();
    if (const char* page = FrameHelpPage(command, windowPage)) {
        if (shell.showHelpPage) shell.showHelpPage(page);
        return true;
    }
    switch (command) {
        case kFrameExit:
            if (shell.exitProgram) shell.exitProgram();
            return true;
        case kFrameAbout:
            if (shell.showAbout) shell.showAbout();
            return true;
        default: break;
    }
    // Both ends of the range belong to the Windows menu, and the number is passed on unchanged.
    if (command < kCmdShowAllWindows || command > kCmdLastWindowsCommand) return false;
    if (shell.windowsCommand) shell.windowsCommand(command);
    return true;
}

void AddHelpPageItems(QMenu* help, const std::function<void(int)>& send) {
    AddCommandItem(help, QStringLiteral("&This window"), kFrameHelpWindow, send);
    AddCommandItem(help, QStringLiteral("&Contents"), kFrameHelpContents, send);
    AddCommandItem(help, QStringLiteral("&Index"), kFrameHelpIndex, send);
}

QMenu* AddHelpMenu(QMenuBar* bar, const std::function<void(int)>& send) {
    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    AddHelpPageItems(help, send);
    help->addSeparator();
    AddCommandItem(help, QStringLiteral("&About..."), kFrameAbout, send);
    return help;
}

}  // namespace sl::ui
