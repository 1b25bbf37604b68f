/*
 * Wraps non-blocking POSIX sockets and the asynchronous resolver so that callers can wait without
 * freezing the user interface. An operation is tried first; when it would block, PollFor waits one
 * short slice, messages are pumped, the cancel request is tested and the loop goes on. Connections
 * start with LookUpHost or a parsed address, then CreateTcpSocket and ConnectWait, after which
 * SendAll and ReceiveWait move the data, handing over to the TLS channel where a descriptor has
 * one. Failures return a plain false, -1 or Failed and leave the cause in the thread's last socket
 * error. Shared between threads are the started flag and the list of abandoned look-ups, which has
 * its own mutex.
 */
#include "net/socket_io.h"

#include "base/cancel.h"
#include "base/clog.h"
#include "base/ui_services.h"
#include "net/net_settings.h"
#include "net/socket_errors.h"
#include "net/tls_channel.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <atomic>
#include <mutex>
#include <vector>

namespace sl {
namespace {

std::atomic<bool> g_started{false};

// Marks the operation in progress as cancelled; false for its result.
bool cancelled() {
    // Callers tell a cancel from a real failure by this code, 10004.
    SetSocketLastError(kSockInterrupted);
    return false;
}

// A resolver request that was given up while the resolver still worked on
// it: kept until the resolver has finished with it.
struct PendingLookup {
    // The request holds pointers to name and hints, so the struct must keep its address while the
    // resolver runs. It therefore lives behind a unique_ptr, which can move into the list without
    // moving the struct.
    std::string name;
    addrinfo hints{};
    gaicb request{};
};
std::mutex g_abandonedMutex;  // sessions look up hosts side by side
// Hold g_abandonedMutex while using the returned list.
std::vector<std::unique_ptr<PendingLookup>>& abandoned() {
    static std::vector<std::unique_ptr<PendingLookup>> list;
    return list;
}
// Runs at the start of each look-up, so an abandoned request keeps its memory until a later
// look-up finds it finished.
void reapAbandoned() {
    std::lock_guard<std::mutex> lock(g_abandonedMutex);
    auto& list = abandoned();
    for (std::size_t i = 0; i < list.size();) {
        if (gai_error(&list[i]->request) != EAI_INPROGRESS) {
            if (list[i]->request.ar_result) freeaddrinfo(list[i]->request.ar_result);
            // The next entry slides into position i, so i is not advanced after an erase.
            list.erase(list.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

}  // namespace

bool StartSockets() {
    // Opening one socket shows whether the system can provide them at all; the probe is closed
    // again at once.
    int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) {
        FailFromErrno();
        Log().Report(kLogError | kLogBox, "%s: %s", "Unable to initialize Windows Sockets library",
                     SocketErrorText(SocketLastError()).c_str());
        return false;
    }
    ::close(probe);
    utsname u{};
    std::string description = "POSIX sockets";
    // When uname fails the description stays "POSIX sockets", and the start still succeeds.
    if (::uname(&u) == 0) description += std::string(" on ") + u.sysname + " " + u.release;
    Log().Report(kLogStatus, "Winsock is %s %s", description.c_str(), "Running");
    g_started = true;
    return true;
}

bool EnsureSocketsStarted() {
    if (g_started) return true;
    return StartSockets();
}

bool SocketsStarted() { return g_started; }

// Just clears the flag; sockets that are open stay open and remain with their owners.
void ReleaseSockets() { g_started = false; }

// The port stays 0 until SetPort is called, as ConnectWait does on its own copy.
NetAddress NetAddress::FromIpv4(const in_addr& address) {
    NetAddress out;
    auto* a = reinterpret_cast<sockaddr_in*>(&out.storage);
    a->sin_family = AF_INET;
    a->sin_addr = address;
    out.length = sizeof(sockaddr_in);
    return out;
}

NetAddress NetAddress::PeerOf(int fd) {
    NetAddress out;
    socklen_t len = sizeof out.storage;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&out.storage), &len) != 0) {
        FailFromErrno();
        // Returns a fresh address, not the partly used one, so that empty() holds; the last error
        // tells why.
        return {};
    }
    out.length = len;
    return out;
}

NetAddress NetAddress::LocalOf(int fd) {
    NetAddress out;
    socklen_t len = sizeof out.storage;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&out.storage), &len) != 0) {
        FailFromErrno();
        return {};
    }
    out.length = len;
    return out;
}

void NetAddress::SetPort(int port) {
    // The cast keeps the low 16 bits, so the caller must pass 0 to 65535: 65557 would become 21.
    // An address that is neither IPv4 nor IPv6 is left unchanged.
    const auto p = htons(static_cast<uint16_t>(port));
    if (family() == AF_INET) reinterpret_cast<sockaddr_in*>(&storage)->sin_port = p;
    if (family() == AF_INET6) reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port = p;
}

