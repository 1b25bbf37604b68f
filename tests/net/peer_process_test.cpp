// The test servers' process groups: every process a server starts carries
// the marker and ends with its group, when the test stops it, when the test
// dies, and the check at the end of the suite finds whatever got away.
#include "net_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sys/wait.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace sl::test;

namespace {

bool Contains(const std::vector<pid_t>& pids, pid_t pid) {
    return std::find(pids.begin(), pids.end(), pid) != pids.end();
}

// A connection to a server on 127.0.0.1 that has read at least `text`.
class Client {
public:
    explicit Client(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~Client() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool ReadUntil(const std::string& text) {
        return PumpUntil(
            [&] {
                pollfd p{fd_, POLLIN, 0};
                char buf[512];
                if (fd_ >= 0 && ::poll(&p, 1, 20) > 0) {
                    const ssize_t n = ::read(fd_, buf, sizeof buf);
                    if (n > 0) received_.append(buf, static_cast<std::size_t>(n));
                }
                return received_.find(text) != std::string::npos;
            },
            std::chrono::seconds(10));
    }

private:
    int fd_ = -1;
    std::string received_;
};

// Polls until nothing carries the marker and the group has no member left.
bool AllGone(const std::string& marker, pid_t group) {
    return PumpUntil([&] { return MarkedProcesses(marker).empty() && GroupMembers(group).empty(); },
                     std::chrono::seconds(10));
}

struct PeerGroupTest : ::testing::Test {
    // Should a test fail, what it left running ends here all the same.
    ~PeerGroupTest() override {
        for (pid_t pid : MarkedProcesses(marker)) ::kill(pid, SIGKILL);
    }
    Sandbox box;
    // Unique to this test, so that no other test's servers are looked at.
    std::string marker = box.dir();
    PeerOptions Marked() const {
        PeerOptions o;
        o.marker = marker;
        return o;
    }
};

}  // namespace

TEST_F(PeerGroupTest, EveryProcessOfAServerCarriesTheMarkerAndEndsWhenItIsStopped) {
    box.write("www/index.htm", "<p>hi</p>\n");
    struct Case {
        const char* name;
        std::vector<std::string> argv;
        std::string greeting;  // read from a connection, so that the server starts its helpers
        std::size_t atLeast;  // processes: the guard, the server and its helpers
    };
    const Case cases[] = {
        {"ftp", {"/usr/bin/python3", PeerPath("ftp_server.py"), box.path("www"), "webmaster", "s3cret"}, "220 ", 2},
        {"http", {"/usr/bin/python3", PeerPath("http_server.py"), box.path("www")}, "", 2},
        // telnetd and the log-in script run for the open connection.
        {"telnet", {"/usr/bin/python3", PeerPath("telnet_server.py"), PeerPath("login.sh")}, "login: ", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PeerProcess server(c.argv, Marked());
        ASSERT_TRUE(server.started());
        const pid_t group = server.group();
        Client client(server.port());
        if (!c.greeting.empty()) {
            ASSERT_TRUE(client.ReadUntil(c.greeting));
        }
        const std::vector<pid_t> marked = MarkedProcesses(marker);
        EXPECT_GE(marked.size(), c.atLeast);
        EXPECT_TRUE(Contains(marked, group)) << "the guard leads the group";
        for (pid_t member : GroupMembers(group)) EXPECT_TRUE(Contains(marked, member)) << member;
        EXPECT_TRUE(server.Stop());
        EXPECT_EQ(server.group(), -1);
        EXPECT_TRUE(MarkedProcesses(marker).empty());
        EXPECT_TRUE(GroupMembers(group).empty());
    }
}

TEST_F(PeerGroupTest, StopKillsWhatIgnoresTheRequestToEnd) {
    // The server and a child of its own both ignore SIGTERM.
    PeerOptions options = Marked();
    options.stopWithin = std::chrono::milliseconds(200);
    PeerProcess server({"/usr/bin/python3", "-c",
                        "import os, signal, time\n"
                        "signal.signal(signal.SIGTERM, signal.SIG_IGN)\n"
                        "child = os.fork()\n"
                        "if child == 0:\n"
                        "    time.sleep(60)\n"
                        "    os._exit(0)\n"
                        "print(child, flush=True)\n"
                        "time.sleep(60)\n"},
                       options);
    ASSERT_TRUE(server.started());
    const pid_t group = server.group();
    const pid_t child = server.port();
    EXPECT_TRUE(Contains(GroupMembers(group), child));
    EXPECT_EQ(GroupMembers(group).size(), 3u);
    const auto start = std::chrono::steady_clock::now();
    (void)server.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_TRUE(GroupMembers(group).empty());
    EXPECT_TRUE(MarkedProcesses(marker).empty());
}

TEST_F(PeerGroupTest, StopAlsoEndsWhatLeftTheGroup) {
    // The child starts a session of its own, as a log-in does, and stays.
    PeerOptions options = Marked();
    options.stopWithin = std::chrono::milliseconds(200);
    PeerProcess server({"/usr/bin/python3", "-c",
                        "import os, signal, time\n"
                        "left, told = os.pipe()\n"
                        "child = os.fork()\n"
                        "if child == 0:\n"
                        "    os.setsid()\n"
                        "    signal.signal(signal.SIGHUP, signal.SIG_IGN)\n"
                        "    os.write(told, b'x')\n"
                        "    time.sleep(60)\n"
                        "    os._exit(0)\n"
                        "os.read(left, 1)\n"
                        "print(child, flush=True)\n"
                        "time.sleep(60)\n"},
                       options);
    ASSERT_TRUE(server.started());
    const pid_t child = server.port();
    EXPECT_FALSE(Contains(GroupMembers(server.group()), child));
    EXPECT_TRUE(Contains(MarkedProcesses(marker, server.group()), child));
    EXPECT_FALSE(server.Stop()) << "the child had to be killed";
    EXPECT_TRUE(MarkedProcesses(marker).empty());
}

TEST_F(PeerGroupTest, ServerEndsWhenItsTestDies) {
    const std::string record = box.path("group");
    // The test program dies (as a sanitizer's abort ends it) with its server
    // running: the server's guard ends the group.
    EXPECT_DEATH(
        {
            PeerProcess server({"/usr/bin/python3", PeerPath("http_server.py"), box.dir()}, Marked());
            std::ofstream(record) << server.group() << "\n";
            std::abort();
        },
        "");
    pid_t group = 0;
    std::ifstream(record) >> group;
    ASSERT_GT(group, 0);
    EXPECT_TRUE(AllGone(marker, group));
}

TEST_F(PeerGroupTest, TheSuitesLastCheckNamesAndEndsWhatOutlivedItsTest) {
    const std::string check = std::string(SITELOOM_BINARY_DIR) + "/tests/peer_leftovers '" + marker + "' 200 2>&1";
    auto run = [&](std::string& out) {
        out.clear();
        FILE* p = ::popen(check.c_str(), "r");
        if (!p) return -1;
        char buf[512];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        const int status = ::pclose(p);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    std::string out;
    EXPECT_EQ(run(out), 0) << out;

    // A process with the mark that nobody ends: its server is gone and it
    // left the group, like a guard's last act missed it.
    PeerProcess server({"/usr/bin/python3", "-c",
                        "import os, time\n"
                        "left, told = os.pipe()\n"
                        "child = os.fork()\n"
                        "if child == 0:\n"
                        "    os.setsid()\n"
                        "    os.write(told, b'x')\n"
                        "    time.sleep(60)\n"
                        "    os._exit(0)\n"
                        "os.read(left, 1)\n"
                        "print(child, flush=True)\n"
                        "os._exit(0)\n"},
                       Marked());
    ASSERT_TRUE(server.started());
    const pid_t child = server.port();
    ASSERT_TRUE(PumpUntil([&] { return Contains(MarkedProcesses(marker), child); }, std::chrono::seconds(5)));
    EXPECT_EQ(run(out), 1);
    EXPECT_NE(out.find("process " + std::to_string(child) + " is still running"), std::string::npos) << out;
    EXPECT_TRUE(PumpUntil([&] { return MarkedProcesses(marker).empty(); }, std::chrono::seconds(5)));
    EXPECT_EQ(run(out), 0) << out;
}
