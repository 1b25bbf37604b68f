// siteloom-cli trust: the certificates and host keys the user trusted for
// hosts the system does not vouch for, listed, or forgotten host by host.
#include "cli/cli.h"
#include "net/host_address.h"
#include "net/host_trust.h"

#include <cstdio>

namespace sl::cli {
namespace {

// An empty store is no failure: it prints "(none)" and still returns `kExitOk`.
int list(TrustedHosts& store) {
    std::printf("Trusted hosts file: %s\n", store.path().c_str());
    for (const std::string& line : store.lines()) std::printf("  %s\n", line.c_str());
    if (store.lines().empty()) std::printf("  (none)\n");
    return kExitOk;
}

// The host as the file names it: "host:port" or "[v6]:port". A URL form
// without a port gives its protocol's port (ftps 21, https 443, sftp 22).
[[nodiscard]] bool hostKeyOf(const std::string& text, std::string& key) {
    int defaultPort = 0;
    // `rfind` with position 0 can match only at the start, which makes it a prefix test; it is
    // case-sensitive.
    if (text.rfind("https://", 0) == 0) {
        defaultPort = 443;
    } else if (text.rfind("sftp://", 0) == 0) {
        defaultPort = 22;
    } else {
        defaultPort = 21;
    }
    std::string hostText = text;
    if (defaultPort == 443) hostText = "http://" + text.substr(8);  // the parser knows http:// forms
    HostAddress address;
    const HostParse parsed = ParseHostAddress(hostText, defaultPort, address);
    if (parsed != HostParse::Ok) {
        // Quotes `text`, not the rewritten `hostText`, so the user sees what was typed.
        Fail(HostParseMessage(parsed, text));
        return false;
    }
    const bool bare = address.scheme == HostScheme::Plain && !address.portGiven;
    if (bare) {
        Fail("name the port of \"" + text + "\" (HOST:PORT as \"siteloom-cli trust\" lists it)");
        return false;
    }
    key = TrustedHostKey(address.host, address.port);
    return true;
}

// A failed save is told apart from a host that was not listed: the first is a failure, the second,
// with `removed` at 0, only a problem.
int forget(TrustedHosts& store, const std::string& text) {
    std::string key;
    if (!hostKeyOf(text, key)) return kExitFailure;
    int removed = 0;
    if (!store.Forget(key, removed)) {
        Fail("the trusted hosts file " + store.path() + " could not be saved");
        return kExitFailure;
    }
    if (removed == 0) {
        Fail(key + " is not among the trusted hosts (\"siteloom-cli trust\" lists them)");
        return kExitProblems;
    }
    std::printf("Forgot %d %s of %s\n", removed, removed == 1 ? "entry" : "entries", key.c_str());
    return kExitOk;
}

int runTrust(Context&, const std::vector<std::string>& words) {
    TrustedHosts store;
    // Loaded before the words are looked at, so an unreadable file ends every form of the command
    // and `forget` does not go on to save over it.
    if (!store.Load()) {
        Fail("the trusted hosts file " + store.path() + " cannot be read");
        return kExitFailure;
    }
    if (words.empty() || (words.size() == 1 && words[0] == "list")) return list(store);
    if (words.size() == 2 && words[0] == "forget") return forget(store, words[1]);
    Fail("usage: siteloom-cli trust [list | forget HOST:PORT] (see siteloom-cli trust --help)");
    return kExitFailure;
}

// Only a leading "forget" counts as writing; a mistyped word is read-only as well, since it ends
// in the usage message.
bool readsOnly(const std::vector<std::string>& words) { return words.empty() || words[0] != "forget"; }

Registrar trust({"trust", "list or forget trusted certificates and host keys",
                 "Usage: siteloom-cli trust [list]\n"
                 "       siteloom-cli trust forget HOST:PORT\n\n"
                 "Lists the TLS certificates and SSH host keys that were trusted for hosts the system does\n"
                 "not vouch for (kept in \"trusted_hosts\" in the program directory), or forgets those of one\n"
                 "host, so that the next connection asks again. HOST:PORT is written as the list shows it\n"
                 "(\"[::1]:2121\" for an IPv6 address); ftps://HOST, sftp://HOST and https://HOST name their\n"
                 "protocol's port.",
                 runTrust, true, readsOnly});

}  // namespace
}  // namespace sl::cli
