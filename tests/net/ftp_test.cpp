/*
 * Drives the FTP client host through its replies, log-on, transfers, listings and directory work,
 * and checks what the server saw, what the log and message boxes say and which sockets stay open.
 * The NetTest cases queue the server's side on a ScriptedPeer in the exact order the client will
 * speak, so an added, dropped or reordered command breaks the script. The peer moves on only when
 * it is pumped, which happens while the client waits. The RealFtp cases start a server process per
 * test on a scratch directory and compare the files and permission bits left on disk.
 */
#include "base/paths.h"
#include "net_fixture.h"

#include <sys/stat.h>

using namespace sl;
using namespace sl::test;

namespace {

// The defaults are used on both sides of the tests: LogOnSequences expects them as USER, PASS and
// ACCT, RealFtp starts its server with the same name and password, and the checks that no password
// reaches the log search for this very one. Change them together.
FtpSetup setupFor(const std::string& host, const std::string& user = "webmaster",
                  const std::string& password = "s3cret", const std::string& account = "acct") {
    FtpSetup s;
    s.host = host;
    s.user = user;
    s.password = password;
    s.account = account;
    s.timeout = 5;
    return s;
}

// The command/reply exchanges of a data transfer as the scripted server
// plays them; TYPE comes only when the transfer type changes.
void acceptStore(ScriptedPeer& peer, bool typeFirst = true) {
    // A TYPE step queued when the client sends none would swallow PORT in its place and shift
    // every later reply by one, so the caller has to know which type is already in force.
    if (typeFirst) peer.ExpectLine().Send("200 Type set\r\n");  // TYPE
    peer.ExpectLine().Send("200 PORT ok\r\n");  // PORT
    peer.ExpectLine().Send("150 Opening\r\n");  // STOR
    // The server opens the data connection to the client, reads until the client closes it and
    // only then confirms: the end of the data is what marks the end of the file.
    peer.ConnectData().DataReceiveAll().Send("226 Done\r\n");
}

// The mask 07777 keeps the permission bits with set-uid, set-gid and sticky, and drops the file
// type. A path that cannot be read gives -1, which equals no permission value, so a missing file
// fails the comparison instead of passing as mode 0.
int mode(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

}  // namespace

// A reply of several lines opens with "220-" and ends at the same code followed by a space.
// Another code in between (199 inside 230), a code out of range (999), a line without a code or a
// cut line all give 0. A 500 with a further reply behind it is passed over, so "500 Unknown
// command" then "200 Fine" reads as 200.
TEST_F(NetTest, ReadReplyCases) {
    struct Case {
        const char* bytes;
        int code;
        const char* text;
    } cases[] = {
        {"220-Welcome\r\n220 Ready\r\n", 220, "Service ready for new user."},
        {"500 Unknown command\r\n200 Fine\r\n", 200, "Command okay."},
        {"230-Hello\r\n199 odd\r\n230 Done\r\n", 0, nullptr},
        {"226-Stats\r\n free text\r\n226 End\r\n", 226, "Closing data connection."},
        {"250-a\n250-b\n250 c\n", 250, "Requested file action okay, completed."},
        {"999 What\r\n", 0, nullptr},
        {"Hello there\r\n", 0, nullptr},
        {"22", 0, nullptr},  // the server hangs up in the middle of a line
    };
    for (const Case& c : cases) {
        ScriptedPeer peer;
        peer.Send(c.bytes).Close();
        Attach(peer);
        CHost host(ui);
        ConnectTo(host, peer);
        EXPECT_EQ(host.ReadReply(), c.code) << c.bytes;
        // The text is a fixed wording for the code, not the server's own words: "220 Ready" gives
        // "Service ready for new user." Cases that give 0 hold no text and skip the check.
        if (c.text) {
            EXPECT_EQ(host.lastReplyText(), c.text) << c.bytes;
        }
    }
}

// The client sends only what the server asks for: 230 straight after USER ends the log-on without
// PASS, and 332 there leads to ACCT with no PASS between. A refusal at any point, even as the
// greeting (421), ends in one message box and no connection.
TEST_F(NetTest, LogOnSequences) {
    struct Case {
        std::vector<const char*> replies;  // greeting, then one per command
        std::vector<std::string> commands;
        bool ok;
        const char* message;
    } cases[] = {
        {{"220 Hi", "331 Need pass", "332 Need acct", "230 In"},
         {"USER webmaster", "PASS s3cret", "ACCT acct"},
         true,
         ""},
        {{"220 Hi", "230 In"}, {"USER webmaster"}, true, ""},
        {{"220 Hi", "332 Need acct", "230 In"}, {"USER webmaster", "ACCT acct"}, true, ""},
        {{"220 Hi", "331 Need pass", "530 No"},
         {"USER webmaster", "PASS s3cret"},
         false,
         "Login failed: Not logged in."},
        {{"421 Busy"}, {}, false, "Login failed: Service not available, closing control connection."},
        {{"220-Welcome", "220 Ready", "331 Pass", "230 In"}, {"USER webmaster", "PASS s3cret"}, true, ""},
    };
    for (const Case& c : cases) {
        ScriptedPeer peer;
        bool first = true;
        for (const char* r : c.replies) {
            bool continuation = std::string(r).size() > 3 && r[3] == '-';
            // A command is awaited before a reply unless the reply belongs to the greeting or
            // continues a longer one. For "220-Welcome", "220 Ready", "331 Pass", "230 In" the
            // first two go out unasked, then USER brings 331 and PASS brings 230, which makes two
            // commands.
            if (!first && !continuation && std::string(r).rfind("220", 0) != 0) peer.ExpectLine();
            peer.Send(std::string(r) + "\r\n");
            first = false;
        }
        Attach(peer);
        CHost host(ui);
        ui.messages.clear();
        bool ok = host.ConnectFtp(setupFor("127.0.0.1"), peer.port());
        EXPECT_EQ(ok, c.ok) << c.replies.back();
        EXPECT_EQ(host.IsConnected(), c.ok);
        // The peer records lines only while it is pumped, so it gets up to two seconds to take in
        // the expected number. A command that never comes then shows as a difference in the lines
        // below rather than as a hang.
        PumpUntil([&] { return peer.lines.size() >= c.commands.size(); }, std::chrono::seconds(2),
                  [&] { peer.Pump(); });
        EXPECT_EQ(peer.lines, c.commands);
        if (!c.ok) {
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].text, c.message);
        }
        EXPECT_TRUE(log.Matching("s3cret").empty());
        // The connect window has to be closed again after a failed log-on as well as after a good
        // one.
        EXPECT_EQ(ui.connect.open, 0);
    }
}

