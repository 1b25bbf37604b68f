/*
 * Opens the connect window and handles Cancel for both session windows. Cancelling sets flags that
 * the waiting code polls; the connect window also sets one of its own.
 */
#include "net/connect_window.h"

#include "base/cancel.h"

namespace sl {
namespace {
bool g_connectCancel = false;
}

CConnectWin::CConnectWin(UiServices& ui) : window_(ui.CreateConnectWindow()) {
    // The members use window_ unchecked, so a plain ConnectWindow replaces a null one.
    if (!window_) window_ = std::make_unique<ConnectWindow>();
    ClearCancelRequest();
    ClearConnectCancel();
}

CConnectWin::~CConnectWin() = default;

void ConnectWindowCancel(ConnectWindow& window) {
    window.SetLine1("Cancel request acknowledged;");
    window.SetLine2("waiting for Winsock to respond.");
    g_connectCancel = true;
    RequestCancel();
}

void TransferWindowCancel(TransferWindow& window) {
    window.SetStatus("Cancel request acknowledged, waiting for Winsock...");
    RequestCancel();
}

bool IsConnectCancelRequested() { return g_connectCancel; }
void ClearConnectCancel() { g_connectCancel = false; }

}  // namespace sl
