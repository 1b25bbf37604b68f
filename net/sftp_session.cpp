/*
 * Keeps one SFTP session on a host: Connect opens the TCP connection, runs the SSH handshake, has
 * the host key confirmed, logs on and starts SFTP, and the file and directory operations then work
 * on that session. Paths go through Resolve, which applies the directory kept in current_. Calls
 * that wait for the server run through waited, which may call cutConnection; that only marks and
 * shuts the connection, and closeAll frees it later. Failures mostly pass through failed, which
 * reads the reason before closing a lost connection. Remote file and directory handles must be
 * closed before closeAll frees the session they belong to.
 */
#include "net/sftp_session.h"

#include "base/bfile.h"
#include "base/cancel.h"
#include "base/clog.h"
#include "base/paths.h"
#include "base/ui_services.h"
#include "net/connect_window.h"
#include "net/download_file.h"
#include "net/ftp_session.h"
#include "net/host_address.h"
#include "net/host_contact.h"
#include "net/host_trust.h"
#include "net/net_settings.h"
#include "net/socket_errors.h"
#include "net/socket_io.h"
#include "net/transfer_progress.h"

#include <libssh/libssh.h>
#include <libssh/sftp.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sl {
namespace {

// The piece of a file one SFTP write or read carries: well under the
// 256 KiB that servers take in one message, and large enough that a
// transfer on a fast link is not bound by the round trip of each piece.
constexpr std::size_t kPiece = 64 * 1024;
// Progress is reported in slices of this many bytes, so a full piece of 65536 bytes gives 256
// progress steps.
constexpr long kStep = 256;

// Closes a remote file when its RemoteFile goes out of scope. The close is a request on the SFTP
// session, so the handle must go before closeAll frees that session.
struct FileCloser {
    void operator()(sftp_file_struct* file) const { (void)sftp_close(file); }
};
using RemoteFile = std::unique_ptr<sftp_file_struct, FileCloser>;

// Attributes come allocated from libssh and must go back through its own free function, whichever
// way the caller returns.
struct AttributesFree {
    void operator()(sftp_attributes_struct* attributes) const { sftp_attributes_free(attributes); }
};
using Attributes = std::unique_ptr<sftp_attributes_struct, AttributesFree>;

// Like FileCloser, this needs the SFTP session still in place when it runs.
struct DirCloser {
    void operator()(sftp_dir_struct* dir) const { (void)sftp_closedir(dir); }
};
using RemoteDir = std::unique_ptr<sftp_dir_struct, DirCloser>;

// Frees the host's public key and the user's private key alike once their checks or log-on are
// done.
struct KeyFree {
    void operator()(ssh_key_struct* key) const { ssh_key_free(key); }
};
using Key = std::unique_ptr<ssh_key_struct, KeyFree>;

// Turns an SFTP status code into the words reason() reports. Codes without a case of their own
// share the general text, so the result is never null.
const char* sftpErrorText(int code) {
    switch (code) {
        case SSH_FX_EOF: return "end of file";
        case SSH_FX_NO_SUCH_FILE: return "no such file or directory";
        case SSH_FX_PERMISSION_DENIED: return "permission denied";
        case SSH_FX_FAILURE: return "the server refused the request";
        case SSH_FX_BAD_MESSAGE: return "the server could not read the request";
        case SSH_FX_NO_CONNECTION:
        case SSH_FX_CONNECTION_LOST: return "the connection is lost";
        case SSH_FX_OP_UNSUPPORTED: return "the server does not support the request";
        case SSH_FX_NO_SUCH_PATH: return "no such path";
        case SSH_FX_FILE_ALREADY_EXISTS: return "the file exists";
        case SSH_FX_WRITE_PROTECT: return "the file system is write-protected";
        default: return "the request failed";
    }
}

// "644" as the user writes a mode: each decimal digit an octal one.
mode_t octalMode(int written) {
    // 644 goes 6, then 6 * 8 + 4 = 52, then 52 * 8 + 4 = 420, which is octal 0644. Characters
    // other than 0 to 7 are passed over.
    mode_t mode = 0;
    for (char c : std::to_string(written))
        if (c >= '0' && c <= '7') mode = mode * 8 + static_cast<mode_t>(c - '0');
    // The mask keeps the nine permission bits and the set-user, set-group and sticky bits, so 4755
    // stays 04755.
    return mode & 07777;
}

// "drwxr-xr-x" of a mode.
std::string modeText(std::uint32_t mode, std::uint8_t type) {
    // One place for the kind of entry and nine for the permissions; whatever is not set below
    // stays a dash, as for a regular file.
    std::string text(10, '-');
    const std::uint32_t format = mode & S_IFMT;
    // The entry's type field is used only when the mode carries no format bits, since a server may
    // leave them out.
    if (format == S_IFDIR || (format == 0 && type == SSH_FILEXFER_TYPE_DIRECTORY)) {
        text[0] = 'd';
    } else if (format == S_IFLNK || (format == 0 && type == SSH_FILEXFER_TYPE_SYMLINK)) {
        text[0] = 'l';
    } else if (format == S_IFCHR) {
        text[0] = 'c';
    } else if (format == S_IFBLK) {
        text[0] = 'b';
    } else if (format == S_IFIFO) {
        text[0] = 'p';
    } else if (format == S_IFSOCK) {
        text[0] = 's';
    }
    static const char letters[] = "rwxrwxrwx";
    // The mask moves from the owner's read bit (0400) down to the others' execute bit (0400 >> 8 =
    // 1), so 0755 gives "rwxr-xr-x".
    for (int i = 0; i < 9; ++i)
        if (mode & (0400u >> i)) text[static_cast<std::size_t>(i) + 1] = letters[i];
    // The special bits share the execute places, and the letter's case keeps the execute bit
    // readable: 04755 shows "rws" for the owner, 04644 shows "rwS". This has to follow the loop,
    // which would otherwise overwrite the letter.
    if (mode & S_ISUID) text[3] = (mode & S_IXUSR) ? 's' : 'S';
    if (mode & S_ISGID) text[6] = (mode & S_IXGRP) ? 's' : 'S';
    if (mode & S_ISVTX) text[9] = (mode & S_IXOTH) ? 't' : 'T';
    return text;
}

// "Jan  3 09:12" within half a year of now, else "Jan  3  2025"; English
// month names whatever the locale, as a listing parser expects them.
std::string dateText(std::time_t when) {
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm t{};
    // A time that cannot be converted still yields a date of the usual shape, so the columns of
    // the line hold.
    if (!::localtime_r(&when, &t)) return "Jan  1  1970";
    char text[32];
    const std::time_t now = std::time(nullptr);
    // 182 days, or 15724800 seconds.
    constexpr std::time_t kHalfYear = 182L * 24 * 3600;
    // Times somewhat in the future, as from a host whose clock runs ahead, also show the clock
    // time. Both forms are 12 characters wide for four-digit years, so the file names stay
    // aligned.
    if (when > now - kHalfYear && when < now + kHalfYear)
        std::snprintf(text, sizeof text, "%s %2d %02d:%02d", months[t.tm_mon % 12], t.tm_mday, t.tm_hour, t.tm_min);
    else
        std::snprintf(text, sizeof text, "%s %2d %5d", months[t.tm_mon % 12], t.tm_mday, t.tm_year + 1900);
    return text;
}

// Gives the owner or group column as one word. A missing or empty name, or one with white space
// that would shift the later columns, is replaced by the numeric id.
std::string idText(const char* name, std::uint32_t id) {
    if (name && *name && std::strpbrk(name, " \t\r\n") == nullptr) return name;
    return std::to_string(id);
}

// One "ls -l" style line of an entry.
std::string listingLine(const sftp_attributes_struct& a) {
    char head[160];
    // The link count is written as a fixed 1, which keeps the column a listing parser expects.
    std::snprintf(head, sizeof head, "%s %3d %-8s %-8s %12llu %s ", modeText(a.permissions, a.type).c_str(), 1,
                  idText(a.owner, a.uid).c_str(), idText(a.group, a.gid).c_str(),
                  static_cast<unsigned long long>(a.size), dateText(static_cast<std::time_t>(a.mtime)).c_str());
    // The name is joined outside the fixed buffer, so its own length cannot cut it short.
    return head + std::string(a.name ? a.name : "");
}

// Asks for the passphrase of an encrypted key file through the front end.
// The passphrase goes straight into libssh's buffer and is never logged.
int askPassphrase(const char* /*prompt*/, char* buffer, std::size_t size, int /*echo*/, int /*verify*/,
                  void* userdata) {
    // The pair is built by logOnWithKeyFile and carries the front end to ask through and the key
    // file's name for the question.
    auto* ask = static_cast<std::pair<UiServices*, const std::string*>*>(userdata);
    std::string secret;
    const bool given =
        ask->first->AskSecret("SFTP key file", "The key file \"" + *ask->second + "\" needs its passphrase:", secret);
    // Strictly less, because the terminating null must fit too: a buffer of 128 bytes takes at
    // most 127 characters.
    const bool fits = given && secret.size() < size;
    if (fits) std::memcpy(buffer, secret.c_str(), secret.size() + 1);
    // The copy of the passphrase is cleared before its memory is let go.
    std::fill(secret.begin(), secret.end(), '\0');
    // A nonzero result makes the key import fail, which is how a dismissed question or an overlong
    // passphrase ends.
    return fits ? 0 : -1;
}

}  // namespace

