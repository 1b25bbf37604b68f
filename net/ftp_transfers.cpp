#include "net/ftp_transfers.h"

#include "base/bfile.h"
#include "base/cancel.h"
#include "base/clog.h"
#include "base/file_kinds.h"
#include "base/paths.h"
#include "base/ui_services.h"
#include "net/download_file.h"
#include "net/ftp_data_port.h"
#include "net/ftp_passive.h"
#include "net/ftp_session.h"
#include "net/net_settings.h"
#include "net/socket_errors.h"
#include "net/socket_session.h"
#include "net/tls_channel.h"
#include "net/transfer_progress.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <utility>

namespace sl {
namespace {

bool asciiFor(int mode, const std::string& localPath) {
    return mode == kModeAscii || (mode == kModeAutomatic && SendsAsAscii(localPath));
}

}  // namespace

bool SendsAsAscii(const std::string& localName) {
    int c = FileClassOf(FileNamePart(localName));
    return c == kClassHtml || c == kClassScript || c == kClassImageMap;
}

FtpTransfers::~FtpTransfers() { CloseSessionSocket(listen_); }

void FtpTransfers::CloseData() {
    io_.CloseData();
    if (FirstDataPort() != 0 || listenPort_.empty()) CloseSessionSocket(listen_);
}

void FtpTransfers::dropListener() {
    listenPort_.clear();
    CloseSessionSocket(listen_);
}

bool FtpTransfers::listen(int port, std::string& portCommand) {
    const std::string local = AddressText(io_.controlLocal());
    if (listen_ >= 0 && FirstDataPort() == 0 && listenControl_ == io_.control() && listenLocal_ == local) {
        // Whatever waits to be accepted belongs to no transfer of ours. The
        // poll comes first: an accept that finds nothing costs the kernel a
        // socket made and thrown away, once per file.
        while (PollFor(listen_, POLLIN, 0) == PollResult::Ready) {
            const int stale = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (stale < 0) break;
            ::close(stale);
        }
        portCommand = listenPort_;
        return true;
    }
    CloseSessionSocket(listen_);
    listenPort_.clear();
    if (!ListenForData(io_.control(), port, listen_, portCommand)) return false;
    listenControl_ = io_.control();
    listenLocal_ = local;
    if (FirstDataPort() == 0) listenPort_ = portCommand;
    return true;
}

// ---- the data connection

bool FtpTransfers::OpenDataConnection(int port, const std::string& command, bool loud) {
    Log().Report(kLogDetail, "Connecting data port");
    CloseData();
    bool ok = false;
    dataTlsFailed_ = false;
    // TLS starts once the server has answered the command with its 1xx
    // reply and the connection is there: a server may open its TLS end only then.
    if (ftp_.passive()) {
        ok = connectPassive() && startTransfer(command, loud) && secureData();
    } else {
        std::string portCommand;
        ok = listen(port, portCommand) && sendPort(portCommand) && startTransfer(command, loud) && acceptData() &&
            secureData();
    }
    if (!ok) {
        CloseData();
        dropListener();
    }
    if (dataTlsFailed_) takeAbortedReply();
    return ok;
}

bool FtpTransfers::secureData() {
    if (!ftp_.secure()) return true;
    const TlsStart start{ftp_.tlsHost(), ftp_.tlsPort(), ftp_.setup().timeout, io_.control()};
    if (StartTls(io_.data(), start, io_.ui()) == TlsResult::Ok) return true;
    dataTlsFailed_ = !IsCancelRequested();
    return false;
}

void FtpTransfers::takeAbortedReply() {
    // Any code will do (a 4xx, or a 2xx from a server that took the closed
    // connection for the end of a file); nothing more is waited for.
    const int code = ftp_.ReadReplyOr500();
    if (code > 0)
        Log().Report(kLogDetail, "The FTP server ended the transfer: %d %s", code, ftp_.lastReplyText().c_str());
}

bool FtpTransfers::passivePort(const NetAddress& peer, int& dataPort) {
    int code = ftp_.CommandReplyOr500("EPSV");
    if (code == 229) {
        if (ParseEpsvReply(ftp_.lastReplyLine(), dataPort)) return true;
        Log().Report(kLogError | kLogBox, "The FTP server's EPSV reply names no port: %s",
                     ftp_.lastReplyLine().c_str());
        return false;
    }
    // No reply at all (a time-out, a lost connection) was reported already.
    if (code <= 0) return ftp_.NetworkError();
    // PASV can name only IPv4 addresses.
    if (peer.family() != AF_INET) {
        Log().Report(kLogError | kLogBox, "%s: %s", "FTP EPSV command failed", ftp_.lastReplyText().c_str());
        return false;
    }
    code = ftp_.CommandReply("PASV");
    if (code <= 0) return ftp_.NetworkError();
    in_addr named{};
    if (code != 227 || !ParsePasvReply(ftp_.lastReplyLine(), named, dataPort)) {
        Log().Report(kLogError | kLogBox, "%s: %s", "FTP PASV command failed", ftp_.lastReplyLine().c_str());
        return false;
    }
    // The data connection goes to the host we are logged on to, never to an
    // address the reply names: a server behind a translating router names
    // its inside address, and a hostile one could aim us at any other host.
    if (!NetAddress::FromIpv4(named).SameHost(peer))
        Log().Report(kLogWarning, "The FTP server's PASV reply names %s; the data connection goes to %s instead",
                     DottedText(named).c_str(), AddressText(peer).c_str());
    return true;
}

bool FtpTransfers::connectPassive() {
    const NetAddress peer = io_.controlPeer();
    if (peer.empty()) return ftp_.NetworkError();
    int dataPort = 0;
    if (!passivePort(peer, dataPort)) return false;
    Log().Report(kLogDetail, "Connecting to FTP data port %d", dataPort);
    io_.AttachData(CreateTcpSocket(peer.family()));
    if (io_.data() >= 0 && ConnectWait(io_.data(), peer, dataPort, io_.ui())) {
        Log().Report(kLogDetail, "Got connection");
        return true;
    }
    if (!IsCancelRequested())
        Log().Report(kLogError | kLogBox, "%s: %s", "Unable to open the FTP data connection",
                     SocketErrorText(SocketLastError()).c_str());
    return false;
}

bool FtpTransfers::sendPort(const std::string& portCommand) {
    Log().Report(kLogDetail, "FTP Command: %s", portCommand.c_str());
    // "500 Illegal PORT command" is a refusal in itself; no other reply follows it.
    const int code = ftp_.CommandReplyOr500(portCommand);
    if (code == 200) return true;
    if (IsCancelRequested()) return false;
    const char* failed = StartsWithNoCase(portCommand, "EPRT") ? "FTP EPRT command failed" : "FTP PORT command failed";
    // A server behind a firewall, or one that takes TLS, often serves passive
    // transfers only: it says so with one of these codes.
    if (code == 500 || code == 502 || code == 425 || code == 534) {
        activeRefused_ = true;
        Log().Report(kLogError | kLogBox,
                     "%s: the server refuses active mode (%d: %s); switch the FTP setup to passive transfers "
                     "(siteloom-cli: --passive)",
                     failed, code, ftp_.lastReplyText().c_str());
    } else {
        Log().Report(kLogError | kLogBox, "%s", failed);
    }
    return false;
}

bool FtpTransfers::startTransfer(const std::string& command, bool loud) {
    const int code = ftp_.CommandReply(command);
    if (code <= 0) return false;
    if (code < 400) return true;
    if (!IsCancelRequested())
        Log().Report(loud ? kLogError | kLogBox : kLogError, "%s failed: %s", command.c_str(),
                     ftp_.lastReplyText().c_str());
    return false;
}

bool FtpTransfers::acceptData() {
    Log().Report(kLogDetail, "Waiting for connection");
    const NetAddress peer = io_.controlPeer();
    if (peer.empty()) return false;
    io_.AttachData(AcceptFrom(listen_, peer, io_.ui(), ftp_.setup().timeout, io_.control()));
    if (io_.data() >= 0) {
        Log().Report(kLogDetail, "Got connection");
        return true;
    }
    acceptFailed_ = true;
    if (IsCancelRequested()) return false;
    const int code = SocketLastError();
    if (code == kSockTimedOut) {
        Log().Report(kLogError | kLogBox, "%s", "Timed out waiting for the FTP server's data connection");
    } else {
        Log().Report(kLogError | kLogBox, "%s: %s", "Network error", SocketErrorText(code).c_str());
        io_.LostConnection(io_.control());
    }
    return false;
}

bool FtpTransfers::openDataWithRetries(const std::string& command) {
    acceptFailed_ = false;
    activeRefused_ = false;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        // A server that announced the transfer and never connected is not
        // asked again: each try would wait out the time-out once more.
        // Nor is one that refused active mode or whose data connection
        // failed TLS: it would refuse or fail the same way again.
        if (IsCancelRequested() || !io_.IsConnected() || acceptFailed_ || activeRefused_ || dataTlsFailed_)
            return false;
        if (OpenDataConnection(TakeDataPort(), command, attempt == 3)) return true;
    }
    return false;
}

