// The host forms of the host fields and the command line, and the replies
// that open passive data connections.
#include "net/ftp_passive.h"
#include "net/host_address.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

namespace sl {
namespace {

// Each row is parsed with 21 as the default port, which stands for every scheme: the ftps row
// without a port expects 21 too. In rows that expect a refusal, the scheme, host, port and ipv6
// columns are fillers that no check reads.
TEST(HostAddress, FormsAndRefusals) {
    struct Case {
        // A std::string and not a char pointer, because two rows hold a NUL inside the text and
        // give their length, 22 and 6, to keep what follows it.
        std::string text;
        HostParse result;
        HostScheme scheme;
        const char* host;
        int port;
        bool ipv6;
    };
    const Case cases[] = {
        {"ftp.example.org", HostParse::Ok, HostScheme::Plain, "ftp.example.org", 21, false},
        {"  ftp.example.org ", HostParse::Ok, HostScheme::Plain, "ftp.example.org", 21, false},
        {"192.0.2.7", HostParse::Ok, HostScheme::Plain, "192.0.2.7", 21, false},
        {"ftp.example.org:2121", HostParse::Ok, HostScheme::Plain, "ftp.example.org", 2121, false},
        {"ftp://ftp.example.org", HostParse::Ok, HostScheme::Ftp, "ftp.example.org", 21, false},
        {"FTP://Ftp.Example.org:990/", HostParse::Ok, HostScheme::Ftp, "Ftp.Example.org", 990, false},
        {"ftps://secure.example.org", HostParse::Ok, HostScheme::Ftps, "secure.example.org", 21, false},
        {"sftp://shell.example.org:22", HostParse::Ok, HostScheme::Sftp, "shell.example.org", 22, false},
        {"http://127.0.0.1:8080/index.htm", HostParse::Ok, HostScheme::Http, "127.0.0.1", 8080, false},
        {"[2001:db8::1]", HostParse::Ok, HostScheme::Plain, "2001:db8::1", 21, true},
        {"[::1]:2121", HostParse::Ok, HostScheme::Plain, "::1", 2121, true},
        {"ftp://[::1]:65535/", HostParse::Ok, HostScheme::Ftp, "::1", 65535, true},
        {"::1", HostParse::Ok, HostScheme::Plain, "::1", 21, true},
        {"", HostParse::Empty, HostScheme::Plain, "", 21, false},
        {"ftp://", HostParse::Empty, HostScheme::Ftp, "", 21, false},
        {"host:0", HostParse::BadPort, HostScheme::Plain, "", 21, false},
        {"host:65536", HostParse::BadPort, HostScheme::Plain, "", 21, false},
        {"host:", HostParse::BadPort, HostScheme::Plain, "", 21, false},
        {"host:21a", HostParse::BadPort, HostScheme::Plain, "", 21, false},
        {"host:-1", HostParse::BadPort, HostScheme::Plain, "", 21, false},
        {"[::1]:99999", HostParse::BadPort, HostScheme::Plain, "", 21, false},
        {"[::1", HostParse::UnbalancedBracket, HostScheme::Plain, "", 21, false},
        {"::1]:21", HostParse::UnbalancedBracket, HostScheme::Plain, "", 21, false},
        {"[::1]x", HostParse::BadName, HostScheme::Plain, "", 21, false},
        {"[not-v6]", HostParse::BadName, HostScheme::Plain, "", 21, false},
        {"[fe80::1%eth0]", HostParse::BadName, HostScheme::Plain, "", 21, false},
        {"a b.example.org", HostParse::BadName, HostScheme::Plain, "", 21, false},
        {"user@host", HostParse::BadName, HostScheme::Plain, "", 21, false},
        {"1:2:3", HostParse::BadName, HostScheme::Plain, "", 21, false},
        // A NUL would end the address look-up's reading early: "::1" then "junk".
        {std::string("ftp://[::1\0junk]:2121/", 22), HostParse::BadName, HostScheme::Plain, "", 21, false},
        {std::string("::1\0::", 6), HostParse::BadName, HostScheme::Plain, "", 21, false},
        {"host\tname", HostParse::BadName, HostScheme::Plain, "", 21, false},
        {"gopher://host", HostParse::BadScheme, HostScheme::Plain, "", 21, false},
    };
    for (const Case& c : cases) {
        // A fresh result for each row, so that a value left by the row before cannot satisfy the
        // checks.
        HostAddress out;
        EXPECT_EQ(ParseHostAddress(c.text, 21, out), c.result) << c.text;
        if (c.result != HostParse::Ok) {
            EXPECT_FALSE(HostParseMessage(c.result, c.text).empty());
            continue;
        }
        EXPECT_EQ(out.scheme, c.scheme) << c.text;
        EXPECT_EQ(out.host, c.host) << c.text;
        EXPECT_EQ(out.port, c.port) << c.text;
        EXPECT_EQ(out.ipv6Literal, c.ipv6) << c.text;
    }
}

TEST(HostAddress, LengthOfTheStoredField) {
    HostAddress out;
    // 60 letters and the 4 of ".org" make 64, the longest host accepted; one more character makes
    // 65 and is refused.
    const std::string longest = std::string(60, 'h') + ".org";  // 64 characters
    EXPECT_EQ(ParseHostAddress(longest, 21, out), HostParse::Ok);
    EXPECT_EQ(ParseHostAddress(longest + "x", 21, out), HostParse::TooLong);
    EXPECT_NE(HostParseMessage(HostParse::TooLong, longest + "x").find("longer than 64 characters"), std::string::npos);
}

TEST(HostAddress, DisplayBracketsIpv6) {
    HostAddress out;
    ASSERT_EQ(ParseHostAddress("[::1]:2121", 21, out), HostParse::Ok);
    // The display form puts the brackets back and leaves out the port: 2121 was parsed in both
    // cases and shows in neither.
    EXPECT_EQ(HostForDisplay(out), "[::1]");
    ASSERT_EQ(ParseHostAddress("ftp.example.org:2121", 21, out), HostParse::Ok);
    EXPECT_EQ(HostForDisplay(out), "ftp.example.org");
    EXPECT_EQ(FtpSchemeRefusal(HostScheme::Sftp, "sftp://h"),
              "The host \"sftp://h\" asks for sftp://, but this build speaks plain FTP only; nothing was sent");
}

TEST(PassiveReplies, Epsv) {
    struct Case {
        const char* line;
        bool ok;
        int port;
    };
    // The separator need not be "|", as the "!" row shows, but three must stand before the number
    // and one after it. Ports 0 and 65536 lie just outside the range, and the twenty-digit number
    // is too large even for 64 bits, so it must be refused and not wrapped into a valid port.
    const Case cases[] = {
        {"229 Entering Extended Passive Mode (|||6446|)", true, 6446},
        {"229 EPSV ok (!!!65535!)", true, 65535},
        {"229 Entering Extended Passive Mode (|||0|)", false, 0},
        {"229 Entering Extended Passive Mode (|||65536|)", false, 0},
        {"229 Entering Extended Passive Mode (|||6446)", false, 0},
        {"229 Entering Extended Passive Mode (||6446|)", false, 0},
        {"229 Entering Extended Passive Mode", false, 0},
        {"229 (|||99999999999999999999|)", false, 0},
        {"229 (", false, 0},
    };
    for (const Case& c : cases) {
        // Starts at -1, which no row expects, so an accepted reply has to have set the port.
        int port = -1;
        EXPECT_EQ(ParseEpsvReply(c.line, port), c.ok) << c.line;
        if (c.ok) {
            EXPECT_EQ(port, c.port) << c.line;
        }
    }
}

TEST(PassiveReplies, Pasv) {
    struct Case {
        const char* line;
        bool ok;
        const char* address;
        int port;
    };
    // The last two numbers are the high and low bytes of the port: 195 * 256 + 80 = 50000, and 0 *
    // 256 + 21 = 21. The parentheses are optional, but there must be six numbers that each fit a
    // byte, and a port of 0 is refused.
    const Case cases[] = {
        {"227 Entering Passive Mode (127,0,0,1,195,80).", true, "127.0.0.1", 50000},
        {"227 =10,1,2,3,0,21", true, "10.1.2.3", 21},
        {"227 Entering Passive Mode (256,0,0,1,195,80).", false, "", 0},
        {"227 Entering Passive Mode (127,0,0,1,195).", false, "", 0},
        {"227 Entering Passive Mode (127,0,0,1,0,0).", false, "", 0},
        {"227 Entering Passive Mode.", false, "", 0},
        {"227 (1,2,3,4,5,99999999)", false, "", 0},
    };
    for (const Case& c : cases) {
        in_addr address{};
        int port = -1;
        EXPECT_EQ(ParsePasvReply(c.line, address, port), c.ok) << c.line;
        if (!c.ok) continue;
        // The address is compared as text, so a wrong byte order would show as 1.0.0.127.
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &address, text, sizeof text);
        EXPECT_STREQ(text, c.address) << c.line;
        EXPECT_EQ(port, c.port) << c.line;
    }
}

}  // namespace
}  // namespace sl
