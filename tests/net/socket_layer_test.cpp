/*
 * Checks the client's socket layer from the bottom up: first the plain text and number functions,
 * then a CHost session talking to a ScriptedPeer on loopback. In most session tests Attach ties
 * the peer to the UI pump and ConnectTo opens the control connection, so the script moves on while
 * the client waits. Cancel flags, the data port counter and the log outlive a CHost, and its
 * constructor resets some of them, so what is set before and after it matters.
 */
#include "app/registry.h"
#include "net/connect_window.h"
#include "net/ctimer.h"
#include "net/line_buffer.h"
#include "net/socket_errors.h"
#include "net/transfer_stats.h"
#include "net_fixture.h"

#include <cerrno>
#include <netdb.h>

using namespace sl;
using namespace sl::test;

TEST(SocketErrors, TextsAndMappedCodes) {
    struct Case {
        int code;
        const char* text;
    } cases[] = {
        {10004, "Interrupted system call."}, {10035, "Operation would block."}, {10054, "Connection reset by peer."},
        {10061, "Connection refused."},      {11001, "Host not found."},        {11004, "No data record available."},
        {12345, "(Unknown error: 12345)."},  {0, "(Unknown error: 0)."},
    };
    for (const Case& c : cases) EXPECT_EQ(SocketErrorText(c.code), c.text) << c.code;

    // System error numbers become the Winsock codes that the texts above are keyed by. EPIPE and
    // ECONNRESET share 10054, since both mean that the peer dropped the connection.
    EXPECT_EQ(SocketCodeFromErrno(ECONNREFUSED), 10061);
    EXPECT_EQ(SocketCodeFromErrno(ECONNRESET), 10054);
    EXPECT_EQ(SocketCodeFromErrno(EPIPE), 10054);
    EXPECT_EQ(SocketCodeFromErrno(EADDRINUSE), 10048);
    EXPECT_EQ(SocketCodeFromErrno(ETIMEDOUT), 10060);
    EXPECT_EQ(SocketCodeFromErrno(EINTR), 10004);
    EXPECT_EQ(SocketCodeFromResolver(EAI_NONAME, 0), 11001);
    EXPECT_EQ(SocketCodeFromResolver(EAI_AGAIN, 0), 11002);
    EXPECT_EQ(SocketCodeFromResolver(EAI_FAIL, 0), 11003);
    // EAI_SYSTEM says that the cause is in errno, so the second argument is mapped instead.
    EXPECT_EQ(SocketCodeFromResolver(EAI_SYSTEM, ECONNREFUSED), 10061);
}

TEST(TransferStats, TimeAndRateTexts) {
    EXPECT_EQ(TransferTimeText(3725), "1:02:05");
    EXPECT_EQ(TransferTimeText(125), "2:05");
    EXPECT_EQ(TransferTimeText(9), ":09");
    EXPECT_EQ(TransferTimeText(60), "1:00");
    EXPECT_EQ(TransferTimeText(3600), "1:00:00");
    EXPECT_EQ(TransferTimeText(360000000), "100000:0");  // cut to 8 characters

    // The argument is bytes per second, the text bits: 3600 * 8 = 28800 gives "28.8k". At 9600
    // bits the number is still written out; at 10000 it is shortened.
    EXPECT_EQ(BitRateText(3600), "28.8k");
    EXPECT_EQ(BitRateText(1200), "9,600");
    EXPECT_EQ(BitRateText(100), "800");
    EXPECT_EQ(BitRateText(0), "8");  // the rate is never below 1
    EXPECT_EQ(BitRateText(1250), "10.0k");

    // Transfer time plus a fixed cost per file: 7200 bytes at 3600 a second take 2 s, and 3 files
    // at 5 s add 15. In the next check a rate of 0 counts as 1, which avoids a division by zero.
    EXPECT_EQ(EstimateSeconds(3, 7200, 3600, 5), 2 + 15);
    EXPECT_EQ(EstimateSeconds(1, 100, 0, 0), 100);
    // The arguments are the total and what remains: (200 - 50) / 200 is 75%.
    EXPECT_EQ(PercentComplete(200, 50), 75);
    EXPECT_EQ(PercentComplete(0, 0), 100);
    EXPECT_EQ(PercentComplete(100, -5), 100);
}

