/*
 * Answers three requests for a window by setting failed_, two of them also giving a reason through
 * Fail. The flag is not cleared again, so one refusal marks the object for good.
 */
#include "cli/cli_tool_windows.h"

#include "cli/cli.h"

namespace sl::cli {

bool CliToolWindows::AskWebBrowser() {
    Fail("no web browser is set: give the \"Web browser\" tool a program in the preferences");
    failed_ = true;
    return false;
}

// The launcher has already reported the missing tool.
void CliToolWindows::OpenPreferences() { failed_ = true; }

void CliToolWindows::LoadIntoMapEditor(const std::string& path, bool) {
    Fail("\"" + path + "\" belongs to the image map editor, which is part of the desktop program");
    failed_ = true;
}

}  // namespace sl::cli
