// SftpSession: an FTP setup's host reached over SSH (sftp://host[:port]).
// It offers the FTP session's operations (files sent and received,
// listings, host directories, permissions) through libssh's SFTP client,
// so the upload, the FTP window and the command line work on it unchanged.
//
// SFTP has no current directory: the session keeps one itself, starting at
// the log-in directory, and every relative name is resolved against it.
// Each libssh call waits at most the setup's time-out, on a thread of its
// own while the window's messages are pumped; a cancel is honoured between
// calls and between the pieces of a file, and a call that goes on after a
// cancel or past the time-out is cut short by closing the connection. SSH
// carries no stray bytes, so nothing is ever drained.
#pragma once

#include "base/records.h"
#include "net/call_aside.h"

#include <memory>
#include <string>
#include <vector>

struct ssh_session_struct;
struct sftp_session_struct;
struct sftp_file_struct;

namespace sl {

class BFile;
class CConnectWin;
class TransferProgress;
class UiServices;
struct HostAddress;

constexpr int kSshPort = 22;

class SftpSession {
public:
    SftpSession(UiServices& ui, TransferProgress& progress);
    ~SftpSession();
    SftpSession(const SftpSession&) = delete;
    SftpSession& operator=(const SftpSession&) = delete;

    // Connects, checks the host key against the trusted hosts (asking when
    // it is unknown; nothing is sent when it is refused) and logs on: with
    // the setup's key file when it names one, else through ssh-agent when
    // one runs, then with the setup's password. False after reporting.
    [[nodiscard]] bool Connect(const FtpSetup& setup, const HostAddress& address);
    // False too once a call was cut short: the connection under it is closed.
    [[nodiscard]] bool IsConnected() const { return sftp_ != nullptr && !cut_; }

    // Sends the file under a scratch name in the current directory and
    // renames it to `remoteName` once every byte is written, so a broken
    // transfer never leaves a cut file under the real name.
    [[nodiscard]] bool SendFile(const std::string& localPath, const std::string& remoteName);
    // Receives into a scratch file beside `localPath`, which is replaced
    // only when the whole file arrived.
    [[nodiscard]] bool ReceiveFile(const std::string& remotePath, const std::string& localPath);
    // One Unix "ls -l" style line an entry ("." and ".." left out); the
    // lines are added only when the whole listing was read.
    [[nodiscard]] bool ListDirectory(const std::string& path, std::vector<std::string>& lines);
    // Enters a directory; a missing one is offered for creation, as the FTP
    // session does, each level made with the settings' directory permissions.
    [[nodiscard]] bool ChangeDirectory(const std::string& path, const UploadSettings& settings);
    [[nodiscard]] bool PrintDirectory(std::string& directory);
    [[nodiscard]] bool MakeDirectory(const std::string& path);
    [[nodiscard]] bool Rename(const std::string& from, const std::string& to);
    // Removes a file, or an empty directory.
    [[nodiscard]] bool Delete(const std::string& path);
    // The SFTP chmod; a refusal fails only when the settings stop on
    // permission errors (or the connection is gone).
    [[nodiscard]] bool SetPermissions(const std::string& path, int mode, const UploadSettings& settings);
    void Disconnect();

    [[nodiscard]] bool directoryCreated() const { return directoryCreated_; }
    [[nodiscard]] const FtpSetup& setup() const { return setup_; }
    [[nodiscard]] const std::string& currentDirectory() const { return current_; }

    // `path` against the current directory, "." and ".." taken out.
    [[nodiscard]] std::string Resolve(const std::string& path) const;

private:
    struct SshCloser {
        void operator()(ssh_session_struct* session) const;
    };
    struct SftpCloser {
        void operator()(sftp_session_struct* sftp) const;
    };

    // The connect steps: the host's address and a TCP connection to it,
    // the SSH handshake, the host key, the log-on, the SFTP channel.
    [[nodiscard]] bool contact(CConnectWin& window, const HostAddress& address);
    [[nodiscard]] bool handshake(int socket, const HostAddress& address);
    [[nodiscard]] bool checkHostKey(const HostAddress& address);
    [[nodiscard]] bool logOn(CConnectWin& window);
    [[nodiscard]] bool logOnWithKeyFile(const std::string& keyFile);
    [[nodiscard]] bool startSftp();
    // Reports `what` about `name` with the server's (or libssh's) reason;
    // false. A connection found lost is closed.
    bool failed(const char* what, const std::string& name);
    // The reason of the last failed SFTP call.
    [[nodiscard]] std::string reason() const;
    [[nodiscard]] bool connectionLost() const;
    [[nodiscard]] bool makeMissingLevels(const std::string& path, const UploadSettings& settings);
    // 1 a directory, 0 missing, -1 something else or a failure.
    [[nodiscard]] int directoryState(const std::string& path);
    [[nodiscard]] bool sendPieces(sftp_file_struct* remote, BFile& file, const std::string& localPath, long long size);
    // Puts the complete scratch file in the target's place.
    [[nodiscard]] bool replaceWith(const std::string& scratch, const std::string& target);
    void closeAll();
    // A libssh call that may wait for the server, run aside (see CallAside).
    template <class Call>
    auto waited(Call call) -> decltype(call()) {
        decltype(call()) result{};
        (void)aside_.Run([&] { result = call(); }, [this](AsideEnd why) { cutConnection(why); }, callSeconds());
        return result;
    }
    // The most a call may take: the setup's time-out, and a second more for
    // libssh's own bound (on the handshake and the log-on) to come first.
    [[nodiscard]] int callSeconds() const;
    // Ends the wait of a call that outlasted a cancel or its time-out: the
    // connection is shut under it.
    void cutConnection(AsideEnd why);

    UiServices& ui_;
    TransferProgress& progress_;
    FtpSetup setup_;
    std::unique_ptr<ssh_session_struct, SshCloser> ssh_;
    std::unique_ptr<sftp_session_struct, SftpCloser> sftp_;
    std::string current_;  // the current directory, absolute, without a trailing "/" (except "/")
    bool directoryCreated_ = false;
    int socket_ = -1;  // the connection's socket, which libssh owns
    bool cut_ = false;  // a call was cut short: the connection is closed
    bool timedOut_ = false;  // ... at its time-out
    CallAside aside_{ui_};
};

}  // namespace sl
