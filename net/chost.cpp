/*
 * Sets up and ends a session, and picks the FTP or SFTP connection by the host's scheme.
 */
#include "net/chost.h"

#include "base/cancel.h"
#include "base/clog.h"
#include "net/host_address.h"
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

bool CHost::ConnectFtp(const FtpSetup& setup, int port) {
    HostAddress address;
    // Stored before connecting, so a failed connect still leaves later calls on the chosen side; a
    // host that does not parse goes to FTP.
    overSsh_ = ParseHostAddress(setup.host.str(), port, address) == HostParse::Ok && address.scheme == HostScheme::Sftp;
    if (!overSsh_) return ftp_.Connect(setup, port);
    if (!address.portGiven && port == kFtpPort) address.port = kSshPort;
    return sftp_.Connect(setup, address);
}

}  // namespace sl