// The session is disconnected while its structure still exists and only then freed; the two calls
// cannot change places.
void SftpSession::SshCloser::operator()(ssh_session_struct* session) const {
    ssh_disconnect(session);
    ssh_free(session);
}

// The SFTP session lives on a channel of the SSH session, so this must run before SshCloser.
void SftpSession::SftpCloser::operator()(sftp_session_struct* sftp) const { sftp_free(sftp); }

SftpSession::SftpSession(UiServices& ui, TransferProgress& progress) : ui_(ui), progress_(progress) {}

// Closing may still notify the front end, so the UiServices object must outlive the session.
SftpSession::~SftpSession() { closeAll(); }

// Returns the session to its unconnected state and may be called at any time, also twice or on a
// half-built connection. The front end is told only when an SFTP session really ended, and only
// after the members are reset, so that IsConnected() already answers false.
void SftpSession::closeAll() {
    const bool was = sftp_ != nullptr;
    // SFTP goes first because freeing it still uses the SSH session beneath.
    sftp_.reset();
    ssh_.reset();
    socket_ = -1;
    // Clearing these flags loses the cause of a cut, so reason() has to be called before closeAll.
    cut_ = false;
    timedOut_ = false;
    current_.clear();
    if (was) ui_.SessionStateChanged();
}