bool FtpTransfers::transferComplete(const std::string& command) {
    Log().Report(kLogDetail, "Waiting for Transfer Complete");
    const int code = ftp_.ReadReply();
    if (code > 0 && code != 226 && !IsCancelRequested())
        Log().Report(kLogError | kLogBox, "%s failed: %s", command.c_str(), ftp_.lastReplyText().c_str());
    return code == 226;
}

// ---- sending

bool FtpTransfers::SendFile(const std::string& localPath, const std::string& remoteName, int mode) {
    return sendFrom(localPath, nullptr, remoteName, mode);
}

bool FtpTransfers::SendBytes(std::string_view bytes, const std::string& localPath, const std::string& remoteName,
                             int mode) {
    return sendFrom(localPath, &bytes, remoteName, mode);
}

bool FtpTransfers::sendFrom(const std::string& localPath, const std::string_view* kept, const std::string& remoteName,
                            int mode) {
    if (!RefuseLineBreaks("STOR", remoteName)) return false;
    Log().Report(kLogDetail, "Preparing to send file \"%s\" as \"%s\"", localPath.c_str(), remoteName.c_str());
    long long size = kept ? static_cast<long long>(kept->size()) : FileSize(localPath);
    if (size < 0) size = 0;
    progress_.ShowFilePercent(0);
    progress_.StartSingleFileUnlessStarted(static_cast<long>(size));
    const bool dataDone = sendData(localPath, kept, remoteName, mode, size);
    if (dataDone && ftp_.secure()) endSecureUpload();
    CloseData();
    if (dataDone && whileStoring_) std::exchange(whileStoring_, nullptr)();
    bool ok = false;
    if (dataDone) {
        std::time_t t1 = std::time(nullptr);
        ok = transferComplete("STOR " + remoteName);
        progress_.AddOverhead(SecondsSince(t1));
    }
    progress_.FileDone();
    if (!ok) dropListener();
    return ok;
}

