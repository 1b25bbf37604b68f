// CHost: one network session. An FTP control connection with its data
// connections, an HTTP connection or a Telnet connection, on one thread.
// Every wait dispatches pending messages through UiServices and stops when
// a cancel is requested; failures are reported through the log once, at the
// step that failed, and nothing is reported after a cancel.
#pragma once

#include "base/records.h"
#include "base/ui_services.h"
#include "net/ctimer.h"
#include "net/socket_io.h"

#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace sl {

class CStatusWin;

// Transfer modes of the FTP file operations.
enum TransferMode : int { kModeBinary = 0, kModeAscii = 1, kModeAutomatic = 2 };
// True when a file of this name goes as ASCII under the automatic mode.
bool SendsAsAscii(const std::string& localName);

// The path of a GET request line: spaces and control bytes percent-encoded.
std::string RequestPath(const std::string& path);

constexpr int kFtpPort = 21;
constexpr int kHttpPort = 80;
constexpr int kTelnetPort = 23;

class CHost {
public:
    // Clears the cancel flag, resets the data port counter when due and
    // starts a new log. The front end must outlive the host.
    explicit CHost(UiServices& ui);
    ~CHost();
    CHost(const CHost&) = delete;
    CHost& operator=(const CHost&) = delete;

    // ---- session basics
    bool IsConnected() const { return control_ >= 0; }
    void CloseControl();
    // Takes over a connected socket as the control connection.
    void AttachControl(int socket);
    int Receive(int socket, char* buffer, int size);
    int ReceiveByte(int socket, unsigned char& byte);
    bool SendLine(int socket, const std::string& text);
    bool SendEchoed(int socket, const std::string& text);
    // 1 with a line, -2 time-out, -1 poll failure, 0 or the receive result
    // when the connection closed or failed, 0 when cancelled.
    int ReadLine(int socket, std::string& line, int seconds);
    int ReadHeaderLine(int socket, std::string& line, int seconds);
    void Drain(int socket);

    int controlSocket() const { return control_; }
    int dataSocket() const { return data_; }
    int listeningSocket() const { return listen_; }
    int lastReplyCode() const { return lastCode_; }
    const std::string& lastReplyText() const { return lastText_; }
    bool noSiteCommand() const { return noSite_; }
    bool directoryCreated() const { return directoryCreated_; }
    const FtpSetup& ftpSetup() const { return ftp_; }

    // ---- transfer window and statistics
    void OpenTransferWindow(const std::string& title = "Uploading project");
    void CloseTransferWindow();
    void SetTransferIcon(int kind);
    void SetTransferStatus(const std::string& text);
    void ShowTotals(long files, long bytes);
    void ShowRemaining(long files, long bytes);
    void ShowRate(long bytesPerSecond);
    void ShowCurrentFile(const std::string& host, const std::string& file, long bytes);
    void ShowFilePercent(long percent);
    void DrawProjectBar(long total, long done);
    void SetSessionStart(std::time_t start) { sessionStart_ = start; }

    long totalFiles() const { return totalFiles_; }
    long filesRemaining() const { return filesRemaining_; }
    long totalBytes() const { return totalBytes_; }
    long bytesRemaining() const { return bytesRemaining_; }
    long estimatedSeconds() const { return estimatedSeconds_; }
    long rate() const { return rate_; }
    std::time_t sessionStart() const { return sessionStart_; }
    long overheadSeconds() const { return overhead_; }

    // ---- FTP (active mode only)
    bool ConnectFtp(const FtpSetup& setup, int port = kFtpPort);
    int ReadReply();
    bool OpenDataConnection(int port, const std::string& command, bool loud);
    bool SendFile(const std::string& localPath, const std::string& remoteName, int mode);
    bool ReceiveFile(const std::string& remotePath, const std::string& localPath, int mode);
    bool ListDirectory(const std::string& path, std::vector<std::string>& lines);
    bool ChangeDirectory(const std::string& path, const UploadSettings& settings);
    bool MakeDirectory(const std::string& path);
    bool Rename(const std::string& from, const std::string& to);
    bool Delete(const std::string& path);
    bool SetPermissions(const std::string& path, int mode, const UploadSettings& settings);
    bool DisconnectFtp();

    // ---- HTTP GET
    bool ConnectHttp(const std::string& url, int port = kHttpPort);
    bool Reconnect();
    int ReadHttpStatus();
    bool GetFile(const std::string& path, const std::string& localPath, CStatusWin* status);

    // ---- Telnet
    bool ConnectTelnet(const TelnetSetup& setup, bool runScript, int port = kTelnetPort);
    bool WaitFor(const TelnetScriptStep& step, int seconds);
    void LogOff();
    const TelnetSetup& telnetSetup() const { return telnet_; }

private:
    // The address of a host name or dotted address; false after reporting
    // "Unable to find host" (nothing is reported after a cancel).
    bool findHost(const std::string& host, HostEntry& entry);
    // The time-out report of the line readers; returns their status -2.
    int reportTimeout();
    // One wait slice on the socket: 1 readable, 0 nothing yet (messages
    // were pumped), -1 after reporting a poll failure.
    int awaitReadable(int socket);
    void closeSocket(int& socket);
    void lostConnection(int socket);
    int commandReply(const std::string& text);
    bool networkError();
    bool sendType(bool ascii, bool loud);
    void closeData();
    bool openDataWithRetries(const std::string& command);
    void busyStep(bool first);

    UiServices& ui_;
    std::unique_ptr<TransferWindow> transfer_;
    int control_ = -1;
    int data_ = -1;
    int listen_ = -1;
    int lastCode_ = 0;
    std::string lastText_;
    long totalFiles_ = 0;
    long filesRemaining_ = 0;
    long totalBytes_ = 0;
    long bytesRemaining_ = 0;
    long estimatedSeconds_ = 0;
    long rate_ = 3600;
    std::time_t sessionStart_ = 0;
    long overhead_ = 0;
    bool directoryCreated_ = false;
    FtpSetup ftp_;
    bool noSite_ = false;
    bool haveHttpHost_ = false;
    HostEntry httpHost_;
    int httpPort_ = kHttpPort;
    TelnetSetup telnet_;
};

}  // namespace sl