// A time-out of 20 gives 21 seconds; zero or a negative value falls back to 30 and gives 31.
int SftpSession::callSeconds() const { return (setup_.timeout > 0 ? setup_.timeout : 30) + 1; }

// Runs while a libssh call may still be using the session on the other thread, so nothing is freed
// here. It sets the flags that IsConnected(), connectionLost() and reason() read, and leaves the
// clean-up to closeAll.
void SftpSession::cutConnection(AsideEnd why) {
    cut_ = true;
    timedOut_ = why == AsideEnd::TimedOut;
    // A time-out is not logged at this point, because reason() words it for the report of the call
    // that failed.
    if (!timedOut_)
        Log().Report(kLogStatus, "%s", "Cancelled: the SFTP connection is closed to end the wait for the server");
    // A shutdown wakes a call blocked on the socket but keeps the descriptor open, since libssh
    // will close it itself.
    if (socket_ >= 0) (void)::shutdown(socket_, SHUT_RDWR);
}

// ---- log-on

bool SftpSession::Connect(const FtpSetup& setup, const HostAddress& address) {
    // An earlier connection is dropped first, so each Connect starts from a clean state and a
    // failed one leaves none open.
    closeAll();
    setup_ = setup;
    directoryCreated_ = false;
    Log().Report(kLogDetail, "Connecting to SSH host");
    // Checked before any contact, so a name or password with a line break fails without a
    // connection being made.
    if (!RefuseLineBreaks("SSH user name", setup_.user.str()) ||
        !RefuseLineBreaks("SSH password", setup_.password.str()))
        return false;
    bool ok = false;
    {
        // The inner block removes the connect window before the outcome is handled. The chain
        // stops at the first step that fails, which is what keeps the log-on from running before
        // the host key is confirmed.
        CConnectWin window(ui_, kConnectFtp, "SFTP connection");
        ok = contact(window, address) && checkHostKey(address) && logOn(window) && startSftp();
    }
    // A failure can leave an SSH session without SFTP; closeAll frees it and its socket.
    if (!ok) {
        closeAll();
        return false;
    }
    ui_.SessionStateChanged();
    return true;
}

bool SftpSession::contact(CConnectWin& window, const HostAddress& address) {
    if (!EnsureSocketsStarted()) return false;
    HostEntry entry;
    // A numeric address needs no name lookup shown in the window; a host name does.
    const bool found = IsNumericHost(address.host) ? FindHost(address.host, entry, ui_)
                                                   : LookUpShown(window, "SFTP", address.host, entry, ui_);
    if (!found) return false;
    Log().Report(kLogStatus, "Contacting host");
    window.SetLine1("Contacting host");
    window.SetLine2(HostAt(HostForDisplay(address), entry.address));
    // The socket belongs to this method until handshake takes it over, so the failure path below
    // has to close it.
    int socket = CreateTcpSocket(entry.address.family());
    if (socket < 0 || !ConnectWait(socket, entry.address, address.port, ui_)) {
        // The error code is read before the socket is closed, because closing may overwrite it.
        const int code = SocketLastError();
        CloseSocket(socket);
        // A cancel is the user's own doing and gets no error box.
        if (!IsCancelRequested())
            Log().Report(kLogError | kLogBox, "%s: %s", "Unable to contact host", SocketErrorText(code).c_str());
        return false;
    }
    Log().Report(kLogStatus, "Host contacted");
    window.SetLine1("Opening the SSH connection");
    return handshake(socket, address);
}

// Takes over the socket in every case: it is either closed here or handed to libssh.
bool SftpSession::handshake(int socket, const HostAddress& address) {
    ssh_.reset(ssh_new());
    // ssh_options_set reads its values through untyped pointers, so the types of these variables
    // matter: a long for the time-out, a socket_t for the descriptor.
    long timeout = setup_.timeout > 0 ? setup_.timeout : 30;
    int port = address.port;
    bool processConfig = false;
    const std::string user = setup_.user.str();
    socket_t fd = socket;
    // Nothing of the user's own SSH configuration applies: the setup says
    // where to go and as whom, as it does for FTP.
    if (!ssh_ || ssh_options_set(ssh_.get(), SSH_OPTIONS_PROCESS_CONFIG, &processConfig) != SSH_OK ||
        ssh_options_set(ssh_.get(), SSH_OPTIONS_HOST, address.host.c_str()) != SSH_OK ||
        ssh_options_set(ssh_.get(), SSH_OPTIONS_PORT, &port) != SSH_OK ||
        (!user.empty() && ssh_options_set(ssh_.get(), SSH_OPTIONS_USER, user.c_str()) != SSH_OK) ||
        ssh_options_set(ssh_.get(), SSH_OPTIONS_TIMEOUT, &timeout) != SSH_OK ||
        ssh_options_set(ssh_.get(), SSH_OPTIONS_FD, &fd) != SSH_OK) {
        ::close(socket);
        Log().Report(kLogError | kLogBox, "%s", "Unable to set up the SSH connection");
        return false;
    }
    // From here on libssh owns the socket and closes it with the session.
    socket_ = socket;
    // socket_ has to be set before this call, because cutConnection can end the wait only through
    // it.
    if (waited([&] { return ssh_connect(ssh_.get()); }) == SSH_OK) return true;
    if (!IsCancelRequested())
        Log().Report(kLogError | kLogBox, "%s: %s", "Unable to open the SSH connection", ssh_get_error(ssh_.get()));
    return false;
}