// PWD's reply names the directory in double quotes, a quote inside doubled.
TEST_F(NetTest, PrintDirectoryReadsTheQuotedName) {
    // In the second case the name ends in three quotes: the first two stand for one quote in the
    // name, the third closes it. In the third case the name comes from the first line of a longer
    // reply. An empty name counts as a failure, just like a reply without quotes.
    const struct {
        const char* reply;
        bool ok;
        const char* directory;
    } cases[] = {
        {"257 \"/home/web\" is the current directory\r\n", true, "/home/web"},
        {"257 \"/home/say \"\"hi\"\"\" is current\r\n", true, "/home/say \"hi\""},
        {"257-\"/multi\" first\r\n257 end\r\n", true, "/multi"},
        {"257 /no/quotes\r\n", false, ""},
        {"257 \"\" empty\r\n", false, ""},
        {"550 Not allowed\r\n", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        ScriptedPeer peer;
        peer.ExpectLine().Send(c.reply);
        Attach(peer);
        CHost host(ui);
        ConnectTo(host, peer);
        ui.messages.clear();
        // Starts out filled so that the failing cases prove the result is cleared: they expect an
        // empty string, not "before".
        std::string directory = "before";
        EXPECT_EQ(host.PrintDirectory(directory), c.ok);
        EXPECT_EQ(directory, c.directory);
        EXPECT_EQ(peer.lines, std::vector<std::string>{"PWD"});
        EXPECT_EQ(ui.messages.size(), c.ok ? 0u : 1u);
    }
}

// Pages and .map files go as ASCII and the rest here as binary, including readme.txt, which one
// might expect to be text.
TEST_F(NetTest, AutomaticModeChoosesTheTypeByFileKind) {
    ScriptedPeer peer;
    Attach(peer);
    CHost host(ui);
    ConnectTo(host, peer);
    // The TYPE each file needs first: none when the last one set it already.
    struct Case {
        const char* name;
        const char* type;
    } cases[] = {
        {"index.htm", "TYPE A"}, {"nav.map", ""}, {"readme.txt", "TYPE I"}, {"logo.gif", ""}, {"page.html", "TYPE A"}};
    // The whole script is queued before the first file goes, so it must foresee each TYPE: nav.map
    // follows a page and needs none, readme.txt switches to binary, and logo.gif again needs none.
    for (const Case& c : cases) acceptStore(peer, *c.type != '\0');
    std::string sent;
    for (const Case& c : cases) {
        // The line end and the 0xff byte would show it if the client converted text itself or
        // dropped the high bit.
        std::string contents = std::string("data of ") + c.name + "\r\n\xff";
        sent += contents;
        EXPECT_TRUE(host.SendFile(box.write(c.name, contents), c.name, kModeAutomatic)) << c.name;
    }
    // Each STOR with the TYPE sent since the one before it.
    std::vector<std::pair<std::string, std::string>> got, want;
    std::string type;
    // Holds the last TYPE until a STOR uses it up, then clears it. TYPE A, PORT, STOR index.htm,
    // PORT, STOR nav.map thus gives index.htm with "TYPE A" and nav.map with an empty type, which
    // proves that no second TYPE went out.
    for (const std::string& l : peer.lines) {
        if (l.rfind("TYPE", 0) == 0) type = l;
        if (l.rfind("STOR", 0) == 0) {
            got.emplace_back(l, type);
            type.clear();
        }
    }
    for (const Case& c : cases) want.emplace_back(std::string("STOR ") + c.name, c.type);
    EXPECT_EQ(got, want);
    EXPECT_EQ(peer.dataReceived, sent);  // the bytes go as they are
}

// A file of several send pieces with a short last step arrives byte for
// byte, and the transfer window moves on in 256-byte steps all the same.
TEST_F(NetTest, LargeFileArrivesWholeWithProgressInSteps) {
    ScriptedPeer peer;
    Attach(peer);
    CHost host(ui);
    ConnectTo(host, peer);
    host.OpenTransferWindow();
    acceptStore(peer);
    // Makes 50229 bytes: three full pieces of 16384 and 1077 more. That is 196 steps of 256 and a
    // last one of 53 bytes, so neither the pieces nor the steps divide the size evenly.
    const long size = 3 * 16384 + 1000 + 77;
    std::string contents;
    // Within a block of 256 bytes the factor 131, being odd, runs through all byte values, and i /
    // 256 shifts each block by one. No two of the 197 blocks are alike, so a lost, repeated or
    // swapped block changes the result.
    for (long i = 0; i < size; ++i) contents.push_back(static_cast<char>((i * 131 + i / 256) & 0xff));
    ASSERT_TRUE(host.SendFile(box.write("big.bin", contents), "big.bin", kModeBinary));
    EXPECT_EQ(peer.dataReceived, contents);

    // Events read "field:number:text" and "bar:done/total". The colon at the end of the prefix
    // keeps a field number from matching a longer one that starts with the same digits.
    const std::string percentField = "field:" + std::to_string(int(TransferField::FilePercent)) + ":";
    std::vector<std::string> percents, bars;
    for (const std::string& e : ui.transfer.events) {
        if (e.rfind(percentField, 0) == 0) percents.push_back(e.substr(percentField.size()));
        if (e.rfind("bar:", 0) == 0) bars.push_back(e.substr(4));
    }
    std::vector<std::string> wantPercents{"0%"}, wantBars;
    // Running to size + 256 adds the short last step exactly once: after 50176 bytes (99%) comes
    // 50432, cut back to 50229 (100%). With "0%" at the start and one closing "100%" after the
    // loop, the last value is expected twice.
    for (long done = 256; done < size + 256; done += 256) {
        long d = done < size ? done : size;
        wantPercents.push_back(std::to_string(d * 100 / size) + "%");
        wantBars.push_back(std::to_string(d) + "/" + std::to_string(size));
    }
    wantPercents.push_back("100%");
    EXPECT_EQ(percents, wantPercents);
    EXPECT_EQ(bars, wantBars);
}

TEST_F(NetTest, DataConnectionFromAnotherAddressIsRefused) {
    ScriptedPeer peer;
    peer.ExpectLine().Send("200 Type set\r\n").ExpectLine().Send("200 PORT ok\r\n").ExpectLine().Send("150 Go\r\n");
    // The stranger connects first and has to be turned away without using up the wait: the
    // listening socket must still accept the server's own connection after it.
    peer.IntrudeData("127.0.0.2").ConnectData("127.0.0.1").DataReceiveAll().Send("226 Done\r\n");
    Attach(peer);
    CHost host(ui);
    ConnectTo(host, peer);
    EXPECT_TRUE(host.SendFile(box.write("a.gif", "GIF89a"), "a.gif", kModeBinary));
    EXPECT_TRUE(peer.intruderClosed);
    EXPECT_EQ(peer.dataReceived, "GIF89a");
    EXPECT_EQ(log.Matching("Refused data connection from 127.0.0.2").size(), 1u);
}

TEST_F(NetTest, ThirdFailedDataConnectionIsShownInTheMessageBox) {
    ScriptedPeer peer;
    peer.ExpectLine().Send("200 Type set\r\n");
    // Each try repeats PORT and STOR but not TYPE, which was accepted once and still holds. The
    // script allows three tries.
    for (int i = 0; i < 3; ++i) peer.ExpectLine().Send("200 PORT ok\r\n").ExpectLine().Send("425 No data\r\n");
    Attach(peer);
    CHost host(ui);
    ConnectTo(host, peer);
    EXPECT_FALSE(host.SendFile(box.write("a.txt", "x"), "a.txt", kModeAutomatic));
    auto failures = log.Matching("STOR a.txt failed: Can't open data connection.");
    ASSERT_EQ(failures.size(), 3u);
    // All three failures are logged with the same leading 1, but only the last one also reaches
    // the message box, so the user is not stopped while a retry is still to come.
    EXPECT_EQ(failures[0][0], '1');
    EXPECT_EQ(failures[1][0], '1');
    EXPECT_EQ(failures[2][0], '1');
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "STOR a.txt failed: Can't open data connection.");
    EXPECT_TRUE(host.IsConnected());  // the next file may still go
    EXPECT_EQ(host.filesRemaining(), 0);
}

