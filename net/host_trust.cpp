/*
 * Decides whether a connection may go on with a host whose certificate or key the system does not
 * vouch for, using a text file of identities accepted earlier. ConfirmHostIdentity loads the file,
 * compares the identity with its lines and asks the user only when no line fits the host, port and
 * kind. Lines are held as raw text and split anew on each pass, so one that does not parse
 * survives a rewrite. Load has to come before Remember or Forget, because both save the whole list
 * in memory over the file.
 */
#include "net/host_trust.h"

#include "base/atomic_file.h"
#include "base/clog.h"
#include "base/program_dir.h"
#include "base/ui_services.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <openssl/sha.h>
#include <sstream>

namespace sl {
namespace {

constexpr const char* kTrustFileName = "trusted_hosts";

// These words are stored in the file and compared on reading; with another word here, the lines
// saved so far would no longer match and their hosts would count as unknown.
const char* KindWord(TrustKind kind) { return kind == TrustKind::Ssh ? "ssh" : "tls"; }

// The kind word, the host key and the fingerprint of a line; false for a
// line that does not have them.
bool SplitLine(const std::string& line, std::string& kind, std::string& hostKey, std::string& fingerprint) {
    // Splitting at blanks is enough because the subject, which may hold blanks itself, comes last
    // and is not read back.
    std::istringstream words(line);
    return static_cast<bool>(words >> kind >> hostKey >> fingerprint);
}

// Subjects come from the peer: no control byte may reach the file or a message.
std::string Printable(const std::string& text) {
    std::string out;
    // A newline in a subject would otherwise start a line of its own in the file. Bytes from 0x80
    // up pass, so UTF-8 text stays readable.
    for (const char c : text) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    return out;
}

}  // namespace

std::string Sha256Fingerprint(const unsigned char* data, std::size_t size) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(data, size, digest);
    static const char* const kHex = "0123456789abcdef";
    std::string out = "SHA256:";
    // Two digits a byte, high half first: 0xAF gives "af". Check compares the text exactly, so the
    // lower case is part of the stored format.
    for (const unsigned char byte : digest) {
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
    }
    return out;
}

std::string TrustedHostKey(const std::string& host, int port) {
    // A colon in the host marks an IPv6 address; the brackets keep its colons apart from the port:
    // "::1" and 22 give "[::1]:22".
    const bool v6 = host.find(':') != std::string::npos;
    return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

TrustedHosts::TrustedHosts() : path_(ProgramDirectory() + kTrustFileName) {}
TrustedHosts::TrustedHosts(std::string path) : path_(std::move(path)) {}

bool TrustedHosts::Load() {
    lines_.clear();
    std::ifstream in(path_, std::ios::binary);
    if (!in) return errno == ENOENT;
    std::string line;
    while (std::getline(in, line)) {
        // A file with CRLF line ends reads the same and is saved back with plain newlines.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines_.push_back(line);
    }
    return !in.bad();
}

TrustState TrustedHosts::Check(const HostIdentity& identity) const {
    const std::string key = TrustedHostKey(identity.host, identity.port);
    for (const std::string& line : lines_) {
        std::string kind, hostKey, fingerprint;
        if (!SplitLine(line, kind, hostKey, fingerprint)) continue;
        if (kind != KindWord(identity.kind) || hostKey != key) continue;
        // The first line of this kind and host decides; later ones are not looked at.
        return fingerprint == identity.fingerprint ? TrustState::Known : TrustState::Changed;
    }
    return TrustState::Unknown;
}

bool TrustedHosts::Remember(const HostIdentity& identity) {
    const std::string key = TrustedHostKey(identity.host, identity.port);
    std::vector<std::string> kept;
    for (const std::string& line : lines_) {
        std::string kind, hostKey, fingerprint;
        // Only lines of the same kind go, so a host's TLS and SSH identities on one port do not
        // displace each other.
        if (SplitLine(line, kind, hostKey, fingerprint) && kind == KindWord(identity.kind) && hostKey == key) continue;
        kept.push_back(line);
    }
    std::string line = std::string(KindWord(identity.kind)) + " " + key + " " + identity.fingerprint;
    if (!identity.subject.empty()) line += " " + Printable(identity.subject);
    kept.push_back(line);
    // The list changes before the save: if the save fails, this object still knows the identity
    // though the file does not.
    lines_ = std::move(kept);
    return save();
}

bool TrustedHosts::Forget(const std::string& hostKey, int& removed) {
    removed = 0;
    std::vector<std::string> kept;
    for (const std::string& line : lines_) {
        std::string kind, key, fingerprint;
        if (SplitLine(line, kind, key, fingerprint) && key == hostKey) {
            ++removed;
            continue;
        }
        kept.push_back(line);
    }
    if (removed == 0) return true;
    lines_ = std::move(kept);
    return save();
}

bool TrustedHosts::save() const {
    std::string text;
    for (const std::string& line : lines_) text += line + "\n";
    return WriteFileAtomically(path_, text, 0600);
}

bool ConfirmHostIdentity(const HostIdentity& identity, UiServices& ui) {
    TrustedHosts store;
    return ConfirmHostIdentity(identity, ui, store);
}

bool ConfirmHostIdentity(const HostIdentity& identity, UiServices& ui, TrustedHosts& store) {
    const std::string key = TrustedHostKey(identity.host, identity.port);
    const char* what = identity.kind == TrustKind::Ssh ? "host key" : "certificate";
    // An unreadable file refuses the connection instead of counting as empty; otherwise a changed
    // identity would look merely unknown and could be accepted with a Yes.
    if (!store.Load()) {
        Log().Report(kLogError | kLogBox, "The trusted hosts file %s cannot be read; the connection to %s is closed",
                     store.path().c_str(), key.c_str());
        return false;
    }
    switch (store.Check(identity)) {
        case TrustState::Known: return true;
        // A changed identity does not reach the question below: the old line must be forgotten
        // before a new one can be accepted.
        case TrustState::Changed:
            Log().Report(kLogError | kLogBox,
                         "The %s of %s has changed since it was trusted (now %s); the connection is closed and "
                         "nothing was sent. If the change is expected, forget the old one with "
                         "\"siteloom-cli trust forget %s\" and connect again",
                         what, key.c_str(), identity.fingerprint.c_str(), key.c_str());
            return false;
        case TrustState::Unknown: break;
    }
    const std::string subject = Printable(identity.subject);
    const std::string question = "The " + std::string(what) + " of " + key +
        " is not vouched for by this system.\n\nSubject: " + (subject.empty() ? "-" : subject) +
        "\nFingerprint: " + identity.fingerprint + "\n\nTrust it and remember it for this host?";
    if (ui.AskYesNo("Unknown host identity", question) != Answer::Yes) {
        Log().Report(kLogError | kLogBox,
                     "The %s of %s (%s, %s) was not trusted; the connection is closed and nothing was sent. To "
                     "trust it, answer Yes when asked (siteloom-cli: --yes or --interactive)",
                     what, key.c_str(), subject.empty() ? "-" : subject.c_str(), identity.fingerprint.c_str());
        return false;
    }
    // The user has said Yes, so a failed save does not refuse the connection; without the saved
    // line the question comes again next time.
    if (!store.Remember(identity)) {
        Log().Report(kLogWarning | kLogBox,
                     "The trusted hosts file %s could not be saved; %s is trusted for this "
                     "connection only",
                     store.path().c_str(), key.c_str());
    } else {
        Log().Report(kLogDetail, "Trusted the %s of %s (%s)", what, key.c_str(), identity.fingerprint.c_str());
    }
    return true;
}

}  // namespace sl