// Turns the key the host showed into an identity and leaves the decision to ConfirmHostIdentity.
// It needs the finished handshake, and its result decides whether logOn runs at all.
bool SftpSession::checkHostKey(const HostAddress& address) {
    ssh_key raw = nullptr;
    if (ssh_get_server_publickey(ssh_.get(), &raw) != SSH_OK || !raw) {
        Log().Report(kLogError | kLogBox, "%s", "The SSH host showed no host key; nothing was sent");
        return false;
    }
    // From here the key is freed on every return, including the failure just below.
    Key key(raw);
    unsigned char* hash = nullptr;
    std::size_t length = 0;
    if (ssh_get_publickey_hash(key.get(), SSH_PUBLICKEY_HASH_SHA256, &hash, &length) != SSH_OK || !hash) {
        Log().Report(kLogError | kLogBox, "%s", "The SSH host's key cannot be read; nothing was sent");
        return false;
    }
    HostIdentity identity;
    identity.kind = TrustKind::Ssh;
    identity.host = address.host;
    identity.port = address.port;
    // The SHA-256 digest of the key's blob, in the form the trusted hosts keep.
    identity.fingerprint = "SHA256:";
    // Each byte becomes two digits, the high half first, so 0xAF gives "af" and the 32 bytes of a
    // SHA-256 digest give 64 digits.
    static const char hex[] = "0123456789abcdef";
    for (std::size_t i = 0; i < length; ++i) {
        identity.fingerprint.push_back(hex[hash[i] >> 4]);
        identity.fingerprint.push_back(hex[hash[i] & 15]);
    }
    // The digest buffer was allocated by libssh and is released by its matching function, once the
    // text has been built.
    ssh_clean_pubkey_hash(&hash);
    const char* type = ssh_key_type_to_char(ssh_key_type(key.get()));
    identity.subject = type ? type : "unknown key type";
    return ConfirmHostIdentity(identity, ui_);
}

// Tries the ways to log on in a fixed order and ends at the first success. What was refused is
// gathered in refusedBy, so that one message at the end can name it all.
bool SftpSession::logOn(CConnectWin& window) {
    window.SetLine1("Logging on to SSH server");
    window.SetLine2("");
    ssh_session s = ssh_.get();
    // A server that lets the user in without any proof ends the log-on here.
    int result = waited([&] { return ssh_userauth_none(s, nullptr); });
    if (result == SSH_AUTH_SUCCESS) return true;
    // This means the request itself failed, unlike a plain refusal, so no other method is tried.
    if (result == SSH_AUTH_ERROR) {
        Log().Report(kLogError | kLogBox, "%s: %s", "Login failed", ssh_get_error(s));
        return false;
    }
    // libssh knows the methods the server accepts only after the "none" request above, so the
    // order of the two calls matters.
    const int methods = ssh_userauth_list(s, nullptr);
    const std::string keyFile = setup_.keyFile;
    std::string refusedBy;
    if (!keyFile.empty()) {
        window.SetLine2("Sending the key");
        if (logOnWithKeyFile(keyFile)) return true;
        // sftp_ is still null during the log-on, so the SSH session's own state decides here.
        // Without a connection there is no point in trying the password.
        if (!IsConnected() && !ssh_is_connected(s)) return false;
        refusedBy = "the key file \"" + keyFile + "\"";
    } else if (const char* agent = std::getenv("SSH_AUTH_SOCK");
               agent && *agent && (methods & SSH_AUTH_METHOD_PUBLICKEY)) {
        // A named key file stands for itself: the agent is asked only when there is none.
        window.SetLine2("Asking ssh-agent");
        if (waited([&] { return ssh_userauth_agent(s, nullptr); }) == SSH_AUTH_SUCCESS) return true;
        refusedBy = "the keys of ssh-agent";
    }
    // Reached after a refused key as well, so the password is a second chance. It is sent only if
    // the server lists the password method.
    if (!setup_.password.empty() && (methods & SSH_AUTH_METHOD_PASSWORD)) {
        window.SetLine2("Sending password");
        if (waited([&] { return ssh_userauth_password(s, nullptr, setup_.password.c_str()); }) == SSH_AUTH_SUCCESS)
            return true;
        // With both refused, the final text reads: the host refused the keys of ssh-agent and the
        // password.
        refusedBy += std::string(refusedBy.empty() ? "" : " and ") + "the password";
    }
    if (refusedBy.empty())
        refusedBy = "no key file, ssh-agent or password to offer";
    else
        refusedBy = "the host refused " + refusedBy;
    Log().Report(kLogError | kLogBox, "Login failed for user \"%s\": %s", setup_.user.c_str(), refusedBy.c_str());
    return false;
}