TEST_F(NetTest, ServerThatNeverConnectsWaitsUntilCancel) {
    ScriptedPeer peer;
    peer.ExpectLine().Send("200 Type set\r\n").ExpectLine().Send("200 PORT ok\r\n").ExpectLine().Send("150 Go\r\n");
    int pumpsAfterScript = 0;
    // Sets the hook directly instead of attaching the peer, so that pumps can be counted. Because
    // && stops early, counting starts only when the script has run out and the client is left
    // waiting for a connection. The 25th pump cancels.
    ui.onPump = [&] {
        peer.Pump();
        if (peer.finished() && ++pumpsAfterScript == 25) RequestCancel();
    };
    CHost host(ui);
    ConnectTo(host, peer);
    EXPECT_FALSE(host.SendFile(box.write("a.gif", "x"), "a.gif", kModeAutomatic));
    // Exactly 25 means that the wait ended at the cancel, with no further pump. A cancel is the
    // user's wish, so no message box appears, but both sockets must still be closed.
    EXPECT_EQ(pumpsAfterScript, 25);
    EXPECT_TRUE(log.Has("8 Waiting for connection"));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(host.dataSocket(), -1);
    EXPECT_EQ(host.listeningSocket(), -1);
}

TEST_F(NetTest, ResetDuringReceiveIsReportedOnce) {
    ScriptedPeer peer;
    peer.ExpectLine().Send("200 Type set\r\n").ExpectLine().Send("200 PORT ok\r\n").ExpectLine().Send("150 Go\r\n");
    // The pause gives the client time to read the first piece before the reset arrives, so the
    // transfer breaks off in the middle of the file and not before its first byte.
    peer.ConnectData().DataSend("first part").Pause(50).DataReset().Send("426 Aborted\r\n");
    Attach(peer);
    CHost host(ui);
    ConnectTo(host, peer);
    std::string local = box.path("got.bin");
    EXPECT_FALSE(host.ReceiveFile("big.bin", local, kModeBinary));
    EXPECT_FALSE(FileExists(local));  // a broken download keeps nothing
    EXPECT_EQ(log.Matching("Socket read error: Connection reset by peer.").size(), 1u);
    EXPECT_TRUE(host.IsConnected());
}

