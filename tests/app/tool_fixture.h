// A program directory with a configuration, a log and the recording helper
// as the external tools' program, for the tools, coordinator and link tests.
#pragma once

#include "app/cconfig.h"
#include "base/clog.h"
#include "base/paths.h"
#include "app/tool_windows.h"
#include "app/tools.h"
#include "support/fake_ui.h"
#include "support/recorder.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace sl::test {

// Records what the logic asked of the program's own windows.
class FakeToolWindows : public ToolWindows {
public:
    // An empty browserChosen plays the user cancelling. Otherwise the choice goes straight into
    // the configuration, so a caller that reads the tool's path again after true finds it there.
    bool AskWebBrowser() override {
        calls.push_back("ask browser");
        if (browserChosen.empty()) return false;
        config->tool(kToolWebBrowser).path = browserChosen;
        return true;
    }
    void OpenPreferences() override { calls.push_back("preferences"); }
    void LoadIntoMapEditor(const std::string& path, bool top) override {
        calls.push_back(std::string(top ? "map editor on top " : "map editor ") + path);
    }
    // Tool numbers below 6 have a window, and clearing windowsExist takes them all away. Unlike
    // the other calls this question leaves no entry in calls.
    bool HasWindow(int tool) override { return tool < 6 && windowsExist; }
    void ShowWindow(int tool) override { calls.push_back("show " + std::to_string(tool)); }
    void MinimiseWindow(int tool) override { calls.push_back("minimise " + std::to_string(tool)); }
    void RedrawProjectWindow() override { calls.push_back("redraw project"); }

    // Not owned. AskWebBrowser dereferences it without a check once browserChosen is set, so SetUp
    // has to fill it first.
    CConfig* config = nullptr;
    std::string browserChosen;
    bool windowsExist = true;
    std::vector<std::string> calls;
};

// Members are destroyed in reverse order: the launcher goes before the windows, configuration and
// ui it was built on, and the sandbox goes last.
struct ToolFixture : ::testing::Test {
    Sandbox box;
    FakeUi ui;
    std::unique_ptr<CLog> log;
    std::unique_ptr<CConfig> config;
    FakeToolWindows windows;
    std::unique_ptr<ToolLauncher> tools;
    std::unique_ptr<RecorderRecords> records;
    std::string recorder;  // this test's own copy of the helper

    void SetUp() override {
        log = std::make_unique<CLog>(kProductName, box.path("korbinet.log"));
        log->SetUi(&ui);
        InstallLog(log.get());
        config = std::make_unique<CConfig>(box.dir());
        windows.config = config.get();
        tools = std::make_unique<ToolLauncher>(*config, ui, windows);
        EXPECT_TRUE(MakeDirectories(box.path("records")));
        records = std::make_unique<RecorderRecords>(box.path("records"));
        recorder = CopyOfRecorder(box.path("bin/"));
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with an empty
        // recorder path.
        ASSERT_FALSE(recorder.empty());
    }
    void TearDown() override {
        records.reset();
        // The log was installed as a bare pointer to what this fixture owns, so it is withdrawn
        // before the member is destroyed.
        InstallLog(nullptr);
    }
    ToolRecord& tool(int i) { return config->tool(i); }
    void useRecorderFor(int i, const char* templ = "$FILE") {
        tool(i).path = recorder;
        tool(i).commandTemplate = templ;
    }
    std::string logText() const { return ReadWholeFile(box.path("korbinet.log")); }
    // Reads the file afresh at each call, so it sees what was logged up to that moment.
    bool logged(const std::string& text) const { return logText().find(text) != std::string::npos; }
    // The argument vectors (after the program) of the copies started so far.
    std::vector<std::vector<std::string>> started(std::size_t atLeast) {
        std::vector<std::vector<std::string>> out;
        // Element 0 of argv is the program itself; a copy started without arguments gives an empty
        // inner vector.
        for (auto& [pid, argv] : records->WaitForStarts(atLeast))
            out.push_back(std::vector<std::string>(argv.begin() + 1, argv.end()));
        return out;
    }
};

}  // namespace sl::test
