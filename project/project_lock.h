// One process at a time changes a project: every command and window that
// changes one holds an advisory lock on "<project>.lock" beside it while it
// works. The lock file itself is left in place; only the lock on it counts,
// and the system drops that lock when its holder ends, even by a crash.
#pragma once

#include <string>

namespace sl {

enum class ProjectLockResult { Held, Busy, Failed, Unneeded };

class ProjectLock {
public:
    ProjectLock() = default;
    ~ProjectLock() { Release(); }
    ProjectLock(const ProjectLock&) = delete;
    ProjectLock& operator=(const ProjectLock&) = delete;

    // Takes the lock of `projectPath`, waiting up to `waitMilliseconds` for
    // another holder to let it go. Busy when it did not; Failed when the
    // lock file cannot be opened; Unneeded when no lock file can be made
    // in the project's directory, where no program can save the project.
    [[nodiscard]] ProjectLockResult Acquire(const std::string& projectPath, long waitMilliseconds);
    void Release();
    [[nodiscard]] bool held() const { return fd_ >= 0; }
    [[nodiscard]] const std::string& lockPath() const { return lockPath_; }

private:
    int fd_ = -1;
    std::string lockPath_;
};

// The lock file of a project.
[[nodiscard]] std::string LockPathOf(const std::string& projectPath);

// How long a second changer waits for the first before it gives up.
inline constexpr long kProjectLockWaitMilliseconds = 2000;

}  // namespace sl
