// CTelnetWin: the Telnet session window, a frame around the terminal view.
// Created hidden at start-up; closing it only hides it.
#pragma once

#include "ui/kit/frame_commands.h"

#include <QMainWindow>

namespace sl {
class CConfig;
class UiServices;
}  // namespace sl

namespace sl::ui {

class CStatBar;
class CTermView;
class CToolbar;
class FrameClient;

class CTelnetWin : public QMainWindow {
    Q_OBJECT
public:
    enum Command : int {
        kConnect = 300,
        kDisconnect = 301,
        kExit = kFrameExit,
        kHelpWindow = kFrameHelpWindow,
        kHelpContents = kFrameHelpContents,
        kHelpIndex = kFrameHelpIndex,
        kAbout = kFrameAbout,
    };

    CTelnetWin(CConfig& config, UiServices& ui);
    ~CTelnetWin() override;

    void Command(int command);
    // The connection-state notification.
    void RefreshState();

    CTermView* view() const { return view_; }
    CToolbar* toolbar() const { return toolbar_; }
    CStatBar* statusBar() const { return status_; }
    QMenu* hostMenu() const { return hostMenu_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutClient();

    CConfig& config_;
    FrameClient* client_;
    CToolbar* toolbar_;
    CStatBar* status_;
    CTermView* view_;
    QMenu* hostMenu_ = nullptr;
};

}  // namespace sl::ui
