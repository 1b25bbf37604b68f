// The FTP side of CHost: log-on, replies, active-mode data connections,
// files, listings, host directories, permissions and log-off.
#include "base/bfile.h"
#include "base/cancel.h"
#include "base/clog.h"
#include "base/paths.h"
#include "net/chost.h"
#include "net/connect_window.h"
#include "net/line_buffer.h"
#include "net/net_settings.h"
#include "net/reply_tables.h"
#include "net/socket_errors.h"

#include <arpa/inet.h>
#include <cctype>
#include <cstdio>
#include <fcntl.h>
#include <sys/socket.h>

namespace sl {
namespace {

// The cast to unsigned char matters: isdigit is undefined for negative values, and a server may
// send bytes above 127, which are negative where char is signed. A line shorter than three
// characters is rejected before any index is used.
bool threeDigits(const std::string& line) {
    return line.size() >= 3 && std::isdigit(static_cast<unsigned char>(line[0])) &&
           std::isdigit(static_cast<unsigned char>(line[1])) && std::isdigit(static_cast<unsigned char>(line[2]));
}

std::string hostAt(const std::string& name, const in_addr& address) {
    return name + " @ " + DottedText(address);
}

// Counts whole seconds, so anything quicker than a clock tick gives 0. Code that divides by a
// result has to raise it to at least 1 first, as SendFile and DisconnectFtp do.
long secondsSince(std::time_t t0) { return static_cast<long>(std::time(nullptr) - t0); }

}  // namespace

// Reports "Network error" with the socket error text unless cancelled; false.
bool CHost::networkError() {
    if (!IsCancelRequested())
        Log().Report(kLogError | kLogBox, "%s: %s", "Network error", SocketErrorText(SocketLastError()).c_str());
    return false;
}

// Sends a command on the control connection and reads its reply; a failed
// send reads no reply and gives -1.
int CHost::commandReply(const std::string& text) {
    if (!SendLine(control_, text)) return -1;
    return ReadReply();
}

// Reads lines until one completes a reply and returns its code, or a value of 0 or less when there
// is no usable reply; callers therefore test for code <= 0 before they compare codes. For
// "230-Welcome", "some text", "230 Done" it remembers 230, passes over the middle line and returns
// 230 at the third. A line that names a different known code inside such a reply does not end it.
int CHost::ReadReply() {
    bool multiLine = false;
    int remembered = 0;
    std::string line;
    for (;;) {
        int r = ReadLine(control_, line, ftp_.timeout);
        if (r <= 0) {
            // The server hung up: the session is no longer connected.
            if (r == 0 && !IsCancelRequested()) lostConnection(control_);
            return r;
        }
        // Free text is normal between the first and last line of a multi-line reply. As the first
        // line it means that the other side is not answering in FTP form, which gives 0.
        if (!threeDigits(line)) {
            if (multiLine) continue;
            return 0;
        }
        // Builds the number from its digits: "226" becomes 2 * 100 + 2 * 10 + 6 = 226.
        int code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
        // The text comes from the program's own table, not from the server's line, so messages
        // built on lastText_ show the table's wording. A code the table lacks counts as no usable
        // reply.
        const char* text = FtpReplyText(code);
        if (!text) return 0;
        lastCode_ = code;
        lastText_ = text;
        // A hyphen straight after the code opens a multi-line reply, which lasts until a line with
        // the same code and no hyphen.
        if (line.size() > 3 && line[3] == '-') {
            multiLine = true;
            remembered = code;
            continue;
        }
        if (!multiLine) {
            // A 500 that stands alone is read past and the next reply is awaited, so callers of
            // this method do not get 500 from a single-line reply.
            if (code == 500) continue;
            return code;
        }
        if (code == remembered) return code;
    }
}

// Runs the whole log-on inside a lambda, so that each failing step can simply return and still
// reach the one clean-up at the end. `ok` turns true only after the last accepted reply. The
// window lives in its own block and is gone before the socket is closed and the session state
// announced.
bool CHost::ConnectFtp(const FtpSetup& setup, int port) {
    Log().Report(kLogDetail, "Connecting control port");
    ftp_ = setup;
    bool ok = false;
    {
        CConnectWin win(ui_);
        win.ShowKind(kConnectFtp);
        win.SetTitle("FTP connection");
        const std::string host = setup.host.str();
        in_addr address{};
        [&] {
            if (!EnsureSocketsStarted()) return;
            // Gives up a control connection left from an earlier log-on before its descriptor is
            // overwritten; otherwise that socket would stay open with nothing referring to it.
            closeSocket(control_);
            control_ = CreateTcpSocket();
            if (control_ < 0) {
                Log().Report(kLogError | kLogBox, "%s: %s", "Unable to create control socket", SocketErrorText(SocketLastError()).c_str());
                return;
            }
            if (BindAny(control_, 0) < 0) {
                Log().Report(kLogError | kLogBox, "%s: %s", "Unable to bind control socket", SocketErrorText(SocketLastError()).c_str());
                return;
            }
            // A dotted address is parsed on the spot and skips the look-up along with its
            // messages.
            if (IsNumericHost(host)) {
                if (!ParseDottedAddress(host, address)) {
                    Log().Report(kLogError | kLogBox, "%s: %s", "Unable to find host", SocketErrorText(SocketLastError()).c_str());
                    return;
                }
            } else {
                Log().Report(kLogStatus, "Looking up FTP host: \"%s\"", host.c_str());
                win.SetLine1("Looking up host:");
                win.SetLine2(host);
                HostEntry entry;
                if (LookUpHost(host, entry, ui_) < 0) {
                    // A look-up the user cancelled also comes back negative; it ends the log-on
                    // without an error box.
                    if (!IsCancelRequested())
                        Log().Report(kLogError | kLogBox, "%s: %s", "Unable to find host", SocketErrorText(SocketLastError()).c_str());
                    return;
                }
                address = entry.address;
                Log().Report(kLogStatus, "Host address = %s", hostAt(entry.officialName, address).c_str());
            }
            Log().Report(kLogStatus, "Contacting host");
            win.SetLine1("Contacting host");
            win.SetLine2(hostAt(host, address));
            if (ConnectWait(control_, address, port, ui_) < 0) {
                if (!IsCancelRequested())
                    Log().Report(kLogError | kLogBox, "%s: %s", "Unable to contact host", SocketErrorText(SocketLastError()).c_str());
                return;
            }
            Log().Report(kLogStatus, "Host contacted");
            win.SetLine1("Logging on to FTP server");
            win.SetLine2("");
            // The server speaks first: its greeting has to be read before USER is sent, or the
            // greeting would be taken for the answer to USER.
            int code = ReadReply();
            if (code <= 0) {
                networkError();
                return;
            }
            if (code != 220) {
                Log().Report(kLogError | kLogBox, "%s: %s", "Login failed", lastText_.c_str());
                return;
            }
            win.SetLine2("Sending user name");
            code = commandReply("USER " + setup.user.str());
            if (code <= 0) {
                networkError();
                return;
            }
            // 331 asks for a password. A server may also answer USER with 230, which completes the
            // log-on without PASS, or with 332, which goes straight on to the account.
            if (code == 331) {
                win.SetLine2("Sending password");
                code = commandReply("PASS " + setup.password.str());
                if (code <= 0) {
                    networkError();
                    return;
                }
                if (code != 230 && code != 332) {
                    win.SetLine2(lastText_);
                    Log().Report(kLogError | kLogBox, "%s: %s", "Login failed", lastText_.c_str());
                    return;
                }
            } else if (code != 230 && code != 332) {
                Log().Report(kLogError | kLogBox, "%s: %s", "Login failed", lastText_.c_str());
                return;
            }
            // Both ways lead here: `code` is the answer to USER or to PASS, whichever came last.
            // With 230 the account step is skipped.
            if (code == 332) {
                win.SetLine2("Sending account");
                code = commandReply("ACCT " + setup.account.str());
                if (code <= 0) {
                    networkError();
                    return;
                }
                if (code != 230) {
                    win.SetLine2(lastText_);
                    Log().Report(kLogError | kLogBox, "%s: %s", "Login failed", lastText_.c_str());
                    return;
                }
            }
            ok = true;
        }();
    }
    // A failure before the socket was made leaves nothing to close and no change of state to
    // announce.
    if (!ok && control_ >= 0) {
        closeSocket(control_);
        ui_.SessionStateChanged();
    }
    return ok;
}

// Has to bear being called when the sockets are closed already: OpenDataConnection starts with it,
// and ListDirectory calls it twice when a listing succeeds.
void CHost::closeData() {
    closeSocket(data_);
    closeSocket(listen_);
}

// Sets up one active-mode transfer: listen on a local port, name that port to the server with
// PORT, send `command`, then wait for the server to connect. Listening comes before PORT because
// the server may connect as soon as it has the command. On success both data_ and listen_ stay
// open, and the caller ends the transfer with closeData; on failure both are closed here.
bool CHost::OpenDataConnection(int port, const std::string& command, bool loud) {
    Log().Report(kLogDetail, "Connecting data port");
    closeData();
    bool ok = [&] {
        const bool quiet = IsCancelRequested();
        // Listen on the address the server reaches us at (the control
        // connection's local address) rather than on every interface.
        sockaddr_in local{};
        socklen_t len = sizeof local;
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (listen_ < 0) {
            FailFromErrno();
            if (!quiet)
                Log().Report(kLogError | kLogBox, "%s: %s", "Unable to create FTP data socket", SocketErrorText(SocketLastError()).c_str());
            return false;
        }
        // Allows binding to a port whose earlier connection is still in the TIME_WAIT state, which
        // matters when data ports are used again after a short while.
        int on = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (::getsockname(control_, reinterpret_cast<sockaddr*>(&local), &len) != 0 || local.sin_family != AF_INET) {
            if (local.sin_family != AF_INET && control_ >= 0) SetSocketLastError(kSockNotSocket); else FailFromErrno();
            Log().Report(kLogError | kLogBox, "%s: %s", "Unable to get local socket name", SocketErrorText(SocketLastError()).c_str());
            return false;
        }
        sockaddr_in bindTo = local;
        // With the first data port set to 0 the system picks a free port and `port` is ignored,
        // apart from its use in the error message.
        bindTo.sin_port = htons(static_cast<uint16_t>(FirstDataPort() == 0 ? 0 : port));
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&bindTo), sizeof bindTo) != 0) {
            FailFromErrno();
            if (!IsCancelRequested())
                Log().Report(kLogError | kLogBox, "%s %d: %s", "Unable to bind FTP data socket", port,
                             SocketErrorText(SocketLastError()).c_str());
            return false;
        }
        if (::listen(listen_, 1) != 0) {
            FailFromErrno();
            if (!IsCancelRequested())
                Log().Report(kLogError | kLogBox, "%s: %s", "Failed while listening for FTP server",
                             SocketErrorText(SocketLastError()).c_str());
            return false;
        }
        // Asks which port was really bound. After a bind to port 0 this is the one place where the
        // system's choice can be learnt.
        sockaddr_in bound{};
        len = sizeof bound;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&bound), &len);
        // s_addr is in network byte order, so its bytes in memory are already the four numbers of
        // the address from left to right, whatever the machine's own byte order.
        const auto* a = reinterpret_cast<const unsigned char*>(&local.sin_addr.s_addr);
        unsigned p = ntohs(bound.sin_port);
        char portCommand[64];
        std::snprintf(portCommand, sizeof portCommand, "PORT %u,%u,%u,%u,%u,%u", a[0], a[1], a[2], a[3], p >> 8,
                      p & 0xff);
        Log().Report(kLogDetail, "FTP Command: %s", portCommand);
        if (commandReply(portCommand) != 200) {
            if (!IsCancelRequested()) Log().Report(kLogError | kLogBox, "%s", "FTP PORT command failed");
            return false;
        }
        int code = commandReply(command);
        if (code <= 0) return false;
        // Replies below 400 let the transfer go on; the usual one is a preliminary 150, sent
        // before the server connects. The final reply, 226, is still to come and is left for the
        // caller to read.
        if (code >= 400) {
            // `loud` affects a refused command alone: without it the refusal is logged but brings
            // up no box. The other steps report in the same way for both values.
            if (!IsCancelRequested())
                Log().Report(loud ? kLogError | kLogBox : kLogError, "%s failed: %s", command.c_str(), lastText_.c_str());
            return false;
        }
        Log().Report(kLogDetail, "Waiting for connection");
        sockaddr_in peer{};
        len = sizeof peer;
        // Takes the server's address from the live control connection, so AcceptFrom is given the
        // machine actually in use and no second look-up is needed.
        if (::getpeername(control_, reinterpret_cast<sockaddr*>(&peer), &len) != 0) {
            FailFromErrno();
            return false;
        }
        data_ = AcceptFrom(listen_, peer.sin_addr, ui_);
        if (data_ < 0) return false;
        Log().Report(kLogDetail, "Got connection");
        return true;
    }();
    if (!ok) closeData();
    return ok;
}

