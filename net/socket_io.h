// The socket primitives of the session layer. Sockets are non-blocking;
// every operation that would block is a poll() loop with a short slice that
// dispatches pending messages through UiServices and stops with error 10004
// when a cancel is requested. A failure leaves its code in SocketLastError().
// Status results are bool or PollResult; a socket is returned as its
// descriptor (-1 on failure) and a receive as its byte count.
#pragma once

#include <cstddef>
#include <netinet/in.h>
#include <string>

namespace sl {

class UiServices;

// Starts the socket layer once per process (reports "Winsock is %s %s");
// false when the layer cannot be used.
[[nodiscard]] bool StartSockets();
// Starts it unless it is already started.
[[nodiscard]] bool EnsureSocketsStarted();
// Whether the layer was started and not released since.
[[nodiscard]] bool SocketsStarted();
// Marks the layer released at shutdown; the next use starts it again.
void ReleaseSockets();

// A resolved host: the official name and the first IPv4 address.
struct HostEntry {
    std::string officialName;
    in_addr address{};
};

// A text without any letter is a numeric dotted address.
[[nodiscard]] bool IsNumericHost(const std::string& host);
// Converts a dotted address; false (error 11001) when it is not one.
[[nodiscard]] bool ParseDottedAddress(const std::string& host, in_addr& out);
// Looks a host name up, dispatching messages while the resolver works.
[[nodiscard]] bool LookUpHost(const std::string& name, HostEntry& out, UiServices& ui);
// "a.b.c.d" of an address.
[[nodiscard]] std::string DottedText(const in_addr& address);

// A new non-blocking TCP socket, or -1.
[[nodiscard]] int CreateTcpSocket();
[[nodiscard]] bool BindAny(int fd, int port);
void CloseSocket(int& fd);

// What one wait for readiness came to.
enum class PollResult { Ready, NotYet, Failed };
// Waits for readiness with the given milliseconds. Hang-up and error
// conditions count as ready (the next receive reports them).
[[nodiscard]] PollResult PollFor(int fd, short events, int milliseconds);

[[nodiscard]] bool ConnectWait(int fd, const in_addr& address, int port, UiServices& ui);
// Accepts a connection from `peer` only (any other caller is closed and the
// wait goes on) within `seconds`; the wait ends at once when `watchFd` (the
// control connection; -1 for none) is closed by its peer. Returns the new
// socket, or -1 with error 10060 after the time-out, 10057 when the watched
// connection ended, 10004 after a cancel.
[[nodiscard]] int AcceptFrom(int listenFd, const in_addr& peer, UiServices& ui, int seconds, int watchFd);
// Sends every byte; false when the send failed or was cancelled.
[[nodiscard]] bool SendAll(int fd, const void* data, std::size_t size, UiServices& ui);
// One receive of up to size bytes, waiting for data as long as needed:
// the count, 0 at the end of the stream, -1 on error.
[[nodiscard]] long ReceiveWait(int fd, void* data, std::size_t size, UiServices& ui);

}  // namespace sl
