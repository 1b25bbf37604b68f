// Trusted hosts: the TLS certificates and SSH host keys the user accepted
// for hosts the system's own trust (the CA store) does not vouch for. They
// are kept in "trusted_hosts" in the program directory, mode 0600, one line
// per host and kind:
//   <kind> <host>:<port> SHA256:<64 hex digits> <subject>
// where kind is "tls" or "ssh" and an IPv6 host stands in brackets.
#pragma once

#include <string>
#include <vector>

namespace sl {

class UiServices;

enum class TrustKind {
    Tls,
    Ssh
};

// The identity a host showed when a secure connection was opened.
struct HostIdentity {
    TrustKind kind = TrustKind::Tls;
    std::string host;  // the name or address, an IPv6 address without brackets
    int port = 0;
    std::string fingerprint;  // "SHA256:" and 64 lower-case hex digits
    std::string subject;  // the certificate's subject, or the SSH key's type
};

enum class TrustState {
    Known,  // remembered with this fingerprint
    Unknown,  // not remembered
    Changed  // remembered with another fingerprint
};

// "SHA256:" and the hex digits of the SHA-256 digest of the bytes.
[[nodiscard]] std::string Sha256Fingerprint(const unsigned char* data, std::size_t size);
// "host:port", an IPv6 host in brackets: how a host is named in the file and messages.
[[nodiscard]] std::string TrustedHostKey(const std::string& host, int port);

class TrustedHosts {
public:
    // The file in the program directory.
    TrustedHosts();
    explicit TrustedHosts(std::string path);

    // Reads the file; a missing file is an empty list. Lines that do not
    // read are kept as they stand. False when the file exists and cannot be read.
    [[nodiscard]] bool Load();
    [[nodiscard]] TrustState Check(const HostIdentity& identity) const;
    // Adds (or replaces) the host's line of that kind and saves the file (0600).
    [[nodiscard]] bool Remember(const HostIdentity& identity);
    // Removes every line of the host (either kind, "host:port" or "[v6]:port");
    // `removed` says how many went. Saves when any did.
    [[nodiscard]] bool Forget(const std::string& hostKey, int& removed);
    [[nodiscard]] const std::string& path() const { return path_; }
    // The lines as they stand in the file.
    [[nodiscard]] const std::vector<std::string>& lines() const { return lines_; }

private:
    [[nodiscard]] bool save() const;
    std::string path_;
    std::vector<std::string> lines_;
};

// Decides whether a connection to a host that showed an identity the system
// does not vouch for may go on. A remembered identity passes; a changed one
// is refused with a message that names the command that forgets it; an
// unknown one is shown (fingerprint and subject) in a question: Yes
// remembers it and goes on, No refuses. Every refusal is reported (kind 1
// with the box); the connection must then be closed with nothing sent.
[[nodiscard]] bool ConfirmHostIdentity(const HostIdentity& identity, UiServices& ui);
// The same with a store of its own (tests).
[[nodiscard]] bool ConfirmHostIdentity(const HostIdentity& identity, UiServices& ui, TrustedHosts& store);

}  // namespace sl
