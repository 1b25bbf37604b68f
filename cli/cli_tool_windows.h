// The tool windows of the command line: it has none of the program's own
// windows, so what would open one is refused with the reason on stderr and
// remembered, and the command ends with exit status 1.
#pragma once

#include "app/tool_windows.h"

namespace sl::cli {

class CliToolWindows final : public ToolWindows {
public:
    bool AskWebBrowser() override;
    void OpenPreferences() override;
    void LoadIntoMapEditor(const std::string& path, bool bringToTop) override;
    bool HasWindow(int) override { return false; }
    void ShowWindow(int) override {}
    void MinimiseWindow(int) override {}
    void RedrawProjectWindow() override {}

    // True when a tool needed a window the command line does not have.
    [[nodiscard]] bool failed() const { return failed_; }

private:
    bool failed_ = false;
};

}  // namespace sl::cli