// A listing counts only when the server completes it afterwards: a refusal
// after the data (426, 451) or a hang-up instead of a reply means the lines
// may be cut short.
TEST_F(NetTest, ListingStandsOrFallsWithTheReplyAfterItsData) {
    struct Case {
        const char* reply;  // nullptr: the server hangs up instead
        bool ok;
        const char* message;
    } cases[] = {
        {"226 Done", true, nullptr},
        {"250 Listed", true, nullptr},
        {"426 Aborted", false, "LIST www failed: Connection closed; transfer aborted."},
        {"451 Disk trouble", false, "LIST www failed: Requested action aborted: local error in processing."},
        {nullptr, false, "Network error: "},
    };
    for (const Case& c : cases) {
        ScriptedPeer peer;
        peer.ExpectLine().Send("200 Type set\r\n").ExpectLine().Send("200 PORT ok\r\n").ExpectLine().Send("150 Go\r\n");
        peer.ConnectData().DataSend("a.htm\r\nb.gif\r\n").DataClose();
        if (c.reply)
            peer.Send(std::string(c.reply) + "\r\n");
        else
            peer.Close();
        Attach(peer);
        CHost host(ui);
        ConnectTo(host, peer);
        ui.messages.clear();
        std::vector<std::string> lines{"before"};
        // Keeps the null reply of the hang-up case from being streamed as a C string in the
        // failure texts.
        const char* label = c.reply ? c.reply : "hang-up";
        EXPECT_EQ(host.ListDirectory("www", lines), c.ok) << label;
        EXPECT_EQ(peer.lines.back(), "LIST www") << label;
        if (c.ok) {
            // A good listing is added behind what the caller's vector already holds. It does not
            // replace it.
            EXPECT_EQ(lines, (std::vector<std::string>{"before", "a.htm", "b.gif"})) << label;
            EXPECT_TRUE(ui.messages.empty()) << label;
        } else {
            EXPECT_EQ(lines, std::vector<std::string>{"before"}) << label;  // nothing of a refused listing is kept
            ASSERT_EQ(ui.messages.size(), 1u) << label;
            // Compares only the beginning, since the text after "Network error: " is left open by
            // the case.
            EXPECT_EQ(ui.messages[0].text.rfind(c.message, 0), 0u) << ui.messages[0].text;
        }
        // A 426 or 451 refuses just this listing and the session goes on; only the hang-up ends
        // it.
        EXPECT_EQ(host.IsConnected(), c.reply != nullptr) << label;
        EXPECT_EQ(host.dataSocket(), -1) << label;
        // With any free port for data, the session keeps the listening
        // socket of a listing that went through for its next transfer.
        EXPECT_EQ(host.listeningSocket() >= 0, c.ok) << label;
    }
}

