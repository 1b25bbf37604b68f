// peer_guard PARENT WITHIN_MS PROGRAM [ARGUMENT...]
//
// Runs a test's server as its child, inside the process group the test
// created for this guard, and sees to it that the whole group ends with the
// test, however the test ends:
//  - the test stops the server with SIGTERM to the group: the guard waits
//    for the server, then ends whatever is left of the group (itself too);
//  - the test dies (a crash, a sanitizer's abort, a time-out's SIGKILL): the
//    kernel sends the guard SIGHUP as its parent-death signal, and the guard
//    ends the group the same way after sending SIGTERM to it;
//  - the server ends by itself: the guard sends SIGTERM to what it left in
//    the group and ends with the server's status, so that the test sees it
//    (a server that could not listen, for one).
// PARENT is the test's PID; when it is no longer the guard's parent the test
// died before the parent-death signal was armed, and the guard ends at once.
// WITHIN_MS is how long the server has to end after SIGTERM.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Waits up to the bound for the server to end; true when it did.
bool awaitServer(pid_t server, long withinMs, const sigset_t& childSignal) {
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(server, &status, WNOHANG);
        if (r == server || (r < 0 && errno == ECHILD)) return true;
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        const long elapsedMs = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
        if (elapsedMs >= withinMs) return false;
        const timespec slice{0, 20 * 1000 * 1000};
        ::sigtimedwait(&childSignal, nullptr, &slice);
    }
}

[[noreturn]] void endGroup(pid_t server, long withinMs, const sigset_t& childSignal, bool sendTerm) {
    if (sendTerm) ::kill(0, SIGTERM);  // this guard has SIGTERM blocked
    awaitServer(server, withinMs, childSignal);
    // Whatever the server started and left in the group ends with the guard.
    ::kill(0, SIGKILL);
    ::_exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    const long withinMs = std::atol(argv[2]);
    sigset_t handled;
    sigemptyset(&handled);
    for (int s : {SIGTERM, SIGINT, SIGHUP, SIGCHLD}) sigaddset(&handled, s);
    sigset_t original;
    if (::sigprocmask(SIG_BLOCK, &handled, &original) != 0) return 3;
    // NOTE: the kernel sends this when the thread that started the guard
    // ends, so tests start their servers on the main thread.
    if (::prctl(PR_SET_PDEATHSIG, SIGHUP) != 0) return 3;
    if (::getppid() != static_cast<pid_t>(std::atol(argv[1]))) return 4;

    const pid_t server = ::fork();
    if (server < 0) return 5;
    if (server == 0) {
        // Should the guard itself be killed, the server goes with it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // Names the group for processes that leave it (a log-in session
        // does), so that the test can still find them.
        ::setenv("SITELOOM_TEST_PEER_GROUP", std::to_string(::getpgrp()).c_str(), 1);
        ::sigprocmask(SIG_SETMASK, &original, nullptr);
        ::execv(argv[3], argv + 3);
        ::_exit(127);
    }

    sigset_t childSignal;
    sigemptyset(&childSignal);
    sigaddset(&childSignal, SIGCHLD);
    for (;;) {
        siginfo_t info{};
        if (::sigwaitinfo(&handled, &info) < 0) continue;
        if (info.si_signo == SIGCHLD) {
            int status = 0;
            if (::waitpid(server, &status, WNOHANG) != server) continue;
            ::kill(0, SIGTERM);  // anything the server left behind in the group
            if (WIFEXITED(status)) return WEXITSTATUS(status);
            return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        }
        // SIGTERM and SIGINT reached the whole group already; the test's
        // death (SIGHUP) reached only the guard.
        endGroup(server, withinMs, childSignal, info.si_signo == SIGHUP);
    }
}
