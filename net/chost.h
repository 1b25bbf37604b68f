// CHost: one network session, the facade the windows, the upload and the
// command line use. It composes the session's parts: its connections and
// waits (SocketSession), the transfer window (TransferProgress), an FTP
// control connection with its transfers (FtpSession, FtpTransfers), an HTTP
// fetch (HttpFetch) or a Telnet connection (TelnetSession), all on one
// thread. Every wait dispatches pending messages through UiServices and
// stops when a cancel is requested; failures are reported through the log
// once, at the step that failed, and nothing is reported after a cancel.
#pragma once

#include "base/records.h"
#include "base/ui_services.h"
#include "net/ftp_session.h"
#include "net/ftp_transfers.h"
#include "net/http_fetch.h"
#include "net/reply_tables.h"
#include "net/sftp_session.h"
#include "net/socket_session.h"
#include "net/telnet_session.h"
#include "net/transfer_progress.h"

#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sl {

class CStatusWin;

class CHost {
public:
    // NewRun clears the cancel flag, resets the data port counter when due
    // and starts a new log; JoinRun is one more session of a run already
    // going (a parallel sender), which leaves all three as they are. The
    // front end must outlive the host.
    enum class Start {
        NewRun,
        JoinRun
    };
    explicit CHost(UiServices& ui, Start start = Start::NewRun);
    ~CHost();
    CHost(const CHost&) = delete;
    CHost& operator=(const CHost&) = delete;

    // ---- session basics (see SocketSession)
    [[nodiscard]] bool IsConnected() const { return io_.IsConnected() || sftp_.IsConnected(); }
    void CloseControl() { io_.CloseControl(); }
    // Takes over a connected socket as the control connection.
    void AttachControl(int socket) { io_.AttachControl(socket); }
    [[nodiscard]] int Receive(int socket, char* buffer, int size) { return io_.Receive(socket, buffer, size); }
    [[nodiscard]] ReadResult ReceiveByte(int socket, unsigned char& byte) { return io_.ReceiveByte(socket, byte); }
    [[nodiscard]] bool SendLine(int socket, const std::string& text) { return io_.SendLine(socket, text); }
    [[nodiscard]] bool SendEchoed(int socket, const std::string& text) { return io_.SendEchoed(socket, text); }
    [[nodiscard]] ReadResult ReadLine(int socket, std::string& line, int seconds) {
        return io_.ReadLine(socket, line, seconds);
    }
    [[nodiscard]] ReadResult ReadHeaderLine(int socket, std::string& line, int seconds) {
        return io_.ReadHeaderLine(socket, line, seconds);
    }
    void Drain(int socket) { io_.Drain(socket); }

    [[nodiscard]] int controlSocket() const { return io_.control(); }
    [[nodiscard]] int dataSocket() const { return io_.data(); }
    [[nodiscard]] int listeningSocket() const { return transfers_.listeningSocket(); }
    [[nodiscard]] int lastReplyCode() const { return reply_.code; }
    [[nodiscard]] const std::string& lastReplyText() const { return reply_.text; }
    [[nodiscard]] bool noSiteCommand() const { return !overSsh_ && ftp_.noSiteCommand(); }
    [[nodiscard]] bool directoryCreated() const {
        return overSsh_ ? sftp_.directoryCreated() : ftp_.directoryCreated();
    }
    [[nodiscard]] const FtpSetup& ftpSetup() const { return overSsh_ ? sftp_.setup() : ftp_.setup(); }

    // ---- transfer window and statistics (see TransferProgress)
    void OpenTransferWindow(const std::string& title = "Uploading project") { progress_.OpenWindow(title); }
    void CloseTransferWindow() { progress_.CloseWindow(); }
    void SetTransferIcon(int kind) { progress_.SetIcon(kind); }
    void SetTransferStatus(const std::string& text) { progress_.SetStatus(text); }
    void ShowTotals(long files, long bytes) { progress_.ShowTotals(files, bytes); }
    void ShowRemaining(long files, long bytes) { progress_.ShowRemaining(files, bytes); }
    void ShowRate(long bytesPerSecond) { progress_.ShowRate(bytesPerSecond); }
    void ShowCurrentFile(const std::string& host, const std::string& file, long bytes) {
        progress_.ShowCurrentFile(host, file, bytes);
    }
    void ShowFilePercent(long percent) { progress_.ShowFilePercent(percent); }
    void DrawProjectBar(long total, long done) { progress_.DrawProjectBar(total, done); }
    void ReplanFile(long plannedBytes, long sentBytes) { progress_.ReplanFile(plannedBytes, sentBytes); }
    void SetSessionStart(std::time_t start) { progress_.SetSessionStart(start); }

    [[nodiscard]] long totalFiles() const { return progress_.totalFiles(); }
    [[nodiscard]] long filesRemaining() const { return progress_.filesRemaining(); }
    [[nodiscard]] long totalBytes() const { return progress_.totalBytes(); }
    [[nodiscard]] long bytesRemaining() const { return progress_.bytesRemaining(); }
    [[nodiscard]] long estimatedSeconds() const { return progress_.estimatedSeconds(); }
    [[nodiscard]] long rate() const { return progress_.rate(); }
    [[nodiscard]] std::time_t sessionStart() const { return progress_.sessionStart(); }
    [[nodiscard]] long overheadSeconds() const { return progress_.overheadSeconds(); }

