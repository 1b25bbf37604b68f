/*
 * Plays the other end of the connections in the network tests and reads back what the client
 * logged. A ScriptedPeer listens on loopback and holds a queue of steps, filled by chained calls.
 * It has no thread: each Pump accepts the client if needed, reads what has arrived and runs steps
 * until one has to wait, which the next Pump tries again. Control and data sockets are therefore
 * non-blocking by the time steps read them. LogCapture installs a log for its own lifetime and
 * parses the file afresh at each query.
 */
#include "net_support.h"

#include <algorithm>

#include <filesystem>

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace sl::test {

std::string PeerPath(const std::string& name) { return std::string(SITELOOM_SOURCE_DIR) + "/tests/peers/" + name; }

// The kinds travel through add() as plain int, which an unscoped enum allows. A new kind needs its
// case in runStep, as a value without one leaves the switch and counts as done.
enum StepKind {
    kSend,
    kExpectLine,
    kPause,
    kClose,
    kReset,
    kConnectData,
    kIntrude,
    kDataSend,
    kDataClose,
    kDataReset,
    kDataReceiveAll,
    kEchoLine
};

namespace {
// Lingering switched on with a time of zero makes close send a reset in place of an orderly end.
// The descriptor becomes -1, so closing it again does nothing.
void resetClose(int& fd) {
    if (fd < 0) return;
    linger l{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    ::close(fd);
    fd = -1;
}
void plainClose(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}
// Handles partial sends, and waits up to 50 ms at a time while the socket buffer is full. A client
// on the same thread cannot read in the meantime, so scripted texts have to fit the buffers.
// MSG_NOSIGNAL turns a send to a closed connection into a false result where a signal would end
// the test program.
bool sendAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 50);
            continue;
        }
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}
// Connects from `from` to the address of a "PORT h1,h2,h3,h4,p1,p2" line.
int connectToPort(const std::vector<std::string>& lines, const std::string& from) {
    // Searched from the end, so that the latest PORT line counts when the client has sent several.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        unsigned h[4], p[2];
        if (std::sscanf(it->c_str(), "PORT %u,%u,%u,%u,%u,%u", &h[0], &h[1], &h[2], &h[3], &p[0], &p[1]) != 6) continue;
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in src{};
        src.sin_family = AF_INET;
        ::inet_pton(AF_INET, from.c_str(), &src.sin_addr);
        // Fixes the address the client sees the connection come from; the source port stays 0,
        // which leaves it to the system.
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&src), sizeof src), 0) << "source address " << from;
        sockaddr_in dst{};
        dst.sin_family = AF_INET;
        char text[32];
        std::snprintf(text, sizeof text, "%u.%u.%u.%u", h[0], h[1], h[2], h[3]);
        ::inet_pton(AF_INET, text, &dst.sin_addr);
        // High byte first: 195,80 gives 195 * 256 + 80 = 50000.
        dst.sin_port = htons(static_cast<uint16_t>(p[0] * 256 + p[1]));
        // Connects while the socket still blocks, so the outcome is known at once; only then is it
        // made non-blocking for the steps that read from it.
        if (::connect(fd, reinterpret_cast<sockaddr*>(&dst), sizeof dst) != 0) {
            ::close(fd);
            return -1;
        }
        ::fcntl(fd, F_SETFL, O_NONBLOCK);
        return fd;
    }
    return -1;
}
}  // namespace

// Binding to port 0 lets the system choose a free one, which getsockname reads back. The socket
// listens before the constructor returns, so a client can connect before the first Pump.
ScriptedPeer::ScriptedPeer() {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::listen(listen_, 4);
    socklen_t len = sizeof a;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
}

ScriptedPeer::~ScriptedPeer() {
    plainClose(intruder_);
    plainClose(data_);
    plainClose(conn_);
    plainClose(listen_);
}

ScriptedPeer& ScriptedPeer::add(int kind, const std::string& text, int ms) {
    steps_.push_back({kind, text, ms});
    return *this;
}
ScriptedPeer& ScriptedPeer::Send(const std::string& b) { return add(kSend, b); }
ScriptedPeer& ScriptedPeer::ExpectLine() { return add(kExpectLine); }
ScriptedPeer& ScriptedPeer::EchoLine() { return add(kEchoLine); }
ScriptedPeer& ScriptedPeer::Pause(int ms) { return add(kPause, {}, ms); }
ScriptedPeer& ScriptedPeer::Close() { return add(kClose); }
ScriptedPeer& ScriptedPeer::Reset() { return add(kReset); }
ScriptedPeer& ScriptedPeer::ConnectData(const std::string& from) { return add(kConnectData, from); }
ScriptedPeer& ScriptedPeer::IntrudeData(const std::string& from) { return add(kIntrude, from); }
ScriptedPeer& ScriptedPeer::DataSend(const std::string& b) { return add(kDataSend, b); }
ScriptedPeer& ScriptedPeer::DataClose() { return add(kDataClose); }
ScriptedPeer& ScriptedPeer::DataReset() { return add(kDataReset); }
ScriptedPeer& ScriptedPeer::DataReceiveAll() { return add(kDataReceiveAll); }

// Keeps the input twice: raw in received, and cut into lines without their line ends. An
// unfinished line waits in partial_, so "US" and then "ER x" with its line end still make one
// line.
void ScriptedPeer::readControl() {
    if (conn_ < 0) return;
    char buf[4096];
    for (;;) {
        ssize_t n = ::recv(conn_, buf, sizeof buf, 0);
        if (n <= 0) return;
        received.append(buf, static_cast<std::size_t>(n));
        for (ssize_t i = 0; i < n; ++i) {
            if (buf[i] == '\n') {
                if (!partial_.empty() && partial_.back() == '\r') partial_.pop_back();
                lines.push_back(partial_);
                partial_.clear();
            } else {
                partial_.push_back(buf[i]);
            }
        }
    }
}