// `loud` governs just the progress line; a refused TYPE is reported either way. Callers must have
// this succeed before they open the data connection, since the type applies to the transfer that
// follows.
bool CHost::sendType(bool ascii, bool loud) {
    if (loud) Log().Report(kLogDetail, ascii ? "Switching host to ASCII mode" : "Switching host to binary mode");
    int code = commandReply(ascii ? "TYPE A" : "TYPE I");
    if (code <= 0) return networkError();
    if (code != 200) {
        if (!IsCancelRequested()) Log().Report(kLogError | kLogBox, "%s: %s", "TYPE command failed", lastText_.c_str());
        return false;
    }
    return true;
}

// Makes up to three tries, each on a new port from TakeDataPort and each sending the whole command
// again. The first two refusals are only logged and the third may show a box. A cancelled or
// disconnected session ends the tries early.
bool CHost::openDataWithRetries(const std::string& command) {
    for (int attempt = 1; attempt <= 3; ++attempt) {
        if (IsCancelRequested() || !IsConnected()) return false;
        if (OpenDataConnection(TakeDataPort(), command, attempt == 3)) return true;
    }
    return false;
}

// Sends one file with STOR and keeps the transfer figures up to date. The lambda covers everything
// up to the last byte and sets dataDone; the part after it closes the data connection and asks the
// server for its verdict. The result is true only when that verdict is 226.
bool CHost::SendFile(const std::string& localPath, const std::string& remoteName, int mode) {
    Log().Report(kLogDetail, "Preparing to send file \"%s\" as \"%s\"", AsciiLowerCopy(localPath).c_str(), remoteName.c_str());
    long long size = FileSize(localPath);
    if (size < 0) size = 0;
    ShowFilePercent(0);
    // A start time of 0 means that no session has been set up, so the file becomes a session of
    // its own, with one file and its own size as the totals. Otherwise the totals of the running
    // session are kept.
    if (sessionStart_ == 0) {
        sessionStart_ = std::time(nullptr);
        totalFiles_ = filesRemaining_ = 1;
        totalBytes_ = bytesRemaining_ = static_cast<long>(size);
        rate_ = 3600;
        overhead_ = 0;
    }
    bool dataDone = false;
    bool ok = false;
    [&] {
        Drain(control_);
        std::time_t t0 = std::time(nullptr);
        // SendsAsAscii is asked only in automatic mode; an explicit mode decides by itself.
        bool ascii = mode == kModeAscii || (mode == kModeAutomatic && SendsAsAscii(localPath));
        if (!sendType(ascii, true)) return;
        // The local file is opened before the server is told to store, so a
        // file that cannot be read never empties the copy on the server.
        Log().Report(kLogDetail, "Opening local file");
        BFile file(localPath, O_RDONLY);
        if (!file.isOpen()) {
            Log().Report(kLogError | kLogBox, "%s\r\n\"%s\"", "Unable to open file", localPath.c_str());
            return;
        }
        Log().Report(kLogDetail, "Connecting FTP data port %d", NextDataPort());
        if (!openDataWithRetries("STOR " + remoteName)) return;
        // Counts the time spent on TYPE, opening the file and making the data connection as
        // overhead, so that the rate below reflects the sending alone.
        overhead_ += secondsSince(t0);
        Log().Report(kLogDetail, "Sending file");
        // The file goes to the socket in large pieces (one system call and
        // a few segments each, instead of one per 256 bytes), while the
        // transfer window still moves on in 256-byte steps as each piece
        // is handed over.
        constexpr long kStep = 256;
        constexpr long kPiece = 64 * kStep;
        // The size measured at the start rules the loop: bytes added to the file later are not
        // sent. An empty file skips the loop, so the division by `size` inside it does not meet a
        // zero, and the file still counts as sent.
        long long left = size;
        char piece[kPiece];
        while (left > 0) {
            // A file of 20000 bytes goes out as one piece of 16384 and one of 3616.
            long n = left < kPiece ? static_cast<long>(left) : kPiece;
            // A short read is an error too, since a file that shrank after its size was taken
            // cannot supply the promised bytes.
            if (file.read(piece, static_cast<std::size_t>(n)) != n) {
                Log().Report(kLogError | kLogBox, "%s\r\n\"%s\"", "Unable to read file", localPath.c_str());
                return;
            }
            if (SendAll(data_, piece, static_cast<std::size_t>(n), ui_) < 1) {
                if (!IsCancelRequested())
                    Log().Report(kLogError | kLogBox, "%s: %s", "Error sending file to FTP server",
                                 SocketErrorText(SocketLastError()).c_str());
                return;
            }
            // The last step may be shorter: a piece of 3616 bytes gives fourteen steps of 256 and
            // one of 32. `left` and bytesRemaining_ thus go down by exactly n in all.
            for (long done = 0; done < n; done += kStep) {
                long step = n - done < kStep ? n - done : kStep;
                left -= step;
                bytesRemaining_ -= step;
                long elapsed = secondsSince(sessionStart_) - overhead_;
                // The divisor is raised to 1 because the first pieces are often sent within the
                // same second the session began, or within time already counted as overhead.
                ShowRate((totalBytes_ - bytesRemaining_) / (elapsed < 1 ? 1 : elapsed));
                ShowFilePercent(static_cast<long>((size - left) * 100 / size));
                ShowRemaining(filesRemaining_, bytesRemaining_);
                DrawProjectBar(totalBytes_, totalBytes_ - bytesRemaining_);
            }
        }
        ShowFilePercent(100);
        dataDone = true;
    }();
    // In this mode the end of the connection is the end of the file, so the socket must be closed
    // before the final reply is awaited; the server would otherwise go on waiting for data.
    closeData();
    if (dataDone) {
        Log().Report(kLogDetail, "Waiting for Transfer Complete");
        std::time_t t1 = std::time(nullptr);
        int code = ReadReply();
        ok = code == 226;
        if (code > 0 && !ok && !IsCancelRequested())
            Log().Report(kLogError | kLogBox, "%s failed: %s", ("STOR " + remoteName).c_str(), lastText_.c_str());
        overhead_ += secondsSince(t1);
    }
    // Equal counts mean that this is the first file of the session, when the totals have to be
    // shown once. filesRemaining_ itself is not lowered in this method; just the displayed number
    // is one less.
    if (filesRemaining_ == totalFiles_) ShowTotals(totalFiles_, totalBytes_);
    ShowRemaining(filesRemaining_ - 1, bytesRemaining_);
    return ok;
}

