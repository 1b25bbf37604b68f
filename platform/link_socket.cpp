// Unix-domain socket of the editor link.
#include "platform/link_socket.h"

#include "platform/unique_fd.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace sl {
namespace {

using Clock = std::chrono::steady_clock;

// The memset supplies the zero byte that ends sun_path, so a path must be at least one byte
// shorter than the array. With Linux's 108 bytes, 107 characters pass and 108 are refused rather
// than cut to another name.
bool makeAddress(const std::string& path, sockaddr_un& addr, std::string& error) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof addr.sun_path) {
        error = "the editor-link socket path \"" + path + "\" must have 1 to " +
            std::to_string(sizeof addr.sun_path - 1) + " characters";
        return false;
    }
    std::memcpy(addr.sun_path, path.data(), path.size());
    return true;
}

// Rounds down, so less than a millisecond left gives 0, which transfer takes as expired. A passed
// deadline also gives 0, since poll would wait without limit on a negative timeout.
int remainingMs(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Moves exactly n bytes in or out of a non-blocking socket before the deadline.
bool transfer(int fd, void* data, std::size_t n, bool reading, Clock::time_point deadline) {
    auto* p = static_cast<std::uint8_t*>(data);
    std::size_t done = 0;
    while (done < n) {
        // Without MSG_NOSIGNAL, sending to a peer that has closed would raise SIGPIPE, which ends
        // the process by default.
        ssize_t r = reading ? ::recv(fd, p + done, n - done, 0) : ::send(fd, p + done, n - done, MSG_NOSIGNAL);
        if (r > 0) {
            done += static_cast<std::size_t>(r);
            continue;
        }
        if (r == 0) return false;  // the peer closed
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
        // Worked out anew from the fixed deadline, so repeated waits share one time limit. After a
        // poll timeout or EINTR the loop tries the socket once more before it looks at the clock.
        int wait = remainingMs(deadline);
        if (wait == 0) return false;
        pollfd pf{fd, static_cast<short>(reading ? POLLIN : POLLOUT), 0};
        if (::poll(&pf, 1, wait) < 0 && errno != EINTR) return false;
    }
    return true;
}

// Lowest byte first whatever the host's byte order: 0x01020304 is stored as 04 03 02 01. getU32
// must stay its exact inverse.
void putU32(std::uint8_t* out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t getU32(const std::uint8_t* in) {
    return std::uint32_t(in[0]) | std::uint32_t(in[1]) << 8 | std::uint32_t(in[2]) << 16 | std::uint32_t(in[3]) << 24;
}

bool peerOf(int fd, PeerCredentials& peer) {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) return false;
    peer.pid = cred.pid;
    peer.uid = cred.uid;
    peer.gid = cred.gid;
    return true;
}

}  // namespace

// Only the user id counts, with no exception for root: a peer with uid 0 is refused when the
// program runs as uid 1000.
bool PeerIsAllowed(const PeerCredentials& peer, uid_t self) { return peer.uid == self; }

LinkListener::~LinkListener() { Close(); }

void LinkListener::Close() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    // Remove the socket only when it is still ours (a later copy of the
    // program may have replaced it).
    struct stat st;
    if (::lstat(path_.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_) ::unlink(path_.c_str());
}

bool LinkListener::Listen(const std::string& path, std::string& error) {
    Close();
    sockaddr_un addr;
    if (!makeAddress(path, addr, error)) return false;
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            error = "\"" + path + "\" exists and is not a socket";
            return false;
        }
        UniqueFd probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (probe.get() >= 0 && ::connect(probe.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
            error = "another copy of the program serves the editor link at \"" + path + "\"";
            return false;
        }
        if (st.st_uid != ::geteuid()) {
            error = "\"" + path + "\" belongs to another user";
            return false;
        }
        ::unlink(path.c_str());
    }
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (fd.get() < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    // The socket file is created 0600 from the start: no moment in which
    // another user could connect.
    mode_t old = ::umask(0177);
    int bound = ::bind(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    int bindErrno = errno;
    ::umask(old);
    if (bound != 0) {
        error = "bind \"" + path + "\": " + std::strerror(bindErrno);
        return false;
    }
    ::chmod(path.c_str(), 0600);
    if (::listen(fd.get(), 16) != 0) {
        error = std::string("listen: ") + std::strerror(errno);
        ::unlink(path.c_str());
        return false;
    }
    if (::lstat(path.c_str(), &st) == 0) {
        device_ = st.st_dev;
        inode_ = st.st_ino;
    }
    path_ = path;
    fd_ = fd.release();
    return true;
}

int LinkListener::ServePending(const Handler& handler, const std::function<void(const PeerCredentials&)>& refused) {
    if (fd_ < 0) return 0;
    int handled = 0;
    for (;;) {
        UniqueFd client(::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (client.get() < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            break;  // nothing more waiting
        }
        PeerCredentials peer;
        if (!peerOf(client.get(), peer) || !PeerIsAllowed(peer, ::geteuid())) {
            if (refused) refused(peer);
            continue;
        }
        // The editor waits for the answer, so the request is already on
        // its way; a peer that sends nothing is dropped after a short wait
        // so that it cannot hold up the program.
        std::uint8_t in[kLinkRequestBytes];
        if (!transfer(client.get(), in, sizeof in, true, Clock::now() + std::chrono::seconds(2))) continue;
        LinkRequest request{getU32(in), static_cast<std::int32_t>(getU32(in + 4)),
                            static_cast<std::int32_t>(getU32(in + 8))};
        LinkAnswer answer = handler(request);
        if (answer.text.size() > kLinkMaxAnswerText) answer.text.resize(kLinkMaxAnswerText);
        std::string out(8, '\0');
        putU32(reinterpret_cast<std::uint8_t*>(out.data()), static_cast<std::uint32_t>(answer.result));
        putU32(reinterpret_cast<std::uint8_t*>(out.data() + 4), static_cast<std::uint32_t>(answer.text.size()));
        out += answer.text;
        transfer(client.get(), out.data(), out.size(), false, Clock::now() + std::chrono::seconds(2));
        ++handled;
    }
    return handled;
}

bool SendLinkRequest(const std::string& socketPath, const LinkRequest& request, LinkAnswer& answer, std::string& error,
                     int timeoutMs) {
    sockaddr_un addr;
    if (!makeAddress(socketPath, addr, error)) return false;
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.get() < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        error = "no running program serves the editor link at \"" + socketPath + "\" (" + std::strerror(errno) + ")";
        return false;
    }
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) | O_NONBLOCK);
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::uint8_t out[kLinkRequestBytes];
    putU32(out, request.message);
    putU32(out + 4, static_cast<std::uint32_t>(request.first));
    putU32(out + 8, static_cast<std::uint32_t>(request.second));
    std::uint8_t head[8];
    if (!transfer(fd.get(), out, sizeof out, false, deadline) ||
        !transfer(fd.get(), head, sizeof head, true, deadline)) {
        error = "the program did not answer the request";
        return false;
    }
    answer.result = static_cast<std::int32_t>(getU32(head));
    std::uint32_t textSize = getU32(head + 4);
    if (textSize > kLinkMaxAnswerText) {
        error = "the answer is malformed";
        return false;
    }
    answer.text.assign(textSize, '\0');
    if (textSize && !transfer(fd.get(), answer.text.data(), textSize, true, deadline)) {
        error = "the answer was cut short";
        return false;
    }
    return true;
}

}  // namespace sl
