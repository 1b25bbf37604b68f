// Reaching a host, the steps every session's connect shares: a new control
// socket, the host's address, the connection to it. Each step reports its
// own failure (nothing after a cancel) and shows its progress in the
// connect window where there is one.
#pragma once

#include "net/host_address.h"
#include "net/socket_io.h"

#include <string>

namespace sl {

class CConnectWin;
class SocketSession;
class UiServices;

// Replaces the session's control connection with a new bound socket of the
// address family (AF_INET, AF_INET6); false after reporting
// "Unable to create <what>" or "Unable to bind <what>".
[[nodiscard]] bool OpenControlSocket(SocketSession& session, const std::string& what, int family = AF_INET);
// Parses a setup's host text (see HostAddress); `defaultPort` stands where
// it names none. False after reporting the refusal.
[[nodiscard]] bool TakeHostAddress(const std::string& text, int defaultPort, HostAddress& out);
// Refuses an FTP host whose URL form asks for a protocol other than FTP or
// FTP over TLS (sftp://, http://), before anything is sent: false after
// reporting it; true otherwise.
[[nodiscard]] bool RefuseNonFtpScheme(const HostAddress& address, const std::string& text);

// The address of a host name or dotted address; false after reporting
// "Unable to find host".
[[nodiscard]] bool FindHost(const std::string& host, HostEntry& entry, UiServices& ui);
// FindHost with the look-up shown: "Looking up <kind> host" in the log and
// the window, and the address found in the log.
[[nodiscard]] bool LookUpShown(CConnectWin& window, const char* kind, const std::string& host, HostEntry& entry,
                               UiServices& ui);
// Connects the control connection to the address; "Host contacted" in the
// log, or false after reporting "Unable to contact host".
[[nodiscard]] bool ContactHost(SocketSession& session, const NetAddress& address, int port);
// ContactHost with the contact shown: "Contacting host" in the log, and
// `heading` over "<name> @ <address>" in the window.
[[nodiscard]] bool ContactShown(SocketSession& session, CConnectWin& window, const char* heading,
                                const std::string& name, const NetAddress& address, int port);
// "<name> @ a.b.c.d" (an IPv6 address in brackets).
[[nodiscard]] std::string HostAt(const std::string& name, const NetAddress& address);

}  // namespace sl
