// The editor link's socket: round trip, file mode, stale and live sockets,
// and the same-user rule.
#include "platform/link_socket.h"
#include "support/recorder.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <csignal>
#include <cstring>
#include <unistd.h>

using namespace sl;
using sl::test::Sandbox;
using sl::test::WaitUntil;

namespace {

// Runs the client in a child process (the server side must keep serving in
// this one) and reports what it got through its exit status and a pipe.
struct ClientRun {
    pid_t pid = -1;
    int out = -1;
};

ClientRun startClient(const std::string& socketPath, LinkRequest request, uid_t dropTo = 0) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        // Should the test die first, the client goes with it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::close(fds[0]);
        if (dropTo && ::setresuid(dropTo, dropTo, dropTo) != 0) ::_exit(3);
        LinkAnswer answer;
        std::string error;
        bool ok = SendLinkRequest(socketPath, request, answer, error, 5000);
        std::string text = ok ? std::to_string(answer.result) + "|" + answer.text : "error";
        if (::write(fds[1], text.data(), text.size()) < 0) ::_exit(4);
        ::_exit(ok ? 0 : 1);
    }
    ::close(fds[1]);
    return {pid, fds[0]};
}

std::string finishClient(ClientRun run, LinkListener& listener, const LinkListener::Handler& handler,
                         std::vector<PeerCredentials>* refused = nullptr) {
    int status = 0;
    const bool ended = WaitUntil(
        [&] {
            listener.ServePending(handler, [&](const PeerCredentials& p) {
                if (refused) refused->push_back(p);
            });
            return ::waitpid(run.pid, &status, WNOHANG) == run.pid;
        },
        10000);
    if (!ended) {
        // A client that hangs is ended here, not left to outlive the test.
        ::kill(run.pid, SIGKILL);
        ::waitpid(run.pid, &status, 0);
        ADD_FAILURE() << "the client did not end";
    }
    std::string text;
    char buf[256];
    ssize_t n;
    while ((n = ::read(run.out, buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
    ::close(run.out);
    return text;
}

}  // namespace

TEST(LinkSocket, RequestAndAnswerTravelWhole) {
    Sandbox box;
    LinkListener listener;
    std::string error;
    ASSERT_TRUE(listener.Listen(box.path("korbinet.sock"), error)) << error;
    struct stat st;
    ASSERT_EQ(::lstat(box.path("korbinet.sock").c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    LinkRequest seen;
    auto handler = [&](const LinkRequest& r) {
        seen = r;
        return LinkAnswer{-7, "1005\t&Project manager\n"};
    };
    std::string got = finishClient(startClient(box.path("korbinet.sock"), {1133, -1, 0x7fffffff}), listener, handler);
    EXPECT_EQ(got, "-7|1005\t&Project manager\n");
    EXPECT_EQ(seen.message, 1133u);
    EXPECT_EQ(seen.first, -1);
    EXPECT_EQ(seen.second, 0x7fffffff);

    listener.Close();
    EXPECT_NE(::lstat(box.path("korbinet.sock").c_str(), &st), 0) << "the socket is removed when closed";
}

TEST(LinkSocket, StaleSocketIsReplacedButLiveOneAndOtherFilesAreNot) {
    Sandbox box;
    std::string error;
    {
        // A socket left behind by a program that ended without removing it.
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strcpy(addr.sun_path, box.path("stale.sock").c_str());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ::close(fd);
    }
    LinkListener first;
    EXPECT_TRUE(first.Listen(box.path("stale.sock"), error)) << error;

    LinkListener second;
    EXPECT_FALSE(second.Listen(box.path("stale.sock"), error));
    EXPECT_NE(error.find("another copy"), std::string::npos) << error;
    EXPECT_TRUE(first.listening());

    std::string plain = box.write("plain.sock", "user data");
    EXPECT_FALSE(second.Listen(plain, error));
    EXPECT_EQ(sl::test::ReadWholeFile(plain), "user data");

    EXPECT_FALSE(second.Listen(box.path(std::string(120, 'x')), error));
    EXPECT_NE(error.find("107"), std::string::npos) << error;
}

TEST(LinkSocket, OnlyPeersOfTheSameUserAreServed) {
    EXPECT_TRUE(PeerIsAllowed({100, 1000, 1000}, 1000));
    EXPECT_FALSE(PeerIsAllowed({100, 1001, 1000}, 1000));
    EXPECT_FALSE(PeerIsAllowed({100, 0, 0}, 1000));  // not even root is trusted by another user's program
    EXPECT_FALSE(PeerIsAllowed({100, 1000, 1000}, 0));
}

TEST(LinkSocket, APeerOfAnotherUserIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a client as another user";
    Sandbox box;
    ::chmod(box.dir().c_str(), 0755);
    LinkListener listener;
    std::string error;
    ASSERT_TRUE(listener.Listen(box.path("korbinet.sock"), error)) << error;
    // Past the file's mode on purpose, so that the credential check is what refuses.
    ::chmod(box.path("korbinet.sock").c_str(), 0666);
    int served = 0;
    std::vector<PeerCredentials> refused;
    std::string got = finishClient(
        startClient(box.path("korbinet.sock"), {1125, 0, 0}, 65534), listener,
        [&](const LinkRequest&) {
            ++served;
            return LinkAnswer{1, ""};
        },
        &refused);
    EXPECT_EQ(got, "error");
    EXPECT_EQ(served, 0);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].uid, 65534u);
}
