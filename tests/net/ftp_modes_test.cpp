// Host forms, passive transfers and IPv6 against a real FTP server on
// loopback (pyftpdlib), started per test with the behaviour under test.
#include "base/paths.h"
#include "net_fixture.h"
#include "support/loopback.h"

#include <arpa/inet.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sl::test {
namespace {

struct FtpModes : NetTest {
    std::string root, commands;
    std::unique_ptr<PeerProcess> server;

    void SetUp() override {
        NetTest::SetUp();
        root = box.path("server/");
        commands = box.path("commands.log");
        ASSERT_TRUE(MakeDirectories(root));
    }
    // Starts the server with the given options; false when it did not start.
    bool start(std::vector<std::string> options) {
        std::vector<std::string> argv{"/usr/bin/python3", PeerPath("ftp_server.py"), "--command-log", commands};
        argv.insert(argv.end(), options.begin(), options.end());
        for (const char* a : {root.c_str(), "webmaster", "s3cret"}) argv.emplace_back(a);
        server = std::make_unique<PeerProcess>(argv);
        return server->started();
    }
    FtpSetup setupFor(const std::string& host, bool passive = false) const {
        FtpSetup s;
        s.passive = passive;
        s.host = host;
        s.user = "webmaster";
        s.password = "s3cret";
        s.timeout = 5;
        return s;
    }
    // The commands the server saw, without arguments, in order.
    std::vector<std::string> verbs() const {
        std::vector<std::string> out;
        std::string all = ReadWholeFile(commands);
        for (std::size_t at = 0; at < all.size();) {
            std::size_t end = all.find('\n', at);
            if (end == std::string::npos) end = all.size();
            const std::string line = all.substr(at, end - at);
            out.push_back(line.substr(0, line.find(' ')));
            at = end + 1;
        }
        return out;
    }
    // The TYPE, STOR and LIST commands the server saw, with their arguments.
    std::vector<std::string> typesAndTransfers() const {
        std::vector<std::string> out;
        std::string all = ReadWholeFile(commands);
        for (std::size_t at = 0; at < all.size();) {
            std::size_t end = all.find('\n', at);
            if (end == std::string::npos) end = all.size();
            const std::string line = all.substr(at, end - at);
            for (const char* verb : {"TYPE ", "STOR ", "LIST"})
                if (line.rfind(verb, 0) == 0) out.push_back(line);
            at = end + 1;
        }
        return out;
    }
    bool saw(const std::string& verb) const {
        for (const std::string& v : verbs())
            if (v == verb) return true;
        return false;
    }
    // A round of the transfers: a file sent, listed, fetched back.
    void roundTrip(CHost& host) {
        const std::string binary("GIF89a\r\n\0\xff", 10);
        ASSERT_TRUE(host.SendFile(box.write("local/logo.gif", binary), "logo.gif", kModeBinary));
        EXPECT_EQ(ReadWholeFile(root + "logo.gif"), binary);
        std::vector<std::string> lines;
        ASSERT_TRUE(host.ListDirectory("", lines));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("logo.gif"), std::string::npos);
        ASSERT_TRUE(host.ReceiveFile("logo.gif", box.path("back.gif"), kModeBinary));
        EXPECT_EQ(ReadWholeFile(box.path("back.gif")), binary);
    }
};

// The transfer type is set once per switch and holds on the server between
// transfers: a page after a page goes without TYPE and still arrives as
// text (line ends turned into the server's), a picture after a picture
// still arrives byte for byte. Each new connection sets the type afresh.
TEST_F(FtpModes, TypeIsSentOnlyWhenItChangesAndOnEachNewConnection) {
    ASSERT_TRUE(start({}));
    for (const bool passive : {false, true}) {
        SCOPED_TRACE(passive ? "passive" : "active");
        ::unlink(commands.c_str());
        const std::string page = "<p>line\r\n", picture("GIF\r\n\0\xff", 7);
        {
            CHost host(ui);
            ASSERT_TRUE(host.ConnectFtp(setupFor("127.0.0.1", passive), server->port()));
            const auto switches = log.Matching("Switching host to").size();
            for (const char* name : {"a.htm", "b.htm", "c.gif", "d.gif", "e.htm"}) {
                const bool isPage = std::string(name).find(".htm") != std::string::npos;
                ASSERT_TRUE(host.SendFile(box.write(std::string("local/") + name, isPage ? page : picture), name,
                                          kModeAutomatic))
                    << name;
            }
            std::vector<std::string> lines;
            ASSERT_TRUE(host.ListDirectory("", lines));  // a listing goes as ASCII, as e.htm did
            ASSERT_TRUE(host.SendFile(box.path("local/c.gif"), "f.gif", kModeBinary));
            host.DisconnectFtp();
            EXPECT_EQ(log.Matching("Switching host to").size() - switches, 4u);
        }
        CHost again(ui);
        ASSERT_TRUE(again.ConnectFtp(setupFor("127.0.0.1", passive), server->port()));
        ASSERT_TRUE(again.SendFile(box.path("local/a.htm"), "g.htm", kModeAutomatic));
        again.DisconnectFtp();
        const std::vector<std::string> want{"TYPE A",     "STOR a.htm", "STOR b.htm", "TYPE I", "STOR c.gif",
                                            "STOR d.gif", "TYPE A",     "STOR e.htm", "LIST",   "TYPE I",
                                            "STOR f.gif", "TYPE A",     "STOR g.htm"};
        EXPECT_EQ(typesAndTransfers(), want);
        for (const char* name : {"a.htm", "b.htm", "e.htm", "g.htm"})
            EXPECT_EQ(ReadWholeFile(root + name), "<p>line\n");
        for (const char* name : {"c.gif", "d.gif", "f.gif"}) EXPECT_EQ(ReadWholeFile(root + name), picture);
    }
}

