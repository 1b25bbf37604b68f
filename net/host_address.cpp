/*
 * Turns the text of a host field into a HostAddress, or into a HostParse code saying why it is
 * refused, without any network traffic. ParseHostAddress trims the text, takes off a scheme, then
 * reads one of three forms: a bracketed IPv6 address, a bare one with two or more colons, or a
 * name with at most one colon before its port. HostParseMessage and FtpSchemeRefusal word the
 * refusals, and HostForDisplay puts back the brackets the parser took off.
 */
#include "net/host_address.h"

#include "base/paths.h"

#include <arpa/inet.h>
#include <cstring>

namespace sl {
namespace {

struct SchemeEntry {
    const char* prefix;
    HostScheme scheme;
};
constexpr SchemeEntry kSchemes[] = {{"ftp://", HostScheme::Ftp},
                                    {"ftps://", HostScheme::Ftps},
                                    {"sftp://", HostScheme::Sftp},
                                    {"http://", HostScheme::Http}};

// A decimal port 1..65535 without sign or spaces.
bool parsePort(const std::string& text, int& port) {
    // Five digits keep value at 99999 or less, so the sum cannot overflow. Leading zeros count:
    // 00021 gives 21, while 000021 is refused.
    if (text.empty() || text.size() > 5) return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535) return false;
    // Written only on success, so a refused port leaves the caller's default in place.
    port = value;
    return true;
}

// Letters, digits, '-', '.', '_' only: nothing that could change what a
// look-up or a request line means.
bool plainName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

HostParse ParseHostAddress(const std::string& text, int defaultPort, HostAddress& out) {
    out = HostAddress{};
    out.port = defaultPort;
    // The raw length counts, spaces around the host included.
    if (text.size() > kMostHostText) return HostParse::TooLong;
    std::string rest = text;
    // Spaces around the host are what a paste leaves; inside it they are refused.
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.erase(0, 1);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();
    if (rest.empty()) return HostParse::Empty;
    // A control byte (a NUL above all, where the address look-up would stop
    // reading) belongs to no host.
    for (const char c : rest)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return HostParse::BadName;
    const std::size_t mark = rest.find("://");
    if (mark != std::string::npos) {
        bool known = false;
        for (const SchemeEntry& s : kSchemes) {
            if (StartsWithNoCase(rest, s.prefix)) {
                out.scheme = s.scheme;
                rest.erase(0, std::strlen(s.prefix));
                known = true;
                break;
            }
        }
        if (!known) return HostParse::BadScheme;
        // A URL form may end with a slash (and, for the web, a path).
        const std::size_t slash = rest.find('/');
        if (slash != std::string::npos) rest.resize(slash);
        if (rest.empty()) return HostParse::Empty;
    }
    std::string portText;
    if (rest.front() == '[') {
        const std::size_t close = rest.find(']');
        if (close == std::string::npos) return HostParse::UnbalancedBracket;
        // For [::1]:2121 close is 4, so the host is ::1 and after holds :2121.
        out.host = rest.substr(1, close - 1);
        const std::string after = rest.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return HostParse::BadName;
            portText = after.substr(1);
            if (!parsePort(portText, out.port)) return HostParse::BadPort;
            out.portGiven = true;
        }
        in6_addr probe{};
        // inet_pton returns 1 only for a well-formed address; a zone suffix such as %eth0 is
        // refused before that. A name in brackets fails here too.
        if (out.host.find('%') != std::string::npos || ::inet_pton(AF_INET6, out.host.c_str(), &probe) != 1)
            return HostParse::BadName;
        out.ipv6Literal = true;
        return HostParse::Ok;
    }
    if (rest.find(']') != std::string::npos) return HostParse::UnbalancedBracket;
    const std::size_t first = rest.find(':');
    if (first != std::string::npos && rest.find(':', first + 1) != std::string::npos) {
        // Two colons or more: a bare IPv6 address, which cannot carry a port.
        in6_addr probe{};
        if (::inet_pton(AF_INET6, rest.c_str(), &probe) != 1) return HostParse::BadName;
        out.host = rest;
        out.ipv6Literal = true;
        return HostParse::Ok;
    }
    // At most one colon is left: h:2121 gives port 2121 and host h, while :2121 leaves an empty
    // name for plainName to refuse.
    if (first != std::string::npos) {
        if (!parsePort(rest.substr(first + 1), out.port)) return HostParse::BadPort;
        out.portGiven = true;
        rest.resize(first);
    }
    if (!plainName(rest)) return HostParse::BadName;
    out.host = rest;
    return HostParse::Ok;
}

std::string HostParseMessage(HostParse result, const std::string& text) {
    const std::string quoted = "\"" + text + "\"";
    switch (result) {
        case HostParse::Ok: return {};
        case HostParse::Empty: return "no host is named in " + quoted;
        case HostParse::TooLong:
            return "the host " + quoted + " is longer than " + std::to_string(kMostHostText) + " characters";
        case HostParse::BadScheme:
            return "the host " + quoted + " names an unknown protocol (ftp://, ftps://, sftp:// or http:// are known)";
        case HostParse::UnbalancedBracket: return "the host " + quoted + " has an unbalanced bracket";
        case HostParse::BadPort: return "the host " + quoted + " names no port from 1 to 65535";
        case HostParse::BadName: return "the host " + quoted + " is not a host name or address";
    }
    return {};
}

// The scheme must not be Plain, whose empty name would leave a bare :// in the sentence.
std::string FtpSchemeRefusal(HostScheme scheme, const std::string& text) {
    return "The host \"" + text + "\" asks for " + SchemeName(scheme) +
        "://, but this build speaks plain FTP only; nothing was sent";
}

const char* SchemeName(HostScheme scheme) {
    switch (scheme) {
        case HostScheme::Plain: return "";
        case HostScheme::Ftp: return "ftp";
        case HostScheme::Ftps: return "ftps";
        case HostScheme::Sftp: return "sftp";
        case HostScheme::Http: return "http";
    }
    return "";
}

// The brackets keep a port appended after the host, as in [::1]:8080, apart from the address's own
// colons.
std::string HostForDisplay(const HostAddress& address) {
    return address.ipv6Literal ? "[" + address.host + "]" : address.host;
}

}  // namespace sl
