// One process at a time changes a project: every command and window that
// changes one holds an advisory lock on "<project>.lock" beside it while it
// works. The lock file itself is left in place; only the lock on it counts,
// and the system drops that lock when its holder ends, even by a crash.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sl {

enum class ProjectLockResult {
    Held,
    Busy,
    Failed,
    Unneeded
};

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

namespace sl {

// The locks of a front end that keeps its open project to itself: given as
// the project's path guard, it locks each file the project takes and lets
// go of the locks of files the project no longer has.
class ProjectLockKeeper {
public:
    // `currentPath` tells the file the project has now.
    explicit ProjectLockKeeper(std::function<std::string()> currentPath) : currentPath_(std::move(currentPath)) {}
    // Locks `path` (waiting as a command does); false, with the reason
    // reported, when another program holds it.
    [[nodiscard]] bool Take(const std::string& path);
    [[nodiscard]] bool Holds(const std::string& path) const;

private:
    void releaseUnused(const std::string& keep);
    std::function<std::string()> currentPath_;
    std::vector<std::pair<std::string, std::unique_ptr<ProjectLock>>> locks_;
};

}  // namespace sl