// Fetches one file with RETR, writing blocks as they come. `ended` separates a complete stream
// from the failures: it is set only when the server closes the data connection in an orderly way,
// and without it no final reply is awaited. Unlike SendFile it makes a single try at the data
// connection and leaves the session's totals alone.
bool CHost::ReceiveFile(const std::string& remotePath, const std::string& localPath, int mode) {
    Log().Report(kLogDetail, "Preparing to receive file \"%s\"", remotePath.c_str());
    bool ended = false;
    [&] {
        Drain(control_);
        bool ascii = mode == kModeAscii || (mode == kModeAutomatic && SendsAsAscii(localPath));
        if (!sendType(ascii, false)) return;
        Log().Report(kLogDetail, "Opening local file");
        BFile file(localPath, O_WRONLY | O_CREAT | O_TRUNC);
        if (!file.isOpen()) {
            Log().Report(kLogError | kLogBox, "%s\r\n\"%s\"", "Unable to create file", localPath.c_str());
            return;
        }
        if (!OpenDataConnection(TakeDataPort(), "RETR " + remotePath, true)) return;
        Log().Report(kLogDetail, "Receiving file");
        char block[256];
        for (;;) {
            int n = Receive(data_, block, sizeof block);
            if (n <= 0) {
                // 0 is the orderly close that marks the end of the file; a negative result is a
                // broken transfer and leaves `ended` false.
                ended = n == 0;
                break;
            }
            if (!file.writeAll(block, static_cast<std::size_t>(n))) {
                Log().Report(kLogError | kLogBox, "%s\r\n\"%s\"", "Unable to write to file", localPath.c_str());
                return;
            }
        }
    }();
    closeData();
    if (!ended) return false;
    Log().Report(kLogDetail, "Waiting for Transfer Complete");
    int code = ReadReply();
    if (code > 0 && code != 226 && !IsCancelRequested())
        Log().Report(kLogError | kLogBox, "%s failed: %s", ("RETR " + remotePath).c_str(), lastText_.c_str());
    // The stream's end alone does not prove that the whole file came, as a server that stops
    // halfway closes the connection too. The 226 confirms it.
    return code == 226;
}

