// CFTPWin: the FTP session window, a two-pane file manager for one FTP
// session. Created hidden at start-up; closing it only hides it.
#pragma once

#include "ui/kit/frame_commands.h"

#include <QMainWindow>

namespace sl {
class CConfig;
class UiServices;
}  // namespace sl

namespace sl::ui {

class CFTPView;
class CStatBar;
class CToolbar;
class FrameClient;

class CFTPWin : public QMainWindow {
    Q_OBJECT
public:
    enum Command : int {
        kConnect = 305,
        kDisconnect = 306,
        kExit = kFrameExit,
        kHelpWindow = kFrameHelpWindow,
        kHelpContents = kFrameHelpContents,
        kHelpIndex = kFrameHelpIndex,
        kAbout = kFrameAbout,
    };

    CFTPWin(CConfig& config, UiServices& ui);
    ~CFTPWin() override;

    // Runs a menu, toolbar or accelerator command.
    void Command(int command);
    // The connection-state notification: the toolbar's radio group follows
    // the session.
    void RefreshState();

    CFTPView* view() const { return view_; }
    CToolbar* toolbar() const { return toolbar_; }
    CStatBar* statusBar() const { return status_; }
    QMenu* hostMenu() const { return hostMenu_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutClient();
    void savePlacement();

    CConfig& config_;
    FrameClient* client_;
    CToolbar* toolbar_;
    CStatBar* status_;
    CFTPView* view_;
    QMenu* hostMenu_ = nullptr;
};

}  // namespace sl::ui
