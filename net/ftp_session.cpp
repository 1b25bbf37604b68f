/*
 * Drives the control connection of an FTP session, from contacting the host and logging on (over
 * TLS for an ftps address) to the closing QUIT. Directory, file and permission operations first
 * settle what an earlier transfer left behind, then send a command through commandReply, which
 * reads the answer through readReply and readReplyLines. They share the last reply, its opening
 * line, the transfer type the server is known to hold, and a flag for a final reply still to come.
 * A reply code of 0 means no usable reply, and callers pass it to NetworkError.
 */
#include "net/ftp_session.h"

#include "base/cancel.h"
#include "base/clog.h"
#include "base/ui_services.h"
#include "net/connect_window.h"
#include "net/ctimer.h"
#include "net/host_contact.h"
#include "net/net_settings.h"
#include "net/socket_errors.h"
#include "net/host_trust.h"
#include "net/line_buffer.h"
#include "net/socket_session.h"
#include "net/tls_channel.h"
#include "net/transfer_progress.h"

#include <cctype>
#include <cstdio>
#include <vector>

namespace sl {
namespace {

// Looks at the first three characters only, so "226-" and "226 done" both pass. The casts matter
// because isdigit is undefined for negative char values.
bool threeDigits(const std::string& line) {
    return line.size() >= 3 && std::isdigit(static_cast<unsigned char>(line[0])) &&
        std::isdigit(static_cast<unsigned char>(line[1])) && std::isdigit(static_cast<unsigned char>(line[2]));
}

}  // namespace

// A NUL counts as a break too. The explicit length 3 keeps it in the search set, since a plain
// literal would end before it.
bool HasLineBreak(const std::string& text) { return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos; }

bool RefuseLineBreaks(const char* command, const std::string& argument) {
    if (!HasLineBreak(argument)) return true;
    std::string shown = argument;
    for (char& c : shown)
        if (c == '\r' || c == '\n' || c == '\0') c = '?';
    Log().Report(kLogError | kLogBox, "The name \"%s\" holds a line break; the %s command was not sent.", shown.c_str(),
                 command);
    return false;
}

// ---- log-on

bool FtpSession::Connect(const FtpSetup& setup, int port) {
    Log().Report(kLogDetail, "Connecting control port");
    setup_ = setup;
    // The type and the owed reply belong to the previous connection; keeping them would skip a
    // needed TYPE command or wait for a reply that cannot come.
    type_ = KnownType::Unknown;
    verdictOwed_ = false;
    bool ok = false;
    {
        // The window lives only in this block, so it is gone before a failed attempt is hung up.
        CConnectWin window(io_.ui(), kConnectFtp, "FTP connection");
        ok = contact(window, port) && logOn(window);
    }
    // The one place that hangs up after a failed attempt, so contact, logOn and their helpers just
    // return false.
    if (!ok) io_.HangUp();
    return ok;
}

// Parses the address, then finds the host, opens a socket and connects. The host, port and secure_
// kept here are used later by logOn and the TLS steps.
bool FtpSession::contact(CConnectWin& window, int port) {
    const std::string text = setup_.host.str();
    HostAddress address;
    if (!TakeHostAddress(text, port, address) || !RefuseNonFtpScheme(address, text)) return false;
    secure_ = address.scheme == HostScheme::Ftps;
    tlsHost_ = address.host;
    tlsPort_ = address.port;
    if (!EnsureSocketsStarted()) return false;
    const std::string& host = address.host;
    HostEntry entry;
    // A numeric address is neither looked up nor shown as a look-up.
    const bool found =
        IsNumericHost(host) ? FindHost(host, entry, io_.ui()) : LookUpShown(window, "FTP", host, entry, io_.ui());
    // The socket is opened only after the look-up, because its family (IPv4 or IPv6) must match
    // the address found.
    return found && OpenControlSocket(io_, "control socket", entry.address.family()) &&
        ContactShown(io_, window, "Contacting host", HostForDisplay(address), entry.address, address.port);
}

// All three log-on texts are checked before the greeting is read, so a bad account name stops the
// attempt even if the server would not have asked for it.
bool FtpSession::logOn(CConnectWin& window) {
    if (!RefuseLineBreaks("USER", setup_.user.str()) || !RefuseLineBreaks("PASS", setup_.password.str()) ||
        !RefuseLineBreaks("ACCT", setup_.account.str()))
        return false;
    window.SetLine1("Logging on to FTP server");
    window.SetLine2("");
    // The server speaks first: its 220 greeting is read without sending a command.
    const int code = ReadReply();
    if (code <= 0) return NetworkError();
    if (code != 220) return loginFailed(nullptr);
    if (!secure_) return logIn(window);
    // The order matters: TLS starts before logIn so that the name and password travel encrypted,
    // and the data connections are protected once the user is logged on.
    return startControlTls(window) && logIn(window) && protectData(window);
}

// Follows the server's answers: 331 asks for a password, 332 for an account, 230 means logged on.
// USER may be answered by 230 at once, which skips PASS, or by 332, which goes straight to ACCT.
bool FtpSession::logIn(CConnectWin& window) {
    int code = logOnCommand(window, "Sending user name", "USER " + setup_.user.str());
    if (code <= 0) return false;
    if (code == 331) {
        code = logOnCommand(window, "Sending password", "PASS " + setup_.password.str());
        if (code <= 0) return false;
        if (code != 230 && code != 332) return loginFailed(&window);
    } else if (code != 230 && code != 332) {
        return loginFailed(nullptr);
    }
    // Only 230 and 332 get this far, so anything but 332 means the log-on is complete.
    if (code != 332) return true;
    code = logOnCommand(window, "Sending account", "ACCT " + setup_.account.str());
    if (code <= 0) return false;
    return code == 230 || loginFailed(&window);
}

// Must succeed before logIn runs. Any reply other than 234 ends the attempt instead of going on in
// the clear.
bool FtpSession::startControlTls(CConnectWin& window) {
    window.SetLine2("Starting TLS");
    Log().Report(kLogDetail, "Asking the FTP server for TLS");
    // A server that does not know AUTH answers with a lone 500.
    const int code = CommandReplyOr500("AUTH TLS");
    if (code <= 0) return NetworkError();
    const std::string key = TrustedHostKey(tlsHost_, tlsPort_);
    if (code != 234) {
        Log().Report(kLogError | kLogBox,
                     "The FTP server %s does not offer TLS (AUTH TLS answered %d: %s); the connection is closed and "
                     "no user name or password was sent",
                     key.c_str(), code, reply_.text.c_str());
        return false;
    }
    // Bytes that came in the clear after the 234 are no reply of the TLS
    // session: they are dropped, never read as one.
    ForgetLineBuffer(io_.control());
    window.SetLine2("Checking the server's certificate");
    return StartTls(io_.control(), TlsStart{tlsHost_, tlsPort_, setup_.timeout, -1}, io_.ui()) == TlsResult::Ok;
}

// PBSZ has to come before PROT, and each must be answered with 200. A single refusal fails the
// whole log-on, so no transfer runs on an unprotected data connection.
bool FtpSession::protectData(CConnectWin& window) {
    window.SetLine2("Protecting the data connections");
    for (const char* step : {"PBSZ 0", "PROT P"}) {
        const int code = CommandReplyOr500(step);
        if (code <= 0) return NetworkError();
        if (code != 200) {
            Log().Report(kLogError | kLogBox,
                         "The FTP server %s refused \"%s\" (%d: %s): its data connections would not be protected; "
                         "the connection is closed",
                         TrustedHostKey(tlsHost_, tlsPort_).c_str(), step, code, reply_.text.c_str());
            return false;
        }
    }
    return true;
}

// A missing reply is reported here, so callers return false on a code of 0 without a second
// message.
int FtpSession::logOnCommand(CConnectWin& window, const char* step, const std::string& command) {
    window.SetLine2(step);
    const int code = CommandReply(command);
    if (code <= 0) NetworkError();
    return code;
}

// With a window, the server's refusal also appears on its second line; with a null pointer it is
// only reported.
bool FtpSession::loginFailed(CConnectWin* shown) {
    if (shown) shown->SetLine2(reply_.text);
    return commandFailed("Login failed");
}

// ---- replies

int FtpSession::ReadReply() { return readReply(false); }
int FtpSession::ReadReplyOr500() { return readReply(true); }

// Keeps the session state in step with each reply. A 150 sets verdictOwed_ and the 226 after it
// clears it; a 0 leaves it as it was, since no reply was read.
int FtpSession::readReply(bool keepLone500) {
    const int code = readReplyLines(keepLone500);
    // No reply (lost, cut short, unknown) or a server closing the session:
    // what the server has kept of the session is no longer known.
    if (code == 0 || code == 421) type_ = KnownType::Unknown;
    // A preliminary reply (150 before a transfer) is followed by a final one.
    if (code >= 100) verdictOwed_ = code < 200;
    return code;
}

// The owed reply is waited for before draining, as it may not have arrived yet when the drain
// runs.
void FtpSession::Settle() {
    takeOwedVerdict();
    io_.Drain(io_.control());
}

// Reads the final reply still due after a preliminary one. Without this, a 426 sent for a broken
// transfer would be taken as the answer to the next command, and later answers would be off by
// one.
void FtpSession::takeOwedVerdict() {
    if (!verdictOwed_) return;
    if (!io_.IsConnected()) {
        verdictOwed_ = false;
        return;
    }
    // A server answers a broken data connection at once, or soon after; one
    // that never does is not waited for beyond this.
    constexpr int kVerdictSeconds = 5;
    CTimer wait;
    // The shorter of the two limits counts: a time-out of 60 waits 5 seconds, one of 3 waits 3.
    wait.Start(setup_.timeout < kVerdictSeconds ? setup_.timeout : kVerdictSeconds);
    for (;;) {
        if (IsCancelRequested()) return;  // owed still: the next command takes it
        const PollResult ready = io_.AwaitReadable(io_.control());
        if (ready == PollResult::Ready) break;
        // Readiness is tested first, so a reply that arrives just as the time runs out is still
        // read.
        if (ready == PollResult::Failed || wait.Expired()) {
            if (ready == PollResult::NotYet)
                Log().Report(kLogDetail, "%s", "The FTP server sent no final reply to the transfer that broke off");
            verdictOwed_ = false;
            return;
        }
    }
    // A lone 500 is accepted as the final reply here; passing over it would mean waiting for
    // another line.
    const int code = ReadReplyOr500();
    if (code > 0) Log().Report(kLogDetail, "The FTP server ended the transfer: %d %s", code, lastReplyText().c_str());
    // Cleared whatever came, even another 1xx that made readReply set the flag again, so one call
    // reads at most one reply.
    verdictOwed_ = false;
}

// Reads lines until one reply is complete and returns its code, or 0 when the stream fails, a
// limit is passed or the code is unknown. For "230-Welcome", "hello", "230 Done" it returns 230 at
// the third line.
int FtpSession::readReplyLines(bool keepLone500) {
    bool multiLine = false;
    int remembered = 0;
    std::string line;
    // The whole reply, not only each of its lines, must come within the
    // time-out and the size limits: a server that trickles an endless
    // reply would otherwise hold the session for ever.
    CTimer whole;
    whole.Start(setup_.timeout);
    std::size_t bytes = 0;
    int lines = 0;
    for (;;) {
        const ReadResult r = io_.ReadLine(io_.control(), line, setup_.timeout);
        if (r != ReadResult::Ok) {
            // The server hung up: the session is no longer connected.
            if (r == ReadResult::Closed && !IsCancelRequested()) io_.LostConnection(io_.control());
            return 0;
        }
        // The 2 stands for the line's end, so a run of empty lines uses up the byte limit as well.
        bytes += line.size() + 2;
        if (++lines > kMaxReplyLines || bytes > kMaxReplyBytes) {
            Log().Report(kLogError | kLogBox, "%s", "The FTP server's reply is too long; the connection is closed");
            io_.LostConnection(io_.control());
            return 0;
        }
        // ReadLine limits the wait for a single line; this check limits the sum of all of them.
        if (whole.Expired()) {
            (void)io_.ReportTimeout();
            return 0;
        }
        // Free text is allowed inside a multi-line reply, but outside one a line without a code is
        // no FTP reply.
        if (!threeDigits(line)) {
            if (multiLine) continue;
            return 0;
        }
        int code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
        const char* text = FtpReplyText(code);
        if (!text) return 0;
        reply_.Set(code, text);
        // Keeps the opening line as the server sent it; PrintDirectory reads the directory name
        // from it.
        if (!multiLine) lastLine_ = line;
        if (line.size() > 3 && line[3] == '-') {
            multiLine = true;
            remembered = code;
            continue;
        }
        if (!multiLine) {
            if (code == 500 && !keepLone500) continue;
            return code;
        }
        // Only a line with the opening code and no hyphen ends the reply: after "230-", a line
        // "226 x" is read past.
        if (code == remembered) return code;
    }
}

// For commands where a lone 500 is not taken as the answer; CommandReplyOr500 suits commands the
// server may not know, where 500 is the answer.
int FtpSession::CommandReply(const std::string& text) { return commandReply(text, false); }
int FtpSession::CommandReplyOr500(const std::string& text) { return commandReply(text, true); }

int FtpSession::commandReply(const std::string& text, bool keepLone500) {
    // The last guard: a line break would end the command early and start
    // another one of the sender's choosing.
    if (HasLineBreak(text)) {
        // Sets an error so that the caller's NetworkError has a cause to name.
        SetSocketLastError(kSockInvalidArgument);
        return 0;
    }
    // Must come before the send, so that the next reply read belongs to this command.
    takeOwedVerdict();
    if (!io_.SendLine(io_.control(), text)) return 0;
    return readReply(keepLone500);
}

// Returns false so that callers can report and fail in one statement. A cancelled operation stays
// silent.
bool FtpSession::NetworkError() {
    if (!IsCancelRequested())
        Log().Report(kLogError | kLogBox, "%s: %s", "Network error", SocketErrorText(SocketLastError()).c_str());
    return false;
}

bool FtpSession::SendType(bool ascii, bool loud) {
    // The type stays set on the server for the whole connection: one TYPE
    // per switch, not one per transfer.
    const KnownType wanted = ascii ? KnownType::Ascii : KnownType::Binary;
    // The remembered type counts only for the control socket it was set on and while that is
    // connected.
    if (type_ == wanted && typeControl_ == io_.control() && io_.IsConnected()) return true;
    // Forgotten before sending: if the command fails halfway, the next transfer sends TYPE again.
    type_ = KnownType::Unknown;
    if (loud) Log().Report(kLogDetail, ascii ? "Switching host to ASCII mode" : "Switching host to binary mode");
    int code = CommandReply(ascii ? "TYPE A" : "TYPE I");
    if (code <= 0) return NetworkError();
    if (code == 200) {
        type_ = wanted;
        typeControl_ = io_.control();
        return true;
    }
    type_ = KnownType::Unknown;
    if (!IsCancelRequested()) commandFailed("TYPE command failed");
    return false;
}

// For commands with a single success code. A missing reply and a refusal are reported differently,
// and both give false.
bool FtpSession::command(const std::string& text, int wanted, const char* failure) {
    const int code = CommandReply(text);
    if (code <= 0) return NetworkError();
    return code == wanted || commandFailed(failure);
}

// Shows the text of the latest reply, so call it before another command overwrites reply_.
bool FtpSession::commandFailed(const char* what) {
    Log().Report(kLogError | kLogBox, "%s: %s", what, reply_.text.c_str());
    return false;
}

// ---- host directories and permissions

void FtpSession::beginCommand() {
    io_.ui().BusyCursorStep(true);
    // Clears away what a broken transfer left before the operation sends its first command.
    Settle();
}

// Tries CWD and, on a 550, offers to create the directory, then tries once more. Answering no
// returns false without an error message.
bool FtpSession::ChangeDirectory(const std::string& path, const UploadSettings& settings) {
    beginCommand();
    // Reset on each call, so the flag tells only whether this change of directory made a level.
    directoryCreated_ = false;
    if (!RefuseLineBreaks("CWD", path)) return false;
    Log().Report(kLogDetail, "Changing host directory to \"%s\"", path.c_str());
    const char* failure = "Change directory command failed";
    int code = CommandReply("CWD " + path);
    if (code <= 0) return NetworkError();
    if (code == 550) {
        std::string question = "Host directory \"" + path + "\"\r\ndoes not exist. Create it now?";
        if (io_.ui().AskYesNo("Upload project", question) != Answer::Yes) return false;
        if (!makeMissingLevels(path, settings)) return false;
        // Only one try: a server that made the directory and then still
        // refuses it must not be asked round and round.
        code = CommandReply("CWD " + path);
        if (code <= 0) return NetworkError();
    }
    return code == 250 || commandFailed(failure);
}

// Finds the deepest level that can be made, then fills in those below it. With only "/a" present,
// "/a/b/c" is refused, "/a/b" is made, and "/a/b/c" is then made inside it.
bool FtpSession::makeMissingLevels(const std::string& path, const UploadSettings& settings) {
    const char* failure = "Change directory command failed";
    std::string whole = path;
    while (whole.size() > 1 && whole.back() == '/') whole.pop_back();
    // The levels of the path, "/a", "/a/b", "/a/b/c" (or "a", "a/b" for a
    // name relative to the current directory, which stays the same: no
    // level is entered on the way, so every name keeps its meaning).
    std::vector<std::string> levels;
    // Searching from 1 passes the leading slash, and a doubled slash adds no level: "/a//b" gives
    // "/a" and "/a//b".
    for (std::size_t at = whole.find('/', 1); at != std::string::npos; at = whole.find('/', at + 1))
        if (whole[at - 1] != '/') levels.push_back(whole.substr(0, at));
    levels.push_back(whole);
    const auto make = [&](const std::string& level) {
        Log().Report(kLogDetail, "Creating host directory \"%s\"", level.c_str());
        return CommandReply("MKD " + level);
    };
    // Upwards from the deepest level until one can be made: the first try
    // succeeds when only the last level is missing.
    std::size_t made = levels.size();
    for (;;) {
        // made counts levels from the top; at 0 even the topmost one was refused.
        if (made == 0) return commandFailed(failure);
        const int code = make(levels[made - 1]);
        if (code <= 0) return NetworkError();
        if (code == 257) break;
        --made;
    }
    // Then down again, each level inside the one made before it.
    for (std::size_t level = made - 1; level < levels.size(); ++level) {
        // The first round handles the level the upward search has just made, so it only needs its
        // flag and permissions.
        if (level >= made) {
            const int code = make(levels[level]);
            if (code <= 0) return NetworkError();
            if (code != 257) return commandFailed(failure);
        }
        // Set as soon as one level exists, so it stays true even if a later step fails.
        directoryCreated_ = true;
        // Each new level gets its permissions before the next is made inside it. A failure here
        // ends the work only if the settings say so or the connection is gone.
        if (settings.permMethod == 0 && !SetPermissions(levels[level], settings.dirPerm, settings) &&
            (settings.stopOnPermError || !io_.IsConnected()))
            return false;
    }
    return true;
}

bool FtpSession::PrintDirectory(std::string& directory) {
    beginCommand();
    directory.clear();
    const int code = CommandReply("PWD");
    if (code <= 0) return NetworkError();
    // 257 "name": the name in double quotes, a quote inside it doubled.
    const std::size_t open = lastLine_.find('"');
    if (code == 257 && open != std::string::npos) {
        // Unpacks the quoted name: 257 "/a""b" gives /a"b. The first quote not followed by another
        // one ends it.
        for (std::size_t i = open + 1; i < lastLine_.size(); ++i) {
            if (lastLine_[i] != '"') {
                directory.push_back(lastLine_[i]);
            } else if (i + 1 < lastLine_.size() && lastLine_[i + 1] == '"') {
                directory.push_back('"');
                ++i;
            } else {
                // An empty name is treated as a failure, not as a directory.
                if (!directory.empty()) return true;
                break;
            }
        }
    }
    // Drops a partial name whose closing quote never came, so the caller gets either a full name
    // or an empty string.
    directory.clear();
    return commandFailed("Print directory command failed");
}

bool FtpSession::MakeDirectory(const std::string& path) {
    beginCommand();
    if (!RefuseLineBreaks("MKD", path)) return false;
    Log().Report(kLogDetail, "Creating host directory \"%s\"", path.c_str());
    return command("MKD " + path, 257, "Create directory command failed");
}

bool FtpSession::Rename(const std::string& from, const std::string& to) {
    beginCommand();
    // Both names are checked before RNFR goes out, so a bad new name cannot leave a rename half
    // begun on the server.
    if (!RefuseLineBreaks("RNFR", from) || !RefuseLineBreaks("RNTO", to)) return false;
    Log().Report(kLogDetail, "Renaming file from \"%s\" to \"%s\"", from.c_str(), to.c_str());
    // RNTO must directly follow an accepted RNFR; 350 is the server saying it waits for the new
    // name.
    return command("RNFR " + from, 350, "'Rename from' command failed") &&
        command("RNTO " + to, 250, "'Rename to' command failed");
}

bool FtpSession::Delete(const std::string& path) {
    beginCommand();
    if (!RefuseLineBreaks("DELE", path)) return false;
    Log().Report(kLogDetail, "Deleting file \"%s\"", path.c_str());
    return command("DELE " + path, 250, "Delete command failed");
}

// Unlike Delete, tells a file that is already absent from one the server refuses to delete.
FtpSession::Deletion FtpSession::DeleteIfThere(const std::string& path) {
    beginCommand();
    if (!RefuseLineBreaks("DELE", path)) return Deletion::Failed;
    Log().Report(kLogDetail, "Deleting file \"%s\"", path.c_str());
    int code = CommandReply("DELE " + path);
    if (code <= 0) {
        NetworkError();
        return Deletion::Failed;
    }
    if (code == 250) return Deletion::Deleted;
    // Saved now because the queries below overwrite reply_, and the user should see why DELE was
    // refused.
    const std::string refusal = reply_.text;
    if (code == 550) {
        // 550 also means "not allowed": only a name the server does not
        // find is gone.
        code = CommandReplyOr500("MLST " + path);
        // A server without MLST answers 500 or 502, and MDTM is then asked in its place.
        if (code == 500 || code == 502) code = CommandReplyOr500("MDTM " + path);
        if (code <= 0) {
            NetworkError();
            return Deletion::Failed;
        }
        // DELE 550 followed by MLST 550 gives Gone; DELE 550 followed by MLST 250 means the file
        // is there, so the result is Failed.
        if (code == 550) {
            Log().Report(kLogDetail, "\"%s\" is not on the server; it counts as deleted", path.c_str());
            return Deletion::Gone;
        }
    }
    Log().Report(kLogError | kLogBox, "%s: %s", "Delete command failed", refusal.c_str());
    return Deletion::Failed;
}

// True does not prove that the mode was set: a refused chmod still returns true when the settings
// let the upload go on and the connection holds.
bool FtpSession::SetPermissions(const std::string& path, int mode, const UploadSettings& settings) {
    if (!RefuseLineBreaks("SITE chmod", path)) return false;
    Settle();
    std::time_t t0 = std::time(nullptr);
    Log().Report(kLogDetail, "Changing access permissions for \"%s\"", path.c_str());
    char chmod[64];
    // The mode is printed in decimal, so its digits must already read like the octal mode: 755
    // gives "755" and 7 gives "007".
    std::snprintf(chmod, sizeof chmod, "SITE chmod %03d ", mode);
    // The path is joined on outside the fixed buffer, so its length is not limited by it.
    int code = CommandReply(chmod + path);
    if (code <= 0) return NetworkError();
    if (code != 200) {
        Log().Report(kLogError, "%s: %s", "SITE chmod command failed", reply_.text.c_str());
        // Records that the server refused SITE chmod; this one is logged without a message box.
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
    // At least 1, as the value is a divisor below and a short session may take 0 whole seconds.
    if (elapsed < 1) elapsed = 1;
    // Multiplying first keeps the whole-number division useful: 3 seconds of overhead in 12 give
    // 300 / 12 = 25%.
    Log().Report(kLogDetail, "Total time was %ld seconds, FTP overhead was %ld%%", elapsed,
                 progress_.overheadSeconds() * 100 / elapsed);
}

}  // namespace sl
