#include "support/web_server.h"

#include "support/sandbox.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace sl::test {
namespace {

pid_t spawn(std::vector<std::string> argv, int stdoutFd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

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
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

bool accepts(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = loopback(port);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

WebServer WebServer::Python(const std::string& root) {
    WebServer s;
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return s;
    s.pid_ = spawn({"/usr/bin/python3", std::string(SITELOOM_SOURCE_DIR) + "/tests/peers/http_server.py", root}, out[1]);
    ::close(out[1]);
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (s.pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char c;
        if (::read(out[0], &c, 1) != 1) break;
        if (c == '\n') {
            s.port_ = std::atoi(line.c_str());
            break;
        }
        line.push_back(c);
    }
    ::close(out[0]);
    return s;
}

WebServer WebServer::Nginx(const std::string& root, const std::string& workDir, long bytesPerSecond,
                           const std::string& serverLines) {
    WebServer s;
    const std::string dir = workDir.back() == '/' ? workDir : workDir + "/";
    const std::string rate = bytesPerSecond > 0 ? "    limit_rate " + std::to_string(bytesPerSecond) + ";\n" : "";
    for (int attempt = 0; attempt < 3 && !s.started(); ++attempt) {
        const int port = freePort();
        const std::string conf = dir + "nginx.conf";
        ::mkdir(dir.c_str(), 0700);
        ::mkdir((dir + "tmp").c_str(), 0700);
        WriteWholeFile(conf, "daemon off;\nmaster_process off;\nworker_processes 1;\npid " + dir + "nginx.pid;\n"
                             "error_log " + dir + "error.log;\nevents { worker_connections 64; }\nhttp {\n"
                             "  access_log off;\n  log_format conns '$connection $request_uri $status';\n  client_body_temp_path " + dir + "tmp;\n  proxy_temp_path " + dir +
                             "tmp;\n  fastcgi_temp_path " + dir + "tmp;\n  uwsgi_temp_path " + dir +
                             "tmp;\n  scgi_temp_path " + dir + "tmp;\n  server {\n    listen 127.0.0.1:" +
                             std::to_string(port) + ";\n    root " + root + ";\n" + rate + serverLines + "  }\n}\n");
        s.pid_ = spawn({"/usr/sbin/nginx", "-e", dir + "error.log", "-p", dir, "-c", conf}, -1);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (s.pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
            if (::waitpid(s.pid_, nullptr, WNOHANG) == s.pid_) {
                s.pid_ = -1;  // it could not listen there: try another port
                break;
            }
            if (accepts(port)) {
                s.port_ = port;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!s.started()) s.Stop();
    }
    return s;
}

void WebServer::Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

}  // namespace sl::test
