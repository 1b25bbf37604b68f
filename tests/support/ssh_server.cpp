/*
 * Sets up an sshd in a sandbox directory and runs it as a PeerProcess. The constructor makes the
 * client keys and the authorized_keys file once, then tries ports until start() succeeds. start()
 * writes a host key and a configuration from port_, ipv6_ and generation_, which is why a restart
 * can reuse it: the client keys and the port stay, and only the host key changes.
 */
#include "support/ssh_server.h"

#include "support/loopback.h"

#include "support/sandbox.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sl::test {
namespace {

// A port that is free on 127.0.0.1 (and on ::1 when `v6`) right now.
int freePort(bool v6) {
    // Port 0 makes the kernel pick a free port, and getsockname tells which. The sockets are
    // closed again before returning, so the port is not reserved for the caller.
    for (int attempt = 0; attempt < 20; ++attempt) {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) == 0;
        ::close(fd);
        if (!bound) continue;
        const int port = ntohs(a.sin_port);
        if (!v6) return port;
        int fd6 = ::socket(AF_INET6, SOCK_STREAM, 0);
        sockaddr_in6 b{};
        b.sin6_family = AF_INET6;
        b.sin6_addr = in6addr_loopback;
        b.sin6_port = htons(static_cast<std::uint16_t>(port));
        const bool free6 = ::bind(fd6, reinterpret_cast<sockaddr*>(&b), sizeof b) == 0;
        ::close(fd6);
        if (free6) return port;
    }
    return 0;
}

bool run(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

// The old pair goes first because ssh-keygen asks before it overwrites a key, and its input is
// /dev/null. Path and passphrase stand in single quotes in a shell command, so neither may contain
// one.
bool MakeKeyPair(const std::string& path, const std::string& passphrase) {
    ::unlink(path.c_str());
    ::unlink((path + ".pub").c_str());
    return run("/usr/bin/ssh-keygen -q -t ed25519 -N '" + passphrase + "' -C siteloom-test -f '" + path +
               "' </dev/null >/dev/null 2>&1");
}

SshServer::SshServer(const std::string& dir, const std::string& startDir) : dir_(dir), startDir_(startDir) {
    if (const passwd* pw = ::getpwuid(::getuid())) user_ = pw->pw_name;
    // sshd, started as root, wants its privilege separation directory.
    if (::getuid() == 0) ::mkdir("/run/sshd", 0755);
    ::mkdir(dir_.c_str(), 0700);
    clientKey_ = dir_ + "client_key";
    strangerKey_ = dir_ + "stranger_key";
    lockedKey_ = dir_ + "locked_key";
    if (!MakeKeyPair(clientKey_) || !MakeKeyPair(strangerKey_) || !MakeKeyPair(lockedKey_, kKeyPassphrase)) return;
    // The stranger key is left out, which is what makes the server refuse it.
    if (!WriteWholeFile(dir_ + "authorized_keys",
                        ReadWholeFile(clientKey_ + ".pub") + ReadWholeFile(lockedKey_ + ".pub")))
        return;
    ipv6_ = Ipv6LoopbackAvailable();
    // A port found free can be taken by a test running beside this one
    // before sshd binds it: then sshd ends at once, and another port is tried.
    for (int attempt = 0; attempt < 5; ++attempt) {
        port_ = freePort(ipv6_);
        if (port_ > 0 && start()) return;
    }
}

bool SshServer::start() {
    // The first server uses host_key0, the one after a restart host_key1.
    const std::string hostKey = dir_ + "host_key" + std::to_string(generation_);
    if (!MakeKeyPair(hostKey)) return false;
    std::string config = "Port " + std::to_string(port_) + "\nListenAddress 127.0.0.1\n";
    if (ipv6_) config += "ListenAddress ::1\n";
    config += "HostKey " + hostKey + "\n" + "PidFile " + dir_ + "sshd.pid\n" + "AuthorizedKeysFile " + dir_ +
        "authorized_keys\n"
        "StrictModes no\nUsePAM no\nPubkeyAuthentication yes\nPasswordAuthentication no\n"
        "KbdInteractiveAuthentication no\nPermitRootLogin prohibit-password\nAllowAgentForwarding no\n"
        "AllowTcpForwarding no\nX11Forwarding no\nPrintMotd no\nLogLevel INFO\n"
        "Subsystem sftp internal-sftp -d " +
        startDir_ + "\n";
    const std::string path = dir_ + "sshd_config";
    if (!WriteWholeFile(path, config)) return false;
    // Ready when this sshd says it listens: a port taken by another test's
    // server beside this one must not pass for it.
    PeerOptions options;
    options.readyWithin = std::chrono::milliseconds(10000);
    // options.port stays 0, so PeerProcess takes the port from the first line the helper prints.
    // The "2" or "1" equals the number of ListenAddress lines in the configuration.
    server_ = std::make_unique<PeerProcess>(
        std::vector<std::string>{"/usr/bin/python3", std::string(SITELOOM_SOURCE_DIR) + "/tests/peers/sshd_ready.py",
                                 std::to_string(port_), ipv6_ ? "2" : "1", "/usr/sbin/sshd", "-D", "-e", "-f", path},
        options);
    return server_->started() && server_->port() == port_;
}

bool SshServer::RestartWithNewHostKey() {
    // The old server has to end first, since the new one binds the same port_.
    if (server_) (void)server_->Stop();
    server_.reset();
    ++generation_;
    return start();
}

}  // namespace sl::test
