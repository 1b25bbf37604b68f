/*
 * Runs Telnet log-ons through ConnectTelnet, against a ScriptedPeer where exact bytes matter and
 * against a server process for a whole session. The helpers build the log-on script, which
 * ConnectTelnet works through when its second argument is true, refusing options on the way; a
 * wait not met in time ends the connection. With a scripted peer the tests often pump on after the
 * call, because the peer may not have read the client's last bytes yet.
 */
#include "net_fixture.h"

#include <cstring>

using namespace sl;
using namespace sl::test;

namespace {

// Action 0 waits for the text and action 1 sends it. On a send, cr adds CR LF, so an empty text
// with cr sends a bare line end.
TelnetScriptStep step(int action, const std::string& text, bool cr) {
    TelnetScriptStep s;
    s.action = static_cast<std::int16_t>(action);
    s.sendCr = cr ? 1 : 0;
    s.text = text;
    return s;
}

// There is room for 12 steps and further ones are dropped. Unused entries keep their defaults,
// which the log-on passes over, as the case without steps below shows.
TelnetSetup setupWith(std::vector<TelnetScriptStep> steps) {
    TelnetSetup t;
    t.host = "127.0.0.1";
    t.timeout = 5;
    for (std::size_t i = 0; i < steps.size() && i < 12; ++i) t.steps[i] = steps[i];
    return t;
}

}  // namespace

TEST_F(NetTest, TelnetOptionsAreRefusedBeforeTheFirstDataByte) {
    ScriptedPeer peer;
    // DO 24 (terminal type), WILL 1 (echo), WILL 3 (suppress go-ahead), then
    // the prompt, with an option command inside it that is only data.
    peer.Send("\xff\xfd\x18\xff\xfb\x01\xff\xfb\x03").Pause(20).Send("x\xff\xfd\x05xy login: ");
    Attach(peer);
    CHost host(ui);
    // The first "x" is data and ends the option handling, so the command bytes after it get no
    // answer. They also part it from the "y", so the first step matches at the later "xy".
    ASSERT_TRUE(host.ConnectTelnet(setupWith({step(0, "xy", false), step(0, "login:", false)}), true, peer.port()));
    // Two refusals of three bytes each make six.
    PumpUntil([&] { return peer.received.size() >= 6; }, std::chrono::seconds(2), [&] { peer.Pump(); });
    EXPECT_EQ(peer.received, "\xff\xfc\x18\xff\xfe\x03");  // WONT 24, DONT 3; no answer to WILL 1 or DO 5
    EXPECT_TRUE(log.Has("8 Got DO 24"));
    EXPECT_TRUE(log.Has("8 Got WILL 1"));
    EXPECT_TRUE(log.Has("4 Waiting for \"login:\""));
    EXPECT_TRUE(log.Matching("Got DO 5").empty());
}

TEST_F(NetTest, TelnetScriptSteps) {
    struct Case {
        std::vector<TelnetScriptStep> steps;
        const char* server;
        bool ok;
        const char* sent;  // what the client sent
    } cases[] = {
        {{}, "", true, ""},  // every step empty: done at once
        {{step(1, "", true)}, "", true, "\r\n"},
        {{step(0, "", true), step(1, "go", false)}, "banner\r\n", true, "go"},
        {{step(0, "ready", true), step(1, "x", true)}, "ready \r\nready\r\n", true, "x\r\n"},
        {{step(0, "never", false), step(1, "x", true)}, "something else\r\n", false, ""},
    };
    for (const Case& c : cases) {
        ScriptedPeer peer;
        // With an empty server text the peer stays silent, so the steps must finish without input.
        if (*c.server) peer.Send(c.server);
        Attach(peer);
        CHost host(ui);
        TelnetSetup setup = setupWith(c.steps);
        // One second keeps the case that waits for "never" short. Its second step must not run, so
        // the peer is expected to get nothing.
        setup.timeout = 1;
        EXPECT_EQ(host.ConnectTelnet(setup, true, peer.port()), c.ok) << c.server;
        EXPECT_EQ(host.IsConnected(), c.ok);
        PumpUntil([&] { return peer.received.size() >= std::strlen(c.sent); }, std::chrono::seconds(2),
                  [&] { peer.Pump(); });
        EXPECT_EQ(peer.received, c.sent) << c.server;
        if (!c.ok) {
            EXPECT_EQ(ui.messages.back().text, "Timed out waiting for response from server.");
        }
    }
}

// The step sent after a wait for a password prompt is the password: the
// server gets it, the log shows stars; other steps are logged as sent.
TEST_F(NetTest, TelnetPasswordStepIsMaskedInTheLog) {
    ScriptedPeer peer;
    // Each ExpectLine holds the next prompt back until the client has sent a line, so the steps
    // have to run in order.
    peer.Send("Welcome\r\n").Pause(100).Send("login: ").ExpectLine().Send("Password: ").ExpectLine().Send("$ ");
    Attach(peer);
    CHost host(ui);
    TelnetSetup setup = setupWith({step(0, "login:", false), step(1, "webmaster", true), step(0, "Password:", false),
                                   step(1, "t0ps3cret", true), step(0, "$", false)});
    setup.timeout = 2;
    ASSERT_TRUE(host.ConnectTelnet(setup, true, peer.port()));
    PumpUntil([&] { return peer.finished(); }, std::chrono::seconds(2), [&] { peer.Pump(); });
    EXPECT_EQ(peer.received, "webmaster\r\nt0ps3cret\r\n");
    EXPECT_TRUE(log.Has("8 SEND \"webmaster\""));
    EXPECT_TRUE(log.Has("8 SEND \"****\""));
    EXPECT_TRUE(log.Matching("t0ps3cret").empty());
}