TEST(TransferStats, ProjectBar) {
    // The arguments are the total, the part done and the width in pixels, so 1 of 100 over 200
    // pixels fills 2. More than the total is held at the full width, and a total of 0 gives a full
    // bar.
    auto first = ProjectBarFill(100, 1, 200);
    EXPECT_TRUE(first.clearFirst);
    EXPECT_EQ(first.fillWidth, 2);
    EXPECT_FALSE(first.filled);  // two pixels get no frame
    auto half = ProjectBarFill(100, 50, 200);
    EXPECT_FALSE(half.clearFirst);
    EXPECT_EQ(half.fillWidth, 100);
    EXPECT_TRUE(half.filled);
    EXPECT_EQ(ProjectBarFill(100, 500, 200).fillWidth, 200);
    EXPECT_EQ(ProjectBarFill(0, 0, 200).fillWidth, 200);
}

TEST(CTimer, WholeSecondDeadline) {
    CTimer t;
    // The deadline counts in whole seconds, so a wait of 0 lasts until the clock's next second.
    // That is up to 1 s, and the limit below adds 100 ms of slack.
    t.Start(0);
    EXPECT_FALSE(t.Expired());  // a deadline in the current second has not expired
    auto start = std::chrono::steady_clock::now();
    while (!t.Expired()) {}
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_LE(waited, std::chrono::milliseconds(1100));
}

TEST_F(NetTest, StartSocketsReportsAndMarksTheLayerStarted) {
    ReleaseSockets();
    ASSERT_TRUE(StartSockets());
    EXPECT_TRUE(SocketsStarted());
    auto lines = log.Matching("Winsock is ");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(0, 2), "4 ");
    EXPECT_NE(lines[0].find("Running"), std::string::npos);
}

TEST_F(NetTest, NewSessionClearsCancelAndStartsTheLog) {
    // A log line and a pending cancel stand for what an earlier session left. The log is compared
    // as a whole below, so the old line must be gone.
    Log().Report(kLogStatus, "left over");
    RequestCancel();
    CHost host(ui);
    EXPECT_FALSE(IsCancelRequested());
    EXPECT_FALSE(host.IsConnected());
    EXPECT_EQ(host.rate(), 3600);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"8 Ver. 1.1b/32"}));
}

TEST_F(NetTest, DataPortCounterRunsAcrossSessions) {
    SetFirstDataPort(1025);
    SetNextDataPort(0);
    { CHost a(ui); }
    EXPECT_EQ(TakeDataPort(), 1025);
    EXPECT_EQ(TakeDataPort(), 1026);
    { CHost b(ui); }
    EXPECT_EQ(NextDataPort(), 1027);  // a new session keeps counting
    // A session that finds the counter at 2049 starts again from the first port, while one that
    // found 1027 left it alone.
    SetNextDataPort(2049);
    { CHost c(ui); }
    EXPECT_EQ(NextDataPort(), 1025);
}

// The line reader against a peer that sends exactly these bytes.
TEST_F(NetTest, ReadLineSplitsCutsAndSkips) {
    ScriptedPeer peer;
    std::string longLine(300, 'x');
    longLine[254] = 'A';  // the 255th character is kept
    longLine[255] = 'B';  // the 256th is lost
    longLine[256] = 'C';
    // Seven line ends give six lines: the two empty lines are skipped and the long one comes back
    // in two parts.
    peer.Send("first\r\n\r\n\nsecond\nthi").Pause(50).Send("rd\r\n" + longLine + "\r\nno\rcr\n");
    Attach(peer);
    CHost host(ui);
    ConnectTo(host, peer);
    std::string line;
    std::vector<std::string> got;
    while (got.size() < 6 && host.ReadLine(host.controlSocket(), line, 5) == ReadResult::Ok) got.push_back(line);
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[0], "first");
    EXPECT_EQ(got[1], "second");
    EXPECT_EQ(got[2], "third");  // a line split across packets
    // Of the 300 characters, indexes 0 to 254 make a line of 255, index 255 is dropped, and 256 to
    // 299 come back as a line of 44.
    EXPECT_EQ(got[3].size(), 255u);
    EXPECT_EQ(got[3].back(), 'A');
    EXPECT_EQ(got[4].size(), 44u);
    EXPECT_EQ(got[4].front(), 'C');
    EXPECT_EQ(got[5], "nocr");  // a CR alone is dropped
    EXPECT_TRUE(log.Has("8 RECV \"third\""));
}

