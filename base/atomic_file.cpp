#include "base/atomic_file.h"

#include "base/bfile.h"
#include "base/paths.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

namespace sl {

std::string SiblingTempPath(const std::string& path) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::string candidate = path + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
        if (::access(candidate.c_str(), F_OK) != 0) return candidate;
    }
    return path + ".new";
}

void SyncDirectoryOf(const std::string& path) {
    std::string dir = DirectoryPart(path);
    if (dir.empty()) dir = ".";
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

namespace {

bool isRegularOrMissing(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT;
    if (S_ISREG(st.st_mode)) return true;
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return false;
}

}  // namespace

std::string FollowLinks(const std::string& path) {
    std::string at = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        std::string link(4096, '\0');
        const ssize_t n = ::readlink(at.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) return at;
        link.resize(static_cast<std::size_t>(n));
        at = link[0] == '/' ? link : DirectoryPart(at) + link;
    }
    return at;
}

namespace {

// A file that exists and may not be written keeps its contents and its
// access: the save fails rather than renaming a new file over it. Root may
// write anything, so a file without any write bit counts as read-only too.
bool writableOrMissing(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT;
    if (::access(path.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0) {
        errno = EACCES;
        return false;
    }
    return true;
}

}  // namespace

AtomicFile::AtomicFile(std::string target, int mode, Durability durability)
    : target_(std::move(target)), durability_(durability) {
    // A flushed save is the user's file: through a link it replaces the file
    // the link leads to and keeps the link. A scratch file is the program's
    // own, so a link in its place is replaced, never written through.
    if (durability_ == Durability::Flushed) {
        target_ = FollowLinks(target_);
        if (!writableOrMissing(target_)) return;
    }
    // A rename would put a plain file in place of a directory entry that is
    // no file at all: a device, a pipe, a socket.
    if (!isRegularOrMissing(target_)) return;
    temp_ = SiblingTempPath(target_);
    handle_ = BOpen(temp_, O_WRONLY | O_CREAT | O_EXCL | O_TRUNC, mode);
}

AtomicFile::~AtomicFile() {
    if (handle_ >= 0) {
        BClose(handle_);
        ::unlink(temp_.c_str());
    }
}

bool AtomicFile::write(const void* data, std::size_t size) {
    if (handle_ < 0 || failed_) return false;
    if (size == 0) return true;
    if (BWrite(handle_, data, size) != static_cast<long>(size)) failed_ = true;
    return !failed_;
}

bool AtomicFile::Commit() {
    if (handle_ < 0) return false;
    const bool flushed = durability_ == Durability::Flushed;
    bool ok = !failed_ && (!flushed || BSync(handle_));
    // Some write errors (a full disk, a lost network file system) are only told at close.
    if (!BClose(handle_)) ok = false;
    handle_ = -1;
    if (ok && isRegularOrMissing(target_) && std::rename(temp_.c_str(), target_.c_str()) == 0) {
        if (flushed) SyncDirectoryOf(target_);
        return true;
    }
    ::unlink(temp_.c_str());
    return false;
}

bool WriteFileAtomically(const std::string& target, const std::string& contents, int mode) {
    AtomicFile f(target, mode);
    return f.isOpen() && f.write(contents) && f.Commit();
}

}  // namespace sl
