#include "base/atomic_file.h"

#include "base/bfile.h"
#include "base/paths.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace sl {

std::string SiblingTempPath(const std::string& path) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::string candidate =
            path + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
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

AtomicFile::AtomicFile(std::string target, int mode, Durability durability)
    : target_(std::move(target)), durability_(durability) {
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
    BClose(handle_);
    handle_ = -1;
    if (ok && std::rename(temp_.c_str(), target_.c_str()) == 0) {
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
