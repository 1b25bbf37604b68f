// A host as the user writes it in a host field or on the command line: a
// bare name or address ("ftp.example.org", "192.0.2.7"), a name with a port
// ("ftp.example.org:2121"), an IPv6 address in brackets ("[2001:db8::1]",
// "[::1]:2121"), or a URL form ("ftp://host[:port][/]", "http://host:8080/").
// A bare name keeps the default port of the protocol it is used for.
#pragma once

#include <string>

namespace sl {

// The protocol a host's URL form names; Plain when it names none.
enum class HostScheme {
    Plain,
    Ftp,
    Ftps,
    Sftp,
    Http
};

struct HostAddress {
    HostScheme scheme = HostScheme::Plain;
    std::string host;  // the name or address, an IPv6 address without its brackets
    int port = 0;  // the port written, or the default given to the parser
    bool portGiven = false;
    bool ipv6Literal = false;
};

// What parsing a host text came to.
enum class HostParse {
    Ok,
    Empty,
    TooLong,
    BadScheme,
    UnbalancedBracket,
    BadPort,
    BadName
};

// The longest host text accepted: what the host fields of setups and targets store.
constexpr std::size_t kMostHostText = 64;

// Parses a host text; `defaultPort` stands where no port is written.
[[nodiscard]] HostParse ParseHostAddress(const std::string& text, int defaultPort, HostAddress& out);
// A one-line description of a refusal, naming the text.
[[nodiscard]] std::string HostParseMessage(HostParse result, const std::string& text);
// The refusal of a host whose scheme is not plain FTP, in one line:
// "The host \"sftp://h\" asks for sftp://, but this build speaks plain FTP only; nothing was sent".
[[nodiscard]] std::string FtpSchemeRefusal(HostScheme scheme, const std::string& text);
// "ftp", "ftps", "sftp", "http", or "" for Plain.
[[nodiscard]] const char* SchemeName(HostScheme scheme);
// The host as written in a request or a log: an IPv6 address in brackets.
[[nodiscard]] std::string HostForDisplay(const HostAddress& address);

}  // namespace sl