// The mode is a decimal number whose digits are read as octal permissions, so 644 stands for
// rw-r--r--. It is sent with three digits: 5 becomes 005 and 44 becomes 044. When the server
// refuses the command, stopOnPermError decides the result: 0 lets it count as success, 1 makes it
// a failure.
TEST_F(NetTest, SitePermissionValues) {
    struct Case {
        int mode;
        const char* reply;
        short stop;
        bool ok;
        const char* line;
    } cases[] = {
        {644, "200 OK", 1, true, "SITE chmod 644 page.htm"},
        {5, "200 OK", 1, true, "SITE chmod 005 page.htm"},
        {44, "200 OK", 1, true, "SITE chmod 044 page.htm"},
        {755, "502 No SITE", 0, true, "SITE chmod 755 page.htm"},
        {755, "502 No SITE", 1, false, "SITE chmod 755 page.htm"},
    };
    for (const Case& c : cases) {
        ScriptedPeer peer;
        peer.ExpectLine().Send(std::string(c.reply) + "\r\n");
        Attach(peer);
        CHost host(ui);
        ConnectTo(host, peer);
        UploadSettings settings;
        settings.stopOnPermError = c.stop;
        EXPECT_EQ(host.SetPermissions("page.htm", c.mode, settings), c.ok) << c.line;
        ASSERT_FALSE(peer.lines.empty());
        EXPECT_EQ(peer.lines.back(), c.line);
        bool rejected = std::string(c.reply)[0] == '5';
        // The refusal is remembered and logged in both 502 cases, even when the setting lets the
        // call succeed.
        EXPECT_EQ(host.noSiteCommand(), rejected);
        if (rejected) {
            EXPECT_TRUE(log.Has("1 SITE chmod command failed: Command not implemented."));
        }
    }
}