// Loads the private key, asking for its passphrase if needed, and offers it to the host. False
// lets logOn go on to the password while the connection lasts.
bool SftpSession::logOnWithKeyFile(const std::string& keyFile) {
    // Tested separately so that a missing or unreadable file gets a different message from one
    // that holds no usable key.
    if (::access(keyFile.c_str(), R_OK) != 0) {
        Log().Report(kLogError | kLogBox, "%s\r\n\"%s\"", "Unable to open file", keyFile.c_str());
        return false;
    }
    // Points at this method's own data, which is enough because libssh uses it only during the
    // import below.
    std::pair<UiServices*, const std::string*> ask{&ui_, &keyFile};
    ssh_key raw = nullptr;
    // No passphrase is passed, so libssh calls askPassphrase when the file turns out to be
    // encrypted.
    if (ssh_pki_import_privkey_file(keyFile.c_str(), nullptr, askPassphrase, &ask, &raw) != SSH_OK || !raw) {
        Log().Report(kLogError | kLogBox,
                     "The key file \"%s\" is not a private key that can be read (or its passphrase was not given)",
                     keyFile.c_str());
        return false;
    }
    Key key(raw);
    const int result = waited([&] { return ssh_userauth_publickey(ssh_.get(), nullptr, key.get()); });
    if (result == SSH_AUTH_SUCCESS) return true;
    // Logged without a box, because logOn may still succeed with the password and otherwise shows
    // its own box.
    Log().Report(kLogError, "The SSH host refused the key file \"%s\"", keyFile.c_str());
    return false;
}

bool SftpSession::startSftp() {
    // sftp_new opens the channel and sftp_init agrees on the protocol with the server; the session
    // is usable only after both.
    sftp_.reset(waited([&] { return sftp_new(ssh_.get()); }));
    if (!sftp_ || waited([&] { return sftp_init(sftp_.get()); }) != SSH_OK) {
        Log().Report(kLogError | kLogBox, "%s: %s", "The SSH host offers no SFTP", ssh_get_error(ssh_.get()));
        sftp_.reset();
        return false;
    }
    // Asking for the full path of "." is how the log-in directory is found.
    char* home = waited([&] { return sftp_canonicalize_path(sftp_.get(), "."); });
    // Resolve needs an absolute starting point, so a missing or relative answer is replaced by the
    // root.
    current_ = home && home[0] == '/' ? home : "/";
    ssh_string_free_char(home);
    Log().Report(kLogStatus, "Logged on over SFTP; the log-in directory is \"%s\"", current_.c_str());
    return true;
}

// ---- failures

bool SftpSession::connectionLost() const { return cut_ || (ssh_ && !ssh_is_connected(ssh_.get())); }

// The order of the tests matters: a time-out also makes the connection count as lost, and the SSH
// session may be read only once sftp_ is known to exist.
std::string SftpSession::reason() const {
    if (timedOut_) return "the server did not answer within the time-out; the connection is closed";
    if (!sftp_) return "not connected";
    if (connectionLost()) return std::string("the connection is lost: ") + ssh_get_error(ssh_.get());
    const int code = sftp_get_error(sftp_.get());
    // With no SFTP status set, the failure lies in the SSH layer, whose own text is used instead.
    if (code == SSH_FX_OK) return ssh_get_error(ssh_.get());
    return sftpErrorText(code);
}

// Returns false so that callers can end with it directly. It may close the whole session, so a
// caller must first close its remote handles and afterwards test IsConnected() before sending
// more.
bool SftpSession::failed(const char* what, const std::string& name) {
    if (IsCancelRequested()) {
        // A cancel is not reported, but a connection cut because of it is still cleared away.
        if (cut_) closeAll();
        return false;
    }
    Log().Report(kLogError | kLogBox, "%s: %s (\"%s\")", what, reason().c_str(), name.c_str());
    if (connectionLost()) closeAll();
    return false;
}

// ---- names

std::string SftpSession::Resolve(const std::string& path) const {
    // Works on the text alone, without asking the server, so symbolic links play no part. With
    // "/home/u" as current directory, "../www//a/./b" drops "u" and gives "/home/www/a/b".
    std::vector<std::string> parts;
    const auto take = [&parts](const std::string& text) {
        std::size_t at = 0;
        while (at <= text.size()) {
            std::size_t end = text.find('/', at);
            if (end == std::string::npos) end = text.size();
            const std::string part = text.substr(at, end - at);
            if (part == "..") {
                // A ".." at the root has nothing to remove and is ignored, so the result never
                // climbs above "/".
                if (!parts.empty()) parts.pop_back();
            } else if (!part.empty() && part != ".") {
                parts.push_back(part);
            }
            at = end + 1;
        }
    };
    // Only relative paths start from the current directory; an empty path therefore means that
    // directory itself.
    if (path.empty() || path.front() != '/') take(current_);
    take(path);
    std::string out;
    for (const std::string& part : parts) out += "/" + part;
    return out.empty() ? "/" : out;
}

// ---- files

