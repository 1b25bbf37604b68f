// The HTTP side of CHost: HTTP/1.0 GET, one request per connection.
#include "base/bfile.h"
#include "base/cancel.h"
#include "base/clog.h"
#include "base/paths.h"
#include "base/status_win.h"
#include "net/chost.h"
#include "net/connect_window.h"
#include "net/reply_tables.h"
#include "net/socket_errors.h"

#include <fcntl.h>
#include <cstdlib>
#include <sstream>

namespace sl {
namespace {

// The host of a site URL: after "http://", up to the first "/". A port
// written after a colon stays part of the name (and fails the look-up).
std::string urlHost(const std::string& url) {
    std::string rest = StartsWithNoCase(url, "http://") ? url.substr(7) : url;
    std::size_t slash = rest.find('/');
    return slash == std::string::npos ? rest : rest.substr(0, slash);
}

// Creates and binds the connection socket; false after reporting.
bool newHttpSocket(int& fd) {
    // fd is overwritten, so the caller must have closed the socket it held. On false it may hold
    // an open descriptor, which both callers then close.
    fd = CreateTcpSocket();
    if (fd < 0) {
        Log().Report(kLogError | kLogBox, "%s: %s", "Unable to create socket", SocketErrorText(SocketLastError()).c_str());
        return false;
    }
    if (BindAny(fd, 0) < 0) {
        Log().Report(kLogError | kLogBox, "%s: %s", "Unable to bind socket", SocketErrorText(SocketLastError()).c_str());
        return false;
    }
    return true;
}

}  // namespace

std::string RequestPath(const std::string& path) {
    // Spaces and control bytes would end the request line or start a
    // header of their own; they travel percent-encoded.
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : path) {
        // Without the cast, a byte above 0x7f would be negative where char is signed and would
        // pass the test below; as it is, such bytes go out unchanged.
        auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7f) {
            // A space, 0x20, becomes %20 and 0x7f becomes %7F. A % already in the path is left
            // alone, so encoded paths are not encoded twice.
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

// Runs its steps in a lambda so that each can give up with a plain false, while the closing of
// control_ on failure stands in one place, after the window has gone. Success leaves control_
// connected and ready for one GetFile.
bool CHost::ConnectHttp(const std::string& url, int port) {
    bool ok = false;
    {
        CConnectWin win(ui_);
        win.ShowKind(kConnectHttp);
        win.SetTitle("HTTP connection");
        ok = [&] {
            if (!EnsureSocketsStarted()) return false;
            // The old connection goes first, because newHttpSocket overwrites control_.
            closeSocket(control_);
            if (!newHttpSocket(control_)) return false;
            const std::string host = urlHost(url);
            Log().Report(kLogStatus, "Looking up HTTP host: \"%s\"", host.c_str());
            win.SetLine1("Looking up host:");
            win.SetLine2(host);
            HostEntry entry;
            if (!findHost(host, entry)) return false;
            // Kept before the contact is tried, so Reconnect can reach this host without a look-up
            // even when the first contact fails.
            httpHost_ = entry;
            haveHttpHost_ = true;
            httpPort_ = port;
            std::string at = DottedText(entry.address);
            Log().Report(kLogStatus, "Host address = %s @ %s", entry.officialName.c_str(), at.c_str());
            win.SetLine1("Contacting host:");
            win.SetLine2(url + " @ " + at);
            Log().Report(kLogStatus, "Contacting host");
            if (ConnectWait(control_, entry.address, port, ui_) < 0) {
                if (!IsCancelRequested())
                    Log().Report(kLogError | kLogBox, "%s: %s", "Unable to contact host", SocketErrorText(SocketLastError()).c_str());
                return false;
            }
            Log().Report(kLogStatus, "Host contacted");
            return true;
        }();
    }
    if (!ok) closeSocket(control_);
    return ok;
}

// Opens a new connection to the host ConnectHttp last found, since GetFile closes control_ after
// its request. The look-up is not repeated: httpHost_ and httpPort_ hold its result.
bool CHost::Reconnect() {
    closeSocket(control_);
    if (!haveHttpHost_) {
        // No socket call has failed here, so the error text reported next needs an error set by
        // hand.
        SetSocketLastError(kSockNotConnected);
        Log().Report(kLogError | kLogBox, "%s: %s", "Unable to contact host", SocketErrorText(SocketLastError()).c_str());
        return false;
    }
    if (!newHttpSocket(control_)) {
        closeSocket(control_);
        return false;
    }
    Log().Report(kLogStatus, "Contacting host");
    if (ConnectWait(control_, httpHost_.address, httpPort_, ui_) < 0) {
        if (!IsCancelRequested())
            Log().Report(kLogError | kLogBox, "%s: %s", "Unable to contact host", SocketErrorText(SocketLastError()).c_str());
        closeSocket(control_);
        return false;
    }
    Log().Report(kLogStatus, "Host contacted");
    return true;
}

// Reads the response header up to its empty line and returns the code of its first line; 0 or less
// means that no usable response came. The body must still be unread on control_ afterwards,
// because GetFile receives it straight from there.
int CHost::ReadHttpStatus() {
    bool statusSeen = false;
    int code = 0;
    std::string line;
    for (;;) {
        int r = ReadHeaderLine(control_, line, 60);
        if (r <= 0) return r;
        if (line.empty()) {
            if (statusSeen) return code;
            Log().Report(kLogError, "Got final CR/LF without response code");
            return 0;
        }
        if (statusSeen) continue;
        std::istringstream words(line);
        std::string protocol, word;
        words >> protocol >> word;
        if (protocol.rfind("HTTP/1.", 0) != 0 || word.empty()) {
            Log().Report(kLogError, "Expecting \"%s\", got \"%s\"", "HTTP/1.", line.c_str());
            return 0;
        }
        // Exactly three digits count, so atoi stays within 0 to 999; 2000 or 20x gives 0.
        bool digits = word.size() == 3;
        for (char c : word) digits = digits && c >= '0' && c <= '9';
        code = digits ? std::atoi(word.c_str()) : 0;
        const char* text = HttpStatusText(code);
        if (!text) {
            Log().Report(kLogError, "Unrecognized response: \"%s\"", word.c_str());
            // lastCode_ and lastText_ keep their earlier values, and the rest of the header stays
            // unread.
            return code;
        }
        lastCode_ = code;
        lastText_ = text;
        statusSeen = true;
    }
}

// The lambda lets each failure leave early while ok stays false. control_ is closed on every path,
// so another GetFile needs a Reconnect first.
bool CHost::GetFile(const std::string& path, const std::string& localPath, CStatusWin* status) {
    Log().Report(kLogStatus, "Preparing to receive file \"%s\" as \"%s\"", path.c_str(), localPath.c_str());
    if (status) status->SetLine1("Receiving file");
    bool ok = false;
    [&] {
        Drain(control_);
        Log().Report(kLogStatus, "Opening local file \"%s\"", localPath.c_str());
        // O_TRUNC empties an existing local file at once, before the request is sent.
        BFile file(localPath, O_WRONLY | O_CREAT | O_TRUNC);
        if (!file.isOpen()) {
            Log().Report(kLogError | kLogBox, "%s\r\n\"%s\"", "Unable to create file", localPath.c_str());
            return;
        }
        std::string request = "GET " + RequestPath(path) + " HTTP/1.0\r\nUser-Agent: " + kProductName + " " + kVersionBanner + "\r\n";
        if (!SendLine(control_, request)) {
            if (!IsCancelRequested())
                Log().Report(kLogError, "%s: %s", "Error while waiting for response to GET command:\r\n",
                             SocketErrorText(SocketLastError()).c_str());
            return;
        }
        int code = ReadHttpStatus();
        if (code == 200) {
            Log().Report(kLogStatus, "Receiving file");
            char block[256];
            int n = 0;
            for (;;) {
                n = Receive(control_, block, sizeof block);
                // 0 is the server closing the connection, which ends an HTTP/1.0 body; a negative
                // count is an error.
                if (n <= 0) break;
                if (!file.writeAll(block, static_cast<std::size_t>(n))) {
                    Log().Report(kLogError | kLogBox, "%s\r\n\"%s\"", "Unable to write to file", localPath.c_str());
                    return;
                }
            }
            // A reset or a cancel cut the body short: the file is incomplete.
            if (n < 0 || IsCancelRequested()) return;
            Log().Report(kLogStatus, "File \"%s\" received", path.c_str());
            ok = true;
        } else if (code > 0) {
            Log().Report(kLogError, "GET on \"%s\" failed: Error %d", path.c_str(), code);
        } else if (!IsCancelRequested()) {
            Log().Report(kLogError, "%s: %s", "Error while waiting for response to GET command:\r\n",
                         SocketErrorText(SocketLastError()).c_str());
        }
    }();
    closeSocket(control_);
    return ok;
}

}  // namespace sl