TEST_F(NetTest, CancelDuringLookUpReportsNothing) {
    ScriptedPeer peer;
    // The window's second line shows the host name as the look-up begins, so this cancels at that
    // moment. It needs a name such as localhost, and the peer is never pumped because no
    // connection should come about.
    ui.onPump = [&] {
        if (!ui.connect.events.empty() && ui.connect.events.back() == "line2:localhost") RequestCancel();
    };
    CHost host(ui);
    EXPECT_FALSE(host.ConnectFtp(setupFor("localhost"), peer.port()));
    EXPECT_TRUE(IsCancelRequested());
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(log.Matching("Unable").empty());
    EXPECT_TRUE(log.Has("4 Looking up FTP host: \"localhost\""));
}

TEST_F(NetTest, RefusedConnectionIsReported) {
    int port;
    {
        // The block ends the peer's life before the client dials, so its port number is known but
        // nobody listens there.
        ScriptedPeer closed;  // a port that was free a moment ago
        port = closed.port();
    }
    CHost host(ui);
    EXPECT_FALSE(host.ConnectFtp(setupFor("127.0.0.1"), port));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Unable to contact host: Connection refused.");
    EXPECT_FALSE(host.IsConnected());
}

// A whole session against a real FTP server.
struct RealFtp : NetTest {
    std::string root;
    std::unique_ptr<PeerProcess> server;
    void SetUp() override {
        // The base set-up comes first, and the directory must exist before the server is started
        // on it. A failed ASSERT here makes the test framework skip the test body.
        NetTest::SetUp();
        root = box.path("server/");
        EXPECT_TRUE(MakeDirectories(root));
        server = std::make_unique<PeerProcess>(
            std::vector<std::string>{"/usr/bin/python3", PeerPath("ftp_server.py"), root, "webmaster", "s3cret"});
        ASSERT_TRUE(server->started());
    }
};