bool SftpSession::SendFile(const std::string& localPath, const std::string& remoteName) {
    if (!RefuseLineBreaks("SFTP put", remoteName) || !IsConnected()) return false;
    Log().Report(kLogDetail, "Preparing to send file \"%s\" as \"%s\"", localPath.c_str(), remoteName.c_str());
    // The size is taken once and governs both the number of bytes sent and the percentages.
    long long size = FileSize(localPath);
    if (size < 0) size = 0;
    progress_.ShowFilePercent(0);
    progress_.StartSingleFileUnlessStarted(static_cast<long>(size));
    bool ok = false;
    // The local file is opened before anything is created on the host, so an unreadable one leaves
    // no trace there.
    BFile file(localPath, O_RDONLY);
    if (!file.isOpen()) {
        Log().Report(kLogError | kLogBox, "%s\r\n\"%s\"", "Unable to open file", localPath.c_str());
    } else {
        const std::string target = Resolve(remoteName);
        // The scratch name sits beside the target, with a dot before the file name and a suffix
        // after it, so the final rename stays within one directory.
        const std::string scratch =
            DirectoryEnding(Resolve(DirectoryPart(target))) + "." + FileNamePart(target) + ".siteloom-part";
        // O_TRUNC lets a scratch file left by an earlier broken transfer be reused.
        RemoteFile remote(
            waited([&] { return sftp_open(sftp_.get(), scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644); }));
        if (!remote) {
            (void)failed("Unable to create the host file", target);
        } else {
            bool sent = sendPieces(remote.get(), file, localPath, size);
            // The close confirms the last write: only then is the file whole.
            sent = waited([&] { return sftp_close(remote.release()); }) == SSH_OK && sent;
            if (sent) {
                ok = replaceWith(scratch, target);
            } else {
                if (!IsCancelRequested() && !connectionLost())
                    (void)failed("Error sending file to the SFTP server", target);
                // The leftover scratch file can be removed only while the connection still carries
                // requests; failed() may have closed it just above.
                if (IsConnected() && !connectionLost())
                    (void)waited([&] { return sftp_unlink(sftp_.get(), scratch.c_str()); });
                // By now the remote handle is closed, so the session can be freed.
                if (connectionLost()) closeAll();
            }
        }
    }
    if (ok) progress_.ShowFilePercent(100);
    // Reached whether the file was sent or not, so the count of finished files moves on after
    // failures too.
    progress_.FileDone();
    return ok;
}

// Sends exactly `size` bytes in pieces and keeps the progress display moving. With 150000 bytes
// the pieces are 65536, 65536 and 18928.
bool SftpSession::sendPieces(sftp_file_struct* remote, BFile& file, const std::string& localPath, long long size) {
    std::vector<char> piece(kPiece);
    long long left = size;
    while (left > 0) {
        ui_.PumpMessages();
        // Between two pieces a cancel can stop the transfer without the connection being cut.
        if (IsCancelRequested()) return false;
        const std::size_t n = left < static_cast<long long>(kPiece) ? static_cast<std::size_t>(left) : kPiece;
        // A short read counts as a failure, as when the file shrank after its size was taken.
        // Bytes added since then are not sent.
        if (file.read(piece.data(), n) != static_cast<long>(n)) {
            Log().Report(kLogError | kLogBox, "%s\r\n\"%s\"", "Unable to read file", localPath.c_str());
            return false;
        }
        if (waited([&] { return sftp_write(remote, piece.data(), n); }) != static_cast<ssize_t>(n)) {
            if (!IsCancelRequested())
                Log().Report(kLogError | kLogBox, "%s: %s", "Error sending file to the SFTP server", reason().c_str());
            return false;
        }
        // The piece is already written; this only spreads its progress. The last piece of 18928
        // bytes gives 73 steps of 256 and one of 240.
        for (std::size_t done = 0; done < n; done += kStep) {
            const long step = n - done < static_cast<std::size_t>(kStep) ? static_cast<long>(n - done) : kStep;
            left -= step;
            // `size` is above zero whenever the loop runs, so the division holds. After the first
            // of 150000 bytes' pieces the figure is 65536 * 100 / 150000 = 43.
            progress_.StepSent(step, static_cast<long>((size - left) * 100 / size));
        }
    }
    return true;
}

// Tries the plain rename first and removes an old target only when that fails. The remote file
// must already be closed.
bool SftpSession::replaceWith(const std::string& scratch, const std::string& target) {
    const auto rename = [&] {
        return waited([&] { return sftp_rename(sftp_.get(), scratch.c_str(), target.c_str()); });
    };
    if (rename() == SSH_OK) return true;
    // An SFTP rename does not replace an existing file: the old copy goes
    // first, and only once the new one is complete beside it.
    Attributes old(waited([&] { return sftp_lstat(sftp_.get(), target.c_str()); }));
    // lstat describes a symbolic link itself rather than what it points to, so a link is replaced
    // as a link. A directory is never removed, and a missing target means the rename failed for
    // another reason.
    const bool replaceable = old && (old->permissions & S_IFMT) != S_IFDIR;
    old.reset();
    if (replaceable && waited([&] { return sftp_unlink(sftp_.get(), target.c_str()); }) == SSH_OK && rename() == SSH_OK)
        return true;
    (void)failed("Unable to put the sent file in place", target);
    // failed() may have ended the session, so the connection is tested again before the scratch
    // file is removed.
    if (IsConnected()) (void)waited([&] { return sftp_unlink(sftp_.get(), scratch.c_str()); });
    return false;
}

