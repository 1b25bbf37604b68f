/*
 * Starts real web servers as child processes and hands each back in a WebServer that owns it. The
 * Python path passes a script and a root directory and sets no port; both nginx paths share
 * startNginx, which picks ports, writes a configuration and launches nginx on it. Each nginx
 * factory supplies a callback that turns ports into server blocks, because the ports change from
 * one attempt to the next. A factory returns even when its server did not come up, so started() is
 * what tells success.
 */
#include "support/web_server.h"

#include "support/sandbox.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace sl::test {
namespace {

sockaddr_in loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    return a;
}

// A port that was free a moment ago (nginx cannot be told to choose one).
int freePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = loopback(0);
    socklen_t len = sizeof a;
    int port = 0;
    // The number the system chose for port 0 is known only after bind, so getsockname comes
    // second. When either call fails the result stays 0.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

}  // namespace

WebServer WebServer::Python(const std::string& root) {
    WebServer s;
    s.server_ = std::make_unique<PeerProcess>(std::vector<std::string>{
        "/usr/bin/python3", std::string(SITELOOM_SOURCE_DIR) + "/tests/peers/http_server.py", root});
    return s;
}

namespace {

// Starts nginx with its files in `workDir` and `servers` (given the ports)
// as its server blocks, on free ports (tried again when nginx could
// not listen); `extraPort` is a second free port when asked for.
std::unique_ptr<PeerProcess> startNginx(const std::string& workDir,
                                        const std::function<std::string(int port, int extraPort)>& servers,
                                        bool wantExtraPort, int& extraPort) {
    std::unique_ptr<PeerProcess> server;
    // File names are appended to dir, so it must end with a slash: "/tmp/w" becomes "/tmp/w/".
    // workDir must not be empty, as back() needs a character.
    const std::string dir = workDir.back() == '/' ? workDir : workDir + "/";
    // After a third failure the last PeerProcess is returned as it is, not a null pointer.
    for (int attempt = 0; attempt < 3 && !(server && server->started()); ++attempt) {
        const int port = freePort();
        extraPort = wantExtraPort ? freePort() : 0;
        const std::string conf = dir + "nginx.conf";
        ::mkdir(dir.c_str(), 0700);
        ::mkdir((dir + "tmp").c_str(), 0700);
        // Logs, the pid file and temporary files all go below dir, so nginx needs no system
        // directory. It stays one foreground process, the one PeerProcess holds. The two log
        // formats are only defined here; a server block has to name one in its own access_log
        // line.
        WriteWholeFile(conf,
                       "daemon off;\nmaster_process off;\nworker_processes 1;\npid " + dir +
                           "nginx.pid;\n"
                           "error_log " +
                           dir +
                           "error.log;\nevents { worker_connections 64; }\nhttp {\n"
                           "  access_log off;\n  log_format conns '$connection $request_uri $status';\n"
                           "  log_format peers '$remote_addr $connection $request_uri $status';\n"
                           "  client_body_temp_path " +
                           dir + "tmp;\n  proxy_temp_path " + dir + "tmp;\n  fastcgi_temp_path " + dir +
                           "tmp;\n  uwsgi_temp_path " + dir + "tmp;\n  scgi_temp_path " + dir + "tmp;\n" +
                           servers(port, extraPort) + "}\n");
        // When nginx could not listen there it ends, and other ports are tried.
        PeerOptions options;
        options.port = port;
        options.readyWithin = std::chrono::seconds(10);
        server = std::make_unique<PeerProcess>(
            std::vector<std::string>{"/usr/sbin/nginx", "-e", dir + "error.log", "-p", dir, "-c", conf}, options);
    }
    return server;
}

}  // namespace

WebServer WebServer::Nginx(const std::string& root, const std::string& workDir, long bytesPerSecond,
                           const std::string& serverLines) {
    WebServer s;
    // A rate of 2000 gives "limit_rate 2000;", and zero or less leaves the line out.
    const std::string rate = bytesPerSecond > 0 ? "    limit_rate " + std::to_string(bytesPerSecond) + ";\n" : "";
    int unused = 0;
    s.server_ = startNginx(
        workDir,
        [&](int port, int) {
            // serverLines goes in as it stands, so each directive in it needs its own semicolon.
            return "  server {\n    listen 127.0.0.1:" + std::to_string(port) + ";\n    root " + root + ";\n" + rate +
                serverLines + "  }\n";
        },
        false, unused);
    return s;
}

WebServer WebServer::Nginx(const std::string& root, const std::string& workDir, const std::string& serverLines,
                           const NginxTls& tls) {
    WebServer s;
    int plain = 0;
    s.server_ = startNginx(
        workDir,
        [&](int port, int extraPort) {
            const std::string p = std::to_string(port);
            std::string text = "  server {\n    listen 127.0.0.1:" + p + " ssl;\n" +
                (tls.ipv6 ? "    listen [::1]:" + p + " ssl;\n" : "") + "    ssl_certificate " + tls.cert +
                ";\n    ssl_certificate_key " + tls.key + ";\n    root " + root + ";\n" + serverLines + "  }\n";
            if (tls.plainRedirect)
                text += "  server {\n    listen 127.0.0.1:" + std::to_string(extraPort) + ";\n" + tls.plainLines +
                    "    return 301 https://127.0.0.1:" + p + "$request_uri;\n  }\n";
            return text;
        },
        tls.plainRedirect, plain);
    // Without plainRedirect startNginx has set plain to 0, so plainPort() is 0 then as well as
    // after a failed start.
    s.plainPort_ = s.started() ? plain : 0;
    return s;
}

}  // namespace sl::test
