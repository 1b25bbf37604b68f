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
#include <sys/socket.h>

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

// An IPv4 or IPv6 socket address; the port is set where it is used.
struct NetAddress {
    sockaddr_storage storage{};
    socklen_t length = 0;
    [[nodiscard]] int family() const { return storage.ss_family; }
    [[nodiscard]] bool empty() const { return length == 0; }
    [[nodiscard]] static NetAddress FromIpv4(const in_addr& address);
    // The address of a socket's peer (or its own end); empty after a failure.
    [[nodiscard]] static NetAddress PeerOf(int fd);
    [[nodiscard]] static NetAddress LocalOf(int fd);
    void SetPort(int port);
    [[nodiscard]] int port() const;
    // Whether both name the same host, whatever their ports.
    [[nodiscard]] bool SameHost(const NetAddress& other) const;
};

// A resolved host: the official name and its first address.
struct HostEntry {
    std::string officialName;
    NetAddress address;
};

// A text without any letter is a numeric dotted address; so is any IPv6 address.
[[nodiscard]] bool IsNumericHost(const std::string& host);
// Converts a dotted address; false (error 11001) when it is not one.
[[nodiscard]] bool ParseDottedAddress(const std::string& host, in_addr& out);
// Converts a numeric IPv4 or IPv6 address; false (error 11001) when it is neither.
[[nodiscard]] bool ParseNumericAddress(const std::string& host, NetAddress& out);
// Looks a host name up (IPv4 and IPv6), dispatching messages while the resolver works.
[[nodiscard]] bool LookUpHost(const std::string& name, HostEntry& out, UiServices& ui);
// "a.b.c.d" of an address.
[[nodiscard]] std::string DottedText(const in_addr& address);
// "a.b.c.d" or the IPv6 text of an address (without brackets or port).
[[nodiscard]] std::string AddressText(const NetAddress& address);

// A new non-blocking TCP socket of the family (AF_INET, AF_INET6), or -1.
[[nodiscard]] int CreateTcpSocket(int family = AF_INET);
// Binds to the wildcard address of the socket's own family.
[[nodiscard]] bool BindAny(int fd, int port);
void CloseSocket(int& fd);

// What one wait for readiness came to.
enum class PollResult {
    Ready,
    NotYet,
    Failed
};
// Waits for readiness with the given milliseconds. Hang-up and error
// conditions count as ready (the next receive reports them).
[[nodiscard]] PollResult PollFor(int fd, short events, int milliseconds);

[[nodiscard]] bool ConnectWait(int fd, const in_addr& address, int port, UiServices& ui);
[[nodiscard]] bool ConnectWait(int fd, const NetAddress& address, int port, UiServices& ui);
// Accepts a connection from `peer` only (any other caller is closed and the
// wait goes on) within `seconds`; the wait ends at once when `watchFd` (the
// control connection; -1 for none) is closed by its peer. Returns the new
// socket, or -1 with error 10060 after the time-out, 10057 when the watched
// connection ended, 10004 after a cancel.
[[nodiscard]] int AcceptFrom(int listenFd, const NetAddress& peer, UiServices& ui, int seconds, int watchFd);
// Sends every byte; false when the send failed or was cancelled.
[[nodiscard]] bool SendAll(int fd, const void* data, std::size_t size, UiServices& ui);
// One receive of up to size bytes, waiting for data as long as needed:
// the count, 0 at the end of the stream, -1 on error.
[[nodiscard]] long ReceiveWait(int fd, void* data, std::size_t size, UiServices& ui);

}  // namespace sl
