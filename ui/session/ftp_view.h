// CFTPView: the FTP window's client ("IDD_FTPVIEW"): the local list on the
// left, the host's list on the right, the buttons of each pane, the two copy
// buttons and the transfer mode. It owns the window's FTP session for the
// window's whole life.
#pragma once

#include "base/records.h"
#include "net/chost.h"
#include "ui/session/session_ui.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class QLabel;
class QPushButton;
class QRadioButton;

namespace sl {
class CConfig;
}

namespace sl::ui {

class CDirList;
class CFTPDirList;

class CFTPView : public QWidget {
    Q_OBJECT
public:
    // Control numbers (object names) of the view.
    enum Control : int {
        kLocalDirectory = 100,
        kLocalList = 101,
        kLocalChDir = 102,
        kLocalMkDir = 103,
        kLocalRefresh = 104,
        kLocalDelete = 105,
        kLocalRename = 106,
        kCopyToHost = 107,  // "Copy ->"
        kRemoteDirectory = 108,
        kRemoteList = 109,
        kRemoteChDir = 110,
        kRemoteMkDir = 111,
        kRemoteRefresh = 112,
        kRemoteDelete = 113,
        kRemoteRename = 114,
        kCopyFromHost = 115,  // "<- Copy"
        kRadioAscii = 116,
        kRadioBinary = 117,
        kRadioAuto = 118,
    };

    CFTPView(QWidget* parent, CConfig& config, UiServices& ui);
    ~CFTPView() override;

    CHost& session() { return *host_; }
    CDirList* localList() const { return local_; }
    CFTPDirList* remoteList() const { return remote_; }
    int transferMode() const { return mode_; }
    QPushButton* button(int control) const;

    // The FTP port the session connects to (21 unless set).
    void SetPort(int port) { port_ = port; }
    // The frame's status bar line.
    void SetStatusHandler(std::function<void(const std::string&)> handler) { status_ = std::move(handler); }
    // Called when the connection state may have changed.
    void SetStateHandler(std::function<void()> handler) { state_ = std::move(handler); }

    // Command 305: the connection dialog on the current setup, then the connection.
    void Connect();
    // Connects with the given setup and shows the host's start directory.
    bool ConnectWith(const FtpSetup& setup);
    // Command 306.
    void Disconnect();
    // Lists the project directory when the local list has not been moved yet.
    void ShowProjectDirectory();

    void UpdateButtons();

signals:
    // The mouse moved over the view: the frame clears its status line.
    void hovered();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    FtpSetup startingSetup() const;
    const UploadSettings& uploadSettings() const;
    void status(const std::string& text);
    void statusWithPath(const char* what, const std::string& path);
    void showDirectories();
    void playListed();

    void localChDir();
    void localMkDir();
    void localRename();
    void remoteChDir();
    void remoteMkDir();
    void remoteRefresh();
    void remoteDelete();
    void remoteRename();
    void copyToHost();
    void copyFromHost();
    void remoteActivate(int row);
    // Runs a command unless another one is still running (the session's
    // waits keep the window alive, so a second click could arrive).
    void run(const std::function<void()>& command);

    CConfig& config_;
    SessionUi sessionUi_;
    std::unique_ptr<CHost> host_;
    CDirList* local_;
    CFTPDirList* remote_;
    QLabel* localDir_;
    QLabel* remoteDir_;
    QRadioButton* modes_[3];
    int mode_ = kModeAutomatic;
    int port_ = kFtpPort;
    bool busy_ = false;
    bool localMoved_ = false;
    std::function<void(const std::string&)> status_;
    std::function<void()> state_;
    UploadSettings defaultSettings_;
};

}  // namespace sl::ui