bool SftpSession::ReceiveFile(const std::string& remotePath, const std::string& localPath) {
    if (!RefuseLineBreaks("SFTP get", remotePath) || !IsConnected()) return false;
    Log().Report(kLogDetail, "Preparing to receive file \"%s\"", remotePath.c_str());
    const std::string source = Resolve(remotePath);
    DownloadFile download(localPath);
    // The host file is opened before the local one is created, so a wrong remote name creates
    // nothing locally.
    RemoteFile remote(waited([&] { return sftp_open(sftp_.get(), source.c_str(), O_RDONLY, 0); }));
    if (!remote) return failed("Unable to open the host file", source);
    if (!download.Create()) return false;
    Log().Report(kLogDetail, "Receiving file");
    std::vector<char> piece(kPiece);
    for (;;) {
        ui_.PumpMessages();
        if (IsCancelRequested()) return false;
        // A read may return fewer bytes than asked for without being the last; only zero marks the
        // end of the file.
        const ssize_t n = waited([&] { return sftp_read(remote.get(), piece.data(), piece.size()); });
        if (n == 0) break;
        if (n < 0) {
            remote.reset();  // closed while its session is there: a lost connection ends the session below
            return failed("Error receiving file from the SFTP server", source);
        }
        if (!download.file().writeAll(piece.data(), static_cast<std::size_t>(n))) {
            Log().Report(kLogError | kLogBox, "%s\r\n\"%s\"", "Unable to write to file", localPath.c_str());
            return false;
        }
    }
    // Only the end of the file leads here; every earlier return leaves the download uncommitted.
    return download.Commit();
}

// ---- listings

bool SftpSession::ListDirectory(const std::string& path, std::vector<std::string>& lines) {
    if (!RefuseLineBreaks("SFTP ls", path) || !IsConnected()) return false;
    const std::string dir = Resolve(path);
    Log().Report(kLogDetail, "Waiting for directory listing");
    RemoteDir remote(waited([&] { return sftp_opendir(sftp_.get(), dir.c_str()); }));
    if (!remote) return failed("Unable to list the host directory", dir);
    // Lines gather here first, so the caller's list stays untouched when the listing fails or is
    // cancelled.
    std::vector<std::string> got;
    std::size_t bytes = 0;
    for (;;) {
        ui_.BusyCursorStep(false);
        if (IsCancelRequested()) return false;
        Attributes entry(waited([&] { return sftp_readdir(sftp_.get(), remote.get()); }));
        // Null stands for the end of the directory as well as for an error; the test after the
        // loop tells them apart.
        if (!entry) break;
        const std::string name = entry->name ? entry->name : "";
        // A name with a line break would read as two entries.
        if (name.empty() || name == "." || name == ".." || HasLineBreak(name)) continue;
        got.push_back(listingLine(*entry));
        // Two more bytes are counted for each line's ending.
        bytes += got.back().size() + 2;
        // The limit keeps an endless listing from filling the memory.
        if (bytes > kMaxListingBytes) {
            Log().Report(kLogError | kLogBox, "Listing \"%s\" failed: the listing is too long", dir.c_str());
            return false;
        }
    }
    if (!sftp_dir_eof(remote.get())) {
        remote.reset();  // closed while its session is there: a lost connection ends the session below
        return failed("Unable to list the host directory", dir);
    }
    ui_.BusyCursorStep(true);
    lines.insert(lines.end(), got.begin(), got.end());
    return true;
}

// ---- host directories and permissions

int SftpSession::directoryState(const std::string& path) {
    // stat follows symbolic links, so a link to a directory counts as a directory.
    Attributes a(waited([&] { return sftp_stat(sftp_.get(), path.c_str()); }));
    if (a) return (a->permissions & S_IFMT) == S_IFDIR || a->type == SSH_FILEXFER_TYPE_DIRECTORY ? 1 : -1;
    const int code = sftp_get_error(sftp_.get());
    // Only a clear "not there" gives 0. A refusal or a lost connection gives -1, so that it never
    // leads to an offer to create the directory.
    return code == SSH_FX_NO_SUCH_FILE || code == SSH_FX_NO_SUCH_PATH ? 0 : -1;
}

// Nothing is entered on the server: the directory is checked there and then remembered in current_
// for later relative names.
bool SftpSession::ChangeDirectory(const std::string& path, const UploadSettings& settings) {
    ui_.BusyCursorStep(true);
    // Cleared before any early return, so directoryCreated() never tells of an earlier call.
    directoryCreated_ = false;
    if (!RefuseLineBreaks("SFTP cd", path) || !IsConnected()) return false;
    Log().Report(kLogDetail, "Changing host directory to \"%s\"", path.c_str());
    const std::string target = Resolve(path);
    int state = directoryState(target);
    if (state == 0) {
        std::string question = "Host directory \"" + path + "\"\r\ndoes not exist. Create it now?";
        if (ui_.AskYesNo("Upload project", question) != Answer::Yes) return false;
        if (!makeMissingLevels(target, settings)) return false;
        // The server is asked again, so the directory is entered only if it is really there after
        // the creation.
        state = directoryState(target);
    }
    if (state != 1) return failed("Change directory command failed", target);
    // Set only on success; after a failure with the connection intact the old directory stays
    // current.
    current_ = target;
    return true;
}

