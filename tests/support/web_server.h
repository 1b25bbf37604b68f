// Web servers on loopback for the tests that fetch web sites: python3's
// http.server (the peer of the network tests) and nginx, which can send slowly.
#pragma once

#include <string>
#include <sys/types.h>

namespace sl::test {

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

    WebServer(WebServer&& other) noexcept : pid_(other.pid_), port_(other.port_) { other.pid_ = -1; }
    WebServer& operator=(WebServer&&) = delete;
    WebServer(const WebServer&) = delete;
    ~WebServer() { Stop(); }

    int port() const { return port_; }
    bool started() const { return pid_ > 0 && port_ > 0; }
    // Terminates the server (by its PID) and waits for it.
    void Stop();

private:
    WebServer() = default;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace sl::test
