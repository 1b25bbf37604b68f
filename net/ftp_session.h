// FtpSession: an FTP control connection: log-on, replies, the commands on
// host directories and permissions, log-off. The file transfers, which need
// data connections as well, are FtpTransfers'.
#pragma once

#include "base/records.h"
#include "net/reply_tables.h"

#include <string>

namespace sl {

class CConnectWin;
class SocketSession;
class TransferProgress;

constexpr int kFtpPort = 21;

// True when the text holds a carriage return, a line feed or a NUL: as part
// of a command it would end the line and start another.
[[nodiscard]] bool HasLineBreak(const std::string& text);
// Refuses such an argument of the named command before anything is sent:
// false after reporting it (its control bytes shown as "?"); true otherwise.
[[nodiscard]] bool RefuseLineBreaks(const char* command, const std::string& argument);

class FtpSession {
public:
    FtpSession(SocketSession& io, TransferProgress& progress, StoredReply& reply)
        : io_(io), progress_(progress), reply_(reply) {}

    // Connects and logs on with the setup's user, password and account;
    // false after reporting (the connection is then closed).
    [[nodiscard]] bool Connect(const FtpSetup& setup, int port = kFtpPort);
    // The code of the next reply (the last line of a multi-line reply;
    // a lone 500 is skipped), or 0 when no reply in the table came: a line
    // without a code, a code the table lacks, a time-out, a failure, the
    // server hanging up (the connection is then closed) or a cancel.
    [[nodiscard]] int ReadReply();
    // ReadReply that returns a lone 500 as well: the answer of a server
    // that does not know the command (EPSV), which is not followed by another.
    [[nodiscard]] int ReadReplyOr500();
    // Sends a command and reads its reply: the code, or 0 (a failed send reads no reply).
    [[nodiscard]] int CommandReply(const std::string& text);
    // CommandReply taking a lone 500 as the reply.
    [[nodiscard]] int CommandReplyOr500(const std::string& text);
    // TYPE A or TYPE I, sent only when the connection's transfer type is
    // not that one already (loud: the switch is logged); false after reporting.
    [[nodiscard]] bool SendType(bool ascii, bool loud);
    // Reports "Network error" with the socket error text unless cancelled; false.
    bool NetworkError();
    // What precedes the commands of a transfer or a directory command: the
    // final reply of a transfer that broke off after its 1xx reply (which a
    // server sends late, once it notices) is taken first, within a few
    // seconds, so it is never read as the reply to a later command; then
    // the connection is drained.
    void Settle();

    // "CWD"; a missing directory is offered for creation (one question),
    // and then every missing level of it is made in turn, each with the
    // settings' directory permissions when permissions go by FTP.
    [[nodiscard]] bool ChangeDirectory(const std::string& path, const UploadSettings& settings);
    // "PWD": the server's current directory (after the log-on, the log-in
    // directory that relative names start from); false after reporting.
    [[nodiscard]] bool PrintDirectory(std::string& directory);
    [[nodiscard]] bool MakeDirectory(const std::string& path);
    [[nodiscard]] bool Rename(const std::string& from, const std::string& to);
    [[nodiscard]] bool Delete(const std::string& path);
    // "DELE" for a file that may be gone already: a 550 for a name the
    // server then does not find (MLST, or MDTM where MLST is unknown) is
    // Gone, which a delete wants as much as Deleted; Failed after reporting.
    enum class Deletion {
        Deleted,
        Gone,
        Failed
    };
    [[nodiscard]] Deletion DeleteIfThere(const std::string& path);
    // SITE chmod; a refusal marks the server as one without SITE and fails
    // only when the settings stop on permission errors (or the connection is gone).
    [[nodiscard]] bool SetPermissions(const std::string& path, int mode, const UploadSettings& settings);
    // QUIT, the connection closed and the session's times in the log.
    void Disconnect();

    [[nodiscard]] const FtpSetup& setup() const { return setup_; }
    [[nodiscard]] bool noSiteCommand() const { return noSite_; }
    [[nodiscard]] bool directoryCreated() const { return directoryCreated_; }
    [[nodiscard]] const std::string& lastReplyText() const { return reply_.text; }
    // The first line of the last reply as the server sent it.
    [[nodiscard]] const std::string& lastReplyLine() const { return lastLine_; }
    // The setup's passive switch: the data connections go from here to the
    // server (EPSV, then PASV where EPSV is refused) instead of PORT and a wait.
    [[nodiscard]] bool passive() const { return setup_.passive; }
    // Whether the session speaks FTP over TLS (an ftps:// host): the control
    // connection carries TLS from AUTH TLS on, and every data connection
    // starts TLS after the server's 1xx reply.
    [[nodiscard]] bool secure() const { return secure_; }
    // The host as written and the port: what the certificates are checked
    // against and remembered under.
    [[nodiscard]] const std::string& tlsHost() const { return tlsHost_; }
    [[nodiscard]] int tlsPort() const { return tlsPort_; }

private:
    // The connect steps: socket, host address, contact; then the log-on.
    [[nodiscard]] bool contact(CConnectWin& window, int port);
    [[nodiscard]] bool logOn(CConnectWin& window);
    // USER, PASS and ACCT as the server asks for them.
    [[nodiscard]] bool logIn(CConnectWin& window);
    // AUTH TLS and the handshake on the control connection; false after
    // reporting (nothing else was sent then).
    [[nodiscard]] bool startControlTls(CConnectWin& window);
    // PBSZ 0 and PROT P: every data connection under TLS.
    [[nodiscard]] bool protectData(CConnectWin& window);
    // One log-on command with its step shown: the reply code, or 0 after reporting.
    [[nodiscard]] int logOnCommand(CConnectWin& window, const char* step, const std::string& command);
    // Reports "Login failed" (also on the window's second line when shown); false.
    bool loginFailed(CConnectWin* shown);
    // A command that wants one reply code; false after reporting `failure`.
    [[nodiscard]] bool command(const std::string& text, int wanted, const char* failure);
    // Reports `what` with the last reply's text; false.
    bool commandFailed(const char* what);
    // Makes the missing levels of `path`, the deepest existing one found
    // from the bottom up; false after reporting.
    [[nodiscard]] bool makeMissingLevels(const std::string& path, const UploadSettings& settings);
    // What precedes a directory command: the busy cursor, a drain.
    void beginCommand();

    SocketSession& io_;
    TransferProgress& progress_;
    StoredReply& reply_;
    FtpSetup setup_;
    [[nodiscard]] int readReply(bool keepLone500);
    [[nodiscard]] int readReplyLines(bool keepLone500);
    [[nodiscard]] int commandReply(const std::string& text, bool keepLone500);

    // The transfer type the server last confirmed on this control
    // connection: unknown until then and again after anything that may
    // have reset it (a new log-on, a failed TYPE, a reply lost or a 421).
    enum class KnownType {
        Unknown,
        Ascii,
        Binary
    };
    KnownType type_ = KnownType::Unknown;
    int typeControl_ = -1;  // the control socket type_ was confirmed on
    // A 1xx reply came and the final reply after it has not been read yet.
    bool verdictOwed_ = false;
    void takeOwedVerdict();

    bool secure_ = false;
    std::string tlsHost_;
    int tlsPort_ = 0;
    bool noSite_ = false;
    bool directoryCreated_ = false;
    std::string lastLine_;  // the first line of the last reply, as the server sent it
};

}  // namespace sl
