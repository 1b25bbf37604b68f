// posix_spawn with an argument vector.
#include "platform/spawn.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace sl {
namespace {

// Holds the PIDs SpawnProgram has started and nobody has collected yet. Children of RunAndCapture
// do not enter it, because that function waits for its own child.
std::vector<pid_t>& spawnedChildren() {
    static std::vector<pid_t> children;
    return children;
}

// RAII for the spawn attribute and file-action objects.
class SpawnSetup {
public:
    // Each init call records its own result, so the destructor destroys only what was really
    // initialised. Check ok() before handing attr() or actions() to anything.
    SpawnSetup() {
        ok_ = ::posix_spawnattr_init(&attr_) == 0;
        actionsOk_ = ::posix_spawn_file_actions_init(&actions_) == 0;
    }
    ~SpawnSetup() {
        if (ok_) ::posix_spawnattr_destroy(&attr_);
        if (actionsOk_) ::posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    bool ok() const { return ok_ && actionsOk_; }
    posix_spawnattr_t* attr() { return &attr_; }
    posix_spawn_file_actions_t* actions() { return &actions_; }

    // The child starts with an empty signal mask and default dispositions,
    // whatever this process has blocked or ignored (SIGPIPE, for one).
    void cleanSignals(bool newSession) {
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        ::posix_spawnattr_setsigmask(&attr_, &none);
        ::posix_spawnattr_setsigdefault(&attr_, &all);
        // The two setters above only store their values; posix_spawn applies a mask or default set
        // only when its flag is set here.
        short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef POSIX_SPAWN_SETSID
        if (newSession) flags |= POSIX_SPAWN_SETSID;
#else
        (void)newSession;
#endif
        ::posix_spawnattr_setflags(&attr_, flags);
    }

private:
    posix_spawnattr_t attr_;
    posix_spawn_file_actions_t actions_;
    bool ok_ = false, actionsOk_ = false;
};

pid_t start(const std::vector<std::string>& argv, SpawnSetup& setup) {
    if (argv.empty() || argv[0].empty()) return 0;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // The pointers borrow the buffers of the strings in `argv`, so the vector must stay unchanged
    // until the spawn call returns. The cast only meets the C signature, and the null pointer
    // added below ends the list.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // A name with a slash is used as a path as it stands, so "tools/run" is relative to the
    // working directory, while "run" alone is searched for on PATH.
    bool searchPath = argv[0].find('/') == std::string::npos;
    int rc = searchPath ? ::posix_spawnp(&pid, args[0], setup.actions(), setup.attr(), args.data(), environ)
                        : ::posix_spawn(&pid, args[0], setup.actions(), setup.attr(), args.data(), environ);
    if (rc != 0) {
        errno = rc;  // posix_spawn reports through its result
        return 0;
    }
    return pid;
}

}  // namespace

pid_t SpawnProgram(const std::vector<std::string>& argv) {
    // Collecting here keeps the list short without a timer or a SIGCHLD handler: each start clears
    // away the programs that ended before it.
    ReapSpawnedChildren();
    SpawnSetup setup;
    if (!setup.ok()) return 0;
    setup.cleanSignals(true);
    // The tool lives on after this program (or a command piped into
    // another) ends: it must not hold this program's terminal or pipes.
    ::posix_spawn_file_actions_addopen(setup.actions(), 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(setup.actions(), 1, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(setup.actions(), 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = start(argv, setup);
    if (pid > 0) spawnedChildren().push_back(pid);
    return pid;
}

void ReapSpawnedChildren() {
    auto& children = spawnedChildren();
    // The index stays put after a removal, because the last PID has moved into the gap and still
    // needs its check. With {10, 11, 12} and 10 ended, the list becomes {12, 11} and place 0 is
    // looked at again.
    for (std::size_t i = 0; i < children.size();) {
        int status = 0;
        // Asking for one PID at a time, not for any child, leaves the exit statuses of other
        // children to their owners. WNOHANG makes the call return 0 for a program still running.
        pid_t r = ::waitpid(children[i], &status, WNOHANG);
        // Ended, or no longer our child (somebody else collected it).
        if (r == children[i] || (r < 0 && errno == ECHILD)) {
            children[i] = children.back();
            children.pop_back();
        } else {
            ++i;
        }
    }
}

bool RunAndCapture(const std::vector<std::string>& argv, std::string& output, int timeoutMs) {
    output.clear();
    int fds[2];
    // Close-on-exec keeps both pipe ends out of the started program; the copy that dup2 puts on
    // descriptor 1 does not carry the flag and survives.
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    SpawnSetup setup;
    if (!setup.ok()) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    setup.cleanSignals(false);
    ::posix_spawn_file_actions_addopen(setup.actions(), 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(setup.actions(), fds[1], 1);
    ::posix_spawn_file_actions_addopen(setup.actions(), 2, "/dev/null", O_WRONLY, 0);
    // This process must close its own write end straight after the start, or read would never
    // report end of file.
    pid_t pid = start(argv, setup);
    ::close(fds[1]);
    if (pid <= 0) {
        ::close(fds[0]);
        return false;
    }
    // One deadline covers all the output, so a helper that keeps writing cannot stretch it: with
    // 5000 ms allowed and data arriving at 3000 ms, the next poll waits at most 2000 ms.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool timedOut = false;
    char buf[4096];
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        int pr = ::poll(&p, 1, static_cast<int>(left.count()));
        if (pr < 0 && errno == EINTR) continue;
        // Zero from poll means the time ran out; a negative result is an error, which ends the
        // reading without marking a timeout.
        if (pr <= 0) {
            timedOut = pr == 0;
            break;
        }
        ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        output.append(buf, static_cast<std::size_t>(n));
        // The limit is 1 MiB, checked after the append, so the output can exceed it by up to one
        // buffer. The read end is closed before the wait below, so a helper still writing gets
        // SIGPIPE or an error instead of blocking on a full pipe.
        if (output.size() > (1u << 20)) break;  // no helper answers with more than this
    }
    ::close(fds[0]);
    if (timedOut) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    // A helper ended by a signal gives false as well. `output` keeps what was read even then.
    return !timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace sl
