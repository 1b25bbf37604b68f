#include "base/paths.h"
#include "base/status_win.h"
#include "net_fixture.h"

using namespace sl;
using namespace sl::test;

namespace {
const char* kRequest = "GET /a.htm HTTP/1.0\r\nUser-Agent: Quillmore Siteloom Ver. 1.1b/32\r\n\r\n";
}

// Responses no ordinary server sends on demand, from a scripted peer.
TEST_F(NetTest, HttpResponses) {
    struct Case {
        const char* response;
        bool ok;
        const char* body;      // what the local file holds afterwards
        const char* reported;  // log lines that must be there
        const char* also = "8 Ver. 1.1b/32";
    } cases[] = {
        {"HTTP/1.1 200 OK\r\nServer: test\r\nContent-Type: text/html\r\n\r\n<p>body\r\n\r\nmore</p>", true,
         "<p>body\r\n\r\nmore</p>", "4 File \"/a.htm\" received"},
        {"HTTP/1.0 404 Not Found\r\nX: y\r\n\r\nnothing here", false, "", "1 GET on \"/a.htm\" failed: Error 404"},
        {"HTTP/1.0 206 Partial\r\n\r\nabc", false, "", "1 Unrecognized response: \"206\"",
         "1 GET on \"/a.htm\" failed: Error 206"},
        {"HTTP/1.0 301 Moved\r\nLocation: /b.htm\r\n\r\n", false, "", "1 GET on \"/a.htm\" failed: Error 301"},
        {"<html>bare</html>\r\n", false, "", "1 Expecting \"HTTP/1.\", got \"<html>bare</html>\""},
        {"\r\n", false, "", "1 Got final CR/LF without response code"},
        {"HTTP/1.0 200abc OK\r\n\r\nx", false, "", "1 Unrecognized response: \"200abc\""},
    };
    for (const Case& c : cases) {
        ScriptedPeer peer;
        peer.ExpectLine().ExpectLine().ExpectLine().Send(c.response).Close();
        Attach(peer);
        CHost host(ui);
        ASSERT_TRUE(host.ConnectHttp("http://127.0.0.1/", peer.port()));
        std::string local = box.path("a.htm");
        CStatusWin status(ui);
        EXPECT_EQ(host.GetFile("/a.htm", local, &status), c.ok) << c.response;
        EXPECT_EQ(ReadWholeFile(local), c.body) << c.response;
        EXPECT_EQ(peer.received, kRequest);
        EXPECT_TRUE(log.Has(c.reported)) << c.reported;
        EXPECT_TRUE(log.Has(c.also)) << c.also;
        EXPECT_FALSE(host.IsConnected());
    }
}

TEST_F(NetTest, HttpBodyCutByAResetFails) {
    ScriptedPeer peer;
    peer.ExpectLine().ExpectLine().ExpectLine().Send("HTTP/1.0 200 OK\r\n\r\nhalf").Pause(50).Reset();
    Attach(peer);
    CHost host(ui);
    ASSERT_TRUE(host.ConnectHttp("127.0.0.1", peer.port()));
    EXPECT_FALSE(host.GetFile("/a.htm", box.path("a.htm"), nullptr));
    EXPECT_EQ(ReadWholeFile(box.path("a.htm")), "half");
    EXPECT_TRUE(log.Matching("received").empty());
}

TEST_F(NetTest, HttpHostWithPortFailsTheLookUp) {
    CHost host(ui);
    EXPECT_FALSE(host.ConnectHttp("http://localhost:8080/index.htm"));
    EXPECT_TRUE(log.Has("4 Looking up HTTP host: \"localhost:8080\""));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text.rfind("Unable to find host: ", 0), 0u);
    EXPECT_FALSE(host.IsConnected());
}

TEST_F(NetTest, HttpRequestPathIsEncoded) {
    EXPECT_EQ(RequestPath("/a b.htm"), "/a%20b.htm");
    EXPECT_EQ(RequestPath("/x\r\nHost: evil"), "/x%0D%0AHost:%20evil");
    EXPECT_EQ(RequestPath("/plain/ok.htm?q=1"), "/plain/ok.htm?q=1");
}

TEST_F(NetTest, HttpFilesFromARealServer) {
    std::string www = box.path("www/");
    std::string binary("\x89PNG\r\n\x1a\n\0\0\xff", 11);
    box.write("www/index.htm", "<a href=\"logo.png\">x</a>\n");
    box.write("www/logo.png", binary);
    MakeDirectories(www + "sub");
    PeerProcess server({"/usr/bin/python3", PeerPath("http_server.py"), www});
    ASSERT_TRUE(server.started());

    CHost host(ui);
    ASSERT_TRUE(host.ConnectHttp("http://localhost/index.htm", server.port()));
    EXPECT_EQ(log.Matching("4 Host address = localhost @ 127.0.0.1").size(), 1u);
    EXPECT_TRUE(host.GetFile("/index.htm", box.path("index.htm"), nullptr));
    EXPECT_EQ(ReadWholeFile(box.path("index.htm")), "<a href=\"logo.png\">x</a>\n");
    ASSERT_TRUE(host.Reconnect());
    EXPECT_TRUE(host.GetFile("/logo.png", box.path("logo.png"), nullptr));
    EXPECT_EQ(ReadWholeFile(box.path("logo.png")), binary);
    ASSERT_TRUE(host.Reconnect());
    EXPECT_FALSE(host.GetFile("/missing.htm", box.path("missing.htm"), nullptr));
    EXPECT_TRUE(log.Has("1 GET on \"/missing.htm\" failed: Error 404"));
    ASSERT_TRUE(host.Reconnect());
    EXPECT_FALSE(host.GetFile("/sub", box.path("sub.htm"), nullptr));  // the redirect is not followed
    EXPECT_TRUE(log.Has("1 GET on \"/sub\" failed: Error 301"));
    EXPECT_TRUE(ui.messages.empty());
}