TEST_F(NetTest, TelnetManualLogOnWaitsForTheFirstLine) {
    ScriptedPeer peer;
    peer.Send(
        "\xff\xfd\x1f"
        "Welcome\r\n");
    Attach(peer);
    CHost host(ui);
    // A manual log-on ignores the script: the peer gets the three bytes that refuse option 31 and
    // nothing of this step.
    TelnetSetup setup = setupWith({step(1, "not sent", true)});
    EXPECT_TRUE(host.ConnectTelnet(setup, false, peer.port()));
    PumpUntil([&] { return peer.received.size() >= 3; }, std::chrono::seconds(2), [&] { peer.Pump(); });
    EXPECT_EQ(peer.received, "\xff\xfc\x1f");
    EXPECT_TRUE(log.Has("8 Got DO 31"));
}

TEST_F(NetTest, TelnetLogOnAgainstBusyboxTelnetd) {
    PeerProcess server({"/usr/bin/python3", PeerPath("telnet_server.py"), PeerPath("login.sh")});
    ASSERT_TRUE(server.started());
    CHost host(ui);
    TelnetSetup setup = setupWith({step(0, "login:", false), step(1, "webmaster", true), step(0, "Password:", false),
                                   step(1, "s3cret", true), step(0, "Welcome", false), step(0, "%", false)});
    setup.timeout = 10;
    ASSERT_TRUE(host.ConnectTelnet(setup, true, server.port()));
    EXPECT_TRUE(log.Has("8 Got DO 1"));
    EXPECT_TRUE(log.Has("8 Got WILL 3"));
    EXPECT_TRUE(host.SendEchoed(host.controlSocket(), "chmod 644 index.htm"));
    EXPECT_TRUE(log.Has("8 ECHO \"chmod 644 index.htm\""));
    // The "ok " in front tells the server's answer from the echo, which holds the same command.
    EXPECT_TRUE(host.WaitFor(step(0, "ok chmod 644 index.htm", false), 10));
    // LogOff writes its status to the transfer window, so the window is opened first.
    host.OpenTransferWindow();
    host.LogOff();
    EXPECT_FALSE(host.IsConnected());
    EXPECT_EQ(ui.transfer.events.back(), "status:Logging off");
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(NetTest, TelnetWrongPasswordTimesOut) {
    PeerProcess server({"/usr/bin/python3", PeerPath("telnet_server.py"), PeerPath("login.sh")});
    ASSERT_TRUE(server.started());
    CHost host(ui);
    // "Welcome" does not come after a wrong password, so the fifth step runs into the time-out and
    // the connection is closed again.
    TelnetSetup setup = setupWith({step(0, "login:", false), step(1, "webmaster", true), step(0, "Password:", false),
                                   step(1, "wrong", true), step(0, "Welcome", false)});
    setup.timeout = 1;
    EXPECT_FALSE(host.ConnectTelnet(setup, true, server.port()));
    EXPECT_FALSE(host.IsConnected());
    EXPECT_GE(ui.sessionStateChanges, 1);
}

// A Telnet host may name its port; a URL form of another protocol is refused.
TEST_F(NetTest, TelnetHostForms) {
    {
        ScriptedPeer peer;
        peer.Send("login: ");
        Attach(peer);
        TelnetSetup setup = setupWith({step(0, "login:", false)});
        // No port is passed to ConnectTelnet below, so it must take the one in the host text to
        // reach this peer.
        setup.host = "127.0.0.1:" + std::to_string(peer.port());
        CHost host(ui);
        EXPECT_TRUE(host.ConnectTelnet(setup, true));
        host.CloseControl();
    }
    struct Case {
        const char* host;
        const char* reported;
    } cases[] = {
        {"ftp://127.0.0.1", "The Telnet host \"ftp://127.0.0.1\" names the ftp:// protocol; nothing was sent"},
        {"http://127.0.0.1:80/", "names the http:// protocol"},
        {"127.0.0.1:0", "names no port from 1 to 65535"},
    };
    for (const Case& c : cases) {
        TelnetSetup setup = setupWith({});
        setup.host = c.host;
        // A new CHost starts the log afresh, so a match below comes from this case and not from an
        // earlier one.
        CHost host(ui);
        EXPECT_FALSE(host.ConnectTelnet(setup, false)) << c.host;
        EXPECT_FALSE(host.IsConnected());
        EXPECT_FALSE(log.Matching(c.reported).empty()) << c.reported;
    }
}
