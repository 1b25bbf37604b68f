/*
 * Runs the line-based exchange with a server over a control and a data socket, both owned by the
 * session. Received blocks go into a line buffer kept per descriptor, from which readLine cuts
 * lines; Receive and AwaitReadable look there before they touch the socket, so bytes keep their
 * order. Commands go out through SendLine, or through SendEchoed for a peer that echoes each
 * character. When an error means that the connection is gone, LostConnection closes the socket
 * concerned and tells the user interface. Cancel requests and time limits are tested between short
 * waits.
 */
#include "net/socket_session.h"

#include "base/cancel.h"
#include "base/clog.h"
#include "base/paths.h"
#include "base/ui_services.h"
#include "net/ctimer.h"
#include "net/line_buffer.h"
#include "net/net_settings.h"
#include "net/socket_errors.h"
#include "net/tls_channel.h"

#include <algorithm>
#include <chrono>
#include <poll.h>

namespace sl {
namespace {

// The log shows the log-on secrets (password, account) as stars.
std::string loggedText(const std::string& text) {
    // "PASS secret" is logged as "PASS ****", and the bare word gets the stars too. The space in
    // the test keeps a longer word such as "PASSIVE" readable.
    for (const char* secret : {"PASS", "ACCT"})
        if (StartsWithNoCase(text, std::string(secret) + " ") || EqualsNoCase(text, secret))
            return std::string(secret) + " ****";
    return text;
}

}  // namespace

void CloseSessionSocket(int& socket) {
    if (socket < 0) return;
    // The buffer is found by descriptor number and must go first; a new socket that gets the same
    // number would otherwise start with old bytes.
    ForgetLineBuffer(socket);
    CloseSocket(socket);
}

SocketSession::~SocketSession() {
    CloseData();
    CloseControl();
}

// The session takes ownership of the socket and closes the one it held before.
void SocketSession::AttachControl(int socket) {
    CloseControl();
    control_ = socket;
}

const SocketSession::Ends& SocketSession::controlEnds() {
    // The two addresses are asked for until both are there, then served from the stored copy.
    if (!ends_.known && control_ >= 0) {
        ends_.local = NetAddress::LocalOf(control_);
        ends_.peer = NetAddress::PeerOf(control_);
        // A connection still being made has no peer yet: asked again later.
        ends_.known = !ends_.local.empty() && !ends_.peer.empty();
    }
    return ends_;
}

void SocketSession::AttachData(int socket) {
    CloseData();
    data_ = socket;
}

void SocketSession::HangUp() {
    // Without a control connection nothing changes, so the interface is not notified.
    if (control_ < 0) return;
    CloseControl();
    ui_.SessionStateChanged();
}

void SocketSession::LostConnection(int socket) {
    // A missing connection is held as -1, so without this test a call with -1 would match it and
    // send a false notification.
    if (socket < 0) return;
    if (socket == data_) {
        CloseData();
    } else if (socket == control_) {
        CloseControl();
    } else {
        return;
    }
    ui_.SessionStateChanged();
}

// ---- receiving

int SocketSession::Receive(int socket, char* buffer, int size) {
    // Bytes that readLine took in ahead are handed out first. With fill 100, position 90 and size
    // 64, min gives 10, and position moves to 100. A short count is therefore normal.
    if (PendingBytes* pending = FindLineBuffer(socket); pending && !pending->empty() && size > 0) {
        const int n = std::min(size, pending->fill - pending->position);
        std::copy(pending->data + pending->position, pending->data + pending->position + n, buffer);
        pending->position += n;
        return n;
    }
    long n = ReceiveWait(socket, buffer, static_cast<std::size_t>(size), ui_);
    if (n >= 0) return static_cast<int>(n);
    int code = SocketLastError();
    // A cancel by the user is not an error to show, and neither are these two codes.
    if (!IsCancelRequested() && code != kSockWouldBlock && code != kSockNoData)
        Log().Report(kLogError | kLogBox, "%s: %s", "Socket read error", SocketErrorText(code).c_str());
    if (IsLostConnectionError(code)) {
        LostConnection(socket);
        // Closing the socket and notifying the interface may have changed the last error, so the
        // original code is put back for the caller.
        SetSocketLastError(code);
    }
    return -1;
}

ReadResult SocketSession::ReceiveByte(int socket, unsigned char& byte) {
    const int n = Receive(socket, reinterpret_cast<char*>(&byte), 1);
    if (n == 1) return ReadResult::Ok;
    return n == 0 ? ReadResult::Closed : ReadResult::Failed;
}

PollResult SocketSession::AwaitReadable(int socket) {
    // poll cannot see bytes that have already moved into the line buffer; without this test the
    // wait could time out with data at hand.
    if (const PendingBytes* pending = FindLineBuffer(socket); pending && !pending->empty()) return PollResult::Ready;
    const PollResult ready = PollFor(socket, POLLIN, kWaitSliceMilliseconds);
    if (ready == PollResult::Failed && !IsCancelRequested())
        Log().Report(kLogError | kLogBox, "%s: %s", "Socket select error", SocketErrorText(SocketLastError()).c_str());
    if (ready == PollResult::NotYet) ui_.PumpMessages();
    return ready;
}

ReadResult SocketSession::ReportTimeout() {
    Log().Report(kLogError | kLogBox,
                 "Timed out waiting for response from host.\nTry logging off and increasing the "
                 "timeout value\n to 30 seconds or more.");
    SetSocketLastError(kSockTimedOut);
    return ReadResult::TimedOut;
}

// One wait slice and, when data came, one receive into buffer.
SocketSession::Next SocketSession::receiveInto(int socket, char* buffer, int size, int& got, ReadResult& end) {
    // Later means that nothing came and leaves end alone. Byte means that got holds a positive
    // count. End means that end has been set to the reason.
    const PollResult ready = AwaitReadable(socket);
    if (ready == PollResult::NotYet) return Next::Later;
    if (ready == PollResult::Failed) {
        end = ReadResult::Failed;
        return Next::End;
    }
    got = Receive(socket, buffer, size);
    if (got > 0) return Next::Byte;
    // An orderly close is not an error to the system, so the last error is set here.
    if (got == 0) SetSocketLastError(kSockNotConnected);
    end = got == 0 ? ReadResult::Closed : ReadResult::Failed;
    return Next::End;
}

// Call this with an empty line buffer, as readLine does: the new block overwrites it from the
// start. Success also returns Later, which sends readLine round its loop to test the time limit
// and cancel before it takes the bytes.
SocketSession::Next SocketSession::refill(int socket, ReadResult& end) {
    int got = 0;
    char block[kLineBufferSize];
    const Next step = receiveInto(socket, block, kLineBufferSize, got, end);
    if (step != Next::Byte) return step;
    // The socket may have been closed and forgotten by the lost connection
    // rule; look the buffer up again.
    PendingBytes& fresh = LineBufferFor(socket);
    std::copy(block, block + got, fresh.data);
    fresh.fill = got;
    fresh.position = 0;
    return Next::Later;
}

ReadResult SocketSession::readLine(int socket, std::string& line, int seconds, LineKind kind) {
    CTimer timer;
    // The limit covers the whole line, not each block, so a peer sending slowly cannot extend it.
    timer.Start(seconds);
    line.clear();
    // The loop can end without setting another status in one case, a cancel, so that is the
    // starting value.
    ReadResult status = ReadResult::Cancelled;
    bool complete = false;
    while (!complete && !IsCancelRequested()) {
        if (timer.Expired()) {
            status = ReportTimeout();
            break;
        }
        // The bytes already received are taken in one go, up to the line's end.
        PendingBytes& pending = LineBufferFor(socket);
        while (!complete && !pending.empty()) {
            const char c = pending.data[pending.position++];
            if (c == '\n') {
                // A Buffered read skips blank lines, while a Header read returns them. From
                // "\r\n220 Ready\r\n" the first gives "220 Ready" and the second an empty line.
                if (kind == LineKind::Header || !line.empty()) complete = true;
            } else if (c != '\r') {
                line.push_back(c);
                // Bounds the line when the peer sends no line end; the cut line counts as
                // complete.
                if (line.size() == kLineBufferSize) {
                    line.resize(kLineBufferSize - 1);
                    complete = true;
                }
            }
        }
        if (complete) break;
        if (refill(socket, status) == Next::End) break;
    }
    // Runs after a failure too, so the log shows the part of a line that came before a time-out or
    // close.
    if (!line.empty()) Log().Report(kLogDetail, "RECV \"%s\"", line.c_str());
    return complete ? ReadResult::Ok : status;
}

ReadResult SocketSession::ReadLine(int socket, std::string& line, int seconds) {
    return readLine(socket, line, seconds, LineKind::Buffered);
}

ReadResult SocketSession::ReadHeaderLine(int socket, std::string& line, int seconds) {
    return readLine(socket, line, seconds, LineKind::Header);
}

void SocketSession::Drain(int socket) {
    // Waits for the peer to fall silent: replies the previous command left
    // behind (late multi-line replies, server chatter) must not be taken as
    // the reply to the next command. A TLS connection carries only whole
    // records of its own peer: nothing stray to wait for.
    if (HasTls(socket)) return;
    using Clock = std::chrono::steady_clock;
    const auto silence = std::chrono::milliseconds(DrainMilliseconds());
    const auto started = Clock::now();
    auto deadline = started + silence;
    // A peer that never falls silent is left to the next read.
    const auto giveUp = Clock::now() + std::max(silence * 10, std::chrono::milliseconds(5000));
    std::size_t discarded = 0;
    while (!IsCancelRequested() && discarded < kMaxReplyBytes) {
        auto now = Clock::now();
        if (now >= deadline || now >= giveUp) break;
        long left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        // The wait ends at the deadline or after one slice, whichever is sooner, so messages are
        // still pumped during a long silence.
        int slice = static_cast<int>(left < kWaitSliceMilliseconds ? left : kWaitSliceMilliseconds);
        const PollResult ready = PollFor(socket, POLLIN, slice);
        if (ready == PollResult::Failed) break;
        if (ready == PollResult::Ready) {
            char c = 0;
            if (Receive(socket, &c, 1) != 1) break;
            ++discarded;
            // Each byte that arrives starts the period of silence anew.
            deadline = Clock::now() + silence;
        }
        ui_.PumpMessages();
    }
    AddDrainedMilliseconds(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count());
    // PollFor looks at the socket and not at the line buffer, so bytes read ahead may still be
    // there; left in place, they would open the next reply.
    ForgetLineBuffer(socket);
}

// ---- sending

bool SocketSession::SendLine(int socket, const std::string& text) {
    Log().Report(kLogDetail, "SEND \"%s\"", loggedText(text).c_str());
    // The line end is added here, so text must come without one.
    std::string line = text + "\r\n";
    const bool sent = SendAll(socket, line.data(), line.size(), ui_);
    if (!sent && IsLostConnectionError(SocketLastError())) {
        // Saved because LostConnection may change the last error, which the caller still needs.
        int code = SocketLastError();
        LostConnection(socket);
        SetSocketLastError(code);
    }
    return sent;
}

bool SocketSession::awaitEcho(int socket) {
    CTimer timer;
    // Started anew for each character, so the limit applies to one echo and not to the whole line.
    timer.Start(kEchoSeconds);
    while (!IsCancelRequested()) {
        if (timer.Expired()) {
            (void)ReportTimeout();
            return false;
        }
        const PollResult ready = AwaitReadable(socket);
        if (ready == PollResult::Ready) return true;
        if (ready == PollResult::Failed) return false;
    }
    return false;
}

bool SocketSession::SendEchoed(int socket, const std::string& text) {
    // Old input must be gone first, or its bytes would be counted as echoes.
    Drain(socket);
    Log().Report(kLogDetail, "SEND \"%s\"", text.c_str());
    std::string line = text + "\r\n";
    std::string echo;
    bool ok = true;
    for (char c : line) {
        unsigned char b = 0;
        // The next character goes out once a byte has come back for this one. That byte is
        // collected for the log and not compared with what was sent.
        if (!SendAll(socket, &c, 1, ui_) || !awaitEcho(socket) || ReceiveByte(socket, b) != ReadResult::Ok) {
            ok = false;
            break;
        }
        echo.push_back(static_cast<char>(b));
    }
    // Drops the echoed line end from the log: "LIST" brings back six bytes, of which four are
    // kept.
    if (echo.size() > text.size()) echo.resize(text.size());
    Log().Report(kLogDetail, "ECHO \"%s\"", echo.c_str());
    return ok;
}

}  // namespace sl
