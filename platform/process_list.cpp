// Running programs from /proc/PID/exe.
#include "platform/process_list.h"

#include "platform/ascii.h"
#include "platform/dir_list.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace sl {
namespace {

bool readExecutable(pid_t pid, std::string& out) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/%d/exe", static_cast<int>(pid));
    char target[PATH_MAX];
    ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n <= 0) return false;
    out.assign(target, static_cast<std::size_t>(n));
    // The kernel marks a program whose file was replaced or removed; it still
    // counts as that program (an update installed while it runs).
    static constexpr std::string_view kDeleted = " (deleted)";
    if (out.size() > kDeleted.size() && out.compare(out.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0)
        out.resize(out.size() - kDeleted.size());
    return true;
}

// Walks /proc in PID order and stops at the first process `match` accepts.
template <class Match>
pid_t firstProcess(Match match) {
    std::vector<pid_t> pids;
    DirList proc("/proc");
    for (const DirEntry& e : proc) {
        char* end = nullptr;
        long pid = std::strtol(e.name.c_str(), &end, 10);
        if (end == e.name.c_str() || *end || pid <= 0) continue;
        pids.push_back(static_cast<pid_t>(pid));
    }
    std::sort(pids.begin(), pids.end());
    std::string exe;
    for (pid_t pid : pids)
        if (readExecutable(pid, exe) && ProcessIsRunning(pid) && match(pid, exe)) return pid;
    return 0;
}

}  // namespace

pid_t FindProcessByPath(std::string_view program) {
    if (program.empty()) return 0;
    return firstProcess([&](pid_t, const std::string& exe) { return platform::SameIgnoringCase(exe, program); });
}

pid_t FindProcessByFileName(std::string_view fileName) {
    if (fileName.empty()) return 0;
    return firstProcess(
        [&](pid_t, const std::string& exe) { return platform::SameIgnoringCase(platform::BaseName(exe), fileName); });
}

std::string ExecutableOfProcess(pid_t pid) {
    std::string exe;
    return readExecutable(pid, exe) ? exe : std::string();
}

bool ProcessIsRunning(pid_t pid) {
    if (pid <= 0) return false;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buf[512];
    ssize_t n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (n <= 0) return false;
    buf[n] = 0;
    // The state follows the command name, which is in parentheses and may
    // itself hold ") ": take the last one.
    const char* close = std::strrchr(buf, ')');
    if (!close || close[1] != ' ') return false;
    char state = close[2];
    return state != 'Z' && state != 'X';
}

}  // namespace sl
