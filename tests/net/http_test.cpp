#include "base/paths.h"
#include "base/status_win.h"
#include "net_fixture.h"
#include "support/web_server.h"

#include <sys/socket.h>
#include <thread>

#include <algorithm>
#include <chrono>

using namespace sl;
using namespace sl::test;

namespace {
// The first request on a connection to the peer at `port`.
std::string requestTo(int port) {
    // Five lines in all, counting the blank one that ends the headers. The port belongs in the
    // Host header because the peer listens on one picked by the system.
    return "GET /a.htm HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
        "\r\nUser-Agent: Quillmore Siteloom Ver. 1.1b/32\r\nConnection: keep-alive\r\n\r\n";
}
}  // namespace

// Responses no ordinary server sends on demand, from a scripted peer.
TEST_F(NetTest, HttpResponses) {
    // In the first row only the first blank line ends the headers; the second is part of the body
    // and must reach the file. That response gives no length, so the close marks its end. The 206
    // row shows that a success code other than 200 is refused as well, since the file would hold
    // only a part.
    struct Case {
        const char* response;
        bool ok;
        const char* body;  // what the local file holds afterwards
        const char* reported;  // log lines that must be there
        // Rows that leave out the fifth value look for this line; only the 206 row names another
        // one.
        const char* also = "8 Ver. 1.1b/32";
    } cases[] = {
        {"HTTP/1.1 200 OK\r\nServer: test\r\nContent-Type: text/html\r\n\r\n<p>body\r\n\r\nmore</p>", true,
         "<p>body\r\n\r\nmore</p>", "4 File \"/a.htm\" received"},
        {"HTTP/1.0 404 Not Found\r\nX: y\r\n\r\nnothing here", false, "", "1 GET on \"/a.htm\" failed: Error 404"},
        {"HTTP/1.0 206 Partial\r\n\r\nabc", false, "", "1 Unrecognized response: \"206\"",
         "1 GET on \"/a.htm\" failed: Error 206"},
        {"HTTP/1.0 301 Moved\r\nLocation: http://elsewhere.example/b.htm\r\n\r\n", false, "",
         "1 GET on \"/a.htm\" was redirected off the site to \"http://elsewhere.example/b.htm\"; the redirect was not "
         "followed"},
        {"HTTP/1.0 302 Found\r\n\r\n", false, "", "1 GET on \"/a.htm\" failed: Error 302"},
        {"<html>bare</html>\r\n", false, "", "1 Expecting \"HTTP/1.\", got \"<html>bare</html>\""},
        {"\r\n", false, "", "1 Got final CR/LF without response code"},
        {"HTTP/1.0 200abc OK\r\n\r\nx", false, "", "1 Unrecognized response: \"200abc\""},
    };
    for (const Case& c : cases) {
        ScriptedPeer peer;
        // The peer answers after three of the five request lines. The rest is still read into
        // peer.received, which is compared below.
        peer.ExpectLine().ExpectLine().ExpectLine().Send(c.response).Close();
        Attach(peer);
        CHost host(ui);
        // The URL names no port, so the second argument decides which one is contacted.
        ASSERT_TRUE(host.ConnectHttp("http://127.0.0.1/", peer.port()));
        // A local file of the name is replaced only by a body that arrived whole.
        std::string local = box.write("dl/a.htm", "old copy");
        CStatusWin status(ui);
        EXPECT_EQ(host.GetFile("/a.htm", local, &status), c.ok) << c.response;
        // For a refused response the body column is not used: the file must still hold the text
        // written before the request.
        EXPECT_EQ(ReadWholeFile(local), c.ok ? c.body : "old copy") << c.response;
        // The single name also proves that no temporary file is left beside the target, whatever
        // the outcome.
        EXPECT_EQ(FilesIn(box.path("dl/")), std::vector<std::string>{"a.htm"}) << c.response;
        EXPECT_EQ(peer.received, requestTo(peer.port()));
        EXPECT_TRUE(log.Has(c.reported)) << c.reported;
        EXPECT_TRUE(log.Has(c.also)) << c.also;
        // Holds for the accepted response too, as its body ended with the close of the connection.
        EXPECT_FALSE(host.IsConnected());
    }
}

