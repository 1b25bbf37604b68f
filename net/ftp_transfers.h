// FtpTransfers: the file transfers of an FTP session, each over an
// active-mode data connection that the server opens to us or, when the
// session is passive, one we open to the server: files sent and
// received, directory listings.
#pragma once

#include "net/socket_io.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sl {

class BFile;
class DownloadFile;
class FtpSession;
class SocketSession;
class TransferProgress;

// Transfer modes of the FTP file operations.
enum TransferMode : int {
    kModeBinary = 0,
    kModeAscii = 1,
    kModeAutomatic = 2
};
// True when a file of this name goes as ASCII under the automatic mode.
[[nodiscard]] bool SendsAsAscii(const std::string& localName);

class FtpTransfers {
public:
    FtpTransfers(SocketSession& io, FtpSession& ftp, TransferProgress& progress)
        : io_(io), ftp_(ftp), progress_(progress) {}
    ~FtpTransfers();
    FtpTransfers(const FtpTransfers&) = delete;
    FtpTransfers& operator=(const FtpTransfers&) = delete;

    // Passive: EPSV or PASV, our connection to the server, the command.
    // Active: PORT (EPRT), then the command, then the server's connection from the
    // control connection's peer; false after reporting (a refused command
    // goes to the message box only when loud).
    [[nodiscard]] bool OpenDataConnection(int port, const std::string& command, bool loud);
    // STOR with the transfer window's figures moving on in 256-byte steps.
    [[nodiscard]] bool SendFile(const std::string& localPath, const std::string& remoteName, int mode);
    // The same for the bytes of `localPath` read already: they are what goes.
    [[nodiscard]] bool SendBytes(std::string_view bytes, const std::string& localPath, const std::string& remoteName,
                                 int mode);
    // Work for the time the server takes to store what it was sent: done
    // once, by the next upload whose data went whole, before its reply is
    // read. An upload's next file is read there instead of after the reply.
    void WhileServerStores(std::function<void()> work) { whileStoring_ = std::move(work); }
    [[nodiscard]] bool ReceiveFile(const std::string& remotePath, const std::string& localPath, int mode);
    // LIST; the lines are added to `lines` only when the listing succeeded.
    [[nodiscard]] bool ListDirectory(const std::string& path, std::vector<std::string>& lines);

    [[nodiscard]] int listeningSocket() const { return listen_; }
    // Closes the data connection and the listening socket. With the first
    // data port setting at 0 (any free port) a listening socket that served
    // its transfer is kept for the session's next one: one port for all of
    // them, instead of a port bound (and a socket left waiting out its
    // close) for each file.
    void CloseData();

private:
    // The steps of a data connection after the listening socket: PORT, the
    // transfer command (a refusal is loud or only logged), the server's connection.
    [[nodiscard]] bool sendPort(const std::string& portCommand);
    [[nodiscard]] bool startTransfer(const std::string& command, bool loud);
    [[nodiscard]] bool acceptData();
    // The listening socket of an active transfer and its PORT command: the
    // kept one when it still serves this control connection (connections
    // left over from a transfer that failed are refused first), else a new one.
    [[nodiscard]] bool listen(int port, std::string& portCommand);
    // Closes the listening socket, kept or not: after a transfer that failed.
    void dropListener();
    // TLS on the data connection of a secure session, resuming the control
    // connection's session; true at once on a plain session.
    [[nodiscard]] bool secureData();
    // After a data connection whose TLS failed: the server's verdict on the
    // transfer it announced, read so that the next command gets its own reply.
    void takeAbortedReply();
    // A passive data connection: EPSV (PASV where refused on IPv4), then a
    // connection to the control connection's peer at the port named.
    [[nodiscard]] bool connectPassive();
    [[nodiscard]] bool passivePort(const NetAddress& peer, int& dataPort);
    // Three tries at a data connection, the last one loud.
    [[nodiscard]] bool openDataWithRetries(const std::string& command);
    // The steps of the transfers, up to the end of the data.
    // `kept` holds the file's bytes, or is null: the file is then read as it goes.
    [[nodiscard]] bool sendFrom(const std::string& localPath, const std::string_view* kept,
                                const std::string& remoteName, int mode);
    [[nodiscard]] bool sendData(const std::string& localPath, const std::string_view* kept,
                                const std::string& remoteName, int mode, long long size);
    // The end of an upload under TLS: close_notify, the end of our stream,
    // and the server's last bytes read until it closes its end.
    void endSecureUpload();
    [[nodiscard]] bool sendPieces(BFile* file, const std::string_view* kept, const std::string& localPath,
                                  long long size);
    [[nodiscard]] bool receiveData(const std::string& remotePath, DownloadFile& download, int mode);
    [[nodiscard]] bool readListing(const std::string& command, std::vector<std::string>& lines);
    // The reply after the data: true on 226, false after reporting a refusal.
    [[nodiscard]] bool transferComplete(const std::string& command);

    SocketSession& io_;
    FtpSession& ftp_;
    TransferProgress& progress_;
    int listen_ = -1;
    // The kept listening socket's control connection, local address and PORT command.
    int listenControl_ = -1;
    std::string listenLocal_, listenPort_;
    bool acceptFailed_ = false;  // the last data connection was announced but never came
    bool activeRefused_ = false;  // the server refused PORT (EPRT) as a server of passive mode only
    bool dataTlsFailed_ = false;  // the last data connection came but its TLS failed
    std::function<void()> whileStoring_;
};

}  // namespace sl
