// Atomic saves: write a new file beside the old one, flush it, rename it over.
#pragma once

#include <string>

namespace sl {

// A unique name in the same directory as `path` for the new file of a save.
[[nodiscard]] std::string SiblingTempPath(const std::string& path);
// The file a chain of symbolic links leads to; `path` itself when it is no
// link. A dangling link leads to the path it names, which a save creates.
[[nodiscard]] std::string FollowLinks(const std::string& path);
// Flushes the directory entry after a rename; best effort.
void SyncDirectoryOf(const std::string& path);

// Whether a save waits for the disk. A flushed save survives a crash once
// Commit returns; a scratch file (a copy that is used and removed at once,
// such as the expanded page an upload sends) is still replaced in one
// rename but skips the flushes, which can cost milliseconds each.
enum class Durability {
    Flushed,
    Scratch
};

// Collects a whole file and replaces the target in one rename. Nothing
// touches the target until Commit; a destroyed uncommitted writer removes
// its new file, so a failed save leaves the previous file intact. A target
// that exists and is no regular file (a directory, a device, a pipe) is
// never replaced: the writer does not open. A flushed save follows symbolic
// links to the file they lead to and replaces that one, the links kept; it
// does not open on a file that may not be written (a read-only project).
class AtomicFile {
public:
    explicit AtomicFile(std::string target, int mode = 0644, Durability durability = Durability::Flushed);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    [[nodiscard]] bool isOpen() const { return handle_ >= 0; }
    [[nodiscard]] int handle() const { return handle_; }  // a buffered file handle
    [[nodiscard]] bool write(const void* data, std::size_t size);
    [[nodiscard]] bool write(const std::string& text) { return write(text.data(), text.size()); }
    // Flushes, closes and renames over the target; true on success.
    [[nodiscard]] bool Commit();
    // The file the save replaces: the given path with its links followed.
    [[nodiscard]] const std::string& target() const { return target_; }

private:
    std::string target_;
    std::string temp_;
    int handle_ = -1;
    bool failed_ = false;
    Durability durability_ = Durability::Flushed;
};

// Writes a whole buffer atomically; true on success.
[[nodiscard]] bool WriteFileAtomically(const std::string& target, const std::string& contents, int mode = 0644);

}  // namespace sl