TEST_F(NetTest, HttpBodyCutByAResetFails) {
    ScriptedPeer peer;
    // Without a length, an orderly close would make "half" a whole body, so the client has to tell
    // a reset from a close. The pause gives it time to read those bytes first, since a reset can
    // discard data that is still waiting.
    peer.ExpectLine().ExpectLine().ExpectLine().Send("HTTP/1.0 200 OK\r\n\r\nhalf").Pause(50).Reset();
    Attach(peer);
    CHost host(ui);
    ASSERT_TRUE(host.ConnectHttp("127.0.0.1", peer.port()));
    const std::string local = box.write("dl/a.htm", "old copy");
    EXPECT_FALSE(host.GetFile("/a.htm", local, nullptr));
    EXPECT_EQ(ReadWholeFile(local), "old copy");  // nothing half-received is kept
    EXPECT_EQ(FilesIn(box.path("dl/")), std::vector<std::string>{"a.htm"});
    EXPECT_TRUE(log.Matching("received").empty());
}

// Bodies that must not become the local file: shorter than announced, one
// that stalls, one over the size limit; and the announced length that ends
// a body the server does not close.
TEST_F(NetTest, HttpBodyLengthStallAndLimit) {
    // The second row sends five bytes but announces 4, so the file must hold "whol"; its header
    // name is in lower case and its value has spaces around it. In the last row just one byte of
    // the announced 100 arrives and the connection stays open, so the refusal has to come from the
    // header and not from counting the body.
    struct Case {
        const char* what;
        std::string response;
        bool closeAfter;
        long long limit;
        bool ok;
        const char* reported;
    } cases[] = {
        {"a body shorter than its Content-Length", "HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nshort", true, 0, false,
         "The host ended the transfer early"},
        {"the announced length ends the body", "HTTP/1.0 200 OK\r\ncontent-length:  4 \r\n\r\nwhole", false, 0, true,
         "File \"/a.htm\" received"},
        {"a body that stalls without a length", "HTTP/1.0 200 OK\r\n\r\nsome", false, 0, false,
         "Timed out waiting for data from host"},
        {"a body over the size limit", "HTTP/1.0 200 OK\r\n\r\n" + std::string(100, 'x'), true, 64, false,
         "larger than the download size limit"},
        {"an announced length over the limit", "HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nx", false, 64, false,
         "larger than the download size limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPeer peer;
        peer.ExpectLine().ExpectLine().ExpectLine().Send(c.response);
        // Where the peer does not close, the client must stop by itself: at the announced length,
        // at the timeout or at the limit.
        if (c.closeAfter) peer.Close();
        Attach(peer);
        // A limit of 0 in the table means that the row runs with the default.
        if (c.limit > 0) SetHttpBodyLimit(c.limit);
        SetHttpTimeoutSeconds(1);
        CHost host(ui);
        ASSERT_TRUE(host.ConnectHttp("127.0.0.1", peer.port()));
        const std::string local = box.write("dl/a.htm", "old copy");
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(host.GetFile("/a.htm", local, nullptr), c.ok);
        // Set back straight after the transfer, or later tests would run with a 64-byte limit and
        // a one-second timeout.
        SetHttpBodyLimit(kDefaultHttpBodyLimit);
        SetHttpTimeoutSeconds(kDefaultHttpTimeoutSeconds);
        // The bound is wide enough for a slow machine and still shows that the one-second timeout
        // was in force for the stalled body.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(ReadWholeFile(local), c.ok ? "whol" : "old copy");
        EXPECT_EQ(FilesIn(box.path("dl/")), std::vector<std::string>{"a.htm"});
        EXPECT_FALSE(log.Matching(c.reported).empty()) << c.reported;
    }
}

TEST_F(NetTest, HttpPortInTheUrl) {
    box.write("www/index.htm", "home\n");
    // The page is written before the server starts, and the port is asked for only after started()
    // has been checked.
    PeerProcess server({"/usr/bin/python3", PeerPath("http_server.py"), box.path("www/")});
    ASSERT_TRUE(server.started());
    CHost host(ui);
    // The port written in the URL is the one contacted, whatever the default.
    ASSERT_TRUE(host.ConnectHttp("http://localhost:" + std::to_string(server.port()) + "/index.htm"));
    EXPECT_TRUE(log.Has("4 Looking up HTTP host: \"localhost\""));
    // Connecting with a URL that has a path does not fetch it; the file is asked for by a call of
    // its own.
    EXPECT_TRUE(host.GetFile("/index.htm", box.path("index.htm"), nullptr));
    EXPECT_EQ(ReadWholeFile(box.path("index.htm")), "home\n");
}

TEST_F(NetTest, HttpUrlWithABadPortIsRefused) {
    // Two ports outside 1 to 65535, and an IPv6 address without its closing bracket.
    for (const char* url : {"http://localhost:0/", "http://localhost:99999/a.htm", "http://[::1/"}) {
        CHost host(ui);
        // The fake UI is shared by all the rounds, so it is emptied for the count of one message
        // to apply to this URL.
        ui.messages.clear();
        EXPECT_FALSE(host.ConnectHttp(url)) << url;
        ASSERT_EQ(ui.messages.size(), 1u) << url;
        // A search backwards from position 0 can only match at the start, so this tests the
        // beginning of the message.
        EXPECT_EQ(ui.messages[0].text.rfind("Unable to find host: ", 0), 0u) << url;
        EXPECT_FALSE(host.IsConnected());
    }
}

// Chunked bodies: whole ones are the file and keep the connection for the
// next request; damaged or cut ones keep nothing.
TEST_F(NetTest, HttpChunkedBodies) {
    // Sizes are hexadecimal. In the first row 4 gives "whol" and B, which is 11, gives "e body!"
    // with two line ends that belong to the file; the extension after ";" and the trailer do not.
    // In the third row the size 2 covers "ab", and "c" stands where the line end should be. In the
    // fourth, 10 means 16 bytes, of which three arrive.
    struct Case {
        const char* what;
        std::string response;
        bool ok;
        const char* body;
        const char* reported;
    } cases[] = {
        {"chunks with an extension and a trailer",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4;name=x\r\nwhol\r\nB\r\ne body!\r\n\r\n\r\n0\r\n"
         "Expires: never\r\n\r\n",
         true, "whole body!\r\n\r\n", "File \"/a.htm\" received"},
        {"a size that is not hexadecimal", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n", false,
         "", "damaged chunked body"},
        {"a chunk longer than its size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabc\r\n0\r\n\r\n",
         false, "", "damaged chunked body"},
        {"a body cut in a chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\nabc", false, "",
         "damaged chunked body"},
        {"chunks over the size limit",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n40\r\n" + std::string(64, 'x') +
             "\r\n1\r\nx\r\n0\r\n\r\n",
         false, "", "larger than the download size limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPeer peer;
        peer.ExpectLine().ExpectLine().ExpectLine().ExpectLine().ExpectLine().Send(c.response);
        // A whole body ends with its zero chunk, so that peer stays open and the client must
        // finish without waiting for a close.
        if (!c.ok) peer.Close();
        Attach(peer);
        // Hexadecimal 40 is 64 bytes, exactly the limit, so the last row is refused only for the
        // one-byte chunk that follows and makes 65. The whole body of the first row has 15 bytes.
        SetHttpBodyLimit(64);
        SetHttpTimeoutSeconds(2);
        CHost host(ui);
        ASSERT_TRUE(host.ConnectHttp("127.0.0.1", peer.port()));
        const std::string local = box.write("dl/a.htm", "old copy");
        EXPECT_EQ(host.GetFile("/a.htm", local, nullptr), c.ok);
        SetHttpBodyLimit(kDefaultHttpBodyLimit);
        SetHttpTimeoutSeconds(kDefaultHttpTimeoutSeconds);
        EXPECT_EQ(ReadWholeFile(local), c.ok ? c.body : "old copy");
        EXPECT_EQ(FilesIn(box.path("dl/")), std::vector<std::string>{"a.htm"});
        EXPECT_FALSE(log.Matching(c.reported).empty()) << c.reported;
        // Only a whole body leaves the connection open for the next request.
        EXPECT_EQ(host.IsConnected(), c.ok);
    }
}

// The server closes a kept connection while it is idle: the next request
// goes out on a new connection, once.
TEST_F(NetTest, HttpKeptConnectionClosedByTheServerIsOpenedAgain) {
    box.write("www/a.htm", "first");
    box.write("www/b.htm", "second");
    const std::string logs = box.path("nginx/");
    // nginx drops an idle connection after one second, which the wait of 2.5 seconds below
    // outlasts.
    WebServer server = WebServer::Nginx(box.path("www/"), logs, 0,
                                        "    access_log " + logs + "access.log conns;\n    keepalive_timeout 1;\n");
    ASSERT_TRUE(server.started());
    CHost host(ui);
    ASSERT_TRUE(host.ConnectHttp("http://127.0.0.1:" + std::to_string(server.port()) + "/"));
    ASSERT_TRUE(host.GetFile("/a.htm", box.path("a.htm"), nullptr));
    // The connection has to be kept at this point, or the rest of the test would not exercise a
    // kept one.
    EXPECT_TRUE(host.IsConnected());
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    // Has to succeed although the server has closed its end by now; the second file must then
    // arrive without any message to the user.
    ASSERT_TRUE(host.Reconnect());
    ASSERT_TRUE(host.GetFile("/b.htm", box.path("b.htm"), nullptr));
    EXPECT_EQ(ReadWholeFile(box.path("b.htm")), "second");
    EXPECT_FALSE(log.Matching("The host closed the kept connection").empty());
    EXPECT_TRUE(ui.messages.empty());
}

TEST(HttpRedirects, OnlyPlacesOnTheSameSiteAreFollowed) {
    struct Case {
        const char* location;
        bool tls;  // the origin's scheme: https:// on port 8080 rather than http://
        bool within;
        const char* path;
    } cases[] = {
        {"/b.htm", false, true, "/b.htm"},
        {"b.htm", false, true, "/dir/b.htm"},
        {"sub/", false, true, "/dir/sub/"},
        {"/c.htm#top", false, true, "/c.htm"},
        {"http://www.example.org:8080/new/", false, true, "/new/"},
        {"HTTP://WWW.Example.ORG:8080", false, true, "/"},
        {"//www.example.org:8080/x.htm?q=1", false, true, "/x.htm?q=1"},
        {"http://www.example.org/new/", false, false, ""},  // another port
        {"http://elsewhere.example:8080/", false, false, ""},  // another host
        {"https://www.example.org:8080/", false, false, ""},  // another scheme
        {"mailto:someone@example.org", false, false, ""},
        {"/a b.htm", false, false, ""},
        {"/x\r\nHost: evil", false, false, ""},
        {"", false, false, ""},
        {"http://[::1/", false, false, ""},
        {"https://www.example.org:8080/new/", true, true, "/new/"},
        {"HTTPS://www.example.org:8080", true, true, "/"},
        {"//www.example.org:8080/x.htm", true, true, "/x.htm"},
        {"b.htm", true, true, "/dir/b.htm"},
        {"http://www.example.org:8080/new/", true, false, ""},  // back to plain
        {"https://www.example.org/new/", true, false, ""},  // 443, not 8080
    };
    for (const Case& c : cases) {
        std::string path;
        const HttpOrigin origin{c.tls, "www.example.org", 8080};
        EXPECT_EQ(RedirectWithinSite(c.location, "/dir/a.htm", origin, path), c.within) << c.location;
        if (c.within) {
            EXPECT_EQ(path, c.path) << c.location;
        }
    }
}

TEST(HttpRedirects, PlainSiteMovesToHttpsOnlyOnItsHostAndFolder) {
    struct Case {
        const char* location;
        bool tls;  // the origin is https:// already
        bool moves;
        const char* path;
        int port;
    } cases[] = {
        {"https://www.example.org/site/a.htm", false, true, "/site/a.htm", 443},
        {"HTTPS://WWW.EXAMPLE.ORG:8443/site/", false, true, "/site/", 8443},
        {"https://www.example.org/site/a.htm#x", false, true, "/site/a.htm", 443},
        {"https://www.example.org/other/a.htm", false, false, "", 0},  // outside the folder
        {"https://www.example.org/", false, false, "", 0},
        {"https://elsewhere.example/site/a.htm", false, false, "", 0},
        {"https://www.example.org/site/a\r\nX: y", false, false, "", 0},
        {"http://www.example.org/site/a.htm", false, false, "", 0},
        {"https://www.example.org/site/a.htm", true, false, "", 0},  // nothing to move from
    };
    for (const Case& c : cases) {
        std::string path;
        int port = 0;
        const HttpOrigin origin{c.tls, "www.example.org", c.tls ? 443 : 80};
        EXPECT_EQ(RedirectToHttps(c.location, origin, "/site/", path, port), c.moves) << c.location;
        if (c.moves) {
            EXPECT_EQ(path, c.path) << c.location;
            EXPECT_EQ(port, c.port) << c.location;
        }
    }
}

TEST_F(NetTest, HttpRequestPathIsEncoded) {
    EXPECT_EQ(RequestPath("/a b.htm"), "/a%20b.htm");
    // Encoding CR and LF keeps the path on the request line; otherwise the text after them would
    // be sent as a header of its own.
    EXPECT_EQ(RequestPath("/x\r\nHost: evil"), "/x%0D%0AHost:%20evil");
    EXPECT_EQ(RequestPath("/plain/ok.htm?q=1"), "/plain/ok.htm?q=1");
}

TEST_F(NetTest, HttpFilesFromARealServer) {
    std::string www = box.path("www/");
    // The length is given because the two NULs would end a plain literal early; the comparison
    // below shows that NULs, line ends and high bytes arrive unchanged.
    std::string binary("\x89PNG\r\n\x1a\n\0\0\xff", 11);
    box.write("www/index.htm", "<a href=\"logo.png\">x</a>\n");
    box.write("www/logo.png", binary);
    EXPECT_TRUE(MakeDirectories(www + "sub"));
    PeerProcess server({"/usr/bin/python3", PeerPath("http_server.py"), www});
    ASSERT_TRUE(server.started());

    CHost host(ui);
    ASSERT_TRUE(host.ConnectHttp("http://localhost/index.htm", server.port()));
    EXPECT_EQ(log.Matching("4 Host address = localhost @ 127.0.0.1").size(), 1u);
    EXPECT_TRUE(host.GetFile("/index.htm", box.path("index.htm"), nullptr));
    EXPECT_EQ(ReadWholeFile(box.path("index.htm")), "<a href=\"logo.png\">x</a>\n");
    // This server keeps no connection: after the first request they go as HTTP/1.0, one a connection.
    EXPECT_EQ(log.Matching("SEND \"GET /index.htm HTTP/1.1").size(), 1u);
    EXPECT_FALSE(host.IsConnected());
    // The server has closed the connection, so each further request in this test is preceded by a
    // Reconnect.
    ASSERT_TRUE(host.Reconnect());
    EXPECT_TRUE(host.GetFile("/logo.png", box.path("logo.png"), nullptr));
    EXPECT_EQ(ReadWholeFile(box.path("logo.png")), binary);
    EXPECT_EQ(log.Matching("SEND \"GET /logo.png HTTP/1.0").size(), 1u);
    ASSERT_TRUE(host.Reconnect());
    EXPECT_FALSE(host.GetFile("/missing.htm", box.path("missing.htm"), nullptr));
    EXPECT_TRUE(log.Has("1 GET on \"/missing.htm\" failed: Error 404"));
    ASSERT_TRUE(host.Reconnect());
    // The server redirects "/sub" to "/sub/", on the same site: followed.
    EXPECT_TRUE(host.GetFile("/sub", box.path("sub.htm"), nullptr));
    EXPECT_TRUE(log.Has("4 Following the redirect of \"/sub\" to \"/sub/\""));
    EXPECT_TRUE(FileExists(box.path("sub.htm")));
    EXPECT_TRUE(ui.messages.empty());
}

// The header and the start of the body arriving in one segment, or the
// header a byte at a time: either way every body kind ends up whole in
// the file, the bytes that came with the header included.
TEST_F(NetTest, HttpHeaderInOneSegmentOrByteByByte) {
    const std::string body = "<p>" + std::string(3000, 'b') + "\r\n\r\nend</p>";
    struct Case {
        const char* name;
        std::string header;
        std::string bodyBytes;
        std::string file;
        bool close;  // the peer ends the stream after the body
    };
    std::string hexRest;
    {
        char size[16];
        std::snprintf(size, sizeof size, "%zx", body.size() - 15);
        hexRest = size;
    }
    const Case cases[] = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n", body, body, false},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n",
         "5\r\n" + body.substr(0, 5) + "\r\na;ext=1\r\n" + body.substr(5, 10) + "\r\n" + hexRest + "\r\n" +
             body.substr(15) + "\r\n0\r\n\r\n",
         body, false},
        {"to the end", "HTTP/1.0 200 OK\r\nServer: test\r\n\r\n", body, body, true},
    };
    for (const Case& c : cases) {
        for (const bool byteByByte : {false, true}) {
            ScriptedPeer peer;
            peer.ExpectLine().ExpectLine().ExpectLine();
            if (byteByByte) {
                for (char ch : c.header) peer.Send(std::string(1, ch)).Pause(1);
                peer.Send(c.bodyBytes);
            } else {
                peer.Send(c.header + c.bodyBytes);  // one segment
            }
            if (c.close) peer.Close();
            Attach(peer);
            CHost host(ui);
            ASSERT_TRUE(host.ConnectHttp("http://127.0.0.1:" + std::to_string(peer.port()) + "/"));
            const std::string local = box.path("dl/a.htm");
            ASSERT_TRUE(MakeDirectories(box.path("dl/")));
            EXPECT_TRUE(host.GetFile("/a.htm", local, nullptr)) << c.name << " " << byteByByte;
            EXPECT_EQ(ReadWholeFile(local), c.file) << c.name << " " << byteByByte;
            // A body with its own end keeps the connection for the next request.
            EXPECT_EQ(host.IsConnected(), !c.close) << c.name << " " << byteByByte;
        }
    }
}