// Gathers the listing in `got` and appends it to `lines` at the end, so a failed listing leaves
// the caller's vector as it was, and a good one keeps what was there before.
bool CHost::ListDirectory(const std::string& path, std::vector<std::string>& lines) {
    bool ok = false;
    std::vector<std::string> got;
    [&] {
        Drain(control_);
        // Listings are text, so ASCII type is set first, whatever type the last file transfer left
        // behind.
        if (!sendType(true, false)) return;
        std::string command = "LIST";
        // An empty path sends a bare LIST, which asks for the server's current directory.
        if (!path.empty()) command += " " + path;
        if (!OpenDataConnection(TakeDataPort(), command, true)) return;
        Log().Report(kLogDetail, "Waiting for directory listing");
        int r = 0;
        std::string line;
        while (!IsCancelRequested()) {
            busyStep(false);
            r = ReadLine(data_, line, ftp_.timeout);
            // 1 means that a line was read, 0 that the server closed the connection after the last
            // one, and -1 that reading failed.
            if (r != 1) break;
            got.push_back(line);
        }
        if (r == -1) return;
        closeData();
        // The closing reply has to be taken off the control connection, or the next command would
        // read it as its own answer. Its code is not examined.
        ReadReply();
        ok = true;
    }();
    closeData();
    busyStep(true);
    if (ok) lines.insert(lines.end(), got.begin(), got.end());
    return ok;
}

