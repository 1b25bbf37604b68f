// CLogWin: the message window. It shows the message log as a list filtered
// by the configured level and opens a message's file and position in the
// HTML editor. Created hidden at start-up; closing it only hides it.
#pragma once

#include "ui/kit/accelerators.h"
#include "ui/kit/frame_commands.h"

#include <QMainWindow>

#include <functional>
#include <string>

class QMenu;

namespace sl {
class CConfig;
class UiServices;
}  // namespace sl

namespace sl::ui {

class CLogView;
class CStatBar;
class CToolbar;
class FrameClient;

class CLogWin : public QMainWindow, public PreTranslating {
    Q_OBJECT
public:
    enum Command : int {
        kReset = 100,
        kReload = 101,
        kSaveAs = 103,
        kExit = kFrameExit,
        kLevelWarnings = 450,
        kLevelStatus = 451,
        kLevelEverything = 452,
        kHelpWindow = kFrameHelpWindow,
        kHelpContents = kFrameHelpContents,
        kHelpIndex = kFrameHelpIndex,
        kAbout = kFrameAbout,
    };

    // projectDirectory gives the open project's directory ("" without one).
    CLogWin(CConfig& config, UiServices& ui, std::function<std::string()> projectDirectory);
    ~CLogWin() override;

    // Empties the list and reads the log again.
    void Reload();
    // Runs a menu, toolbar or accelerator command.
    void Command(int command);
    // Restores the window when minimised, shows it otherwise, and brings it forward.
    void BringForward();
    // The message loop's pre-translation: the toolbar states are refreshed
    // on a key or left-button release; an accelerator runs its command and
    // the key goes no further.
    bool PreTranslate(QEvent* event) override;
    const CAccelTable& accelerators() const { return accelerators_; }

    // While no project window exists the message window is the main
    // window, and closing it ends the program.
    void SetClosesProgram(bool on) { closesProgram_ = on; }

    CLogView* view() const { return view_; }
    CToolbar* toolbar() const { return toolbar_; }
    CStatBar* statusBar() const { return status_; }
    QMenu* viewMenu() const { return viewMenu_; }
    std::string logPath() const;

protected:
    void closeEvent(QCloseEvent*) override;

private:
    void buildMenus();
    void layoutClient();
    void setLevel(int level);
    void saveAs();
    void savePlacement();

    CConfig& config_;
    UiServices& ui_;
    std::function<std::string()> projectDirectory_;
    FrameClient* client_;
    CToolbar* toolbar_;
    CStatBar* status_;
    CLogView* view_;
    QMenu* viewMenu_ = nullptr;
    CAccelTable accelerators_;
    bool closesProgram_ = false;
};

}  // namespace sl::ui
