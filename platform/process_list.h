// Running programs, read from /proc: the stand-in for a process snapshot.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace sl {

struct RunningProcess {
    pid_t pid = 0;
    std::string executable;  // the target of /proc/PID/exe
};

// The first running process whose executable path equals `program`,
// ignoring case; 0 when there is none.
pid_t FindProcessByPath(std::string_view program);

// The first running process whose executable's file name (name and
// extension) equals `fileName`, ignoring case; 0 when there is none.
pid_t FindProcessByFileName(std::string_view fileName);

// The executable of a running process ("" when it cannot be read).
std::string ExecutableOfProcess(pid_t pid);

// True while the process exists and is not a zombie.
bool ProcessIsRunning(pid_t pid);

}  // namespace sl