TEST_F(NetTest, ReadHeaderLineReturnsEmptyLinesAndLeavesTheRest) {
    ScriptedPeer peer;
    peer.Send("HTTP/1.0 200 OK\r\n\r\nbody");
    Attach(peer);
    CHost host(ui);
    ConnectTo(host, peer);
    std::string line;
    ASSERT_EQ(host.ReadHeaderLine(host.controlSocket(), line, 5), ReadResult::Ok);
    EXPECT_EQ(line, "HTTP/1.0 200 OK");
    ASSERT_EQ(host.ReadHeaderLine(host.controlSocket(), line, 5), ReadResult::Ok);
    EXPECT_EQ(line, "");
    char rest[8] = {};
    EXPECT_EQ(host.Receive(host.controlSocket(), rest, 4), 4);  // nothing after the line was taken
    EXPECT_EQ(std::string(rest), "body");
}

TEST_F(NetTest, ReplySlowerThanTheTimeOutFailsWhileBytesKeepComing) {
    ScriptedPeer peer;
    // Thirty bytes 100 ms apart keep data coming for about 3 s without a line end. The limit of 1
    // s covers the whole line; if each byte restarted it, the wait would break the upper bound
    // below.
    for (int i = 0; i < 30; ++i) peer.Send("2").Pause(100);
    Attach(peer);
    CHost host(ui);
    ConnectTo(host, peer);
    std::string line;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(host.ReadLine(host.controlSocket(), line, 1), ReadResult::TimedOut);
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(990));
    EXPECT_LE(waited, std::chrono::milliseconds(2200));
    EXPECT_EQ(log.Matching("Timed out waiting for response from host.").size(), 1u);
    EXPECT_EQ(log.Matching("Timed out")[0].substr(0, 1), "1");
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(NetTest, CancelEndsAWaitQuietly) {
    ScriptedPeer peer;
    Attach(peer);
    CHost host(ui);
    ConnectTo(host, peer);
    int pumps = 0;
    // This hook replaces the one in place, so it has to pump the peer itself. The third call
    // cancels in the middle of the 30 s wait.
    ui.onPump = [&] {
        peer.Pump();
        if (++pumps == 3) RequestCancel();
    };
    std::string line;
    EXPECT_EQ(host.ReadLine(host.controlSocket(), line, 30), ReadResult::Cancelled);
    char byte;
    EXPECT_EQ(host.Receive(host.controlSocket(), &byte, 1), -1);
    EXPECT_EQ(SocketLastError(), 10004);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(log.Matching("error").empty());
}

TEST_F(NetTest, ResetClosesTheSocketAndTellsTheWindows) {
    ScriptedPeer peer;
    // The text has no line end, so it is not handed out as a line when the reset arrives.
    peer.Send("partial").Reset();
    Attach(peer);
    CHost host(ui);
    ConnectTo(host, peer);
    std::string line;
    EXPECT_EQ(host.ReadLine(host.controlSocket(), line, 5), ReadResult::Failed);
    EXPECT_FALSE(host.IsConnected());
    EXPECT_EQ(ui.sessionStateChanges, 1);
    EXPECT_EQ(log.Matching("Socket read error: Connection reset by peer.").size(), 1u);
}

TEST_F(NetTest, DrainDiscardsUntilSilenceAndEmptiesTheLineBuffer) {
    ScriptedPeer peer;
    // "left" may already be in the line buffer when Drain starts, and "over" follows 15 ms later.
    // The silence Drain waits for must be longer than that, or "over" would be read as the next
    // line, and shorter than 200 ms, or the fresh reply would be lost too.
    peer.Send("226 late\r\nleft").Pause(15).Send("over\r\n").Pause(200).Send("200 fresh\r\n");
    Attach(peer);
    CHost host(ui);
    ConnectTo(host, peer);
    std::string line;
    ASSERT_EQ(host.ReadLine(host.controlSocket(), line, 5), ReadResult::Ok);
    EXPECT_EQ(line, "226 late");
    host.Drain(host.controlSocket());  // "leftover" arrives within the silence and is discarded
    ASSERT_EQ(host.ReadLine(host.controlSocket(), line, 5), ReadResult::Ok);
    EXPECT_EQ(line, "200 fresh");
}