int NetAddress::port() const {
    if (family() == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in*>(&storage)->sin_port);
    if (family() == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_port);
    return 0;
}

// Two empty addresses do not match: their family is neither of the two handled, so the result is
// false.
bool NetAddress::SameHost(const NetAddress& other) const {
    if (family() != other.family()) return false;
    if (family() == AF_INET)
        return reinterpret_cast<const sockaddr_in*>(&storage)->sin_addr.s_addr ==
            reinterpret_cast<const sockaddr_in*>(&other.storage)->sin_addr.s_addr;
    if (family() == AF_INET6)
        return std::memcmp(&reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_addr,
                           &reinterpret_cast<const sockaddr_in6*>(&other.storage)->sin6_addr, sizeof(in6_addr)) == 0;
    return false;
}

bool IsNumericHost(const std::string& host) {
    in6_addr v6{};
    // IPv6 must be tested before the letter search, because its hex digits may be letters:
    // "fe80::1" would otherwise pass for a name.
    if (host.find(':') != std::string::npos && ::inet_pton(AF_INET6, host.c_str(), &v6) == 1) return true;
    for (char c : host)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return false;
    // This does not prove the address valid: "999.1" and an empty string also get here. The parse
    // functions below reject both.
    return true;
}

bool ParseDottedAddress(const std::string& host, in_addr& out) {
    // inet_pton wants the full four-part form, so a short form such as "10.1" is refused.
    if (::inet_pton(AF_INET, host.c_str(), &out) == 1) return true;
    SetSocketLastError(kSockHostNotFound);
    return false;
}

bool ParseNumericAddress(const std::string& host, NetAddress& out) {
    in_addr v4{};
    if (::inet_pton(AF_INET, host.c_str(), &v4) == 1) {
        out = NetAddress::FromIpv4(v4);
        return true;
    }
    // The IPv6 bytes are written straight into the cleared storage; family and length follow only
    // once the conversion has succeeded.
    out = NetAddress{};
    auto* a = reinterpret_cast<sockaddr_in6*>(&out.storage);
    if (::inet_pton(AF_INET6, host.c_str(), &a->sin6_addr) == 1) {
        a->sin6_family = AF_INET6;
        out.length = sizeof(sockaddr_in6);
        return true;
    }
    // Leaves the caller with an empty address after a failure.
    out = NetAddress{};
    SetSocketLastError(kSockHostNotFound);
    return false;
}

std::string AddressText(const NetAddress& address) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.family() == AF_INET)
        return DottedText(reinterpret_cast<const sockaddr_in*>(&address.storage)->sin_addr);
    if (address.family() == AF_INET6 &&
        ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&address.storage)->sin6_addr, text, sizeof text))
        return text;
    return "?";
}

std::string DottedText(const in_addr& address) {
    const auto* b = reinterpret_cast<const unsigned char*>(&address.s_addr);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return buf;
}

// Starts an asynchronous request, then waits for it in slices between which messages are pumped
// and a cancel is noticed. The address comes back with port 0, since no service is asked for. On
// failure, out is not touched.
bool LookUpHost(const std::string& name, HostEntry& out, UiServices& ui) {
    reapAbandoned();
    if (IsCancelRequested()) return cancelled();
    // The resolver takes a C string, so a name with a null character inside would be cut there and
    // a different host looked up.
    if (name.empty() || name.find('\0') != std::string::npos) {
        SetSocketLastError(kSockHostNotFound);
        return false;
    }
    auto pending = std::make_unique<PendingLookup>();
    pending->name = name;
    pending->hints.ai_family = AF_UNSPEC;
    // Without a socket type the resolver would list the same address once for each type.
    pending->hints.ai_socktype = SOCK_STREAM;
    pending->hints.ai_flags = AI_CANONNAME;
    pending->request.ar_name = pending->name.c_str();
    pending->request.ar_request = &pending->hints;
    gaicb* list[1] = {&pending->request};
    int rc = getaddrinfo_a(GAI_NOWAIT, list, 1, nullptr);
    if (rc != 0) {
        SetSocketLastError(SocketCodeFromResolver(rc, errno));
        return false;
    }
    for (;;) {
        ui.PumpMessages();
        if (IsCancelRequested()) {
            // If the request can neither be cancelled nor has finished, the resolver still uses
            // its memory, so ownership goes to the abandoned list. Otherwise the request is over,
            // and a result that arrived in the meantime must be freed here.
            if (gai_cancel(&pending->request) != EAI_CANCELED && gai_error(&pending->request) == EAI_INPROGRESS) {
                std::lock_guard<std::mutex> lock(g_abandonedMutex);
                abandoned().push_back(std::move(pending));
            } else if (pending->request.ar_result) {
                freeaddrinfo(pending->request.ar_result);
            }
            return cancelled();
        }
        const gaicb* wait[1] = {&pending->request};
        // The nanosecond field must stay below 1000000000, so the wait slice has to be shorter
        // than one second.
        timespec slice{0, kWaitSliceMilliseconds * 1000000L};
        gai_suspend(wait, 1, &slice);
        // The outcome is read from the request itself, so it does not matter whether gai_suspend
        // ended by completion, time-out or signal.
        int state = gai_error(&pending->request);
        if (state == EAI_INPROGRESS || state == EAI_INTR) continue;
        addrinfo* result = pending->request.ar_result;
        if (state != 0 || !result) {
            if (result) freeaddrinfo(result);
            SetSocketLastError(state != 0 ? SocketCodeFromResolver(state, errno) : kSockNoData);
            return false;
        }
        // IPv4 first where the name has both: it is what every server reached so far answered on.
        const addrinfo* chosen = result;
        for (const addrinfo* a = result; a; a = a->ai_next)
            if (a->ai_family == AF_INET) {
                chosen = a;
                break;
            }
        out.address = NetAddress{};
        // The address and the name are copied out before freeaddrinfo releases the whole list.
        std::memcpy(&out.address.storage, chosen->ai_addr, chosen->ai_addrlen);
        out.address.length = chosen->ai_addrlen;
        // The resolver puts the canonical name into the first entry alone, so it is read from
        // result and not from chosen.
        out.officialName = result->ai_canonname ? result->ai_canonname : name;
        freeaddrinfo(result);
        return true;
    }
}

