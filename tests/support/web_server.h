// Web servers on loopback for the tests that fetch web sites: python3's
// http.server (the peer of the network tests) and nginx, which can send slowly.
#pragma once

#include "support/peer_process.h"

#include <memory>
#include <string>
#include <sys/types.h>

namespace sl::test {

// TLS for an nginx server: its certificate and key, where it listens
// besides 127.0.0.1, and a plain port that sends every request there.
struct NginxTls {
    std::string cert;  // PEM files
    std::string key;
    bool ipv6 = false;  // listen on [::1] too, on the same port
    // A second server on a plain port (plainPort()) that redirects every
    // request to the same path on the TLS port, with these lines added.
    bool plainRedirect = false;
    std::string plainLines;
};

class WebServer {
public:
    // http.server over `root`, on a port the system chooses.
    static WebServer Python(const std::string& root);
    // nginx over `root` with its configuration and scratch files in
    // `workDir`, each response sent at `bytesPerSecond` at most (0: no limit),
    // with `serverLines` added to its server block. The log format "conns"
    // writes "<connection number> <request> <status>" a request.
    static WebServer Nginx(const std::string& root, const std::string& workDir, long bytesPerSecond,
                           const std::string& serverLines = "");
    // The same server speaking TLS only.
    static WebServer Nginx(const std::string& root, const std::string& workDir, const std::string& serverLines,
                           const NginxTls& tls);

    WebServer(WebServer&&) noexcept = default;
    WebServer& operator=(WebServer&&) = delete;
    WebServer(const WebServer&) = delete;

    int port() const { return server_ ? server_->port() : 0; }
    // The redirecting plain port of a TLS server, or 0.
    int plainPort() const { return plainPort_; }
    bool started() const { return server_ && server_->started(); }
    // Ends the server and whatever it started.
    void Stop() { server_.reset(); }

private:
    WebServer() = default;
    std::unique_ptr<PeerProcess> server_;
    int plainPort_ = 0;
};

}  // namespace sl::test