// Walks an absolute path from the top and creates what is missing: "/a/b/c" is checked as "/a",
// "/a/b" and "/a/b/c". A parent must exist before its child can be made.
bool SftpSession::makeMissingLevels(const std::string& path, const UploadSettings& settings) {
    std::string level;
    std::size_t at = 0;
    while (at < path.size()) {
        // The search starts one past the slash at `at`, which would otherwise be found again and
        // stop the walk.
        std::size_t end = path.find('/', at + 1);
        if (end == std::string::npos) end = path.size();
        level = path.substr(0, end);
        at = end;
        const int state = directoryState(level);
        if (state == 1) continue;
        if (state != 0) return failed("Change directory command failed", level);
        Log().Report(kLogDetail, "Creating host directory \"%s\"", level.c_str());
        if (waited([&] { return sftp_mkdir(sftp_.get(), level.c_str(), 0755); }) != SSH_OK)
            return failed("Create directory command failed", level);
        // Set per level, so it stays true even if a deeper level then fails.
        directoryCreated_ = true;
        // The settings' permissions are applied only when permMethod is 0, and only to levels made
        // here. A refusal ends the walk only if the settings stop on it or the connection is gone.
        if (settings.permMethod == 0 && !SetPermissions(level, settings.dirPerm, settings) &&
            (settings.stopOnPermError || !IsConnected()))
            return false;
    }
    return true;
}

// The answer comes from the session's own record without a request to the server, and is empty
// once the session is closed.
bool SftpSession::PrintDirectory(std::string& directory) {
    directory = current_;
    if (IsConnected()) return true;
    Log().Report(kLogError | kLogBox, "%s: %s", "Print directory command failed", "not connected");
    return false;
}

bool SftpSession::MakeDirectory(const std::string& path) {
    ui_.BusyCursorStep(true);
    if (!RefuseLineBreaks("SFTP mkdir", path) || !IsConnected()) return false;
    const std::string target = Resolve(path);
    Log().Report(kLogDetail, "Creating host directory \"%s\"", target.c_str());
    // failed() returns false, so the expression is true on success and otherwise reports and gives
    // false.
    return waited([&] { return sftp_mkdir(sftp_.get(), target.c_str(), 0755); }) == SSH_OK ||
        failed("Create directory command failed", target);
}

bool SftpSession::Rename(const std::string& from, const std::string& to) {
    ui_.BusyCursorStep(true);
    if (!RefuseLineBreaks("SFTP rename", from) || !RefuseLineBreaks("SFTP rename", to) || !IsConnected()) return false;
    // Both names are resolved against the same current directory, so a relative new name does not
    // follow the old file's directory.
    const std::string source = Resolve(from), target = Resolve(to);
    Log().Report(kLogDetail, "Renaming file from \"%s\" to \"%s\"", source.c_str(), target.c_str());
    return waited([&] { return sftp_rename(sftp_.get(), source.c_str(), target.c_str()); }) == SSH_OK ||
        failed("Rename command failed", source);
}

bool SftpSession::Delete(const std::string& path) {
    ui_.BusyCursorStep(true);
    if (!RefuseLineBreaks("SFTP rm", path) || !IsConnected()) return false;
    const std::string target = Resolve(path);
    Log().Report(kLogDetail, "Deleting file \"%s\"", target.c_str());
    return waited([&] { return sftp_unlink(sftp_.get(), target.c_str()); }) == SSH_OK ||
        failed("Delete command failed", target);
}

// The mode is a decimal number whose digits are read as octal, so 644 means 0644.
bool SftpSession::SetPermissions(const std::string& path, int mode, const UploadSettings& settings) {
    if (!RefuseLineBreaks("SFTP chmod", path) || !IsConnected()) return false;
    const std::string target = Resolve(path);
    std::time_t t0 = std::time(nullptr);
    Log().Report(kLogDetail, "Changing access permissions for \"%s\"", target.c_str());
    // This does not go through failed(), because a refusal may be tolerated: it is logged without
    // a box. A lost connection must therefore be closed here as well.
    if (waited([&] { return sftp_chmod(sftp_.get(), target.c_str(), octalMode(mode)); }) != SSH_OK) {
        // The reason is read before closeAll clears what it is built from.
        Log().Report(kLogError, "%s: %s (\"%s\")", "SFTP chmod command failed", reason().c_str(), target.c_str());
        if (connectionLost()) closeAll();
        if (settings.stopOnPermError || !IsConnected()) return false;
    }
    // The time spent counts as overhead also after a tolerated refusal, and Disconnect shows it as
    // a share of the whole.
    progress_.AddOverhead(SecondsSince(t0));
    return true;
}

// ---- log-off

void SftpSession::Disconnect() {
    Log().Report(kLogStatus, "Disconnecting from SFTP host");
    closeAll();
    // A session start of zero means none was recorded. The time is held to at least 1 second so
    // that the percentage never divides by zero; 3 seconds of overhead in 60 show as 5%.
    long elapsed = progress_.sessionStart() == 0 ? 1 : SecondsSince(progress_.sessionStart());
    if (elapsed < 1) elapsed = 1;
    Log().Report(kLogDetail, "Total time was %ld seconds, SFTP overhead was %ld%%", elapsed,
                 progress_.overheadSeconds() * 100 / elapsed);
}

}  // namespace sl
