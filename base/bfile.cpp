/*
 * Keeps open files in a fixed table of slots and gives each a read-ahead buffer, so that small
 * reads seldom reach the system. Reading fills the buffer in blocks, while writing goes straight
 * to the descriptor and empties it. The system position therefore runs ahead of the caller's by
 * the bytes not yet read, and telling, seeking and writing all work from the difference. A slot is
 * taken by opening and given back by closing; calls on a handle whose slot is free fail without
 * touching a file.
 */
#include "base/bfile.h"

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace sl {
namespace {

// The buffer mirrors the file bytes from osPos - inBuffer up to osPos, and readPos stays between 0
// and inBuffer. The caller's position is osPos - inBuffer + readPos: after reading 100 bytes of a
// large file with one full refill, that is 8192 - 8192 + 100 = 100.
struct Slot {
    std::string path;
    int fd = -1;  // -1: the slot is free
    long osPos = 0;  // the system file's position, kept here to save a call per Tell
    bool append = false;  // writes go to the end whatever the position
    long inBuffer = 0;  // bytes currently held
    long readPos = 0;  // read position inside the buffer
    std::unique_ptr<char[]> buffer;  // allocated while the slot is open
};

Slot g_slots[kBFileSlots];
// Threads open and close files side by side (the senders of an upload):
// a free slot is taken and given back under the lock; an open slot belongs
// to its one user.
std::mutex g_slotsMutex;

Slot* slotOf(int handle) {
    if (handle < 0 || handle >= kBFileSlots) return nullptr;
    Slot& s = g_slots[handle];
    return s.fd >= 0 ? &s : nullptr;
}

long osPosition(const Slot& s) { return s.osPos; }

}  // namespace

int BOpen(const std::string& path, int flags, int mode) {
    std::lock_guard<std::mutex> lock(g_slotsMutex);
    for (int i = 0; i < kBFileSlots; ++i) {
        Slot& s = g_slots[i];
        if (s.fd >= 0) continue;
        // Allocated before the file is opened, so running out of memory leaves no descriptor to
        // close and creates or truncates nothing.
        std::unique_ptr<char[]> buffer(new (std::nothrow) char[kBFileBufferSize]);
        if (!buffer) return -1;
        int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
        if (fd < 0) return -1;
        s.path = path;
        s.fd = fd;
        s.inBuffer = 0;
        s.readPos = 0;
        s.append = (flags & O_APPEND) != 0;
        s.osPos = 0;  // a file just opened is at its start, O_APPEND or not
        s.buffer = std::move(buffer);
        return i;
    }
    return -1;
}

bool BClose(int handle) {
    Slot* s = slotOf(handle);
    if (!s) return false;
    const bool closed = ::close(s->fd) == 0;
    // Until fd becomes -1 under the lock, BOpen still sees the slot as taken, so no other thread
    // can get it half cleared.
    std::lock_guard<std::mutex> lock(g_slotsMutex);
    s->fd = -1;
    s->path.clear();
    s->buffer.reset();
    s->inBuffer = s->readPos = 0;
    return closed;
}

long BTell(int handle) {
    Slot* s = slotOf(handle);
    if (!s) return -1;
    return osPosition(*s) - s->inBuffer + s->readPos;
}

long BSeek(int handle, long offset, int whence) {
    Slot* s = slotOf(handle);
    if (!s) return -1;
    long os = osPosition(*s);
    long target;
    switch (whence) {
        case 0: target = offset; break;
        case 1: target = os - s->inBuffer + s->readPos + offset; break;
        case 2: {
            struct stat st;
            if (fstat(s->fd, &st) != 0) return -1;
            target = static_cast<long>(st.st_size) + offset;
            break;
        }
        default: return -1;
    }
    if (target < 0) return -1;
    long bufferStart = os - s->inBuffer;
    // A target inside the buffer only moves readPos. With bytes 0 to 8191 held, seeking to 5000
    // needs no system call, while 8192 lies just past them and takes the lseek below.
    if (target >= bufferStart && target < os) {
        s->readPos = target - bufferStart;
        return target;
    }
    if (lseek(s->fd, target, SEEK_SET) < 0) return -1;
    s->osPos = target;
    s->inBuffer = s->readPos = 0;
    return target;
}

long BRead(int handle, void* destination, std::size_t count) {
    Slot* s = slotOf(handle);
    if (!s) return -1;
    char* out = static_cast<char*>(destination);
    std::size_t copied = 0;
    while (copied < count) {
        if (s->readPos >= s->inBuffer) {
            ssize_t got;
            do {
                got = ::read(s->fd, s->buffer.get(), kBFileBufferSize);
            } while (got < 0 && errno == EINTR);
            // A failed refill gives -1 even when earlier bytes were already copied out, and the
            // position stays after those bytes.
            if (got < 0) return -1;
            s->osPos += static_cast<long>(got);
            s->inBuffer = got;
            s->readPos = 0;
            if (got == 0) break;
        }
        std::size_t take = std::min<std::size_t>(count - copied, s->inBuffer - s->readPos);
        std::memcpy(out + copied, s->buffer.get() + s->readPos, take);
        s->readPos += static_cast<long>(take);
        copied += take;
    }
    return static_cast<long>(copied);
}

long BWrite(int handle, const void* source, std::size_t count) {
    Slot* s = slotOf(handle);
    if (!s) return -1;
    if (count == 0) return 0;
    long logical = osPosition(*s) - s->inBuffer + s->readPos;
    // Read-ahead has moved the descriptor past the caller's position, so it must go back first:
    // after reading 100 bytes of a full buffer, the write has to land at 100, not 8192.
    if (logical != s->osPos || s->inBuffer != 0) {
        if (lseek(s->fd, logical, SEEK_SET) < 0) return -1;
        s->osPos = logical;
    }
    s->inBuffer = s->readPos = 0;
    const char* in = static_cast<const char*>(source);
    std::size_t written = 0;
    constexpr std::size_t kPiece = 32767;
    while (written < count) {
        std::size_t piece = std::min(kPiece, count - written);
        ssize_t n = ::write(s->fd, in + written, piece);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
        s->osPos += static_cast<long>(n);
    }
    // In append mode the system moves to the end before each write, so the sum above can be wrong.
    // Adding 20 bytes to a 500-byte file just opened counts 20, and asking the system corrects it
    // to 520.
    if (s->append) {
        off_t end = lseek(s->fd, 0, SEEK_CUR);
        if (end >= 0) s->osPos = static_cast<long>(end);
    }
    if (written == 0) return -1;
    return static_cast<long>(written);
}

long BReadLine(int handle, char* buffer, std::size_t max) {
    std::size_t stored = 0;
    while (stored < max) {
        char c;
        long got = BRead(handle, &c, 1);
        if (got <= 0) return got;
        // Skipping LF here drops the one left over from the previous line's CR LF. From "ab", CR,
        // LF, "cd", CR the first call returns 3 and so does the second; an empty line returns 1,
        // which tells it from the end of the file.
        if (c == '\n') continue;
        buffer[stored++] = c;
        if (c == '\r') {
            if (stored < max) buffer[stored] = 0;
            return static_cast<long>(stored);
        }
    }
    return static_cast<long>(stored);
}

bool BSync(int handle) {
    Slot* s = slotOf(handle);
    return s && ::fsync(s->fd) == 0;
}

int BDescriptor(int handle) {
    Slot* s = slotOf(handle);
    return s ? s->fd : -1;
}

int BOpenCount() {
    std::lock_guard<std::mutex> lock(g_slotsMutex);
    int n = 0;
    for (const Slot& s : g_slots) n += s.fd >= 0;
    return n;
}

}  // namespace sl