bool FtpTransfers::sendData(const std::string& localPath, const std::string_view* kept, const std::string& remoteName,
                            int mode, long long size) {
    ftp_.Settle();
    std::time_t t0 = std::time(nullptr);
    if (!ftp_.SendType(asciiFor(mode, localPath), true)) return false;
    // The local file is opened before the server is told to store, so a
    // file that cannot be read never empties the copy on the server.
    Log().Report(kLogDetail, "Opening local file");
    BFile file;
    if (!kept && !file.open(localPath, O_RDONLY)) {
        Log().Report(kLogError | kLogBox, "%s\r\n\"%s\"", "Unable to open file", localPath.c_str());
        return false;
    }
    Log().Report(kLogDetail, "Connecting FTP data port %d", NextDataPort());
    if (!openDataWithRetries("STOR " + remoteName)) return false;
    progress_.AddOverhead(SecondsSince(t0));
    Log().Report(kLogDetail, "Sending file");
    if (!sendPieces(kept ? nullptr : &file, kept, localPath, size)) return false;
    progress_.ShowFilePercent(100);
    return true;
}

void FtpTransfers::endSecureUpload() {
    const int fd = io_.data();
    EndTls(fd);
    // The server sends on an upload's connection too (TLS session tickets,
    // its own close_notify). Bytes left unread when the socket is closed
    // turn the close into a reset, which can cut the file short on the
    // server: so the end of the file is said (close_notify, then FIN) and the
    // server's bytes are read and dropped until it closes its end.
    (void)::shutdown(fd, SHUT_WR);  // a failure leaves only the wait below
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(ftp_.setup().timeout);
    char sink[4096];
    while (!IsCancelRequested() && std::chrono::steady_clock::now() < deadline) {
        const PollResult r = PollFor(fd, POLLIN, kWaitSliceMilliseconds);
        if (r == PollResult::Failed) return;
        if (r == PollResult::NotYet) {
            io_.ui().PumpMessages();
            continue;
        }
        const ssize_t n = ::recv(fd, sink, sizeof sink, 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return;
    }
}

bool FtpTransfers::sendPieces(BFile* file, const std::string_view* kept, const std::string& localPath, long long size) {
    // The file goes to the socket in large pieces (one system call and a
    // few segments each, instead of one per 256 bytes), while the transfer
    // window still moves on in 256-byte steps as each piece is handed over.
    constexpr long kStep = 256;
    constexpr long kPiece = 64 * kStep;
    long long left = size;
    char piece[kPiece];
    while (left > 0) {
        long n = left < kPiece ? static_cast<long>(left) : kPiece;
        const char* data = piece;
        if (kept) {
            data = kept->data() + (size - left);
        } else if (file->read(piece, static_cast<std::size_t>(n)) != n) {
            Log().Report(kLogError | kLogBox, "%s\r\n\"%s\"", "Unable to read file", localPath.c_str());
            return false;
        }
        if (!SendAll(io_.data(), data, static_cast<std::size_t>(n), io_.ui())) {
            if (!IsCancelRequested())
                Log().Report(kLogError | kLogBox, "%s: %s", "Error sending file to FTP server",
                             SocketErrorText(SocketLastError()).c_str());
            return false;
        }
        for (long done = 0; done < n; done += kStep) {
            long step = n - done < kStep ? n - done : kStep;
            left -= step;
            progress_.StepSent(step, static_cast<long>((size - left) * 100 / size));
        }
    }
    return true;
}

// ---- receiving

bool FtpTransfers::ReceiveFile(const std::string& remotePath, const std::string& localPath, int mode) {
    Log().Report(kLogDetail, "Preparing to receive file \"%s\"", remotePath.c_str());
    // The file arrives beside the local one and takes its place only once
    // the server has confirmed the whole transfer.
    DownloadFile download(localPath);
    const bool ended = receiveData(remotePath, download, mode);
    CloseData();
    const bool ok = ended && transferComplete("RETR " + remotePath) && download.Commit();
    if (!ok) dropListener();
    return ok;
}

bool FtpTransfers::receiveData(const std::string& remotePath, DownloadFile& download, int mode) {
    if (!RefuseLineBreaks("RETR", remotePath)) return false;
    ftp_.Settle();
    if (!ftp_.SendType(asciiFor(mode, download.target()), false)) return false;
    Log().Report(kLogDetail, "Opening local file");
    if (!download.Create()) return false;
    if (!OpenDataConnection(TakeDataPort(), "RETR " + remotePath, true)) return false;
    Log().Report(kLogDetail, "Receiving file");
    ReceiveLimits limits;
    limits.stallSeconds = ftp_.setup().timeout;
    return ReceiveToFile(io_, io_.data(), download.file(), download.target(), limits);
}

// ---- listings

bool FtpTransfers::ListDirectory(const std::string& path, std::vector<std::string>& lines) {
    if (!RefuseLineBreaks("LIST", path)) return false;
    std::string command = "LIST";
    if (!path.empty()) command += " " + path;
    std::vector<std::string> got;
    const bool ok = readListing(command, got);
    CloseData();
    io_.ui().BusyCursorStep(true);
    if (ok) lines.insert(lines.end(), got.begin(), got.end());
    if (!ok) dropListener();
    return ok;
}

bool FtpTransfers::readListing(const std::string& command, std::vector<std::string>& lines) {
    ftp_.Settle();
    if (!ftp_.SendType(true, false)) return false;
    if (!OpenDataConnection(TakeDataPort(), command, true)) return false;
    Log().Report(kLogDetail, "Waiting for directory listing");
    ReadResult r = ReadResult::Cancelled;
    std::string line;
    std::size_t bytes = 0;
    while (!IsCancelRequested()) {
        io_.ui().BusyCursorStep(false);
        r = io_.ReadLine(io_.data(), line, ftp_.setup().timeout);
        if (r != ReadResult::Ok) break;
        bytes += line.size() + 2;
        if (bytes > kMaxListingBytes) {
            Log().Report(kLogError | kLogBox, "%s failed: the listing is too long", command.c_str());
            return false;
        }
        lines.push_back(line);
    }
    // Only the server closing the data connection ends a whole listing; a
    // failed read, a time-out or a cancel leaves it cut short.
    if (r != ReadResult::Closed || IsCancelRequested()) return false;
    CloseData();
    // The server's verdict on the listing: only a completion (226, 250)
    // counts; a refusal (425, 426, 451) or no reply at all means the lines
    // may be cut short.
    const int code = ftp_.ReadReply();
    if (code >= 200 && code < 300) return true;
    if (IsCancelRequested()) return false;
    // A server that hangs up instead of answering is said so; a time-out
    // was reported by the reader.
    if (code == 0 && !io_.IsConnected()) return ftp_.NetworkError();
    if (code > 0) Log().Report(kLogError | kLogBox, "%s failed: %s", command.c_str(), ftp_.lastReplyText().c_str());
    return false;
}

}  // namespace sl
