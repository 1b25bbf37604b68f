// The servers that tests start (FTP, HTTP, Telnet, nginx, X): one way to
// start them and one way to end them, so that no test leaves one behind.
//
// Each server runs under tests/helpers/peer_guard.cpp in a process group of
// its own, and the group ends
//  - when its PeerProcess is stopped or destroyed (SIGTERM to the group, a
//    bounded wait, then SIGKILL to whatever is left),
//  - when the test program exits while it still runs (an exit handler),
//  - when the test program dies: the guard gets a parent-death signal and
//    ends the group itself.
// Every process of the server carries SITELOOM_TEST_PEER=<marker> (by
// default the build tree) and SITELOOM_TEST_PEER_GROUP=<group> in its
// environment: stopping a server also ends those that left its group, and
// the check at the end of the suite (tests/helpers/peer_leftovers.cpp)
// finds any that outlived their test.
#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace sl::test {

// The environment variables that mark the processes of test servers.
inline constexpr const char* kPeerMarkerVariable = "SITELOOM_TEST_PEER";
inline constexpr const char* kPeerGroupVariable = "SITELOOM_TEST_PEER_GROUP";
// The marker of this build tree's servers.
std::string BuildTreeMarker();

struct PeerOptions {
    // 0: the program prints a number on its first line of output (its port,
    // or an X server's display) and is ready then. Otherwise the program was
    // told this port and is ready once it accepts connections on 127.0.0.1.
    int port = 0;
    // The marker's value for this server; empty: BuildTreeMarker().
    std::string marker;
    std::chrono::milliseconds readyWithin{20000};
    // How long the server has to end after SIGTERM before its group is killed.
    std::chrono::milliseconds stopWithin{3000};
};

class PeerProcess {
public:
    // Starts argv[0] (a full path) with its arguments and waits until it is
    // ready. A server that is not ready in time is ended at once.
    explicit PeerProcess(std::vector<std::string> argv, const PeerOptions& options = {});
    ~PeerProcess();
    PeerProcess(PeerProcess&& other) noexcept;
    PeerProcess& operator=(PeerProcess&&) = delete;
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // The number the server printed, or the port it was told.
    int port() const { return port_; }
    bool started() const { return started_; }
    // The server's process group; -1 once it has ended.
    pid_t group() const { return group_; }
    // Ends the group, then the server's processes that left it. True when
    // all had ended within their bounds (on SIGTERM, or by themselves
    // before), false when SIGKILL had to end any or nothing was running.
    [[nodiscard]] bool Stop();

private:
    std::string marker_;
    std::chrono::milliseconds stopWithin_;
    pid_t group_ = -1;
    int port_ = 0;
    bool started_ = false;
};

// Ends one process that a test started outside a group of its own (a tool
// the program under test launched): SIGTERM, a bounded wait, then SIGKILL.
// Reaps it when it is a child of this process. True when SIGTERM ended it.
[[nodiscard]] bool EndProcess(pid_t pid, std::chrono::milliseconds within = std::chrono::seconds(5));

// The processes, other than this one and zombies aside, whose environment
// holds the marker (and, when `group` is given, that server group's mark);
// in PID order.
std::vector<pid_t> MarkedProcesses(const std::string& marker, pid_t group = 0);

// The processes, other than this one and zombies aside, whose environment
// holds `entry` ("NAME=value") exactly; in PID order.
std::vector<pid_t> ProcessesWithEnvironmentEntry(const std::string& entry);

// The members of a process group that are still running, in PID order.
std::vector<pid_t> GroupMembers(pid_t group);

}  // namespace sl::test
