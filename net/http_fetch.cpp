#include "net/http_fetch.h"

#include "base/bfile.h"
#include "base/cancel.h"
#include "base/clog.h"
#include "base/paths.h"
#include "base/status_win.h"
#include "net/connect_window.h"
#include "net/download_file.h"
#include "net/host_address.h"
#include "net/host_contact.h"
#include "net/net_settings.h"
#include "net/socket_errors.h"
#include "net/socket_session.h"

#include <cstdlib>
#include <sstream>

namespace sl {
namespace {

// The host part of a site URL: after "http://", up to the first "/"; a
// port may follow the name after a colon.
std::string urlHost(const std::string& url) {
    std::string rest = StartsWithNoCase(url, "http://") ? url.substr(7) : url;
    std::size_t slash = rest.find('/');
    return slash == std::string::npos ? rest : rest.substr(0, slash);
}

// Control bytes or spaces in a Location would change the request line.
bool hasControlBytes(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return true;
    return false;
}

// Reports that no response came to the request, unless cancelled.
void reportNoResponse() {
    if (!IsCancelRequested())
        Log().Report(kLogError, "%s: %s", "Error while waiting for response to GET command:\r\n",
                     SocketErrorText(SocketLastError()).c_str());
}

}  // namespace

bool RedirectWithinSite(const std::string& location, const std::string& fromPath, const std::string& host, int port,
                        std::string& path) {
    std::string rest = location;
    const std::size_t hash = rest.find('#');
    if (hash != std::string::npos) rest.resize(hash);
    if (rest.empty() || hasControlBytes(rest)) return false;
    std::string hostPart;
    if (StartsWithNoCase(rest, "http://")) {
        rest.erase(0, 7);
    } else if (rest.rfind("//", 0) == 0) {
        rest.erase(0, 2);
    } else if (rest.find("://") != std::string::npos || rest.find(':') < rest.find('/')) {
        return false;  // another protocol
    } else {
        // A path on this site: absolute, or relative to the page's directory.
        path = rest.front() == '/' ? rest : fromPath.substr(0, fromPath.rfind('/') + 1) + rest;
        return path.front() == '/';
    }
    const std::size_t slash = rest.find('/');
    hostPart = rest.substr(0, slash);
    path = slash == std::string::npos ? "/" : rest.substr(slash);
    HostAddress address;
    if (ParseHostAddress(hostPart, kHttpPort, address) != HostParse::Ok) return false;
    return EqualsNoCase(address.host, host) && address.port == port;
}

std::string RequestPath(const std::string& path) {
    // Spaces and control bytes would end the request line or start a
    // header of their own; they travel percent-encoded.
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : path) {
        auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7f) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

bool HttpFetch::Connect(const std::string& url, int port) {
    bool ok = false;
    {
        CConnectWin window(io_.ui(), kConnectHttp, "HTTP connection");
        ok = contact(window, url, port);
    }
    if (!ok) io_.CloseControl();
    return ok;
}

bool HttpFetch::contact(CConnectWin& window, const std::string& url, int port) {
    if (!EnsureSocketsStarted()) return false;
    HostAddress address;
    if (!TakeHostAddress(urlHost(url), port, address)) return false;
    HostEntry entry;
    if (!LookUpShown(window, "HTTP", address.host, entry, io_.ui())) return false;
    host_ = entry;
    haveHost_ = true;
    port_ = address.port;
    hostName_ = address.host;
    hostHeader_ = HostForDisplay(address) + (address.port == kHttpPort ? "" : ":" + std::to_string(address.port));
    return OpenControlSocket(io_, "socket", entry.address.family()) &&
           ContactShown(io_, window, "Contacting host:", url, entry.address, address.port);
}

bool HttpFetch::Reconnect() {
    io_.CloseControl();
    if (!haveHost_) {
        SetSocketLastError(kSockNotConnected);
        Log().Report(kLogError | kLogBox, "%s: %s", "Unable to contact host", SocketErrorText(SocketLastError()).c_str());
        return false;
    }
    bool ok = OpenControlSocket(io_, "socket", host_.address.family());
    if (ok) {
        Log().Report(kLogStatus, "Contacting host");
        ok = ContactHost(io_, host_.address, port_);
    }
    if (!ok) io_.CloseControl();
    return ok;
}

int HttpFetch::ReadStatus() {
    contentLength_ = -1;
    location_.clear();
    bool statusSeen = false;
    int code = 0;
    std::string line;
    for (;;) {
        if (io_.ReadHeaderLine(io_.control(), line, HttpTimeoutSeconds()) != ReadResult::Ok) return 0;
        if (line.empty()) {
            if (statusSeen) return code;
            Log().Report(kLogError, "Got final CR/LF without response code");
            return 0;
        }
        if (statusSeen) {
            readContentLength(line);
            readLocation(line);
            continue;
        }
        std::istringstream words(line);
        std::string protocol, word;
        words >> protocol >> word;
        if (protocol.rfind("HTTP/1.", 0) != 0 || word.empty()) {
            Log().Report(kLogError, "Expecting \"%s\", got \"%s\"", "HTTP/1.", line.c_str());
            return 0;
        }
        bool digits = word.size() == 3;
        for (char c : word) digits = digits && c >= '0' && c <= '9';
        code = digits ? std::atoi(word.c_str()) : 0;
        const char* text = HttpStatusText(code);
        if (!text) {
            Log().Report(kLogError, "Unrecognized response: \"%s\"", word.c_str());
            return code;
        }
        reply_.Set(code, text);
        statusSeen = true;
    }
}

void HttpFetch::readContentLength(const std::string& line) {
    static const std::string name = "content-length:";
    if (!StartsWithNoCase(line, name)) return;
    std::size_t at = name.size();
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    long long value = 0;
    std::size_t digits = 0;
    for (; at < line.size() && line[at] >= '0' && line[at] <= '9' && digits < 18; ++at, ++digits)
        value = value * 10 + (line[at] - '0');
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    // A length that is not a plain number says nothing; the end of the
    // stream then ends the body.
    if (digits > 0 && at == line.size()) contentLength_ = value;
}

void HttpFetch::readLocation(const std::string& line) {
    static const std::string name = "location:";
    if (!StartsWithNoCase(line, name)) return;
    std::size_t at = name.size();
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    std::size_t end = line.size();
    while (end > at && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
    location_ = line.substr(at, end - at);
}

bool HttpFetch::GetFile(const std::string& path, const std::string& localPath, CStatusWin* status) {
    Log().Report(kLogStatus, "Preparing to receive file \"%s\" as \"%s\"", path.c_str(), localPath.c_str());
    if (status) status->SetLine1("Receiving file");
    std::string current = path;
    bool ok = false;
    for (int redirects = 0;; ++redirects) {
        const Fetched got = fetch(current, localPath);
        ok = got == Fetched::Ok;
        if (got != Fetched::Redirected) break;
        std::string next;
        if (!RedirectWithinSite(location_, current, hostName_, port_, next)) {
            Log().Report(kLogError, "GET on \"%s\" was redirected off the site to \"%s\"; the redirect was not followed",
                         current.c_str(), location_.c_str());
            break;
        }
        if (redirects == kMostRedirects) {
            Log().Report(kLogError, "GET on \"%s\" failed: more than %d redirects in a row", path.c_str(),
                         kMostRedirects);
            break;
        }
        Log().Report(kLogStatus, "Following the redirect of \"%s\" to \"%s\"", current.c_str(), next.c_str());
        current = next;
        if (!Reconnect()) break;
    }
    io_.CloseControl();
    return ok;
}

HttpFetch::Fetched HttpFetch::fetch(const std::string& path, const std::string& localPath) {
    io_.Drain(io_.control());
    Log().Report(kLogStatus, "Opening local file \"%s\"", localPath.c_str());
    // The body arrives beside the local file and replaces it only when whole.
    DownloadFile download(localPath);
    if (!download.Create()) return Fetched::Failed;
    std::string request = "GET " + RequestPath(path) + " HTTP/1.0\r\nUser-Agent: " + kProductName + " " + kVersionBanner + "\r\n";
    if (!io_.SendLine(io_.control(), request)) {
        reportNoResponse();
        return Fetched::Failed;
    }
    const int code = ReadStatus();
    const bool redirect = code == 301 || code == 302 || code == 303 || code == 307 || code == 308;
    if (redirect && !location_.empty()) return Fetched::Redirected;
    if (code == 200) {
        Log().Report(kLogStatus, "Receiving file");
        if (contentLength_ > HttpBodyLimit()) {
            Log().Report(kLogError, "The file \"%s\" is larger than the download size limit; it was not fetched",
                         path.c_str());
            return Fetched::Failed;
        }
        ReceiveLimits limits;
        limits.stallSeconds = HttpTimeoutSeconds();
        limits.maxBytes = HttpBodyLimit();
        limits.expectedBytes = contentLength_;
        // A reset, a stall, a short body or a cancel: the file is incomplete.
        if (!ReceiveToFile(io_, io_.control(), download.file(), localPath, limits) || IsCancelRequested() ||
            !download.Commit())
            return Fetched::Failed;
        Log().Report(kLogStatus, "File \"%s\" received", path.c_str());
        return Fetched::Ok;
    }
    if (code > 0)
        Log().Report(kLogError, "GET on \"%s\" failed: Error %d", path.c_str(), code);
    else
        reportNoResponse();
    return Fetched::Failed;
}

}  // namespace sl
