// A real project on disk (targets, folders, documents, pictures, a sound, a
// link) opened in a real project window, with the recording helper program
// as the HTML editor, graphics editor and web browser.
#pragma once

#include "app/cconfig.h"
#include "base/clog.h"
#include "base/csndmgr.h"
#include "app/tool_windows.h"
#include "app/tools.h"
#include "project/cdoc.h"
#include "support/fake_ui.h"
#include "support/recorder.h"
#include "support/recording_sound.h"
#include "support/sandbox.h"
#include "ui_support.h"

#include <QMenu>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace sl::ui {
class CProjWin;
}

namespace sl::test {

class TestToolWindows : public ToolWindows {
public:
    bool AskWebBrowser() override { return false; }
    void OpenPreferences() override { ++preferences; }
    void LoadIntoMapEditor(const std::string& path, bool) override { mapLoads.push_back(path); }
    bool HasWindow(int) override { return false; }
    void ShowWindow(int) override {}
    void MinimiseWindow(int) override {}
    void RedrawProjectWindow() override {}
    int preferences = 0;
    std::vector<std::string> mapLoads;
};

struct ProjWinFixture : ::testing::Test {
    ProjWinFixture();
    ~ProjWinFixture() override;

    // Builds the project file and opens the window on it.
    void openWindow();
    // The project with its target, folders, documents and their files.
    void buildProject();
    void makeWindow();
    // The order position of the entry whose path (or name) ends with `tail`.
    int positionOf(const std::string& tail) const;
    // Selects the folder-view row / document-view row of that position.
    void selectFolderRow(int position);
    void selectDocumentRow(int position);
    // Sends a key press to the focused control and runs the posted commands.
    void pressKey(int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
    std::string site(const std::string& name) const { return siteBox.path(name); }
    // The texts of a menu's entries (submenus by their titles).
    static QStringList texts(QMenu* menu);
    static QAction* action(QMenu* menu, int command);
    std::vector<std::string> boxTexts() const;

    Sandbox home, siteBox;
    HomeScope scope;
    FakeUi ui;
    std::unique_ptr<CLog> log;
    std::unique_ptr<CConfig> config;
    RecordingSound speaker;
    std::unique_ptr<CSndMgr> sound;
    TestToolWindows toolWindows;
    std::unique_ptr<ToolLauncher> tools;
    std::unique_ptr<RecorderRecords> records;
    std::string recorder;
    std::unique_ptr<CDoc> doc;
    std::unique_ptr<ui::CProjWin> window;
    int exits = 0;
};

}  // namespace sl::test