    // ---- FTP, active or passive as the setup says (see FtpSession, FtpTransfers);
    // a setup whose host is written sftp://host[:port] is reached over SSH
    // instead (see SftpSession), and every FTP operation below then goes there.
    [[nodiscard]] bool passive() const { return ftp_.passive(); }
    // `port` stands where the host names none; an sftp:// host without a
    // port goes to port 22 unless another port than 21 is given.
    [[nodiscard]] bool ConnectFtp(const FtpSetup& setup, int port = kFtpPort);
    // True from a connect to an sftp:// host until the next connect.
    [[nodiscard]] bool overSsh() const { return overSsh_; }
    [[nodiscard]] int ReadReply() { return ftp_.ReadReply(); }
    [[nodiscard]] bool OpenDataConnection(int port, const std::string& command, bool loud) {
        return transfers_.OpenDataConnection(port, command, loud);
    }
    // SFTP moves every file as it is: the transfer mode applies to FTP only.
    [[nodiscard]] bool SendFile(const std::string& localPath, const std::string& remoteName, int mode) {
        return overSsh_ ? sftp_.SendFile(localPath, remoteName) : transfers_.SendFile(localPath, remoteName, mode);
    }
    // See FtpTransfers::WhileServerStores; over SFTP the work is not done.
    void WhileServerStores(std::function<void()> work) {
        if (!overSsh_) transfers_.WhileServerStores(std::move(work));
    }
    // The bytes of `localPath` read already go over FTP; SFTP reads the file itself.
    [[nodiscard]] bool SendBytes(std::string_view bytes, const std::string& localPath, const std::string& remoteName,
                                 int mode) {
        return overSsh_ ? sftp_.SendFile(localPath, remoteName)
                        : transfers_.SendBytes(bytes, localPath, remoteName, mode);
    }
    [[nodiscard]] bool ReceiveFile(const std::string& remotePath, const std::string& localPath, int mode) {
        return overSsh_ ? sftp_.ReceiveFile(remotePath, localPath)
                        : transfers_.ReceiveFile(remotePath, localPath, mode);
    }
    [[nodiscard]] bool ListDirectory(const std::string& path, std::vector<std::string>& lines) {
        return overSsh_ ? sftp_.ListDirectory(path, lines) : transfers_.ListDirectory(path, lines);
    }
    [[nodiscard]] bool ChangeDirectory(const std::string& path, const UploadSettings& settings) {
        return overSsh_ ? sftp_.ChangeDirectory(path, settings) : ftp_.ChangeDirectory(path, settings);
    }
    [[nodiscard]] bool PrintDirectory(std::string& directory) {
        return overSsh_ ? sftp_.PrintDirectory(directory) : ftp_.PrintDirectory(directory);
    }
    [[nodiscard]] bool MakeDirectory(const std::string& path) {
        return overSsh_ ? sftp_.MakeDirectory(path) : ftp_.MakeDirectory(path);
    }
    [[nodiscard]] bool Rename(const std::string& from, const std::string& to) {
        return overSsh_ ? sftp_.Rename(from, to) : ftp_.Rename(from, to);
    }
    [[nodiscard]] bool Delete(const std::string& path) { return overSsh_ ? sftp_.Delete(path) : ftp_.Delete(path); }
    [[nodiscard]] FtpSession::Deletion DeleteIfThere(const std::string& path) {
        if (!overSsh_) return ftp_.DeleteIfThere(path);
        return sftp_.Delete(path) ? FtpSession::Deletion::Deleted : FtpSession::Deletion::Failed;
    }
    [[nodiscard]] bool SetPermissions(const std::string& path, int mode, const UploadSettings& settings) {
        return overSsh_ ? sftp_.SetPermissions(path, mode, settings) : ftp_.SetPermissions(path, mode, settings);
    }
    void DisconnectFtp() {
        if (overSsh_)
            sftp_.Disconnect();
        else
            ftp_.Disconnect();
    }

    // ---- HTTP GET (see HttpFetch)
    // A port of 0: the one the URL names, else its scheme's (80, or 443 for https://).
    [[nodiscard]] bool ConnectHttp(const std::string& url, int port = 0) { return http_.Connect(url, port); }
    [[nodiscard]] bool Reconnect() { return http_.Reconnect(); }
    [[nodiscard]] int ReadHttpStatus() { return http_.ReadStatus(); }
    [[nodiscard]] bool GetFile(const std::string& path, const std::string& localPath, CStatusWin* status) {
        return http_.GetFile(path, localPath, status);
    }

    // ---- Telnet (see TelnetSession)
    [[nodiscard]] bool ConnectTelnet(const TelnetSetup& setup, bool runScript, int port = kTelnetPort) {
        return telnet_.Connect(setup, runScript, port);
    }
    [[nodiscard]] bool WaitFor(const TelnetScriptStep& step, int seconds) { return telnet_.WaitFor(step, seconds); }
    void LogOff() { telnet_.LogOff(); }
    [[nodiscard]] const TelnetSetup& telnetSetup() const { return telnet_.setup(); }

private:
    SocketSession io_;
    TransferProgress progress_;
    StoredReply reply_;
    FtpSession ftp_{io_, progress_, reply_};
    FtpTransfers transfers_{io_, ftp_, progress_};
    HttpFetch http_{io_, reply_};
    TelnetSession telnet_{io_, progress_};
    SftpSession sftp_{io_.ui(), progress_};
    bool overSsh_ = false;
};

}  // namespace sl