TEST_F(FtpModes, HostFormsNameThePort) {
    ASSERT_TRUE(start({}));
    const std::string port = std::to_string(server->port());
    for (const std::string& text : {"127.0.0.1:" + port, "ftp://127.0.0.1:" + port + "/", "ftp://localhost:" + port}) {
        CHost host(ui);
        // The port written in the host wins over the default.
        ASSERT_TRUE(host.ConnectFtp(setupFor(text))) << text;
        host.DisconnectFtp();
    }
}

TEST_F(FtpModes, RefusedHostsSendNothing) {
    ASSERT_TRUE(start({}));
    const std::string port = std::to_string(server->port());
    struct Case {
        std::string host, reported;
    } cases[] = {
        {"127.0.0.1:0", "names no port from 1 to 65535"},
        {"[127.0.0.1:" + port, "unbalanced bracket"},
    };
    for (const Case& c : cases) {
        CHost host(ui);
        EXPECT_FALSE(host.ConnectFtp(setupFor(c.host))) << c.host;
        EXPECT_FALSE(host.IsConnected());
        EXPECT_FALSE(log.Matching(c.reported).empty()) << c.reported;
    }
    EXPECT_TRUE(verbs().empty() || verbs() == std::vector<std::string>{""});
    // An sftp:// host is spoken to over SSH: an FTP server on its port fails
    // the SSH handshake, and neither the user name nor the password goes to it.
    CHost host(ui);
    FtpSetup s = setupFor("sftp://127.0.0.1:" + port);
    s.timeout = 2;
    EXPECT_FALSE(host.ConnectFtp(s));
    EXPECT_FALSE(host.IsConnected());
    EXPECT_FALSE(log.Matching("Unable to open the SSH connection").empty());
    EXPECT_FALSE(saw("USER"));
    EXPECT_FALSE(saw("PASS"));
}

TEST_F(FtpModes, PassiveTransfersWithAServerThatRefusesPort) {
    ASSERT_TRUE(start({"--refuse-active"}));
    {
        CHost host(ui);
        ASSERT_TRUE(host.ConnectFtp(setupFor("127.0.0.1"), server->port()));
        // Active mode fails against this server: PORT is refused, at once.
        const auto started = std::chrono::steady_clock::now();
        EXPECT_FALSE(host.SendFile(box.write("local/a.htm", "a"), "a.htm", kModeBinary));
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
        EXPECT_FALSE(log.Matching("FTP PORT command failed").empty());
        host.DisconnectFtp();
    }
    CHost host(ui);
    ASSERT_TRUE(host.ConnectFtp(setupFor("127.0.0.1", true), server->port()));
    roundTrip(host);
    host.DisconnectFtp();
    EXPECT_TRUE(saw("EPSV"));
    EXPECT_FALSE(saw("PASV"));
}

TEST_F(FtpModes, PasvWhenEpsvIsUnknownAndItsAddressIsIgnored) {
    // The server names another host in its PASV replies: the data
    // connection still goes to the host we are logged on to.
    ASSERT_TRUE(start({"--refuse-active", "--refuse-epsv", "--masquerade", "192.0.2.9"}));
    CHost host(ui);
    ASSERT_TRUE(host.ConnectFtp(setupFor("127.0.0.1", true), server->port()));
    const auto started = std::chrono::steady_clock::now();
    roundTrip(host);
    // A lone 500 to EPSV is the answer itself, not a line to wait past.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
    host.DisconnectFtp();
    EXPECT_TRUE(saw("EPSV"));
    EXPECT_TRUE(saw("PASV"));
    EXPECT_FALSE(log.Matching("PASV reply names 192.0.2.9; the data connection goes to 127.0.0.1").empty());
}

TEST_F(FtpModes, Ipv6ActiveUsesEprtAndPassiveUsesEpsv) {
    if (!Ipv6LoopbackAvailable()) GTEST_SKIP() << "this machine has no IPv6 loopback address ::1";
    ASSERT_TRUE(start({"--address", "::1"}));
    const std::string host6 = "[::1]:" + std::to_string(server->port());
    {
        CHost host(ui);
        ASSERT_TRUE(host.ConnectFtp(setupFor(host6)));
        roundTrip(host);
        host.DisconnectFtp();
        EXPECT_TRUE(saw("EPRT"));
        EXPECT_FALSE(saw("PORT"));
    }
    ::unlink(commands.c_str());
    ::unlink((root + "logo.gif").c_str());
    CHost host(ui);
    ASSERT_TRUE(host.ConnectFtp(setupFor("ftp://" + host6, true)));
    roundTrip(host);
    host.DisconnectFtp();
    EXPECT_TRUE(saw("EPSV"));
    EXPECT_FALSE(saw("EPRT"));
}

}  // namespace
}  // namespace sl::test
