#include "support/peer_process.h"

#include "platform/process_list.h"
#include "support/sandbox.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace sl::test {
namespace {

using Clock = std::chrono::steady_clock;

// The guard ends the group once the server's time to end has passed; this
// is how much longer its test waits for the guard before it kills the group.
constexpr std::chrono::milliseconds kGuardMargin{2000};

std::string GuardProgram() { return std::string(SITELOOM_BINARY_DIR) + "/tests/peer_guard"; }

// True once the process has ended (it is left waitable).
bool HasEnded(pid_t pid) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return errno == ECHILD;
    return info.si_pid == pid;
}

// SIGTERM to the group and a bounded wait for its guard (which gives the
// server `within`, then kills the group), SIGKILL to whatever is left; then
// a wait of `within` for the server's processes that left the group, and
// SIGKILL to those still there. The guard is reaped last: until then it
// keeps the group's number from being given to a new process.
bool EndGroup(pid_t group, const std::string& marker, std::chrono::milliseconds within) {
    ::kill(-group, SIGTERM);
    auto deadline = Clock::now() + within + kGuardMargin;
    bool ended = HasEnded(group);
    while (!ended && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ended = HasEnded(group);
    }
    ::kill(-group, SIGKILL);
    // Those got SIGHUP or SIGTERM as their session or their parent ended.
    deadline = Clock::now() + within;
    std::vector<pid_t> left = MarkedProcesses(marker, group);
    while (!left.empty() && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        left = MarkedProcesses(marker, group);
    }
    for (pid_t pid : left) ::kill(pid, SIGKILL);
    ended = ended && left.empty();
    int status = 0;
    while (::waitpid(group, &status, 0) < 0 && errno == EINTR) {}
    // SIGKILL takes a moment to end a process that is not ours to reap:
    // Stop() returns once none is left running, within a bound.
    deadline = Clock::now() + kGuardMargin;
    while ((!GroupMembers(group).empty() || !MarkedProcesses(marker, group).empty()) && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return ended;
}

struct LiveGroup {
    pid_t group;
    std::string marker;
};

// The groups of every PeerProcess that has not ended yet; the exit handler
// ends those a test left running. Never destroyed: it is needed at exit.
std::vector<LiveGroup>& LiveGroups() {
    static auto* groups = new std::vector<LiveGroup>;
    return *groups;
}

void Forget(pid_t group) {
    std::vector<LiveGroup>& groups = LiveGroups();
    for (auto it = groups.begin(); it != groups.end(); ++it)
        if (it->group == group) {
            groups.erase(it);
            return;
        }
}

void EndLiveGroupsAtExit() {
    for (const LiveGroup& g : LiveGroups()) EndGroup(g.group, g.marker, std::chrono::milliseconds(3000));
    LiveGroups().clear();
}

void Remember(pid_t group, const std::string& marker) {
    static const bool handlerInstalled = std::atexit(EndLiveGroupsAtExit) == 0;
    (void)handlerInstalled;
    LiveGroups().push_back({group, marker});
}

bool Accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

// Reads the first line the server prints; false at its end or the deadline.
bool ReadFirstLine(int fd, Clock::time_point deadline, std::string& line) {
    while (Clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        char c;
        if (::read(fd, &c, 1) != 1) return false;
        if (c == '\n') return true;
        line.push_back(c);
    }
    return false;
}

std::string ReadProcFile(pid_t pid, const char* name) {
    return ReadWholeFile("/proc/" + std::to_string(pid) + "/" + name);
}

std::vector<pid_t> AllProcesses() {
    std::vector<pid_t> pids;
    DIR* d = ::opendir("/proc");
    if (!d) return pids;
    while (dirent* e = ::readdir(d)) {
        char* end = nullptr;
        const long pid = std::strtol(e->d_name, &end, 10);
        if (pid > 0 && end && *end == '\0') pids.push_back(static_cast<pid_t>(pid));
    }
    ::closedir(d);
    std::sort(pids.begin(), pids.end());
    return pids;
}

}  // namespace

std::string BuildTreeMarker() { return SITELOOM_BINARY_DIR; }

