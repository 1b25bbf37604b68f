#include "net/chost.h"

#include "base/cancel.h"
#include "base/clog.h"
#include "net/net_settings.h"

namespace sl {

CHost::CHost(UiServices& ui, Start start) : io_(ui), progress_(ui) {
    if (start == Start::JoinRun) return;
    ResetDataPortForNewSession();
    ClearCancelRequest();
    Log().StartNew();
}

CHost::~CHost() {
    // The window goes first, then the sockets: data, listening, control.
    progress_.CloseWindow();
    transfers_.CloseData();
    io_.CloseControl();
}

}  // namespace sl