// Tries CWD and, on 550, offers to create the directory and goes round to try CWD again. A
// declined question returns false without an error message. After a creation the same flag that
// stops a second attempt also decides whether permissions are set.
bool CHost::ChangeDirectory(const std::string& path, const UploadSettings& settings) {
    busyStep(true);
    Drain(control_);
    directoryCreated_ = false;
    Log().Report(kLogDetail, "Changing host directory to \"%s\"", path.c_str());
    for (;;) {
        int code = commandReply("CWD " + path);
        if (code <= 0) return networkError();
        if (code == 250) break;
        if (code != 550) {
            Log().Report(kLogError | kLogBox, "%s: %s", "Change directory command failed", lastText_.c_str());
            return false;
        }
        // Only one try at creating it: a server that says "created" and
        // then still refuses the directory must not loop for ever.
        if (directoryCreated_) {
            Log().Report(kLogError | kLogBox, "%s: %s", "Change directory command failed", lastText_.c_str());
            return false;
        }
        std::string question = "Host directory \"" + path + "\"\r\ndoes not exist. Create it now?";
        if (ui_.AskYesNo("Upload project", question) != Answer::Yes) return false;
        code = commandReply("MKD " + path);
        if (code <= 0) return networkError();
        if (code != 257) {
            Log().Report(kLogError | kLogBox, "%s: %s", "Change directory command failed", lastText_.c_str());
            return false;
        }
        directoryCreated_ = true;
    }
    if (directoryCreated_ && settings.permMethod == 0) {
        // We are inside the new directory now: a relative name no longer
        // reaches it, the current directory does.
        const std::string target = !path.empty() && path[0] == '/' ? path : ".";
        // A permission failure spoils the directory change only when the settings say so or the
        // connection is gone; otherwise the result is still true.
        if (!SetPermissions(target, settings.dirPerm, settings)) return !settings.stopOnPermError && IsConnected();
    }
    return true;
}