PeerProcess::PeerProcess(std::vector<std::string> argv, const PeerOptions& options)
    : marker_(options.marker.empty() ? BuildTreeMarker() : options.marker), stopWithin_(options.stopWithin) {
    if (argv.empty()) return;
    std::vector<std::string> environment;
    const std::string prefix = std::string(kPeerMarkerVariable) + "=";
    const std::string groupPrefix = std::string(kPeerGroupVariable) + "=";
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, prefix.c_str(), prefix.size()) != 0 &&
            std::strncmp(*e, groupPrefix.c_str(), groupPrefix.size()) != 0)
            environment.emplace_back(*e);
    environment.push_back(prefix + marker_);

    std::vector<std::string> words = {GuardProgram(), std::to_string(::getpid()),
                                      std::to_string(options.stopWithin.count())};
    words.insert(words.end(), argv.begin(), argv.end());
    std::vector<char*> args, env;
    for (std::string& w : words) args.push_back(w.data());
    args.push_back(nullptr);
    for (std::string& e : environment) env.push_back(e.data());
    env.push_back(nullptr);

    int out[2] = {-1, -1};
    const bool readsLine = options.port == 0;
    if (readsLine && ::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (readsLine)
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // Nothing else of the test's is held open by the server: a pipe that a
    // reader waits on (ctest's, a death test's) closes when the test ends.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // A group of its own, with every signal at its default and none blocked,
    // whatever this test program has set up for itself.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, args[0], &actions, &attr, args.data(), env.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (readsLine) ::close(out[1]);
    if (rc != 0) {
        if (readsLine) ::close(out[0]);
        return;
    }
    group_ = pid;
    Remember(group_, marker_);

    const auto deadline = Clock::now() + options.readyWithin;
    if (readsLine) {
        std::string line;
        if (ReadFirstLine(out[0], deadline, line) && !line.empty()) {
            char* end = nullptr;
            const long number = std::strtol(line.c_str(), &end, 10);
            started_ = end != line.c_str() && number >= 0 && number <= 65535;
            port_ = started_ ? static_cast<int>(number) : 0;
        }
        ::close(out[0]);
    } else {
        while (!HasEnded(group_) && Clock::now() < deadline) {
            if (Accepts(options.port)) {
                started_ = true;
                port_ = options.port;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    if (!started_) (void)Stop();
}

PeerProcess::PeerProcess(PeerProcess&& other) noexcept
    : marker_(std::move(other.marker_)),
      stopWithin_(other.stopWithin_),
      group_(other.group_),
      port_(other.port_),
      started_(other.started_) {
    other.group_ = -1;
    other.port_ = 0;
    other.started_ = false;
}

PeerProcess::~PeerProcess() { (void)Stop(); }

bool PeerProcess::Stop() {
    if (group_ <= 0) return false;
    const bool ended = EndGroup(group_, marker_, stopWithin_);
    Forget(group_);
    group_ = -1;
    started_ = false;
    return ended;
}

bool EndProcess(pid_t pid, std::chrono::milliseconds within) {
    if (pid <= 0) return false;
    if (::kill(pid, SIGTERM) != 0) {
        int status;
        ::waitpid(pid, &status, WNOHANG);  // a zombie child is collected all the same
        return false;
    }
    auto gone = [pid] {
        int status;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) return true;
        return r < 0 && !ProcessIsRunning(pid);  // not a child of ours
    };
    const auto deadline = Clock::now() + within;
    while (Clock::now() < deadline) {
        if (gone()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(pid, SIGKILL);
    int status;
    ::waitpid(pid, &status, 0);
    return false;
}

std::vector<pid_t> MarkedProcesses(const std::string& marker, pid_t group) {
    const std::string wanted = std::string(kPeerMarkerVariable) + "=" + marker;
    const std::string wantedGroup = std::string(kPeerGroupVariable) + "=" + std::to_string(group);
    std::vector<pid_t> found;
    for (pid_t pid : AllProcesses()) {
        if (pid == ::getpid() || !ProcessIsRunning(pid)) continue;
        const std::string environment = ReadProcFile(pid, "environ");
        bool hasMarker = false, hasGroup = group <= 0;
        std::size_t start = 0;
        while (start < environment.size()) {
            std::size_t end = environment.find('\0', start);
            if (end == std::string::npos) end = environment.size();
            const std::string_view entry(environment.data() + start, end - start);
            hasMarker = hasMarker || entry == wanted;
            hasGroup = hasGroup || entry == wantedGroup;
            start = end + 1;
        }
        if (hasMarker && hasGroup) found.push_back(pid);
    }
    return found;
}

std::vector<pid_t> ProcessesWithEnvironmentEntry(const std::string& entry) {
    std::vector<pid_t> found;
    for (pid_t pid : AllProcesses()) {
        if (pid == ::getpid() || !ProcessIsRunning(pid)) continue;
        const std::string environment = ReadProcFile(pid, "environ");
        for (std::size_t start = 0; start < environment.size();) {
            std::size_t end = environment.find('\0', start);
            if (end == std::string::npos) end = environment.size();
            if (std::string_view(environment.data() + start, end - start) == entry) {
                found.push_back(pid);
                break;
            }
            start = end + 1;
        }
    }
    return found;
}

std::vector<pid_t> GroupMembers(pid_t group) {
    std::vector<pid_t> members;
    for (pid_t pid : AllProcesses()) {
        if (!ProcessIsRunning(pid)) continue;
        // /proc/PID/stat: "PID (NAME) STATE PPID PGRP ..."; NAME may hold blanks.
        const std::string stat = ReadProcFile(pid, "stat");
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int parent = 0, pgrp = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d %d", &state, &parent, &pgrp) == 3 && pgrp == group)
            members.push_back(pid);
    }
    return members;
}

}  // namespace sl::test
