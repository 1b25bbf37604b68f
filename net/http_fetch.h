// HttpFetch: HTTP GET over one persistent connection per host, plain
// (http://) or under TLS (https://, the certificate checked as every TLS
// connection's is). Requests go as HTTP/1.1 with "Connection: keep-alive";
// a body delimited by its Content-Length or by chunks leaves the connection
// open for the next one, and Reconnect opens a new connection only when the
// last one cannot be used again. Once the server shows it cannot keep
// connections (HTTP/1.0 without keep-alive, "Connection: close"), each
// request has a connection of its own, and for a plain http:// URL without
// a port the requests go as HTTP/1.0. Headers are read in blocks of 4 KiB;
// the bytes that came after a header are the start of its body.
// A redirect to another place on the same scheme, host and port is followed
// (at most kMostRedirects in a row), and so is one from http:// to https://
// on the same host that stays in the URL's folder: later requests then go
// over TLS. One that leaves the site is reported and not followed.
#pragma once

#include "net/reply_tables.h"
#include "net/socket_io.h"
#include "net/socket_session.h"

#include <string>

namespace sl {

class CConnectWin;
class CStatusWin;
class BFile;
class DownloadFile;
class SocketSession;

constexpr int kHttpPort = 80;
constexpr int kHttpsPort = 443;
constexpr int kMostRedirects = 5;
// The most bytes of a response header taken.
constexpr std::size_t kMaxHeaderBytes = 64 * 1024;

// The scheme, host and port a fetch talks to.
struct HttpOrigin {
    bool tls = false;  // https://
    std::string host;  // the name or address, an IPv6 address without brackets
    int port = kHttpPort;
};

// Where a redirect's Location leads from `fromPath` at `origin`: the path
// on the same site (true), or false when it leaves the site (another host,
// port or scheme) or names nothing.
[[nodiscard]] bool RedirectWithinSite(const std::string& location, const std::string& fromPath,
                                      const HttpOrigin& origin, std::string& path);
// Whether a redirect's Location moves a plain http:// `origin` to https://
// on the same host (any port, 443 by default) with a path that starts with
// `folder`; the path and the new port when it does.
[[nodiscard]] bool RedirectToHttps(const std::string& location, const HttpOrigin& origin, const std::string& folder,
                                   std::string& path, int& port);
// The part of an http:// or https:// URL after the scheme up to the first
// "/": the host, perhaps with a port; the whole text when it names no scheme.
[[nodiscard]] std::string UrlHostPart(const std::string& url);
// Whether the URL starts with "https://" (case ignored).
[[nodiscard]] bool IsHttpsUrl(const std::string& url);

// The path of a GET request line: spaces and control bytes percent-encoded.
[[nodiscard]] std::string RequestPath(const std::string& path);

class HttpFetch {
public:
    HttpFetch(SocketSession& io, StoredReply& reply) : io_(io), reply_(reply) {}

    // Connects to the host of a site URL (after "http://" or "https://", up
    // to the first "/") and, for https://, starts TLS; `port` is used when
    // the URL names none (0: the scheme's own, 80 or 443). False after
    // reporting (the connection is then closed); certificateRefused() says
    // whether the host's certificate was not trusted.
    [[nodiscard]] bool Connect(const std::string& url, int port = 0);
    // The connection for the next request: the open one when it can be used
    // again, else a new connection (under TLS for https://) to the host
    // Connect found; false after reporting.
    [[nodiscard]] bool Reconnect();
    [[nodiscard]] bool certificateRefused() const { return certificateRefused_; }
    [[nodiscard]] const HttpOrigin& origin() const { return origin_; }
    // The status code once the header has ended, or 0 after reporting a
    // response that is not HTTP/1.x (or none came); a code the table lacks
    // is reported and returned at once.
    [[nodiscard]] int ReadStatus();
    // GET path into localPath, following redirects within the site; the
    // connection stays open only when it can be used again.
    [[nodiscard]] bool GetFile(const std::string& path, const std::string& localPath, CStatusWin* status);

private:
    // Takes the body's length from a Content-Length header line and the
    // place of a redirect from a Location line.
    void readContentLength(const std::string& line);
    void readLocation(const std::string& line);
    enum class Fetched {
        Ok,
        Failed,
        Redirected
    };
    [[nodiscard]] bool contact(CConnectWin& window, const std::string& url, int port);
    // Starts TLS on the new connection of an https:// origin; true at once
    // for http://.
    [[nodiscard]] bool startTls();
    // Moves the fetch to https:// on `port` after a redirect there.
    void upgradeToHttps(int port);
    void setHostHeader();
    // Sends the request and writes the body of a 200 response to localPath.
    [[nodiscard]] Fetched fetch(const std::string& path, const std::string& localPath);

    // The header's next line from the received bytes (more received as
    // needed, in blocks), without its CR LF.
    [[nodiscard]] ReadResult nextLine(std::string& line, bool logged);
    // One more block of the connection's bytes into buffered_.
    [[nodiscard]] ReadResult fill();
    void readConnectionHeaders(const std::string& line);
    [[nodiscard]] bool receiveBody(DownloadFile& download, const std::string& path, const std::string& localPath);
    [[nodiscard]] bool receiveChunks(BFile& file, const std::string& path, const std::string& localPath);
    [[nodiscard]] bool writeBuffered(BFile& file, std::size_t count, const std::string& localPath);
    void closeConnection();

    SocketSession& io_;
    StoredReply& reply_;
    std::string buffered_;  // bytes received on the connection and not yet taken
    bool http11_ = false;  // the last response's protocol
    bool chunked_ = false;  // its body comes in chunks
    bool closeSaid_ = false;  // it said "Connection: close"
    bool keepAliveSaid_ = false;  // it said "Connection: keep-alive"
    bool reusable_ = false;  // the open connection can carry the next request
    bool oneRequestEach_ = false;  // the server cannot keep connections
    bool plainWithoutPort_ = false;  // an http:// URL that named no port: HTTP/1.0 when one request each
    bool certificateRefused_ = false;
    bool haveHost_ = false;
    HostEntry host_;
    HttpOrigin origin_;
    std::string folder_;  // the URL's path up to its last "/": where a move to https:// may lead
    std::string hostDisplay_;  // the host as a Host header names it (an IPv6 address in brackets)
    std::string hostHeader_;  // the Host header's value: the name, and the port unless the scheme's own
    long long contentLength_ = -1;  // of the last response; -1 when it named none
    std::string location_;  // the last response's Location, when it had one
};

}  // namespace sl