int CreateTcpSocket(int family) {
    // The wait loops depend on SOCK_NONBLOCK: a blocking socket would stop message pumping and
    // cancelling. A family other than AF_INET6, even the 0 of an empty address, gives an IPv4
    // socket.
    int fd = ::socket(family == AF_INET6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) FailFromErrno();
    return fd;
}

// Port 0 lets the system choose a free port, which NetAddress::LocalOf can then read.
bool BindAny(int fd, int port) {
    int family = AF_INET;
    socklen_t flen = sizeof family;
    // The socket itself is asked for its family. If that fails, the IPv4 branch is taken, and for
    // a bad descriptor its bind reports the error.
    if (fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &family, &flen) == 0 && family == AF_INET6) {
        sockaddr_in6 a6{};
        a6.sin6_family = AF_INET6;
        a6.sin6_addr = in6addr_any;
        a6.sin6_port = htons(static_cast<uint16_t>(port));
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a6), sizeof a6) == 0) return true;
        FailFromErrno();
        return false;
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return true;
    FailFromErrno();
    return false;
}

void CloseSocket(int& fd) {
    if (fd >= 0) {
        // TLS state is found by descriptor number, so it must end before the close: the system may
        // give the number to a new socket straight away.
        EndTls(fd);
        ::close(fd);
    }
    // With -1 in the caller's variable, a second call closes nothing.
    fd = -1;
}

// Zero milliseconds tests the socket without waiting. NotYet also covers a signal that interrupted
// the wait, so callers must loop.
PollResult PollFor(int fd, short events, int milliseconds) {
    if (fd < 0) {
        SetSocketLastError(kSockNotSocket);
        return PollResult::Failed;
    }
    // Bytes TLS has already decrypted are not in the socket any more.
    if ((events & POLLIN) != 0 && TlsHasPending(fd)) return PollResult::Ready;
    // Lines held for this moment go to the log while the peer works.
    if (milliseconds != 0) Log().WriteHeldLines();
    pollfd p{fd, events, 0};
    int rc = ::poll(&p, 1, milliseconds);
    if (rc < 0) {
        if (errno == EINTR) return PollResult::NotYet;
        FailFromErrno();
        return PollResult::Failed;
    }
    if (rc == 0) return PollResult::NotYet;
    // poll reports a descriptor that is not open through revents and does not set errno, so the
    // code is set directly.
    if (p.revents & POLLNVAL) {
        SetSocketLastError(kSockNotSocket);
        return PollResult::Failed;
    }
    return PollResult::Ready;
}

namespace {
// Waits until fd is ready for events, pumping; false on error or cancel.
bool waitReady(int fd, short events, UiServices& ui) {
    for (;;) {
        // Tested before each slice, so a cancel is noticed after about one slice at the latest,
        // plus the time the pumped messages take. There is no time limit of its own.
        if (IsCancelRequested()) return cancelled();
        const PollResult r = PollFor(fd, events, kWaitSliceMilliseconds);
        if (r != PollResult::NotYet) return r == PollResult::Ready;
        ui.PumpMessages();
    }
}

// Sets the last error from errno; false.
bool failed() {
    FailFromErrno();
    return false;
}
}  // namespace