// Header lines are taken from the socket in blocks: after the status line
// the rest of a header sent in one segment has left the socket, and the
// bytes after the header's empty line are the next receive's.
TEST_F(NetTest, HeaderLinesAreTakenInBlocksAndTheBodyIsKept) {
    std::string header = "HTTP/1.1 200 OK\r\n";
    for (int i = 0; i < 20; ++i) header += "X-Filler-" + std::to_string(i) + ": " + std::string(40, 'f') + "\r\n";
    header += "\r\n";
    const std::string body = "the body's first bytes";
    ScriptedPeer peer;
    peer.Send(header + body).Pause(200).Send("|later");
    Attach(peer);
    CHost host(ui);
    ConnectTo(host, peer);
    std::string line;
    ASSERT_EQ(host.ReadHeaderLine(host.controlSocket(), line, 5), ReadResult::Ok);
    EXPECT_EQ(line, "HTTP/1.1 200 OK");
    // Read byte by byte, all but 17 bytes would still wait in the socket;
    // a block took at least a line buffer's worth.
    char peek[4096];
    const long left = ::recv(host.controlSocket(), peek, sizeof peek, MSG_PEEK | MSG_DONTWAIT);
    const long sent = static_cast<long>(header.size() + body.size());
    EXPECT_LE(std::max(left, 0L), sent - 256) << left;
    int lines = 1;
    while (host.ReadHeaderLine(host.controlSocket(), line, 5) == ReadResult::Ok && !line.empty()) ++lines;
    EXPECT_EQ(lines, 21);
    EXPECT_TRUE(line.empty());
    std::string got;
    char block[64];
    while (got.size() < body.size() + 6) {
        const int n = host.Receive(host.controlSocket(), block, sizeof block);
        if (n <= 0) break;
        got.append(block, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(got, body + "|later");
}

// An error page's body is read away: the next request goes on the same connection.
TEST_F(NetTest, HttpErrorPageKeepsTheConnection) {
    box.write("www/a.htm", "first");
    const std::string logs = box.path("nginx/");
    WebServer server = WebServer::Nginx(box.path("www/"), logs, 0, "    access_log " + logs + "access.log conns;\n");
    ASSERT_TRUE(server.started());
    CHost host(ui);
    ASSERT_TRUE(host.ConnectHttp("http://127.0.0.1:" + std::to_string(server.port()) + "/"));
    EXPECT_FALSE(host.GetFile("/missing.htm", box.path("missing.htm"), nullptr));
    EXPECT_FALSE(FileExists(box.path("missing.htm")));
    EXPECT_TRUE(host.IsConnected());
    ASSERT_TRUE(host.Reconnect());
    ASSERT_TRUE(host.GetFile("/a.htm", box.path("a.htm"), nullptr));
    EXPECT_EQ(ReadWholeFile(box.path("a.htm")), "first");
    // nginx writes a request's line once the response has gone: it may come just after the client has read it.
    const auto twoLines = [&] {
        const std::string text = ReadWholeFile(logs + "access.log");
        return std::count(text.begin(), text.end(), '\n') >= 2;
    };
    EXPECT_TRUE(PumpUntil(twoLines, std::chrono::seconds(5)));
    const std::string log = ReadWholeFile(logs + "access.log");
    const std::string first = log.substr(0, log.find(' '));
    EXPECT_EQ(log, first + " /missing.htm 404\n" + first + " /a.htm 200\n");
}
