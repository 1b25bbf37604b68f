/*
 * Fetches files over HTTP or HTTPS on a control connection that is kept between requests when the
 * replies allow it. Connect records the address, origin, folder and Host header that later steps
 * rely on, so it comes before GetFile. GetFile calls fetch for each address in a chain of
 * redirects, and Reconnect keeps the open connection or makes a new one. Header lines and chunks
 * are read through buffered_, which also holds body bytes that came early; the rest of an
 * unchunked body goes straight from the socket to the file.
 */
#include "net/http_fetch.h"

#include "base/bfile.h"
#include "base/cancel.h"
#include "base/clog.h"
#include "base/paths.h"
#include "base/status_win.h"
#include "net/connect_window.h"
#include "net/ctimer.h"
#include "net/line_buffer.h"
#include "net/download_file.h"
#include "net/host_address.h"
#include "net/host_contact.h"
#include "net/net_settings.h"
#include "net/socket_errors.h"
#include "net/socket_session.h"
#include "net/tls_channel.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace sl {
namespace {

// The length of the URL's scheme and "://" when it is http:// or https://.
std::size_t schemeLength(const std::string& url) {
    // The results are the prefix lengths, so a caller can cut the scheme off with substr; 0 leaves
    // a URL without a scheme whole.
    if (StartsWithNoCase(url, "http://")) return 7;
    if (StartsWithNoCase(url, "https://")) return 8;
    return 0;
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

// The Location without its fragment; empty when it names nothing or holds
// bytes that would change the request line.
std::string usableLocation(const std::string& location) {
    std::string rest = location;
    const std::size_t hash = rest.find('#');
    // The fragment concerns the client alone and is not sent in a request: "/a#b" becomes "/a".
    if (hash != std::string::npos) rest.resize(hash);
    if (hasControlBytes(rest)) return {};
    return rest;
}

// The host and path of what follows a scheme's "//": true when the host
// part is `host` (case ignored) with the port given (`defaultPort` when
// none is written).
bool sameHost(const std::string& rest, const std::string& host, int defaultPort, std::string& path, int& port) {
    // "h:8080/a/b" gives the path "/a/b" and port 8080; "h" gives "/" and the default port. The
    // path is written before the host is compared, so it counts only when the result is true.
    const std::size_t slash = rest.find('/');
    path = slash == std::string::npos ? "/" : rest.substr(slash);
    HostAddress address;
    if (ParseHostAddress(rest.substr(0, slash), defaultPort, address) != HostParse::Ok) return false;
    port = address.port;
    // The port is left to the callers: RedirectWithinSite demands the origin's own,
    // RedirectToHttps accepts the one named.
    return EqualsNoCase(address.host, host);
}

}  // namespace

std::string UrlHostPart(const std::string& url) {
    const std::string rest = url.substr(schemeLength(url));
    return rest.substr(0, rest.find('/'));
}

bool IsHttpsUrl(const std::string& url) { return StartsWithNoCase(url, "https://"); }

bool RedirectWithinSite(const std::string& location, const std::string& fromPath, const HttpOrigin& origin,
                        std::string& path) {
    std::string rest = usableLocation(location);
    if (rest.empty()) return false;
    const char* const ownScheme = origin.tls ? "https://" : "http://";
    if (StartsWithNoCase(rest, ownScheme)) {
        rest.erase(0, std::strlen(ownScheme));
    } else if (rest.rfind("//", 0) == 0) {
        // "//host/path" keeps the page's scheme, so only the slashes go and the host is compared
        // like that of a full URL.
        rest.erase(0, 2);
    } else if (rest.find("://") != std::string::npos || rest.find(':') < rest.find('/')) {
        // A missing slash counts as npos, so "mailto:x" is refused, while in "/a:b" the colon
        // comes after the slash and belongs to the path.
        return false;  // another protocol
    } else {
        // A path on this site: absolute, or relative to the page's directory.
        path = rest.front() == '/' ? rest : fromPath.substr(0, fromPath.rfind('/') + 1) + rest;
        // From the page "/a/b.html", "c.html" becomes "/a/c.html". The result can lack its leading
        // slash only when the page's own path did.
        return path.front() == '/';
    }
    int port = 0;
    return sameHost(rest, origin.host, origin.tls ? kHttpsPort : kHttpPort, path, port) && port == origin.port;
}

bool RedirectToHttps(const std::string& location, const HttpOrigin& origin, const std::string& folder,
                     std::string& path, int& port) {
    const std::string rest = usableLocation(location);
    // The change goes one way, from plain to TLS: a TLS origin gets false here, so it is not led
    // back to a plain connection.
    if (origin.tls || !StartsWithNoCase(rest, "https://")) return false;
    std::string where;
    int to = 0;
    if (!sameHost(rest.substr(8), origin.host, kHttpsPort, where, to)) return false;
    // The folder ends in a slash, so "/site/" does not let "/site2/x" through. The outputs are
    // written only after this last check.
    if (folder.empty() || where.compare(0, folder.size(), folder) != 0) return false;
    path = where;
    port = to;
    return true;
}

std::string RequestPath(const std::string& path) {
    // Spaces and control bytes would end the request line or start a
    // header of their own; they travel percent-encoded.
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : path) {
        // As a signed char, a byte from 0x80 up could be negative and pass for a control byte. A
        // space becomes "%20"; a "%" is left alone, so a path already encoded is not encoded
        // twice.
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
    certificateRefused_ = false;
    bool ok = false;
    {
        CConnectWin window(io_.ui(), kConnectHttp, "HTTP connection");
        ok = contact(window, url, port);
    }
    // contact can fail with a socket already attached, after a refused connection or a failed TLS
    // start, so the closing is done here for all its steps.
    if (!ok) io_.CloseControl();
    return ok;
}

bool HttpFetch::contact(CConnectWin& window, const std::string& url, int port) {
    if (!EnsureSocketsStarted()) return false;
    const bool tls = IsHttpsUrl(url);
    HostAddress address;
    // A port written in the URL wins, then the caller's, then the default of the scheme.
    if (!TakeHostAddress(UrlHostPart(url), port > 0 ? port : tls ? kHttpsPort : kHttpPort, address)) return false;
    HostEntry entry;
    if (!LookUpShown(window, "HTTP", address.host, entry, io_.ui())) return false;
    // Kept for Reconnect, which goes back to the same address without a second look-up.
    host_ = entry;
    haveHost_ = true;
    buffered_.clear();
    reusable_ = false;
    oneRequestEach_ = false;
    plainWithoutPort_ = !tls && !address.portGiven;
    origin_ = HttpOrigin{tls, address.host, address.port};
    const std::string rest = url.substr(schemeLength(url));
    const std::size_t slash = rest.find('/');
    const std::string path = slash == std::string::npos ? "/" : rest.substr(slash);
    // "/site/index.html" gives "/site/". RedirectToHttps follows a redirect only to paths below
    // this folder.
    folder_ = path.substr(0, path.rfind('/') + 1);
    hostDisplay_ = HostForDisplay(address);
    setHostHeader();
    // The order matters: the socket needs the family of the address found, and TLS starts on the
    // connected socket before any request goes out.
    return OpenControlSocket(io_, "socket", entry.address.family()) &&
        ContactShown(io_, window, "Contacting host:", url, entry.address, address.port) && startTls();
}

void HttpFetch::setHostHeader() {
    const int own = origin_.tls ? kHttpsPort : kHttpPort;
    // The scheme's own port is left out: port 80 gives "h" on a plain origin, 8080 gives "h:8080".
    hostHeader_ = hostDisplay_ + (origin_.port == own ? "" : ":" + std::to_string(origin_.port));
}

bool HttpFetch::startTls() {
    if (!origin_.tls) return true;
    const TlsResult started =
        StartTls(io_.control(), TlsStart{origin_.host, origin_.port, HttpTimeoutSeconds(), -1}, io_.ui());
    // Records an untrusted certificate separately, since the false returned below is the same for
    // every TLS failure.
    if (started == TlsResult::Untrusted) certificateRefused_ = true;
    return started == TlsResult::Ok;
}

// Changes the record of the origin only; the caller must Reconnect to get the TLS connection. The
// host's address stays, and the Host header is rebuilt last because it depends on the new scheme
// and port.
void HttpFetch::upgradeToHttps(int port) {
    closeConnection();
    origin_.tls = true;
    origin_.port = port;
    oneRequestEach_ = false;
    plainWithoutPort_ = false;
    setHostHeader();
}

void HttpFetch::closeConnection() {
    io_.CloseControl();
    // Bytes left from the old connection would otherwise be read as the start of the next reply.
    buffered_.clear();
    reusable_ = false;
}

bool HttpFetch::Reconnect() {
    // Being connected is not enough: after a body that was not taken whole, its remaining bytes
    // would be read as the next reply's header.
    if (reusable_ && io_.IsConnected()) {
        Log().Report(kLogDetail, "Keeping the connection to the host");
        return true;
    }
    closeConnection();
    if (!haveHost_) {
        SetSocketLastError(kSockNotConnected);
        Log().Report(kLogError | kLogBox, "%s: %s", "Unable to contact host",
                     SocketErrorText(SocketLastError()).c_str());
        return false;
    }
    bool ok = OpenControlSocket(io_, "socket", host_.address.family());
    if (ok) {
        Log().Report(kLogStatus, "Contacting host");
        ok = ContactHost(io_, host_.address, origin_.port) && startTls();
    }
    if (!ok) io_.CloseControl();
    return ok;
}

ReadResult HttpFetch::fill() {
    CTimer timer;
    // The timer starts anew for each block, so it limits the host's silence and not the length of
    // the whole reply.
    timer.Start(HttpTimeoutSeconds());
    for (;;) {
        if (IsCancelRequested()) return ReadResult::Cancelled;
        if (timer.Expired()) return io_.ReportTimeout();
        const PollResult ready = io_.AwaitReadable(io_.control());
        if (ready == PollResult::Failed) return ReadResult::Failed;
        // Going round again lets a cancel or the timeout be noticed between waits.
        if (ready == PollResult::NotYet) continue;
        char block[4096];
        const int n = io_.Receive(io_.control(), block, sizeof block);
        if (n < 0) return ReadResult::Failed;
        if (n == 0) {
            // An orderly close leaves no socket error, so one is set; fetch looks for it to
            // recognise a kept connection that the host has closed.
            SetSocketLastError(kSockNotConnected);
            return ReadResult::Closed;
        }
        buffered_.append(block, static_cast<std::size_t>(n));
        return ReadResult::Ok;
    }
}

// Reads from the socket only when the buffer holds no whole line. What follows the newline stays
// in the buffer for the next line or the body.
ReadResult HttpFetch::nextLine(std::string& line, bool logged) {
    for (;;) {
        const std::size_t end = buffered_.find('\n');
        if (end != std::string::npos) {
            line.assign(buffered_, 0, end);
            buffered_.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // Long lines are cut as the line reader always cut them.
            if (line.size() >= kLineBufferSize) line.resize(kLineBufferSize - 1);
            if (logged && !line.empty()) Log().Report(kLogDetail, "RECV \"%s\"", line.c_str());
            return ReadResult::Ok;
        }
        // Bounds a single line that does not end; ReadStatus bounds the sum of the lines that do.
        if (buffered_.size() > kMaxHeaderBytes) {
            Log().Report(kLogError, "%s", "The host's response header is too long");
            SetSocketLastError(kSockNoData);
            return ReadResult::Failed;
        }
        const ReadResult r = fill();
        if (r != ReadResult::Ok) return r;
    }
}

int HttpFetch::ReadStatus() {
    // Each reply starts from clean values, or a length or redirect of the previous one would be
    // applied to it. A length of -1 means that none was given.
    contentLength_ = -1;
    location_.clear();
    http11_ = chunked_ = closeSaid_ = keepAliveSaid_ = false;
    bool statusSeen = false;
    int code = 0;
    std::string line;
    std::size_t headerBytes = 0;
    for (;;) {
        if (nextLine(line, true) != ReadResult::Ok) return 0;
        // The 2 stands for the line end that nextLine removed.
        headerBytes += line.size() + 2;
        if (headerBytes > kMaxHeaderBytes) {
            Log().Report(kLogError, "%s", "The host's response header is too long");
            return 0;
        }
        if (line.empty()) {
            if (statusSeen) return code;
            Log().Report(kLogError, "Got final CR/LF without response code");
            return 0;
        }
        if (statusSeen) {
            readContentLength(line);
            readLocation(line);
            readConnectionHeaders(line);
            continue;
        }
        std::istringstream words(line);
        std::string protocol, word;
        words >> protocol >> word;
        if (protocol.rfind("HTTP/1.", 0) != 0 || word.empty()) {
            Log().Report(kLogError, "Expecting \"%s\", got \"%s\"", "HTTP/1.", line.c_str());
            return 0;
        }
        // From HTTP/1.1 on, a connection stays open unless the host says "close"; under 1.0 it
        // must say "keep-alive". fetch chooses by this flag.
        http11_ = protocol != "HTTP/1.0";
        bool digits = word.size() == 3;
        for (char c : word) digits = digits && c >= '0' && c <= '9';
        code = digits ? std::atoi(word.c_str()) : 0;
        const char* text = HttpStatusText(code);
        if (!text) {
            Log().Report(kLogError, "Unrecognized response: \"%s\"", word.c_str());
            // Returns with the headers unread: the length stays -1 and chunked_ false, so fetch
            // does not count the connection as one it can keep.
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
    // Eighteen digits fit a long long. A nineteenth ends the loop before the line's end, so the
    // check below ignores the length instead of letting it overflow.
    for (; at < line.size() && line[at] >= '0' && line[at] <= '9' && digits < 18; ++at, ++digits)
        value = value * 10 + (line[at] - '0');
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    // A length that is not a plain number says nothing; the end of the
    // stream then ends the body.
    if (digits > 0 && at == line.size()) contentLength_ = value;
}

void HttpFetch::readConnectionHeaders(const std::string& line) {
    // The value is lower-cased and searched for the word, so "Connection: Keep-Alive, Upgrade"
    // counts as keep-alive. The words passed in must be lower case.
    const auto valueHas = [&](const char* name, const char* word) {
        if (!StartsWithNoCase(line, name)) return false;
        std::string value = line.substr(std::strlen(name));
        for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return value.find(word) != std::string::npos;
    };
    if (valueHas("connection:", "close")) closeSaid_ = true;
    if (valueHas("connection:", "keep-alive")) keepAliveSaid_ = true;
    if (valueHas("transfer-encoding:", "chunked")) chunked_ = true;
}

void HttpFetch::readLocation(const std::string& line) {
    static const std::string name = "location:";
    if (!StartsWithNoCase(line, name)) return;
    std::size_t at = name.size();
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    // Blanks at the end have to go, because usableLocation rejects a Location that holds any.
    std::size_t end = line.size();
    while (end > at && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
    location_ = line.substr(at, end - at);
}

bool HttpFetch::writeBuffered(BFile& file, std::size_t count, const std::string& localPath) {
    if (count > 0 && !file.writeAll(buffered_.data(), count)) {
        Log().Report(kLogError | kLogBox, "%s\r\n\"%s\"", "Unable to write to file", localPath.c_str());
        return false;
    }
    // The bytes leave the buffer only once they are written; the count must not exceed what the
    // buffer holds.
    buffered_.erase(0, count);
    return true;
}

bool HttpFetch::receiveBody(DownloadFile& download, const std::string& path, const std::string& localPath) {
    // Chunked framing goes before a Content-Length, which does not describe the body's size on the
    // wire when both are sent.
    if (chunked_) return receiveChunks(download.file(), path, localPath);
    // The bytes that came with the header are the body's first.
    std::size_t take = buffered_.size();
    if (contentLength_ >= 0 && static_cast<long long>(take) > contentLength_)
        take = static_cast<std::size_t>(contentLength_);
    const long long limit = HttpBodyLimit();
    if (limit > 0 && static_cast<long long>(take) > limit) {
        Log().Report(kLogError | kLogBox, "%s\r\n\"%s\"",
                     "The file is larger than the download size limit; it was not kept", localPath.c_str());
        return false;
    }
    if (!writeBuffered(download.file(), take, localPath)) return false;
    ReceiveLimits limits;
    limits.stallSeconds = HttpTimeoutSeconds();
    // A remainder of 0 would read as no limit: with a limit of 100 and 100 bytes already taken, 1
    // is passed instead.
    limits.maxBytes = limit > 0 ? std::max<long long>(1, limit - static_cast<long long>(take)) : 0;
    // Only the rest is still to come: a length of 1000 with 300 bytes buffered leaves 700. With no
    // length, -1 is passed.
    limits.expectedBytes = contentLength_ >= 0 ? contentLength_ - static_cast<long long>(take) : -1;
    return ReceiveToFile(io_, io_.control(), download.file(), localPath, limits);
}

bool HttpFetch::receiveChunks(BFile& file, const std::string& path, const std::string& localPath) {
    const auto damaged = [&] {
        if (!IsCancelRequested())
            Log().Report(kLogError | kLogBox, "%s\r\n\"%s\"",
                         "The host sent a damaged chunked body; the file is incomplete", localPath.c_str());
        return false;
    };
    const long long limit = HttpBodyLimit();
    long long total = 0;
    std::string line;
    for (;;) {
        if (nextLine(line, false) != ReadResult::Ok) return damaged();
        // The size in hexadecimal, perhaps followed by extensions after ";".
        long long size = 0;
        std::size_t digits = 0;
        for (; digits < line.size() && std::isxdigit(static_cast<unsigned char>(line[digits])); ++digits) {
            // Fifteen hexadecimal digits are 60 bits, which a long long holds. Leading zeros count
            // towards the fifteen.
            if (digits >= 15) return damaged();
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(line[digits])));
            // Digits sort before the letters, so the comparison tells them apart: "1a" gives 1 *
            // 16 + 10 = 26.
            size = size * 16 + (c <= '9' ? c - '0' : c - 'a' + 10);
        }
        std::size_t rest = digits;
        while (rest < line.size() && (line[rest] == ' ' || line[rest] == '\t')) ++rest;
        if (digits == 0 || (rest < line.size() && line[rest] != ';')) return damaged();
        if (size == 0) break;
        total += size;
        // Checked on the announced size, before any of the chunk's bytes are written.
        if (limit > 0 && total > limit) {
            Log().Report(kLogError, "The file \"%s\" is larger than the download size limit; it was not fetched",
                         path.c_str());
            return false;
        }
        while (size > 0) {
            // Reads only when the buffer is empty, and takes no more than the chunk still needs,
            // so the line end behind the data stays for the check below.
            if (buffered_.empty() && fill() != ReadResult::Ok) return damaged();
            const std::size_t take =
                static_cast<std::size_t>(std::min<long long>(size, static_cast<long long>(buffered_.size())));
            if (!writeBuffered(file, take, localPath)) return false;
            size -= static_cast<long long>(take);
        }
        // An empty line must follow the chunk's data; anything else means that sizes and data are
        // out of step.
        if (nextLine(line, false) != ReadResult::Ok || !line.empty()) return damaged();
    }
    // The trailer, up to its empty line.
    for (int lines = 0; lines < 100; ++lines) {
        // The trailer is read to its end so that a kept connection stands at the start of the next
        // reply. A hundred lines without an empty one count as damage.
        if (nextLine(line, false) != ReadResult::Ok) return damaged();
        if (line.empty()) return true;
    }
    return damaged();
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
        int httpsPort = 0;
        // location_ is what the fetch just made read from the reply. The page's own site is tried
        // first, and the move to HTTPS only when that fails.
        const bool within = RedirectWithinSite(location_, current, origin_, next);
        if (!within && !RedirectToHttps(location_, origin_, folder_, next, httpsPort)) {
            Log().Report(kLogError,
                         "GET on \"%s\" was redirected off the site to \"%s\"; the redirect was not followed",
                         current.c_str(), location_.c_str());
            break;
        }
        // Tested after the fetch, so kMostRedirects redirects are followed and the next one ends
        // the loop.
        if (redirects == kMostRedirects) {
            Log().Report(kLogError, "GET on \"%s\" failed: more than %d redirects in a row", path.c_str(),
                         kMostRedirects);
            break;
        }
        if (within) {
            Log().Report(kLogStatus, "Following the redirect of \"%s\" to \"%s\"", current.c_str(), next.c_str());
        } else {
            Log().Report(kLogStatus, "Following the redirect of \"%s\" to \"%s\" over HTTPS on port %d",
                         current.c_str(), next.c_str(), httpsPort);
            upgradeToHttps(httpsPort);
        }
        current = next;
        // Uses the open connection again if the redirect's body was read away; after a change to
        // HTTPS it makes a new one.
        if (!Reconnect()) break;
    }
    // The connection stays open for the next GetFile only if the last reply was taken to its end.
    if (!reusable_) closeConnection();
    return ok;
}

HttpFetch::Fetched HttpFetch::fetch(const std::string& path, const std::string& localPath) {
    io_.Drain(io_.control());
    Log().Report(kLogStatus, "Opening local file \"%s\"", localPath.c_str());
    // The body arrives beside the local file and replaces it only when whole.
    DownloadFile download(localPath);
    if (!download.Create()) return Fetched::Failed;
    const std::string agent = std::string("User-Agent: ") + kProductName + " " + kVersionBanner + "\r\n";
    // The HTTP/1.0 form goes only to a plain host whose URL named no port, once a reply has shown
    // that it does not keep connections.
    const std::string request = oneRequestEach_ && plainWithoutPort_
        ? "GET " + RequestPath(path) + " HTTP/1.0\r\nHost: " + hostHeader_ + "\r\n" + agent
        : "GET " + RequestPath(path) + " HTTP/1.1\r\nHost: " + hostHeader_ + "\r\n" + agent +
            "Connection: keep-alive\r\n";
    // A kept connection the server has meanwhile closed gets one new try.
    const bool kept = reusable_;
    // Stays false until this reply's body is taken, so every failure on the way leaves a
    // connection that will not be used again.
    reusable_ = false;
    buffered_.clear();
    if (!io_.SendLine(io_.control(), request)) {
        if (!kept || !Reconnect() || !io_.SendLine(io_.control(), request)) {
            reportNoResponse();
            return Fetched::Failed;
        }
    }
    int code = ReadStatus();
    // A malformed header gives 0 too, so the socket error is checked: the request is sent again
    // only when a kept connection was lost.
    if (code == 0 && kept && !IsCancelRequested() &&
        (SocketLastError() == kSockNotConnected || IsLostConnectionError(SocketLastError()))) {
        Log().Report(kLogDetail, "The host closed the kept connection; contacting it again");
        if (!Reconnect() || !io_.SendLine(io_.control(), request)) {
            reportNoResponse();
            return Fetched::Failed;
        }
        code = ReadStatus();
    }
    // Whether the connection can carry the next request once this body is taken.
    const bool keepable = (http11_ ? !closeSaid_ : keepAliveSaid_) && (chunked_ || contentLength_ >= 0);
    // Remembered for later requests to this origin; Connect and upgradeToHttps clear it.
    if (code > 0 && !(http11_ ? !closeSaid_ : keepAliveSaid_)) oneRequestEach_ = true;
    const bool redirect = code == 301 || code == 302 || code == 303 || code == 307 || code == 308;
    // The body of a redirect or an error page is read away so the
    // connection can carry the next request.
    const auto readAway = [&] {
        // A longer body of known length is not read away; reusable_ stays false and the connection
        // is closed instead.
        if (keepable && (chunked_ || contentLength_ <= static_cast<long long>(kMaxHeaderBytes))) {
            // This copy is not committed, so an error page or redirect body does not replace the
            // local file.
            DownloadFile discard(localPath);
            reusable_ = discard.Create() && receiveBody(discard, path, localPath);
        }
    };
    // A redirect without a Location cannot be followed and is reported below as a failed GET.
    if (redirect && !location_.empty()) {
        readAway();
        return Fetched::Redirected;
    }
    if (code == 200) {
        Log().Report(kLogStatus, "Receiving file");
        if (contentLength_ > HttpBodyLimit()) {
            Log().Report(kLogError, "The file \"%s\" is larger than the download size limit; it was not fetched",
                         path.c_str());
            return Fetched::Failed;
        }
        // A reset, a stall, a short body or a cancel: the file is incomplete.
        if (!receiveBody(download, path, localPath) || IsCancelRequested() || !download.Commit())
            return Fetched::Failed;
        // Set only after the body is whole and committed.
        reusable_ = keepable;
        Log().Report(kLogStatus, "File \"%s\" received", path.c_str());
        return Fetched::Ok;
    }
    if (code > 0) {
        Log().Report(kLogError, "GET on \"%s\" failed: Error %d", path.c_str(), code);
        // For a status without a text ReadStatus stopped before the headers, so where the body
        // starts and how long it is are not known.
        if (HttpStatusText(code) != nullptr) readAway();
    } else {
        reportNoResponse();
    }
    return Fetched::Failed;
}

}  // namespace sl