// True means that the step is done; false leaves it current, to be run again from its start by the
// next Pump.
bool ScriptedPeer::runStep(Step& s) {
    switch (s.kind) {
        case kSend: return conn_ < 0 || sendAll(conn_, s.text) || true;
        case kExpectLine:
            // Lines are used up by count, so three that arrived together satisfy three of these
            // steps in a single Pump.
            if (linesTaken_ < lines.size()) {
                ++linesTaken_;
                return true;
            }
            return false;
        case kPause:
            // The clock starts when the step is first tried and not when the script is written;
            // Pump clears the flag before the next step.
            if (!stepStarted_) {
                stepStarted_ = true;
                stepStart_ = std::chrono::steady_clock::now();
            }
            return std::chrono::steady_clock::now() - stepStart_ >= std::chrono::milliseconds(s.milliseconds);
        case kEchoLine:
            // The position is kept between calls, so a line that arrives in parts is echoed in
            // parts. The finished line counts as taken, and a later ExpectLine waits for the one
            // after it.
            while (echoed_ < received.size()) {
                char c = received[echoed_++];
                sendAll(conn_, std::string(1, c));
                if (c == '\n') {
                    ++linesTaken_;
                    return true;
                }
            }
            return false;
        case kClose: plainClose(conn_); return true;
        case kReset: resetClose(conn_); return true;
        case kConnectData: data_ = connectToPort(lines, s.text); return true;
        case kIntrude:
            // Connects on the first try only. Later tries just look whether the client has closed
            // the connection: an end of data or an error other than EAGAIN counts as closed and
            // sets intruderClosed. A refused connect ends the step with the flag untouched.
            if (intruder_ < 0 && !stepStarted_) {
                stepStarted_ = true;
                intruder_ = connectToPort(lines, s.text);
                if (intruder_ < 0) return true;
            }
            if (intruder_ >= 0) {
                char c;
                ssize_t n = ::recv(intruder_, &c, 1, 0);
                if (n == 0 || (n < 0 && errno != EAGAIN)) {
                    intruderClosed = true;
                    plainClose(intruder_);
                    return true;
                }
                return false;
            }
            return true;
        case kDataSend:
            if (data_ >= 0) sendAll(data_, s.text);
            return true;
        case kDataClose: plainClose(data_); return true;
        case kDataReset: resetClose(data_); return true;
        case kDataReceiveAll: {
            // Without a data connection there is nothing to wait for, so the script goes on.
            if (data_ < 0) return true;
            char buf[4096];
            for (;;) {
                ssize_t n = ::recv(data_, buf, sizeof buf, 0);
                if (n > 0) {
                    dataReceived.append(buf, static_cast<std::size_t>(n));
                    continue;
                }
                // The sender's orderly close ends the step. While the connection is merely quiet,
                // what has come so far stays in dataReceived and the next Pump continues.
                if (n == 0) {
                    plainClose(data_);
                    return true;
                }
                return false;
            }
        }
    }
    return true;
}

void ScriptedPeer::Pump() {
    // Accepts only before the first step is done, so a peer serves one connection and does not
    // take another after a Close or Reset step.
    if (conn_ < 0 && listen_ >= 0 && step_ == 0) {
        conn_ = ::accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (conn_ < 0) return;
    }
    readControl();
    while (step_ < steps_.size()) {
        if (!runStep(steps_[step_])) break;
        ++step_;
        stepStarted_ = false;
        // Input that came in during the step is read at once, so a following ExpectLine can often
        // finish in the same Pump.
        readControl();
    }
}

std::vector<std::string> FilesIn(const std::string& directory) {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty list and no exception.
    // The names are sorted afterwards because the order of a directory listing is not specified.
    for (const auto& entry : std::filesystem::directory_iterator(directory, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

LogCapture::LogCapture(const Sandbox& box, UiServices& ui) : path(box.path("korbinet.log")) {
    log_ = std::make_unique<CLog>(kProductName, path);
    log_->SetUi(&ui);
    InstallLog(log_.get());
}

// Uninstalls the log first; the members are destroyed after this body, so the installed pointer
// does not outlive its object.
LogCapture::~LogCapture() { InstallLog(nullptr); }

std::vector<std::string> LogCapture::Lines() const {
    std::vector<std::string> out;
    std::string all = ReadWholeFile(path);
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find("\r\n", start);
        if (end == std::string::npos) end = all.size();
        std::string line = all.substr(start, end - start);
        // The first character, the kind, is kept, the next 20 are dropped and the text starts at
        // index 21, which gives forms such as "4 File ...". Shorter lines are left out.
        if (line.size() >= 21) out.push_back(line.substr(0, 1) + " " + line.substr(21));
        start = end + 2;
    }
    return out;
}

// Compares the whole line with its kind in front, while Matching accepts a fragment anywhere in
// it.
bool LogCapture::Has(const std::string& kindAndText) const {
    for (const std::string& l : Lines())
        if (l == kindAndText) return true;
    return false;
}

std::vector<std::string> LogCapture::Matching(const std::string& fragment) const {
    std::vector<std::string> out;
    for (const std::string& l : Lines())
        if (l.find(fragment) != std::string::npos) out.push_back(l);
    return out;
}

bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit,
               const std::function<void()>& pump) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the deadline, so it gets one look even with a limit of zero,
    // and success on the last round still counts.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        if (pump) pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace sl::test