bool ConnectWait(int fd, const in_addr& address, int port, UiServices& ui) {
    return ConnectWait(fd, NetAddress::FromIpv4(address), port, ui);
}

bool ConnectWait(int fd, const NetAddress& address, int port, UiServices& ui) {
    if (IsCancelRequested()) return cancelled();
    // The port is set on a copy, so the caller's address stays as it was.
    NetAddress a = address;
    a.SetPort(port);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&a.storage), a.length) == 0) return true;
    // After EINTR the connection attempt continues in the background just as after EINPROGRESS, so
    // both are waited for.
    if (errno != EINPROGRESS && errno != EINTR) return failed();
    if (!waitReady(fd, POLLOUT, ui)) return false;
    int err = 0;
    socklen_t len = sizeof err;
    // Writable means just that the attempt has ended, not that it succeeded. SO_ERROR holds the
    // outcome; ECONNREFUSED, for example, becomes 10061.
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) return failed();
    if (err != 0) {
        SetSocketLastError(SocketCodeFromErrno(err));
        return false;
    }
    return true;
}

// listenFd must be non-blocking, as CreateTcpSocket makes it, or accept4 would block past the
// deadline and a cancel. The flags given to accept4 apply to the new socket.
int AcceptFrom(int listenFd, const NetAddress& peer, UiServices& ui, int seconds, int watchFd) {
    using Clock = std::chrono::steady_clock;
    // Zero or negative seconds count as one second.
    const auto deadline = Clock::now() + std::chrono::seconds(seconds > 0 ? seconds : 1);
    for (;;) {
        if (IsCancelRequested()) {
            cancelled();
            return -1;
        }
        // The server has usually connected by the time its reply came, so
        // the connection is taken first and waited for only when not there.
        NetAddress from;
        socklen_t len = sizeof from.storage;
        int fd = ::accept4(listenFd, reinterpret_cast<sockaddr*>(&from.storage), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        from.length = len;
        if (fd >= 0) {
            if (from.SameHost(peer)) return fd;
            // Only the server we are logged on to may open the data connection;
            // anyone else could inject or steal file data.
            Log().Report(kLogWarning, "Refused data connection from %s", AddressText(from).c_str());
            ::close(fd);
            continue;
        }
        // These errors are passing: nobody is waiting yet, a signal came, or a caller gave up
        // before being accepted.
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNABORTED) {
            FailFromErrno();
            return -1;
        }
        // The deadline is tested after the accept, so a connection that is already waiting is
        // still taken at the last moment.
        if (Clock::now() >= deadline) {
            SetSocketLastError(kSockTimedOut);
            return -1;
        }
        if (watchFd >= 0) {
            // A control connection the server closed (or that failed) will
            // never see the data connection it announced.
            char probe = 0;
            // MSG_PEEK leaves the byte in place for whoever reads the reply later. Data waiting
            // there does not end the wait; an end of stream or a real error does.
            const ssize_t n = ::recv(watchFd, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                if (n == 0) {
                    SetSocketLastError(kSockNotConnected);
                } else {
                    FailFromErrno();
                }
                return -1;
            }
        }
        const PollResult ready = PollFor(listenFd, POLLIN, kWaitSliceMilliseconds);
        if (ready == PollResult::Failed) return -1;
        if (ready == PollResult::NotYet) ui.PumpMessages();
    }
}

bool SendAll(int fd, const void* data, std::size_t size, UiServices& ui) {
    if (HasTls(fd)) return TlsSendAll(fd, data, size, ui);
    const char* p = static_cast<const char*>(data);
    std::size_t sent = 0;
    while (sent < size) {
        if (IsCancelRequested()) return cancelled();
        // A send may take just a part: of 1000 bytes it may accept 600, and the next round sends
        // the other 400 from p + 600. MSG_NOSIGNAL turns a broken connection into EPIPE instead of
        // a signal that would by default end the process.
        ssize_t n = ::send(fd, p + sent, size - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) return failed();
        if (!waitReady(fd, POLLOUT, ui)) return false;
    }
    return true;
}

long ReceiveWait(int fd, void* data, std::size_t size, UiServices& ui) {
    if (HasTls(fd)) return TlsReceiveWait(fd, data, size, ui);
    for (;;) {
        if (IsCancelRequested()) {
            cancelled();
            return -1;
        }
        ssize_t n = ::recv(fd, data, size, 0);
        // A result of 0 is the end of the stream, so size must be above zero to keep the two
        // apart.
        if (n >= 0) return n;
        if (errno != EAGAIN && errno != EINTR) {
            FailFromErrno();
            return -1;
        }
        if (!waitReady(fd, POLLIN, ui)) return -1;
    }
}

}  // namespace sl
