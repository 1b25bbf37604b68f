// Buffered file handles: a process-wide table of 32 slots, each with an
// 8192-byte read buffer. A handle is the slot index; -1 means "no handle".
#pragma once

#include <cstddef>
#include <fcntl.h>
#include <string>

namespace sl {

constexpr int kBFileSlots = 32;
constexpr std::size_t kBFileBufferSize = 8192;

// Open flags are the POSIX ones (O_RDONLY, O_WRONLY, O_RDWR, O_CREAT, O_TRUNC,
// O_APPEND, O_EXCL). Text and binary mode are the same thing here.
constexpr int kBText = 0;
constexpr int kBBinary = 0;

// Returns the handle or -1 (all slots in use, or the system refused).
// `mode` is the permission of a created file.
[[nodiscard]] int BOpen(const std::string& path, int flags, int mode = 0644);
// False when the system reports a write error at close.
bool BClose(int handle);
[[nodiscard]] long BTell(int handle);
// whence 0 = start, 1 = logical position, 2 = end; other values return -1.
[[nodiscard]] long BSeek(int handle, long offset, int whence);
// Returns the bytes copied, fewer at end of file, or a negative value when a refill fails.
[[nodiscard]] long BRead(int handle, void* destination, std::size_t count);
// Writes at the logical position, empties the buffer; returns bytes written or negative.
[[nodiscard]] long BWrite(int handle, const void* source, std::size_t count);
// Reads one line: LF skipped, CR stored then NUL and ends the line; stops after
// max characters without a NUL. Returns the characters stored, or the read's
// result (0 at end of file) when the file ends before a CR.
[[nodiscard]] long BReadLine(int handle, char* buffer, std::size_t max);
// Flushes the file's data to the disk (for atomic saves).
[[nodiscard]] bool BSync(int handle);
// The system file descriptor of an open handle (or -1).
[[nodiscard]] int BDescriptor(int handle);
// Number of slots in use; for diagnostics and tests.
[[nodiscard]] int BOpenCount();

// RAII owner of a buffered handle.
class BFile {
public:
    BFile() = default;
    BFile(const std::string& path, int flags, int mode = 0644) : handle_(BOpen(path, flags, mode)) {}
    ~BFile() { close(); }
    BFile(const BFile&) = delete;
    BFile& operator=(const BFile&) = delete;
    BFile(BFile&& other) noexcept : handle_(other.handle_) { other.handle_ = -1; }
    BFile& operator=(BFile&& other) noexcept {
        if (this != &other) {
            close();
            handle_ = other.handle_;
            other.handle_ = -1;
        }
        return *this;
    }
    [[nodiscard]] bool open(const std::string& path, int flags, int mode = 0644) {
        close();
        handle_ = BOpen(path, flags, mode);
        return handle_ >= 0;
    }
    void close() {
        if (handle_ >= 0) BClose(handle_);
        handle_ = -1;
    }
    // Takes over a handle that BOpen returned (or -1), closing any held one.
    void adopt(int handle) {
        close();
        handle_ = handle;
    }
    [[nodiscard]] bool isOpen() const { return handle_ >= 0; }
    [[nodiscard]] int handle() const { return handle_; }
    [[nodiscard]] long read(void* d, std::size_t n) { return BRead(handle_, d, n); }
    [[nodiscard]] long write(const void* s, std::size_t n) { return BWrite(handle_, s, n); }
    [[nodiscard]] bool writeAll(const void* s, std::size_t n) { return BWrite(handle_, s, n) == static_cast<long>(n); }
    [[nodiscard]] bool writeText(const std::string& s) { return writeAll(s.data(), s.size()); }
    [[nodiscard]] long readLine(char* b, std::size_t max) { return BReadLine(handle_, b, max); }
    [[nodiscard]] long tell() { return BTell(handle_); }
    [[nodiscard]] long seek(long off, int whence) { return BSeek(handle_, off, whence); }

private:
    int handle_ = -1;
};

}  // namespace sl
