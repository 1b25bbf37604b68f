#include "net/ftp_data_port.h"

#include "base/cancel.h"
#include "base/clog.h"
#include "net/net_settings.h"
#include "net/socket_errors.h"
#include "net/socket_io.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <sys/socket.h>

namespace sl {
namespace {

// Reports a failed step with the socket error text unless cancelled; false.
bool failed(const char* what) {
    if (!IsCancelRequested())
        Log().Report(kLogError | kLogBox, "%s: %s", what, SocketErrorText(SocketLastError()).c_str());
    return false;
}

// The control connection's local address (IPv4 or IPv6); false after reporting.
bool localAddress(int control, NetAddress& local) {
    local = control >= 0 ? NetAddress::LocalOf(control) : NetAddress{};
    if (!local.empty() && (local.family() == AF_INET || local.family() == AF_INET6)) return true;
    if (control < 0 || !local.empty()) SetSocketLastError(kSockNotSocket);
    Log().Report(kLogError | kLogBox, "%s: %s", "Unable to get local socket name",
                 SocketErrorText(SocketLastError()).c_str());
    return false;
}

std::string portCommandFor(const NetAddress& local, unsigned port) {
    if (local.family() == AF_INET6) return "EPRT |2|" + AddressText(local) + "|" + std::to_string(port) + "|";
    const auto* a =
        reinterpret_cast<const unsigned char*>(&reinterpret_cast<const sockaddr_in*>(&local.storage)->sin_addr.s_addr);
    char text[64];
    std::snprintf(text, sizeof text, "PORT %u,%u,%u,%u,%u,%u", a[0], a[1], a[2], a[3], port >> 8, port & 0xff);
    return text;
}

// How many ports in use a data connection passes over before it gives up.
constexpr int kDataPortsToTry = 64;

// Binds the socket to the address on `port`, or on any free port when the
// first data port setting is 0. A port in use (by another program, or by
// the connections of a run that was killed) is passed over for the next
// ones in turn; `port` ends as the one tried last.
bool bindDataPort(int fd, NetAddress at, int& port) {
    for (int tries = 1;; ++tries) {
        at.SetPort(FirstDataPort() == 0 ? 0 : port);
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&at.storage), at.length) == 0) return true;
        if (errno != EADDRINUSE || FirstDataPort() == 0 || tries >= kDataPortsToTry || IsCancelRequested())
            return false;
        const int next = TakeDataPort();
        if (next < 1 || next > 65535) return false;
        Log().Report(kLogDetail, "FTP data port %d is in use; trying %d", port, next);
        port = next;
    }
}

}  // namespace

bool ListenForData(int control, int port, int& listenFd, std::string& portCommand) {
    NetAddress local;
    if (!localAddress(control, local)) return false;
    listenFd = ::socket(local.family(), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listenFd < 0) {
        FailFromErrno();
        return failed("Unable to create FTP data socket");
    }
    int on = 1;
    // Only speeds up reuse of a recent port; listening works without it.
    (void)::setsockopt(listenFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (!bindDataPort(listenFd, local, port)) {
        FailFromErrno();
        if (!IsCancelRequested())
            Log().Report(kLogError | kLogBox, "%s %d: %s", "Unable to bind FTP data socket", port,
                         SocketErrorText(SocketLastError()).c_str());
        return false;
    }
    if (::listen(listenFd, 1) != 0) {
        FailFromErrno();
        return failed("Failed while listening for FTP server");
    }
    // The port the system chose; without it the PORT command would name none.
    const NetAddress bound = NetAddress::LocalOf(listenFd);
    if (bound.empty()) return failed("Unable to get local socket name");
    portCommand = portCommandFor(local, static_cast<unsigned>(bound.port()));
    return true;
}

}  // namespace sl
