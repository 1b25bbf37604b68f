// FTP against servers that refuse, break off, stall or talk too much: the
// local file stays as it was, every wait ends, nothing unsafe is sent.
#include "base/paths.h"
#include "net_fixture.h"

#include <chrono>

using namespace sl;
using namespace sl::test;

namespace {

using Clock = std::chrono::steady_clock;

FtpSetup quickSetup() {
    FtpSetup s;
    s.host = "127.0.0.1";
    s.user = "webmaster";
    s.password = "s3cret";
    s.account = "acct";
    s.timeout = 1;
    return s;
}

// The greeting and a log-on without a password.
void greet(ScriptedPeer& peer) { peer.Send("220 Hi\r\n").ExpectLine().Send("230 In\r\n"); }

// TYPE and PORT accepted, then the transfer command answered with `reply`.
void openTransfer(ScriptedPeer& peer, const std::string& reply) {
    peer.ExpectLine().Send("200 Type set\r\n").ExpectLine().Send("200 PORT ok\r\n").ExpectLine().Send(reply);
}

long long secondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count();
}

}  // namespace

// Whatever becomes of a download, the local file of that name is replaced
// only by a whole transfer, and no scratch file stays behind.
TEST_F(NetTest, DownloadReplacesTheLocalFileOnlyWhenWhole) {
    struct Case {
        const char* what;
        std::function<void(ScriptedPeer&)> play;
        bool ok;
    } cases[] = {
        {"refused with 550", [](ScriptedPeer& p) { openTransfer(p, "550 No such file\r\n"); }, false},
        {"reset during the data",
         [](ScriptedPeer& p) {
             openTransfer(p, "150 Go\r\n");
             p.ConnectData().DataSend("first part").Pause(50).DataReset().Send("426 Aborted\r\n");
         },
         false},
        {"data complete, then 426",
         [](ScriptedPeer& p) {
             openTransfer(p, "150 Go\r\n");
             p.ConnectData().DataSend("all of it").DataClose().Send("426 Aborted\r\n");
         },
         false},
        {"whole",
         [](ScriptedPeer& p) {
             openTransfer(p, "150 Go\r\n");
             p.ConnectData().DataSend("new contents").DataClose().Send("226 Done\r\n");
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPeer peer;
        c.play(peer);
        Attach(peer);
        CHost host(ui);
        ConnectTo(host, peer);
        const std::string local = box.write("dl/page.bin", "old contents");
        EXPECT_EQ(host.ReceiveFile("page.bin", local, kModeBinary), c.ok);
        EXPECT_EQ(ReadWholeFile(local), c.ok ? "new contents" : "old contents");
        EXPECT_EQ(FilesIn(box.path("dl/")), std::vector<std::string>{"page.bin"});
        EXPECT_TRUE(host.IsConnected());
    }
}

// A transfer that breaks off gets its final reply from the server late,
// after the drain has ended: it is taken as that transfer's, and the next
// command gets its own reply.
TEST_F(NetTest, ALateReplyToABrokenTransferIsNotTakenForTheNextCommands) {
    const std::string big(16 << 20, 'x');  // more than the socket buffers hold
    struct Case {
        const char* what;
        std::function<void(ScriptedPeer&)> play;
        std::function<bool(CHost&)> transfer;
    } cases[] = {
        {"download",
         [](ScriptedPeer& p) {
             openTransfer(p, "150 Go\r\n");
             p.ConnectData().DataSend("first part").Pause(50).DataReset();
         },
         [&](CHost& h) { return h.ReceiveFile("page.bin", box.path("page.bin"), kModeBinary); }},
        {"upload",
         [](ScriptedPeer& p) {
             openTransfer(p, "150 Go\r\n");
             p.ConnectData().DataReset();
         },
         [&](CHost& h) { return h.SendBytes(big, box.path("big.bin"), "big.bin", kModeBinary); }},
        {"listing",
         [](ScriptedPeer& p) {
             openTransfer(p, "150 Go\r\n");
             p.ConnectData().DataSend("-rw-r--r-- 1 u g 5 Jan 1 2026 a.htm\r\n").DataReset();
         },
         [](CHost& h) {
             std::vector<std::string> lines;
             return h.ListDirectory("www", lines);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPeer peer;
        c.play(peer);
        peer.Pause(300).Send("426 Aborted\r\n").ExpectLine().Send("250 Directory changed\r\n");
        Attach(peer);
        CHost host(ui);
        ConnectTo(host, peer);
        EXPECT_FALSE(c.transfer(host));
        EXPECT_TRUE(host.ChangeDirectory("www", UploadSettings{}));
        EXPECT_EQ(log.Matching("The FTP server ended the transfer: 426").size(), 1u);
        EXPECT_EQ(peer.lines.back(), "CWD www");
    }
}

TEST_F(NetTest, DownloadIntoAMissingFileLeavesNothingOnFailure) {
    ScriptedPeer peer;
    openTransfer(peer, "550 No such file\r\n");
    Attach(peer);
    CHost host(ui);
    ConnectTo(host, peer);
    box.write("dl/other", "x");
    EXPECT_FALSE(host.ReceiveFile("page.bin", box.path("dl/page.bin"), kModeBinary));
    EXPECT_EQ(FilesIn(box.path("dl/")), std::vector<std::string>{"other"});
}

// A server that announces a transfer and never connects: the wait ends
// with the time-out, or at once when the server closes the control
// connection; intruders from other addresses do not keep it going.
TEST_F(NetTest, WaitForTheDataConnectionIsBounded) {
    struct Case {
        const char* what;
        std::function<void(ScriptedPeer&)> after150;
        bool connectedAfter;
        const char* reported;
        long long mostSeconds;
    } cases[] = {
        {"silent", [](ScriptedPeer&) {}, true, "Timed out waiting for the FTP server's data connection", 3},
        {"control closed", [](ScriptedPeer& p) { p.Pause(100).Close(); }, false, "Network error", 0},
        {"only an intruder", [](ScriptedPeer& p) { p.IntrudeData("127.0.0.2"); }, true,
         "Timed out waiting for the FTP server's data connection", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPeer peer;
        greet(peer);
        openTransfer(peer, "150 Go\r\n");
        c.after150(peer);
        Attach(peer);
        CHost host(ui);
        ASSERT_TRUE(host.ConnectFtp(quickSetup(), peer.port()));
        ui.messages.clear();
        const auto start = Clock::now();
        EXPECT_FALSE(host.SendFile(box.write("a.gif", "GIF89a"), "a.gif", kModeBinary));
        EXPECT_LE(secondsSince(start), c.mostSeconds);
        EXPECT_EQ(host.IsConnected(), c.connectedAfter);
        EXPECT_FALSE(log.Matching(c.reported).empty()) << c.reported;
        // The server is not asked three times to wait once more.
        EXPECT_EQ(log.Matching("SEND \"STOR a.gif\"").size(), 1u);
        EXPECT_EQ(host.dataSocket(), -1);
        EXPECT_EQ(host.listeningSocket(), -1);
    }
}

// Replies that never end: too many lines, too many bytes, or lines that
// keep trickling in past the time-out.
TEST_F(NetTest, EndlessRepliesAreCutOff) {
    std::string manyLines;
    for (int i = 0; i < 1200; ++i) manyLines += "230-line " + std::to_string(i) + "\r\n";
    std::string manyBytes;
    for (int i = 0; i < 300; ++i) manyBytes += "230-" + std::string(240, 'y') + "\r\n";
    struct Case {
        const char* what;
        std::function<void(ScriptedPeer&)> play;
        const char* reported;
    } cases[] = {
        {"1200 lines", [&](ScriptedPeer& p) { p.Send(manyLines); }, "reply is too long"},
        {"70 KiB", [&](ScriptedPeer& p) { p.Send(manyBytes); }, "reply is too long"},
        {"trickling past the time-out",
         [](ScriptedPeer& p) {
             for (int i = 0; i < 12; ++i) p.Send("230-still going\r\n").Pause(300);
         },
         "Timed out waiting for response from host"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPeer peer;
        peer.Send("220 Hi\r\n").ExpectLine();
        c.play(peer);
        Attach(peer);
        CHost host(ui);
        const auto start = Clock::now();
        EXPECT_FALSE(host.ConnectFtp(quickSetup(), peer.port()));
        EXPECT_LE(secondsSince(start), 3);
        EXPECT_FALSE(log.Matching(c.reported).empty()) << c.reported;
    }
}

// A name with a line break would end the command and start another one:
// nothing of it is sent.
TEST_F(NetTest, NamesWithLineBreaksAreNeverSent) {
    const std::string names[] = {"x\r\nDELE victim", "x\nDELE victim", "x\rDELE victim", std::string("x\0y", 3)};
    for (const std::string& bad : names) {
        ScriptedPeer peer;
        Attach(peer);
        CHost host(ui);
        ConnectTo(host, peer);
        UploadSettings settings;
        std::vector<std::string> lines;
        EXPECT_FALSE(host.Delete(bad));
        EXPECT_FALSE(host.MakeDirectory(bad));
        EXPECT_FALSE(host.Rename("a", bad));
        EXPECT_FALSE(host.Rename(bad, "a"));
        EXPECT_FALSE(host.ChangeDirectory(bad, settings));
        EXPECT_FALSE(host.SetPermissions(bad, 644, settings));
        EXPECT_FALSE(host.SendFile(box.write("a.gif", "x"), bad, kModeBinary));
        EXPECT_FALSE(host.ReceiveFile(bad, box.path("got"), kModeBinary));
        EXPECT_FALSE(host.ListDirectory(bad, lines));
        PumpUntil([] { return false; }, std::chrono::milliseconds(50), [&] { peer.Pump(); });
        EXPECT_EQ(peer.received, "");
        EXPECT_EQ(log.Matching("holds a line break").size(), 9u);  // each session starts a new log
        EXPECT_FALSE(FileExists(box.path("got")));
        EXPECT_TRUE(host.IsConnected());
    }
}

TEST_F(NetTest, LogOnSecretsStayOutOfTheLog) {
    ScriptedPeer peer;
    peer.Send("220 Hi\r\n").ExpectLine().Send("331 Pass\r\n").ExpectLine().Send("332 Acct\r\n");
    peer.ExpectLine().Send("230 In\r\n");
    Attach(peer);
    CHost host(ui);
    FtpSetup setup = quickSetup();
    setup.account = "acct-77-secret";
    ASSERT_TRUE(host.ConnectFtp(setup, peer.port()));
    EXPECT_TRUE(log.Has("8 SEND \"PASS ****\""));
    EXPECT_TRUE(log.Has("8 SEND \"ACCT ****\""));
    EXPECT_TRUE(log.Matching("acct-77").empty());
    EXPECT_TRUE(log.Matching("s3cret").empty());
}

// A listing whose data stalls, or whose server never confirms it, is an
// error within the time-out, and none of its lines are taken.
TEST_F(NetTest, AListingThatDoesNotFinishIsAnError) {
    struct Case {
        const char* what;
        std::function<void(ScriptedPeer&)> play;
    } cases[] = {
        {"the data stalls", [](ScriptedPeer& p) { p.ConnectData().DataSend("a.htm\r\nb.gi"); }},
        {"the data stalls after the confirmation",
         [](ScriptedPeer& p) { p.ConnectData().DataSend("a.htm\r\n").Send("226 Done\r\n"); }},
        {"no confirmation after the data", [](ScriptedPeer& p) { p.ConnectData().DataSend("a.htm\r\n").DataClose(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPeer peer;
        greet(peer);
        openTransfer(peer, "150 Go\r\n");
        c.play(peer);
        Attach(peer);
        CHost host(ui);
        ASSERT_TRUE(host.ConnectFtp(quickSetup(), peer.port()));
        std::vector<std::string> lines{"before"};
        const auto start = Clock::now();
        EXPECT_FALSE(host.ListDirectory("", lines));
        EXPECT_LE(secondsSince(start), 3);
        EXPECT_EQ(lines, std::vector<std::string>{"before"});
        EXPECT_FALSE(log.Matching("Timed out waiting for response from host").empty());
    }
}