TEST_F(RealFtp, UploadListPermissionsRenameFetchDelete) {
    CHost host(ui);
    ASSERT_TRUE(host.ConnectFtp(setupFor("127.0.0.1"), server->port()));
    UploadSettings settings;
    settings.dirPerm = 711;
    // Answers are queued ahead of the call that asks the question.
    ui.answers.push_back(Answer::Yes);
    ASSERT_TRUE(host.ChangeDirectory("site", settings));  // missing: created on request
    EXPECT_TRUE(host.directoryCreated());
    EXPECT_EQ(ui.questions.at(0), "Upload project: Host directory \"site\"\r\ndoes not exist. Create it now?");
    EXPECT_EQ(mode(root + "site"), 0711);

    // The length is given because the zero byte would end the string early. Line ends, 0xff and
    // 0x1a are bytes that a text transfer could alter.
    std::string binary("GIF89a\r\n\0\xff\r\x1a", 12);
    ASSERT_TRUE(host.SendFile(box.write("local/index.htm", "<p>a</p>\r\n<p>b</p>\r\n"), "index.htm", kModeAutomatic));
    ASSERT_TRUE(host.SendFile(box.write("local/logo.gif", binary), "logo.gif", kModeAutomatic));
    EXPECT_EQ(ReadWholeFile(root + "site/index.htm"), "<p>a</p>\n<p>b</p>\n");  // sent as ASCII
    EXPECT_EQ(ReadWholeFile(root + "site/logo.gif"), binary);  // sent as binary

    ASSERT_TRUE(host.SetPermissions("index.htm", 644, settings));
    EXPECT_EQ(mode(root + "site/index.htm"), 0644);
    // Mode 005 takes all rights from the owner. The bits are put back afterwards so that the
    // server can read the file again for the download further down.
    ASSERT_TRUE(host.SetPermissions("logo.gif", 5, settings));
    EXPECT_EQ(mode(root + "site/logo.gif"), 005);
    ::chmod((root + "site/logo.gif").c_str(), 0644);

    std::vector<std::string> lines;
    ASSERT_TRUE(host.ListDirectory("", lines));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("index.htm"), std::string::npos);
    EXPECT_NE(lines[1].find("logo.gif"), std::string::npos);

    ASSERT_TRUE(host.Rename("logo.gif", "brand.gif"));
    std::string back = box.path("back.gif");
    ASSERT_TRUE(host.ReceiveFile("brand.gif", back, kModeAutomatic));
    EXPECT_EQ(ReadWholeFile(back), binary);
    ASSERT_TRUE(host.Delete("brand.gif"));
    EXPECT_FALSE(FileExists(root + "site/brand.gif"));
    // The second delete has to fail, and it leaves the reason in the log.
    EXPECT_FALSE(host.Delete("brand.gif"));
    EXPECT_TRUE(log.Has(
        "1 Delete command failed: Requested action not taken, file unavailable (e.g., file not found, no access)."));

    ASSERT_TRUE(host.MakeDirectory("images"));
    EXPECT_TRUE(DirectoryExists(root + "site/images"));
    host.DisconnectFtp();
    EXPECT_FALSE(host.IsConnected());
    EXPECT_EQ(log.Matching("Total time was").size(), 1u);
    EXPECT_TRUE(log.Matching("s3cret").empty());
}

