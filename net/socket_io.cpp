#include "net/socket_io.h"

#include "base/cancel.h"
#include "base/clog.h"
#include "base/ui_services.h"
#include "net/net_settings.h"
#include "net/socket_errors.h"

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
#include <vector>

namespace sl {
namespace {

bool g_started = false;

// Marks the operation in progress as cancelled; false for its result.
bool cancelled() {
    SetSocketLastError(kSockInterrupted);
    return false;
}

// A resolver request that was given up while the resolver still worked on
// it: kept until the resolver has finished with it.
struct PendingLookup {
    std::string name;
    addrinfo hints{};
    gaicb request{};
};
std::vector<std::unique_ptr<PendingLookup>>& abandoned() {
    static std::vector<std::unique_ptr<PendingLookup>> list;
    return list;
}
void reapAbandoned() {
    auto& list = abandoned();
    for (std::size_t i = 0; i < list.size();) {
        if (gai_error(&list[i]->request) != EAI_INPROGRESS) {
            if (list[i]->request.ar_result) freeaddrinfo(list[i]->request.ar_result);
            list.erase(list.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

}  // namespace

bool StartSockets() {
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

void ReleaseSockets() { g_started = false; }

bool IsNumericHost(const std::string& host) {
    for (char c : host)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return false;
    return true;
}

bool ParseDottedAddress(const std::string& host, in_addr& out) {
    if (::inet_pton(AF_INET, host.c_str(), &out) == 1) return true;
    SetSocketLastError(kSockHostNotFound);
    return false;
}

std::string DottedText(const in_addr& address) {
    const auto* b = reinterpret_cast<const unsigned char*>(&address.s_addr);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return buf;
}

bool LookUpHost(const std::string& name, HostEntry& out, UiServices& ui) {
    reapAbandoned();
    if (IsCancelRequested()) return cancelled();
    if (name.empty() || name.find('\0') != std::string::npos) {
        SetSocketLastError(kSockHostNotFound);
        return false;
    }
    auto pending = std::make_unique<PendingLookup>();
    pending->name = name;
    pending->hints.ai_family = AF_INET;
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
            if (gai_cancel(&pending->request) != EAI_CANCELED &&
                gai_error(&pending->request) == EAI_INPROGRESS) {
                abandoned().push_back(std::move(pending));
            } else if (pending->request.ar_result) {
                freeaddrinfo(pending->request.ar_result);
            }
            return cancelled();
        }
        const gaicb* wait[1] = {&pending->request};
        timespec slice{0, kWaitSliceMilliseconds * 1000000L};
        gai_suspend(wait, 1, &slice);
        int state = gai_error(&pending->request);
        if (state == EAI_INPROGRESS || state == EAI_INTR) continue;
        addrinfo* result = pending->request.ar_result;
        if (state != 0 || !result) {
            if (result) freeaddrinfo(result);
            SetSocketLastError(state != 0 ? SocketCodeFromResolver(state, errno) : kSockNoData);
            return false;
        }
        out.address = reinterpret_cast<sockaddr_in*>(result->ai_addr)->sin_addr;
        out.officialName = result->ai_canonname ? result->ai_canonname : name;
        freeaddrinfo(result);
        return true;
    }
}

int CreateTcpSocket() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) FailFromErrno();
    return fd;
}

bool BindAny(int fd, int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return true;
    FailFromErrno();
    return false;
}

void CloseSocket(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

PollResult PollFor(int fd, short events, int milliseconds) {
    if (fd < 0) {
        SetSocketLastError(kSockNotSocket);
        return PollResult::Failed;
    }
    pollfd p{fd, events, 0};
    int rc = ::poll(&p, 1, milliseconds);
    if (rc < 0) {
        if (errno == EINTR) return PollResult::NotYet;
        FailFromErrno();
        return PollResult::Failed;
    }
    if (rc == 0) return PollResult::NotYet;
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
    if (IsCancelRequested()) return cancelled();
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr = address;
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return true;
    if (errno != EINPROGRESS && errno != EINTR) return failed();
    if (!waitReady(fd, POLLOUT, ui)) return false;
    int err = 0;
    socklen_t len = sizeof err;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) return failed();
    if (err != 0) {
        SetSocketLastError(SocketCodeFromErrno(err));
        return false;
    }
    return true;
}

int AcceptFrom(int listenFd, const in_addr& peer, UiServices& ui, int seconds, int watchFd) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(seconds > 0 ? seconds : 1);
    for (;;) {
        if (IsCancelRequested()) {
            cancelled();
            return -1;
        }
        if (Clock::now() >= deadline) {
            SetSocketLastError(kSockTimedOut);
            return -1;
        }
        if (watchFd >= 0) {
            // A control connection the server closed (or that failed) will
            // never see the data connection it announced.
            char probe = 0;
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
        if (ready == PollResult::NotYet) {
            ui.PumpMessages();
            continue;
        }
        sockaddr_in from{};
        socklen_t len = sizeof from;
        int fd = ::accept4(listenFd, reinterpret_cast<sockaddr*>(&from), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EAGAIN || errno == EINTR || errno == ECONNABORTED) continue;
            FailFromErrno();
            return -1;
        }
        if (from.sin_family == AF_INET && from.sin_addr.s_addr == peer.s_addr) return fd;
        // Only the server we are logged on to may open the data connection;
        // anyone else could inject or steal file data.
        Log().Report(kLogWarning, "Refused data connection from %s", DottedText(from.sin_addr).c_str());
        ::close(fd);
    }
}

bool SendAll(int fd, const void* data, std::size_t size, UiServices& ui) {
    const char* p = static_cast<const char*>(data);
    std::size_t sent = 0;
    while (sent < size) {
        if (IsCancelRequested()) return cancelled();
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
    for (;;) {
        if (IsCancelRequested()) {
            cancelled();
            return -1;
        }
        ssize_t n = ::recv(fd, data, size, 0);
        if (n >= 0) return n;
        if (errno != EAGAIN && errno != EINTR) {
            FailFromErrno();
            return -1;
        }
        if (!waitReady(fd, POLLIN, ui)) return -1;
    }
}

}  // namespace sl
