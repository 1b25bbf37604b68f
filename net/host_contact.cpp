/*
 * Takes a session from the host text a user wrote to an open control connection. The text is
 * parsed, a scheme may be refused, the name is looked up, and a bound socket is made and
 * connected. The steps share the session and the HostEntry handed from one to the next, and the
 * caller sets their order: OpenControlSocket goes before ContactHost, which connects whatever
 * control socket the session holds.
 */
#include "net/host_contact.h"

#include "base/cancel.h"
#include "base/clog.h"
#include "net/connect_window.h"
#include "net/socket_errors.h"
#include "net/socket_session.h"

namespace sl {
namespace {

// Reports a failed step with the socket error text; false.
bool failed(const std::string& what) {
    // The error text is read here, so nothing that changes the last socket error may run between
    // the failing step and this call.
    Log().Report(kLogError | kLogBox, "%s: %s", what.c_str(), SocketErrorText(SocketLastError()).c_str());
    return false;
}

// The same, unless the step failed because of a cancel.
bool failedUnlessCancelled(const std::string& what) {
    if (IsCancelRequested()) return false;
    return failed(what);
}

}  // namespace

bool OpenControlSocket(SocketSession& session, const std::string& what, int family) {
    session.CloseControl();
    // The session takes the socket before it is checked, so after a failed bind it still holds the
    // new socket and the caller has it to close.
    session.AttachControl(CreateTcpSocket(family));
    if (session.control() < 0) return failed("Unable to create " + what);
    if (!BindAny(session.control(), 0)) return failed("Unable to bind " + what);
    return true;
}

bool TakeHostAddress(const std::string& text, int defaultPort, HostAddress& out) {
    const HostParse result = ParseHostAddress(text, defaultPort, out);
    if (result == HostParse::Ok) return true;
    // A parse refusal makes no socket call that could set an error, so one is set by hand for
    // whoever reads the last error afterwards.
    SetSocketLastError(kSockHostNotFound);
    Log().Report(kLogError | kLogBox, "Unable to find host: %s", HostParseMessage(result, text).c_str());
    return false;
}

bool RefuseNonFtpScheme(const HostAddress& address, const std::string& text) {
    // A bare name parses as Plain and counts as FTP here.
    if (address.scheme == HostScheme::Plain || address.scheme == HostScheme::Ftp || address.scheme == HostScheme::Ftps)
        return true;
    SetSocketLastError(kSockHostNotFound);
    Log().Report(kLogError | kLogBox, "%s", FtpSchemeRefusal(address.scheme, text).c_str());
    return false;
}

bool FindHost(const std::string& host, HostEntry& entry, UiServices& ui) {
    if (IsNumericHost(host)) {
        // A dotted address needs no look-up; it stands as its own name.
        if (!ParseNumericAddress(host, entry.address)) return failed("Unable to find host");
        entry.officialName = host;
        return true;
    }
    // A look-up can end by a cancel, which is not reported as an error; the numeric branch above
    // has no such case.
    if (!LookUpHost(host, entry, ui)) return failedUnlessCancelled("Unable to find host");
    return true;
}

bool LookUpShown(CConnectWin& window, const char* kind, const std::string& host, HostEntry& entry, UiServices& ui) {
    Log().Report(kLogStatus, "Looking up %s host: \"%s\"", kind, host.c_str());
    window.SetLine1("Looking up host:");
    window.SetLine2(host);
    if (!FindHost(host, entry, ui)) return false;
    Log().Report(kLogStatus, "Host address = %s", HostAt(entry.officialName, entry.address).c_str());
    return true;
}

bool ContactHost(SocketSession& session, const NetAddress& address, int port) {
    if (!ConnectWait(session.control(), address, port, session.ui()))
        return failedUnlessCancelled("Unable to contact host");
    Log().Report(kLogStatus, "Host contacted");
    return true;
}

bool ContactShown(SocketSession& session, CConnectWin& window, const char* heading, const std::string& name,
                  const NetAddress& address, int port) {
    Log().Report(kLogStatus, "Contacting host");
    window.SetLine1(heading);
    window.SetLine2(HostAt(name, address));
    return ContactHost(session, address, port);
}

std::string HostAt(const std::string& name, const NetAddress& address) {
    const std::string text = AddressText(address);
    return name + " @ " + (address.family() == AF_INET6 ? "[" + text + "]" : text);
}

}  // namespace sl