TEST_F(NetTest, SendEchoedReportsTheEchoCutToTheText) {
    ScriptedPeer peer;
    // A prompt stands before the echo and command output after it; neither may show up in the ECHO
    // entry.
    peer.Send("% ").EchoLine().Send("ok\r\n% ");
    Attach(peer);
    CHost host(ui);
    ConnectTo(host, peer);
    EXPECT_TRUE(host.SendEchoed(host.controlSocket(), "chmod 644 a"));
    EXPECT_EQ(peer.lines.back(), "chmod 644 a");
    EXPECT_TRUE(log.Has("8 SEND \"chmod 644 a\""));
    EXPECT_TRUE(log.Has("8 ECHO \"chmod 644 a\""));  // the prompt before it was drained
}

TEST_F(NetTest, PasswordNeverReachesTheLog) {
    ScriptedPeer peer;
    Attach(peer);
    CHost host(ui);
    ConnectTo(host, peer);
    EXPECT_TRUE(host.SendLine(host.controlSocket(), "PASS hunter2"));
    // The peer has no thread and reads when pumped, so its record is checked after this wait.
    PumpUntil([&] { return !peer.lines.empty(); }, std::chrono::seconds(5), [&] { peer.Pump(); });
    EXPECT_EQ(peer.lines.at(0), "PASS hunter2");  // the server gets it
    EXPECT_TRUE(log.Matching("hunter2").empty());
    EXPECT_TRUE(log.Has("8 SEND \"PASS ****\""));
}

TEST_F(NetTest, ConnectWindowCancelAcknowledgesAndSetsBothFlags) {
    { CConnectWin win(ui); }
    auto window = ui.CreateConnectWindow();
    ConnectWindowCancel(*window);
    EXPECT_TRUE(IsCancelRequested());
    EXPECT_TRUE(IsConnectCancelRequested());
    EXPECT_EQ(ui.connect.events.back(), "line2:waiting for Winsock to respond.");
    CConnectWin again(ui);  // a new connect window clears both
    EXPECT_FALSE(IsCancelRequested());
    EXPECT_FALSE(IsConnectCancelRequested());
}

TEST_F(NetTest, TransferWindowStatistics) {
    CHost host(ui);
    host.OpenTransferWindow();
    EXPECT_EQ(ui.transfer.events.at(0), "title:Uploading project");
    host.SetTransferIcon(31);
    host.SetTransferIcon(7);  // not an icon: nothing changes
    // At the session's starting rate of 3600 bytes a second, 36000 bytes take 10 s. The total is
    // kept for the percentage below.
    host.ShowTotals(4, 36000);
    auto& f = ui.transfer.lastField;
    EXPECT_EQ(f[int(TransferField::TotalFiles)], "4");
    EXPECT_EQ(f[int(TransferField::TotalTime)], ":10");
    // A negative count shows as 0, and (36000 - 9000) / 36000 gives 75%.
    host.ShowRemaining(-1, 9000);
    EXPECT_EQ(f[int(TransferField::FilesRemaining)], "0");
    EXPECT_EQ(f[int(TransferField::ProjectPercent)], "75%");
    host.ShowRate(1200);
    EXPECT_EQ(f[int(TransferField::BitsPerSecond)], "9,600");
    host.ShowFilePercent(250);
    EXPECT_EQ(f[int(TransferField::FilePercent)], "100%");
    host.DrawProjectBar(0, 5);
    EXPECT_EQ(ui.transfer.events.back(), "bar:1/1");
    // The icon at index 1 is followed directly by a field, so the call with 7 added no event.
    EXPECT_EQ(ui.transfer.events.at(1), "icon:31");
    EXPECT_EQ(ui.transfer.events.at(2).substr(0, 6), "field:");
    host.CloseTransferWindow();
    EXPECT_EQ(ui.transfer.open, 0);
}
