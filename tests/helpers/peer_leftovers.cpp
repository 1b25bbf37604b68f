// peer_leftovers MARKER [GRACE_MS]
//
// The last test of the suite: fails when a process that a test server
// started (its environment holds SITELOOM_TEST_PEER=MARKER) is still
// running after GRACE_MS (default 10000), names each one, and ends it so
// that the next run starts clean. The grace lets the guard of a server
// whose test has just died finish ending it.
#include "support/peer_process.h"
#include "support/sandbox.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3 || !*argv[1]) {
        std::fprintf(stderr, "usage: peer_leftovers MARKER [GRACE_MS]\n");
        return 2;
    }
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + milliseconds(argc == 3 ? std::atol(argv[2]) : 10000);
    std::vector<pid_t> left = sl::test::MarkedProcesses(argv[1]);
    while (!left.empty() && steady_clock::now() < deadline) {
        std::this_thread::sleep_for(milliseconds(100));
        left = sl::test::MarkedProcesses(argv[1]);
    }
    if (left.empty()) {
        std::printf("peer_leftovers: no test server left running\n");
        return 0;
    }
    for (pid_t pid : left) {
        std::string command = sl::test::ReadWholeFile("/proc/" + std::to_string(pid) + "/cmdline");
        for (char& c : command)
            if (c == '\0') c = ' ';
        std::fprintf(stderr, "peer_leftovers: process %d is still running: %s\n", static_cast<int>(pid),
                     command.c_str());
    }
    // Looked up again, so that only processes that still carry the marker are ended.
    for (pid_t pid : sl::test::MarkedProcesses(argv[1])) ::kill(pid, SIGKILL);
    return 1;
}
