#include "net/ftp_session.h"

#include "base/cancel.h"
#include "base/clog.h"
#include "base/ui_services.h"
#include "net/connect_window.h"
#include "net/host_contact.h"
#include "net/socket_errors.h"
#include "net/socket_session.h"
#include "net/transfer_progress.h"

#include <cctype>
#include <cstdio>

namespace sl {
namespace {

bool threeDigits(const std::string& line) {
    return line.size() >= 3 && std::isdigit(static_cast<unsigned char>(line[0])) &&
           std::isdigit(static_cast<unsigned char>(line[1])) && std::isdigit(static_cast<unsigned char>(line[2]));
}

}  // namespace

// ---- log-on

bool FtpSession::Connect(const FtpSetup& setup, int port) {
    Log().Report(kLogDetail, "Connecting control port");
    setup_ = setup;
    bool ok = false;
    {
        CConnectWin window(io_.ui(), kConnectFtp, "FTP connection");
        ok = contact(window, port) && logOn(window);
    }
    if (!ok) io_.HangUp();
    return ok;
}

bool FtpSession::contact(CConnectWin& window, int port) {
    if (!EnsureSocketsStarted() || !OpenControlSocket(io_, "control socket")) return false;
    const std::string host = setup_.host.str();
    HostEntry entry;
    // A dotted address is neither looked up nor shown as a look-up.
    const bool found = IsNumericHost(host) ? FindHost(host, entry, io_.ui())
                                           : LookUpShown(window, "FTP", host, entry, io_.ui());
    return found && ContactShown(io_, window, "Contacting host", host, entry.address, port);
}

bool FtpSession::logOn(CConnectWin& window) {
    window.SetLine1("Logging on to FTP server");
    window.SetLine2("");
    int code = ReadReply();
    if (code <= 0) return NetworkError();
    if (code != 220) return loginFailed(nullptr);
    code = logOnCommand(window, "Sending user name", "USER " + setup_.user.str());
    if (code <= 0) return false;
    if (code == 331) {
        code = logOnCommand(window, "Sending password", "PASS " + setup_.password.str());
        if (code <= 0) return false;
        if (code != 230 && code != 332) return loginFailed(&window);
    } else if (code != 230 && code != 332) {
        return loginFailed(nullptr);
    }
    if (code != 332) return true;
    code = logOnCommand(window, "Sending account", "ACCT " + setup_.account.str());
    if (code <= 0) return false;
    return code == 230 || loginFailed(&window);
}

int FtpSession::logOnCommand(CConnectWin& window, const char* step, const std::string& command) {
    window.SetLine2(step);
    const int code = CommandReply(command);
    if (code <= 0) NetworkError();
    return code;
}

bool FtpSession::loginFailed(CConnectWin* shown) {
    if (shown) shown->SetLine2(reply_.text);
    return commandFailed("Login failed");
}

// ---- replies

int FtpSession::ReadReply() {
    bool multiLine = false;
    int remembered = 0;
    std::string line;
    for (;;) {
        const ReadResult r = io_.ReadLine(io_.control(), line, setup_.timeout);
        if (r != ReadResult::Ok) {
            // The server hung up: the session is no longer connected.
            if (r == ReadResult::Closed && !IsCancelRequested()) io_.LostConnection(io_.control());
            return 0;
        }
        if (!threeDigits(line)) {
            if (multiLine) continue;
            return 0;
        }
        int code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
        const char* text = FtpReplyText(code);
        if (!text) return 0;
        reply_.Set(code, text);
        if (line.size() > 3 && line[3] == '-') {
            multiLine = true;
            remembered = code;
            continue;
        }
        if (!multiLine) {
            if (code == 500) continue;
            return code;
        }
        if (code == remembered) return code;
    }
}

int FtpSession::CommandReply(const std::string& text) {
    if (!io_.SendLine(io_.control(), text)) return 0;
    return ReadReply();
}

bool FtpSession::NetworkError() {
    if (!IsCancelRequested())
        Log().Report(kLogError | kLogBox, "%s: %s", "Network error", SocketErrorText(SocketLastError()).c_str());
    return false;
}

bool FtpSession::SendType(bool ascii, bool loud) {
    if (loud) Log().Report(kLogDetail, ascii ? "Switching host to ASCII mode" : "Switching host to binary mode");
    int code = CommandReply(ascii ? "TYPE A" : "TYPE I");
    if (code <= 0) return NetworkError();
    if (code == 200) return true;
    if (!IsCancelRequested()) commandFailed("TYPE command failed");
    return false;
}

bool FtpSession::command(const std::string& text, int wanted, const char* failure) {
    const int code = CommandReply(text);
    if (code <= 0) return NetworkError();
    return code == wanted || commandFailed(failure);
}

bool FtpSession::commandFailed(const char* what) {
    Log().Report(kLogError | kLogBox, "%s: %s", what, reply_.text.c_str());
    return false;
}

// ---- host directories and permissions

void FtpSession::beginCommand() {
    io_.ui().BusyCursorStep(true);
    io_.Drain(io_.control());
}

bool FtpSession::ChangeDirectory(const std::string& path, const UploadSettings& settings) {
    beginCommand();
    directoryCreated_ = false;
    Log().Report(kLogDetail, "Changing host directory to \"%s\"", path.c_str());
    const char* failure = "Change directory command failed";
    for (;;) {
        int code = CommandReply("CWD " + path);
        if (code <= 0) return NetworkError();
        if (code == 250) break;
        // Only one try at creating it: a server that says "created" and
        // then still refuses the directory must not loop for ever.
        if (code != 550 || directoryCreated_) return commandFailed(failure);
        std::string question = "Host directory \"" + path + "\"\r\ndoes not exist. Create it now?";
        if (io_.ui().AskYesNo("Upload project", question) != Answer::Yes) return false;
        if (!command("MKD " + path, 257, failure)) return false;
        directoryCreated_ = true;
    }
    if (directoryCreated_ && settings.permMethod == 0) {
        // We are inside the new directory now: a relative name no longer
        // reaches it, the current directory does.
        const std::string target = !path.empty() && path[0] == '/' ? path : ".";
        if (!SetPermissions(target, settings.dirPerm, settings)) return !settings.stopOnPermError && io_.IsConnected();
    }
    return true;
}

bool FtpSession::MakeDirectory(const std::string& path) {
    beginCommand();
    Log().Report(kLogDetail, "Creating host directory \"%s\"", path.c_str());
    return command("MKD " + path, 257, "Create directory command failed");
}

bool FtpSession::Rename(const std::string& from, const std::string& to) {
    beginCommand();
    Log().Report(kLogDetail, "Renaming file from \"%s\" to \"%s\"", from.c_str(), to.c_str());
    return command("RNFR " + from, 350, "'Rename from' command failed") &&
           command("RNTO " + to, 250, "'Rename to' command failed");
}

bool FtpSession::Delete(const std::string& path) {
    beginCommand();
    Log().Report(kLogDetail, "Deleting file \"%s\"", path.c_str());
    return command("DELE " + path, 250, "Delete command failed");
}

bool FtpSession::SetPermissions(const std::string& path, int mode, const UploadSettings& settings) {
    io_.Drain(io_.control());
    std::time_t t0 = std::time(nullptr);
    Log().Report(kLogDetail, "Changing access permissions for \"%s\"", path.c_str());
    char chmod[64];
    std::snprintf(chmod, sizeof chmod, "SITE chmod %03d ", mode);
    int code = CommandReply(chmod + path);
    if (code <= 0) return NetworkError();
    if (code != 200) {
        Log().Report(kLogError, "%s: %s", "SITE chmod command failed", reply_.text.c_str());
        noSite_ = true;
        if (settings.stopOnPermError || !io_.IsConnected()) return false;
    }
    progress_.AddOverhead(SecondsSince(t0));
    return true;
}

// ---- log-off

void FtpSession::Disconnect() {
    Log().Report(kLogStatus, "Disconnecting from FTP host");
    // The reply to QUIT changes nothing: the connection is closed either way.
    if (io_.IsConnected() && io_.SendLine(io_.control(), "QUIT")) (void)ReadReply();
    io_.HangUp();
    long elapsed = progress_.sessionStart() == 0 ? 1 : SecondsSince(progress_.sessionStart());
    if (elapsed < 1) elapsed = 1;
    Log().Report(kLogDetail, "Total time was %ld seconds, FTP overhead was %ld%%", elapsed,
                 progress_.overheadSeconds() * 100 / elapsed);
}

}  // namespace sl
