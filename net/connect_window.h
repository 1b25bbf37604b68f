// CConnectWin: the connect window shown while a session is being opened,
// and the Cancel buttons of the connect and transfer windows.
#pragma once

#include "base/ui_services.h"

#include <memory>
#include <string>

namespace sl {

// Session kinds of the connect window's icons.
enum ConnectKind : int {
    kConnectTelnet = 103,
    kConnectFtp = 104,
    kConnectHttp = 105
};
// Icons of the transfer window.
enum TransferIcon : int {
    kTransferFtp = 23,
    kTransferTelnet = 24,
    kTransferUpload = 31
};

class CConnectWin {
public:
    // Creates and shows the window and clears both cancel flags.
    explicit CConnectWin(UiServices& ui);
    // The same, showing a session kind's icon and a title.
    CConnectWin(UiServices& ui, int kind, const std::string& title) : CConnectWin(ui) {
        ShowKind(kind);
        SetTitle(title);
    }
    ~CConnectWin();
    CConnectWin(const CConnectWin&) = delete;
    CConnectWin& operator=(const CConnectWin&) = delete;

    void ShowKind(int kind) { window_->ShowKind(kind); }
    void SetTitle(const std::string& t) { window_->SetTitle(t); }
    void SetLine1(const std::string& t) { window_->SetLine1(t); }
    void SetLine2(const std::string& t) { window_->SetLine2(t); }

private:
    std::unique_ptr<ConnectWindow> window_;
};

// What the connect window's Cancel does: acknowledges on both lines and
// sets both cancel flags; the socket operation in progress then fails.
void ConnectWindowCancel(ConnectWindow& window);
// What the transfer window's Cancel does.
void TransferWindowCancel(TransferWindow& window);
// The flag only the connect window sets and only the connect and transfer
// windows clear.
[[nodiscard]] bool IsConnectCancelRequested();
void ClearConnectCancel();

}  // namespace sl
