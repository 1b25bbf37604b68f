// HttpFetch: HTTP GET over one persistent connection per host. Requests
// go as HTTP/1.1 with "Connection: keep-alive"; a body delimited by its
// Content-Length or by chunks leaves the connection open for the next one,
// and Reconnect opens a new connection only when the last one cannot be
// used again. Once the server shows it cannot keep connections (HTTP/1.0
// without keep-alive, "Connection: close"), the requests go as HTTP/1.0,
// one a connection. Headers are read in blocks.
// A redirect to another place on the same host and port is followed (at
// most kMostRedirects in a row); one that leaves the site is reported and
// not followed.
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
constexpr int kMostRedirects = 5;
// The most bytes of a response header taken.
constexpr std::size_t kMaxHeaderBytes = 64 * 1024;

// Where a redirect's Location leads from `fromPath` on host `host`, port
// `port`: the path on the same site (true), or false when it leaves the
// site (another host, port or protocol) or names nothing.
[[nodiscard]] bool RedirectWithinSite(const std::string& location, const std::string& fromPath, const std::string& host,
                                      int port, std::string& path);

// The path of a GET request line: spaces and control bytes percent-encoded.
[[nodiscard]] std::string RequestPath(const std::string& path);

class HttpFetch {
public:
    HttpFetch(SocketSession& io, StoredReply& reply) : io_(io), reply_(reply) {}

    // Connects to the host of a site URL (after "http://", up to the first
    // "/"); false after reporting (the connection is then closed).
    [[nodiscard]] bool Connect(const std::string& url, int port = kHttpPort);
    // The connection for the next request: the open one when it can be used
    // again, else a new connection to the host Connect found; false after reporting.
    [[nodiscard]] bool Reconnect();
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
    bool oneRequestEach_ = false;  // the server cannot keep connections: HTTP/1.0 requests
    bool haveHost_ = false;
    HostEntry host_;
    int port_ = kHttpPort;
    std::string hostHeader_;  // the Host header's value: the name, and the port unless 80
    long long contentLength_ = -1;  // of the last response; -1 when it named none
    std::string location_;  // the last response's Location, when it had one
    std::string hostName_;  // the host as the URL names it
};

}  // namespace sl
