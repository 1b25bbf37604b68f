// CSessionFrame: what the FTP and Telnet windows share. A fixed-size frame
// (title, icon, no maximise button) whose client holds the Connect and
// Disconnect toolbar across the top, the session's view below it and the
// status bar along the bottom; the Host, Windows and Help menus with their
// keys; the toolbar's radio group following the connection after every key
// or left-button release in the window; the placement kept in the
// configuration; and closing that only hides (the program ends from the
// project window). Created hidden at start-up.
//
// CSessionWindow<View, ...> is such a frame around one kind of view; the
// windows themselves are declared in session_windows.h.
#pragma once

#include "ui/kit/frame_commands.h"
#include "ui/kit/statbar.h"

#include <QMainWindow>
#include <QPoint>
#include <QSize>

#include <functional>

namespace sl {
class CConfig;
class UiServices;
}  // namespace sl

namespace sl::ui {

class CToolbar;
class FrameClient;

class CSessionFrame : public QMainWindow {
    Q_OBJECT
public:
    enum FrameCommand : int {
        kExit = kFrameExit,
        kHelpWindow = kFrameHelpWindow,
        kHelpContents = kFrameHelpContents,
        kHelpIndex = kFrameHelpIndex,
        kAbout = kFrameAbout,
    };

    // What one session frame has of its own.
    struct Traits {
        const char* objectName;  // "WC_FTPFRAME"
        const char* title;  // after the product name: "FTP session"
        int icon;  // the SessionWindowIcon number
        const char* hostMenuTitle;  // "&Host"
        int placementSlot;  // the tool slot its placement is kept in
        QPoint fallbackPosition;  // where it opens when none is kept
        const char* helpPage;  // the "This window" help page
    };

    ~CSessionFrame() override;

    // Runs a menu, toolbar or accelerator command.
    void Command(int command);
    // The connection-state notification: the toolbar's radio group follows
    // the session.
    void RefreshState();

    [[nodiscard]] CToolbar* toolbar() const { return toolbar_; }
    [[nodiscard]] CStatBar* statusBar() const { return status_; }
    [[nodiscard]] QMenu* hostMenu() const { return hostMenu_; }

protected:
    CSessionFrame(CConfig& config, const Traits& traits, int connectCommand, int disconnectCommand);

    // What else the view does as the connection changes and as the window shows.
    struct ViewHooks {
        std::function<void()> refresh;
        std::function<void()> shown;  // also when the window is brought forward
    };
    // The window's constructor ends here, once its view stands in client():
    // the view sits at (viewLeft, below the toolbar), the frame takes its
    // stored place with a client of `clientSize`, and the toolbar shows the
    // connection.
    void Finish(QWidget* view, int viewLeft, const QSize& clientSize, ViewHooks hooks = {});

    [[nodiscard]] FrameClient* client() const { return client_; }

    [[nodiscard]] virtual bool IsConnected() const = 0;
    virtual void ConnectSession() = 0;
    virtual void DisconnectSession() = 0;

    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutClient();

    CConfig& config_;
    Traits traits_;
    int connect_;
    int disconnect_;
    FrameClient* client_;
    CToolbar* toolbar_;
    CStatBar* status_;
    QWidget* pane_ = nullptr;  // the view, once Finish has placed it
    int viewLeft_ = 0;
    ViewHooks hooks_;
    QMenu* hostMenu_ = nullptr;
};

// A session frame around one kind of view: its session() is the host, its
// Connect() and Disconnect() ask for and end the connection, it calls its
// state handler as the connection changes and says `hovered` as the pointer
// moves over it (which empties the status bar). The two numbers are the
// window's Connect and Disconnect commands. Each window defines its own
// constructor, and the members below are instantiated beside it.
template <class View, int ConnectCommand, int DisconnectCommand>
class CSessionWindow : public CSessionFrame {
public:
    enum SessionCommand : int {
        kConnect = ConnectCommand,
        kDisconnect = DisconnectCommand
    };

    CSessionWindow(CConfig& config, UiServices& ui);
    ~CSessionWindow() override;

    [[nodiscard]] View* view() const { return view_; }

protected:
    [[nodiscard]] bool IsConnected() const override;
    void ConnectSession() override;
    void DisconnectSession() override;
    // Takes the view made in client() and wires its state and pointer to the frame.
    void Adopt(View* view);

private:
    View* view_ = nullptr;
};

template <class View, int C, int D>
CSessionWindow<View, C, D>::~CSessionWindow() = default;

template <class View, int C, int D>
bool CSessionWindow<View, C, D>::IsConnected() const {
    return view_->session().IsConnected();
}

template <class View, int C, int D>
void CSessionWindow<View, C, D>::ConnectSession() {
    if (!IsConnected()) view_->Connect();
}

template <class View, int C, int D>
void CSessionWindow<View, C, D>::DisconnectSession() {
    if (IsConnected()) view_->Disconnect();
}

template <class View, int C, int D>
void CSessionWindow<View, C, D>::Adopt(View* view) {
    view_ = view;
    view_->SetStateHandler([this] { RefreshState(); });
    QObject::connect(view_, &View::hovered, this, [this] { statusBar()->SetText(""); });
}

}  // namespace sl::ui