// On an empty server, every missing level of a deep directory is made in
// turn, each with the directory permission, whether the name is absolute
// or relative to the current directory; an existing level is kept.
TEST_F(RealFtp, EveryMissingLevelOfADirectoryIsMade) {
    // The cases build on each other, as one server serves all of them: the second finds
    // site/images from the first and makes only logos. The third is relative and starts from "/",
    // so PWD reports it with a leading slash.
    const struct {
        const char* path;
        const char* enteredAs;  // what PWD says afterwards
        std::vector<std::string> made;
    } cases[] = {
        {"/site/images/photos", "/site/images/photos", {"site", "site/images", "site/images/photos"}},
        {"/site/images/logos", "/site/images/logos", {"site/images/logos"}},
        {"www/img/small", "/www/img/small", {"www", "www/img", "www/img/small"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CHost host(ui);
        ASSERT_TRUE(host.ConnectFtp(setupFor("127.0.0.1"), server->port()));
        std::string at;
        ASSERT_TRUE(host.PrintDirectory(at));
        EXPECT_EQ(at, "/");
        UploadSettings settings;
        settings.dirPerm = 751;
        // The ui outlives the loop round, so old questions are cleared to let each case count its
        // own.
        ui.questions.clear();
        ui.answers.push_back(Answer::Yes);
        ASSERT_TRUE(host.ChangeDirectory(c.path, settings));
        EXPECT_EQ(ui.questions.size(), 1u);  // one question for the whole path
        EXPECT_TRUE(host.directoryCreated());
        for (const std::string& made : c.made) EXPECT_EQ(mode(root + made), 0751) << made;
        ASSERT_TRUE(host.PrintDirectory(at));
        EXPECT_EQ(at, c.enteredAs);
        ASSERT_TRUE(host.SendFile(box.write("local/f.htm", "f\n"), "f.htm", kModeAutomatic));
        // Adding 1 skips the leading slash, because root already ends in one. The file's place on
        // disk proves that the client really stands in the new directory.
        EXPECT_TRUE(FileExists(root + (c.enteredAs + 1) + "/f.htm"));
        host.DisconnectFtp();
    }
    EXPECT_TRUE(ui.messages.empty());
}

// A level that cannot be made (a file stands in its way) fails the change
// with the server's reason, after one question.
TEST_F(RealFtp, ALevelThatCannotBeMadeFailsTheChange) {
    // A plain file takes the name of the first level, so neither entering nor making "site" can
    // work.
    WriteWholeFile(root + "site", "a file, not a folder");
    CHost host(ui);
    ASSERT_TRUE(host.ConnectFtp(setupFor("127.0.0.1"), server->port()));
    ui.answers.push_back(Answer::Yes);
    EXPECT_FALSE(host.ChangeDirectory("/site/images", UploadSettings{}));
    EXPECT_EQ(ui.questions.size(), 1u);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text.rfind("Change directory command failed: ", 0), 0u) << ui.messages[0].text;
    EXPECT_TRUE(host.IsConnected());
}

TEST_F(RealFtp, MissingDirectoryNotCreatedWhenTheUserSaysNo) {
    CHost host(ui);
    ASSERT_TRUE(host.ConnectFtp(setupFor("127.0.0.1"), server->port()));
    ui.answers.push_back(Answer::No);
    EXPECT_FALSE(host.ChangeDirectory("nowhere", UploadSettings{}));
    EXPECT_FALSE(DirectoryExists(root + "nowhere"));
    // Saying no fails the change without a message box, since the user already knows why.
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(RealFtp, WrongPasswordFailsTheLogOn) {
    CHost host(ui);
    EXPECT_FALSE(host.ConnectFtp(setupFor("127.0.0.1", "webmaster", "wrong"), server->port()));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Login failed: Not logged in.");
    EXPECT_FALSE(host.IsConnected());
    EXPECT_GE(ui.sessionStateChanges, 1);
}

// Detail lines held back during a transfer are in the log whenever the
// client waits for the server: each wait finds the command it waits on as
// the log's last line.
TEST_F(NetTest, HeldDetailLinesAreInTheLogWhileTheClientWaits) {
    ScriptedPeer peer;
    peer.ExpectLine().Send("200 Type set\r\n").ExpectLine().Send("200 PORT ok\r\n").ExpectLine().Send("150 Go\r\n");
    peer.ConnectData().DataReceiveAll().Send("226 Done\r\n");
    std::vector<std::string> lastLines;
    // The log is read before the peer is pumped, so each sample shows it as the client left it on
    // starting to wait, not after an answer. Repeated pumps in one wait add nothing, because only
    // a changed last line is kept.
    ui.onPump = [&] {
        const std::vector<std::string> lines = log.Lines();
        if (!lines.empty() && (lastLines.empty() || lastLines.back() != lines.back()))
            lastLines.push_back(lines.back());
        peer.Pump();
    };
    CHost host(ui);
    ConnectTo(host, peer);
    {
        // Detail lines are held back while this object lives, so the block must enclose the
        // transfer.
        const DetailLinesUntilWait held;
        EXPECT_TRUE(host.SendFile(box.write("a.gif", "GIF89a"), "a.gif", kModeBinary));
    }
    EXPECT_EQ(peer.dataReceived, "GIF89a");
    // The drain before the transfer waits too; then each command is waited on.
    std::string seen;
    // The arguments of PORT change with the port in use, so the line is shortened to a fixed word.
    for (const std::string& line : lastLines) seen += (line.rfind("8 SEND \"PORT ", 0) == 0 ? "PORT" : line) + "|";
    // The bar in front of TYPE needs an entry before it, which the wait of the drain supplies. The
    // bars between the commands show that none was skipped and no other line came last in between.
    EXPECT_NE(seen.find("|8 SEND \"TYPE I\"|PORT|8 SEND \"STOR a.gif\"|8 Waiting for Transfer Complete|"),
              std::string::npos)
        << seen;
}