// Creates the directory without asking, entering it or setting permissions, in contrast to
// ChangeDirectory. Only 257 counts as success.
bool CHost::MakeDirectory(const std::string& path) {
    busyStep(true);
    Drain(control_);
    Log().Report(kLogDetail, "Creating host directory \"%s\"", path.c_str());
    int code = commandReply("MKD " + path);
    if (code <= 0) return networkError();
    if (code == 257) return true;
    Log().Report(kLogError | kLogBox, "%s: %s", "Create directory command failed", lastText_.c_str());
    return false;
}

// Renaming takes two commands in a fixed order: RNFR names the old file and is answered with 350,
// "go on", and RNTO must follow directly to complete it. No other command may come between them.
bool CHost::Rename(const std::string& from, const std::string& to) {
    busyStep(true);
    Drain(control_);
    Log().Report(kLogDetail, "Renaming file from \"%s\" to \"%s\"", from.c_str(), to.c_str());
    int code = commandReply("RNFR " + from);
    if (code <= 0) return networkError();
    if (code != 350) {
        Log().Report(kLogError | kLogBox, "%s: %s", "'Rename from' command failed", lastText_.c_str());
        return false;
    }
    code = commandReply("RNTO " + to);
    if (code <= 0) return networkError();
    if (code == 250) return true;
    Log().Report(kLogError | kLogBox, "%s: %s", "'Rename to' command failed", lastText_.c_str());
    return false;
}

