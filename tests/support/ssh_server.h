// A real OpenSSH sshd for the SFTP tests, on a free loopback port: its own
// host key, configuration, authorised-keys file and PID file in a test
// sandbox, and a client key pair the server accepts. It logs in the user
// the tests run as (sshd can log in no other without touching accounts),
// and its SFTP sessions start in the given directory, so relative names
// never leave the sandbox.
#pragma once

#include "support/peer_process.h"

#include <memory>
#include <string>

namespace sl::test {

class SshServer {
public:
    // `dir`: a sandbox directory of its own (trailing "/"); `startDir`: where
    // the SFTP sessions start (the log-in directory).
    SshServer(const std::string& dir, const std::string& startDir);
    bool started() const { return server_ && server_->started(); }
    int port() const { return port_; }
    // The user the server logs in: the one the tests run as.
    const std::string& user() const { return user_; }
    // A private key the server accepts, and one it does not know.
    const std::string& clientKey() const { return clientKey_; }
    const std::string& strangerKey() const { return strangerKey_; }
    // The accepted key's twin, encrypted with kKeyPassphrase.
    const std::string& lockedKey() const { return lockedKey_; }
    static constexpr const char* kKeyPassphrase = "open sesame 42";
    // Whether the server listens on ::1 as well.
    bool ipv6() const { return ipv6_; }
    // Ends the server and starts it again with a new host key on the same port.
    bool RestartWithNewHostKey();
    bool Stop() { return server_ && server_->Stop(); }

private:
    bool start();
    std::string dir_, startDir_, user_, clientKey_, strangerKey_, lockedKey_;
    int port_ = 0;
    bool ipv6_ = false;
    int generation_ = 0;
    std::unique_ptr<PeerProcess> server_;
};

// Runs ssh-keygen to make an ed25519 key pair at `path`, with a passphrase when given.
bool MakeKeyPair(const std::string& path, const std::string& passphrase = "");

}  // namespace sl::test
