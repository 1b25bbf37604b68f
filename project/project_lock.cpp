/*
 * Guards changes to a project with an exclusive flock on a file beside it. ProjectLock opens that
 * file and polls for the lock until a deadline; the open descriptor carries the lock, so closing
 * it ends the hold. ProjectLockKeeper stores such locks by path, and each Take ends by dropping
 * those the project no longer needs.
 */
#include "project/project_lock.h"

#include "base/clog.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace sl {

std::string LockPathOf(const std::string& projectPath) { return projectPath + ".lock"; }

ProjectLockResult ProjectLock::Acquire(const std::string& projectPath, long waitMilliseconds) {
    Release();
    lockPath_ = LockPathOf(projectPath);
    // O_NOFOLLOW: a planted link does not make the lock create a file elsewhere.
    int fd = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    // flock also works on a descriptor opened read-only, so a lock file this user may not write
    // can still be locked.
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
        fd = ::open(lockPath_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        // A directory where no file can be made is one where no program
        // can save the project either (a save renames a new file into it).
        if (fd < 0 && errno == ENOENT) return ProjectLockResult::Unneeded;
    }
    if (fd < 0) return ProjectLockResult::Failed;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return ProjectLockResult::Failed;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
    for (;;) {
        // Tried before the clock is checked, so a wait of 0 still makes one attempt; 2000 ms with
        // 50 ms naps makes about 40.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            return ProjectLockResult::Held;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            ::close(fd);
            return ProjectLockResult::Failed;
        }
        if (std::chrono::steady_clock::now() >= until) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::close(fd);
    return ProjectLockResult::Busy;
}

void ProjectLock::Release() {
    if (fd_ < 0) return;
    ::close(fd_);  // closing drops the lock
    fd_ = -1;
}

}  // namespace sl

namespace sl {

bool ProjectLockKeeper::Holds(const std::string& path) const {
    for (const auto& [held, lock] : locks_)
        if (held == path) return true;
    return false;
}

// With an empty `keep`, as after a failure, only the project's current file stays locked.
void ProjectLockKeeper::releaseUnused(const std::string& keep) {
    const std::string current = currentPath_ ? currentPath_() : std::string();
    std::erase_if(locks_, [&](const auto& entry) { return entry.first != keep && entry.first != current; });
}

bool ProjectLockKeeper::Take(const std::string& path) {
    // A path already held is not acquired again: flock treats a second open of the file as a rival
    // even within one process, so Take would wait for itself and report Busy.
    if (!path.empty() && !Holds(path)) {
        auto lock = std::make_unique<ProjectLock>();
        switch (lock->Acquire(path, kProjectLockWaitMilliseconds)) {
            case ProjectLockResult::Held: locks_.emplace_back(path, std::move(lock)); break;
            // Nothing is stored, so Take succeeds while Holds stays false.
            case ProjectLockResult::Unneeded: break;
            case ProjectLockResult::Busy:
                Log().Report(kLogError | kLogBox,
                             "\"%s\"\r\nis being changed by another program (\"%s\" is locked). Try again when it "
                             "is done.",
                             path.c_str(), lock->lockPath().c_str());
                releaseUnused("");
                return false;
            case ProjectLockResult::Failed:
                Log().Report(kLogError | kLogBox, "\"%s\"\r\ncannot be locked for changes (\"%s\" cannot be opened).",
                             path.c_str(), lock->lockPath().c_str());
                releaseUnused("");
                return false;
        }
    }
    releaseUnused(path);
    return true;
}

}  // namespace sl
