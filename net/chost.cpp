#include "net/chost.h"

#include "base/cancel.h"
#include "base/clog.h"
#include "base/paths.h"
#include "net/line_buffer.h"
#include "net/net_settings.h"
#include "net/connect_window.h"
#include "net/socket_errors.h"
#include "net/transfer_stats.h"
#include "base/file_kinds.h"

#include <chrono>
#include <poll.h>
#include <sys/socket.h>

namespace sl {

bool SendsAsAscii(const std::string& localName) {
    int c = FileClassOf(FileNamePart(localName));
    return c == kClassHtml || c == kClassScript || c == kClassImageMap;
}

CHost::CHost(UiServices& ui) : ui_(ui) {
    ResetDataPortForNewSession();
    ClearCancelRequest();
    Log().StartNew();
}

CHost::~CHost() {
    CloseTransferWindow();
    closeSocket(data_);
    closeSocket(listen_);
    closeSocket(control_);
}

void CHost::closeSocket(int& socket) {
    if (socket < 0) return;
    ForgetLineBuffer(socket);
    CloseSocket(socket);
}

void CHost::CloseControl() { closeSocket(control_); }

void CHost::AttachControl(int socket) {
    closeSocket(control_);
    control_ = socket;
}

void CHost::lostConnection(int socket) {
    if (socket < 0) return;
    if (socket == data_) {
        closeSocket(data_);
    } else if (socket == control_) {
        closeSocket(control_);
    } else {
        return;
    }
    ui_.SessionStateChanged();
}

int CHost::Receive(int socket, char* buffer, int size) {
    long n = ReceiveWait(socket, buffer, static_cast<std::size_t>(size), ui_);
    if (n >= 0) return static_cast<int>(n);
    int code = SocketLastError();
    if (!IsCancelRequested() && code != kSockWouldBlock && code != kSockNoData)
        Log().Report(kLogError | kLogBox, "%s: %s", "Socket read error", SocketErrorText(code).c_str());
    if (IsLostConnectionError(code)) {
        lostConnection(socket);
        SetSocketLastError(code);
    }
    return -1;
}

int CHost::ReceiveByte(int socket, unsigned char& byte) {
    return Receive(socket, reinterpret_cast<char*>(&byte), 1);
}

namespace {
// The log shows a password command without the password.
std::string loggedText(const std::string& text) {
    if (StartsWithNoCase(text, "PASS ") || EqualsNoCase(text, "PASS")) return "PASS ****";
    return text;
}
}  // namespace

bool CHost::SendLine(int socket, const std::string& text) {
    Log().Report(kLogDetail, "SEND \"%s\"", loggedText(text).c_str());
    std::string line = text + "\r\n";
    long n = SendAll(socket, line.data(), line.size(), ui_);
    if (n < 0 && IsLostConnectionError(SocketLastError())) {
        int code = SocketLastError();
        lostConnection(socket);
        SetSocketLastError(code);
    }
    return n == static_cast<long>(line.size());
}

bool CHost::SendEchoed(int socket, const std::string& text) {
    Drain(socket);
    Log().Report(kLogDetail, "SEND \"%s\"", text.c_str());
    std::string line = text + "\r\n";
    std::string echo;
    bool ok = true;
    for (char c : line) {
        if (SendAll(socket, &c, 1, ui_) != 1) {
            ok = false;
            break;
        }
        unsigned char b = 0;
        if (ReceiveByte(socket, b) != 1) {
            ok = false;
            break;
        }
        echo.push_back(static_cast<char>(b));
    }
    if (echo.size() > text.size()) echo.resize(text.size());
    Log().Report(kLogDetail, "ECHO \"%s\"", echo.c_str());
    return ok;
}

bool CHost::findHost(const std::string& host, HostEntry& entry) {
    if (IsNumericHost(host)) {
        // A dotted address needs no look-up; it stands as its own name.
        if (!ParseDottedAddress(host, entry.address)) {
            Log().Report(kLogError | kLogBox, "%s: %s", "Unable to find host", SocketErrorText(SocketLastError()).c_str());
            return false;
        }
        entry.officialName = host;
        return true;
    }
    if (LookUpHost(host, entry, ui_) < 0) {
        if (!IsCancelRequested())
            Log().Report(kLogError | kLogBox, "%s: %s", "Unable to find host", SocketErrorText(SocketLastError()).c_str());
        return false;
    }
    return true;
}

int CHost::reportTimeout() {
    Log().Report(kLogError | kLogBox,
                 "Timed out waiting for response from host.\nTry logging off and increasing the "
                 "timeout value\n to 30 seconds or more.");
    SetSocketLastError(kSockTimedOut);
    return -2;
}

int CHost::awaitReadable(int socket) {
    const int ready = PollFor(socket, POLLIN, kWaitSliceMilliseconds);
    if (ready < 0) {
        if (!IsCancelRequested())
            Log().Report(kLogError | kLogBox, "%s: %s", "Socket select error", SocketErrorText(SocketLastError()).c_str());
        return -1;
    }
    if (ready == 0) ui_.PumpMessages();
    return ready > 0 ? 1 : 0;
}

int CHost::ReadLine(int socket, std::string& line, int seconds) {
    CTimer timer;
    timer.Start(seconds);
    line.clear();
    int status = 0;
    bool complete = false;
    while (!complete && !IsCancelRequested()) {
        if (timer.Expired()) {
            status = reportTimeout();
            break;
        }
        PendingBytes& pending = LineBufferFor(socket);
        if (pending.empty()) {
            const int ready = awaitReadable(socket);
            if (ready < 0) {
                status = ready;
                break;
            }
            if (ready == 0) continue;
            char block[kLineBufferSize];
            int n = Receive(socket, block, kLineBufferSize);
            if (n <= 0) {
                if (n == 0) SetSocketLastError(kSockNotConnected);
                status = n;
                break;
            }
            // The socket may have been closed and forgotten by the lost
            // connection rule; look the buffer up again.
            PendingBytes& fresh = LineBufferFor(socket);
            std::copy(block, block + n, fresh.data);
            fresh.fill = n;
            fresh.position = 0;
            continue;
        }
        char c = pending.data[pending.position++];
        if (c == '\n') {
            if (!line.empty()) complete = true;
        } else if (c != '\r') {
            line.push_back(c);
            if (line.size() == kLineBufferSize) {
                line.resize(kLineBufferSize - 1);
                complete = true;
            }
        }
    }
    if (!line.empty()) Log().Report(kLogDetail, "RECV \"%s\"", line.c_str());
    return complete ? 1 : status;
}

int CHost::ReadHeaderLine(int socket, std::string& line, int seconds) {
    CTimer timer;
    timer.Start(seconds);
    line.clear();
    int status = 0;
    bool complete = false;
    while (!complete && !IsCancelRequested()) {
        if (timer.Expired()) {
            status = reportTimeout();
            break;
        }
        const int ready = awaitReadable(socket);
        if (ready < 0) {
            status = ready;
            break;
        }
        if (ready == 0) continue;
        char c = 0;
        int n = Receive(socket, &c, 1);
        if (n <= 0) {
            if (n == 0) SetSocketLastError(kSockNotConnected);
            status = n;
            break;
        }
        if (c == '\n') {
            complete = true;
        } else if (c != '\r') {
            line.push_back(c);
            if (line.size() == kLineBufferSize) {
                line.resize(kLineBufferSize - 1);
                complete = true;
            }
        }
    }
    if (!line.empty()) Log().Report(kLogDetail, "RECV \"%s\"", line.c_str());
    return complete ? 1 : status;
}

void CHost::Drain(int socket) {
    // Waits for the peer to fall silent: replies the previous command left
    // behind (late multi-line replies, server chatter) must not be taken as
    // the reply to the next command.
    using Clock = std::chrono::steady_clock;
    const auto silence = std::chrono::milliseconds(DrainMilliseconds());
    auto deadline = Clock::now() + silence;
    while (!IsCancelRequested()) {
        auto now = Clock::now();
        if (now >= deadline) break;
        long left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        int slice = static_cast<int>(left < kWaitSliceMilliseconds ? left : kWaitSliceMilliseconds);
        int ready = PollFor(socket, POLLIN, slice);
        if (ready < 0) break;
        if (ready > 0) {
            char c = 0;
            if (Receive(socket, &c, 1) != 1) break;
            deadline = Clock::now() + silence;
        }
        ui_.PumpMessages();
    }
    ForgetLineBuffer(socket);
}

// ---- transfer window and statistics

void CHost::OpenTransferWindow(const std::string& title) {
    transfer_ = ui_.CreateTransferWindow(title);
    if (!transfer_) transfer_ = std::make_unique<TransferWindow>();
    ClearCancelRequest();
    ClearConnectCancel();
}

void CHost::CloseTransferWindow() { transfer_.reset(); }

void CHost::SetTransferIcon(int kind) {
    if (transfer_ && (kind == 23 || kind == 24 || kind == 31)) transfer_->ShowIcon(kind);
    ui_.PumpMessages();
}

void CHost::SetTransferStatus(const std::string& text) {
    if (transfer_) transfer_->SetStatus(text);
}

namespace {
std::string number(long v) { return std::to_string(v); }
std::string percent(long v) { return std::to_string(v) + "%"; }
}  // namespace

void CHost::ShowTotals(long files, long bytes) {
    totalFiles_ = files;
    totalBytes_ = bytes;
    estimatedSeconds_ = EstimateSeconds(files, bytes, rate_, overhead_);
    if (!transfer_) return;
    transfer_->SetField(TransferField::TotalFiles, number(files));
    transfer_->SetField(TransferField::TotalBytes, number(bytes));
    transfer_->SetField(TransferField::TotalTime, TransferTimeText(estimatedSeconds_));
}

void CHost::ShowRemaining(long files, long bytes) {
    if (files < 0) files = 0;
    if (bytes < 0) bytes = 0;
    filesRemaining_ = files;
    bytesRemaining_ = bytes;
    if (!transfer_) return;
    transfer_->SetField(TransferField::FilesRemaining, number(files));
    transfer_->SetField(TransferField::BytesRemaining, number(bytes));
    transfer_->SetField(TransferField::TimeRemaining,
                        TransferTimeText(EstimateSeconds(files, bytes, rate_, overhead_)));
    transfer_->SetField(TransferField::ProjectPercent, percent(PercentComplete(totalBytes_, bytes)));
}

namespace {
long g_rateCalls = 0;  // counts for the whole process
}

void CHost::ShowRate(long bytesPerSecond) {
    rate_ = bytesPerSecond < 1 ? 1 : bytesPerSecond;
    if (transfer_) transfer_->SetField(TransferField::BitsPerSecond, BitRateText(rate_));
    if (g_rateCalls++ % 100 == 0) {
        estimatedSeconds_ = EstimateSeconds(totalFiles_, totalBytes_, rate_, overhead_);
        if (transfer_) transfer_->SetField(TransferField::TotalTime, TransferTimeText(estimatedSeconds_));
    }
}

void CHost::ShowCurrentFile(const std::string& host, const std::string& file, long bytes) {
    if (!transfer_) return;
    transfer_->SetField(TransferField::CurrentHost, host);
    transfer_->SetField(TransferField::CurrentFile, file);
    transfer_->SetField(TransferField::CurrentSize, number(bytes));
}

void CHost::ShowFilePercent(long value) {
    if (value > 100) value = 100;
    if (value < 0) value = 0;
    if (transfer_) transfer_->SetField(TransferField::FilePercent, percent(value));
}

void CHost::DrawProjectBar(long total, long done) {
    if (total < 1) total = 1;
    if (done < 1) done = 1;
    if (done > total) done = total;
    if (transfer_) transfer_->SetProjectBar(total, done);
}

void CHost::busyStep(bool first) { ui_.BusyCursorStep(first); }

}  // namespace sl