bool CHost::Delete(const std::string& path) {
    busyStep(true);
    Drain(control_);
    Log().Report(kLogDetail, "Deleting file \"%s\"", path.c_str());
    int code = commandReply("DELE " + path);
    if (code <= 0) return networkError();
    if (code == 250) return true;
    Log().Report(kLogError | kLogBox, "%s: %s", "Delete command failed", lastText_.c_str());
    return false;
}

// True does not prove that the permissions changed: a refusal is logged and noted in noSite_, and
// the call still succeeds unless stopOnPermError is set or the connection is lost.
bool CHost::SetPermissions(const std::string& path, int mode, const UploadSettings& settings) {
    Drain(control_);
    std::time_t t0 = std::time(nullptr);
    Log().Report(kLogDetail, "Changing access permissions for \"%s\"", path.c_str());
    char command[64];
    // `mode` is printed in decimal, so its decimal digits have to be the permission digits: 755
    // sends "755" and 44 sends "044", while the C++ octal literal 0755 would send "493". The
    // buffer holds just this short start; the path is joined on as a string and may have any
    // length.
    std::snprintf(command, sizeof command, "SITE chmod %03d ", mode);
    int code = commandReply(command + path);
    if (code <= 0) return networkError();
    if (code != 200) {
        Log().Report(kLogError, "%s: %s", "SITE chmod command failed", lastText_.c_str());
        noSite_ = true;
        if (settings.stopOnPermError || !IsConnected()) return false;
    }
    overhead_ += secondsSince(t0);
    return true;
}

bool CHost::DisconnectFtp() {
    Log().Report(kLogStatus, "Disconnecting from FTP host");
    if (IsConnected() && SendLine(control_, "QUIT")) ReadReply();
    // Checked afresh because a server that hangs up instead of answering QUIT has already been
    // handled by lostConnection inside ReadReply.
    if (control_ >= 0) {
        closeSocket(control_);
        ui_.SessionStateChanged();
    }
    // The elapsed time is at least 1 even with no session started, which keeps the percentage
    // below from dividing by zero. Three seconds of overhead in twelve are shown as 25%.
    long elapsed = sessionStart_ == 0 ? 1 : secondsSince(sessionStart_);
    if (elapsed < 1) elapsed = 1;
    Log().Report(kLogDetail, "Total time was %ld seconds, FTP overhead was %ld%%", elapsed, overhead_ * 100 / elapsed);
    return true;
}

}  // namespace sl
