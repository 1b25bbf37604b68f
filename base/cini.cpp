/*
 * Keeps keyed records in one file, each a zero-padded key, a two-byte length and the value, found
 * by scanning from the start. Create opens the store, and the first Write after it begins an empty
 * one: in place, or in atomic mode in a new file beside it, named by pendingPath_. While
 * pendingPath_ is set, handle_ belongs to that new file and Read opens the old store separately.
 * Destroy renames the new file over the store, so atomic writes take effect only there.
 */
#include "base/cini.h"

#include "base/atomic_file.h"
#include "base/bfile.h"
#include "base/paths.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <vector>

namespace sl {
namespace {

bool writeRecord(int handle, const std::string& key, const void* value, std::size_t size) {
    // The key must be shorter than its field, so that at least one zero ends it.
    if (key.size() >= kIniKeyField || size > kIniMaxValue) return false;
    char header[kIniKeyField + 2] = {};
    std::copy_n(key.data(), key.size(), header);
    // Low byte first: a size of 300 is stored as 44, 1 and read back as 44 + 1 * 256.
    header[kIniKeyField] = static_cast<char>(size & 0xff);
    header[kIniKeyField + 1] = static_cast<char>((size >> 8) & 0xff);
    if (BWrite(handle, header, sizeof header) != static_cast<long>(sizeof header)) return false;
    return size == 0 || BWrite(handle, value, size) == static_cast<long>(size);
}

// Reads the next record header; false at the end or on a short read.
bool readHeader(int handle, char (&key)[kIniKeyField + 1], std::size_t& length) {
    unsigned char header[kIniKeyField + 2];
    if (BRead(handle, header, sizeof header) != static_cast<long>(sizeof header)) return false;
    std::memcpy(key, header, kIniKeyField);
    key[kIniKeyField] = 0;
    length = header[kIniKeyField] | (header[kIniKeyField + 1] << 8);
    return true;
}

}  // namespace

// Compares just the length of `asked`: "Host" also matches a stored "HostName", but not "Ho",
// whose ending zero stops the loop before it runs past the key.
bool IniKeyMatches(const char* stored, const std::string& asked) {
    for (std::size_t i = 0; i < asked.size(); ++i) {
        if (AsciiLower(stored[i]) != AsciiLower(asked[i])) return false;
        if (stored[i] == 0) return false;
    }
    return true;
}

bool CIni::openStore() {
    handle_ = BOpen(path_, O_RDWR | O_CREAT, mode_);
    return handle_ >= 0;
}

void CIni::Create(const std::string& path, bool atomic, int mode) {
    // A store that was open is closed first; what it wrote is its own affair.
    static_cast<void>(Destroy());
    path_ = path;
    atomic_ = atomic;
    mode_ = mode;
    writeFailed_ = false;
    firstWritePending_ = true;
    openStore();
}

// The first matching record decides: if its length differs from `size`, the search ends in
// failure. The value passes through tmp, so a short read leaves the destination untouched.
bool CIni::Read(const std::string& key, void* destination, std::size_t size) {
    if (handle_ < 0 || !pendingPath_.empty()) {
        // Reads see the store as it was before an atomic rewrite began.
        if (!pendingPath_.empty()) {
            BFile old(path_, O_RDONLY);
            if (!old.isOpen()) return false;
            char k[kIniKeyField + 1];
            std::size_t len;
            while (readHeader(old.handle(), k, len)) {
                if (IniKeyMatches(k, key)) {
                    if (len != size) return false;
                    std::vector<char> tmp(size);
                    if (size && old.read(tmp.data(), size) != static_cast<long>(size)) return false;
                    std::memcpy(destination, tmp.data(), size);
                    return true;
                }
                if (old.seek(static_cast<long>(len), 1) < 0) return false;
            }
        }
        return false;
    }
    if (BSeek(handle_, 0, 0) != 0) return false;
    char k[kIniKeyField + 1];
    std::size_t len;
    while (readHeader(handle_, k, len)) {
        if (IniKeyMatches(k, key)) {
            if (len != size) return false;
            std::vector<char> tmp(size);
            if (size && BRead(handle_, tmp.data(), size) != static_cast<long>(size)) return false;
            if (size) std::memcpy(destination, tmp.data(), size);
            return true;
        }
        // The header read left the logical position at the value, so moving on by len reaches the
        // next header.
        if (BSeek(handle_, static_cast<long>(len), 1) < 0) return false;
    }
    return false;
}

void CIni::Write(const std::string& key, const void* value, std::size_t size) {
    if (firstWritePending_) {
        firstWritePending_ = false;
        if (handle_ < 0 && !atomic_) return;  // the store could not be opened
        if (handle_ >= 0) BClose(handle_);
        handle_ = -1;
        if (atomic_) {
            pendingPath_ = SiblingTempPath(path_);
            handle_ = BOpen(pendingPath_, O_RDWR | O_CREAT | O_EXCL | O_TRUNC, mode_);
            // With pendingPath_ empty Destroy has nothing to rename or remove, and writeFailed_
            // makes it return false.
            if (handle_ < 0) {
                pendingPath_.clear();
                writeFailed_ = true;
            }
        } else {
            handle_ = BOpen(path_, O_RDWR | O_CREAT | O_TRUNC, mode_);
        }
    }
    if (handle_ < 0) return;
    // Read moves the same handle in a store written in place, so each record first seeks to the
    // end. A failure stays noted until Destroy, which in atomic mode then keeps the old store.
    if (BSeek(handle_, 0, 2) < 0 || !writeRecord(handle_, key, value, size)) writeFailed_ = true;
}

// Writes the new record first, then copies the others in order without those that match: replacing
// B in A, B, C gives B, A, C. Refused during an atomic rewrite, when handle_ is not the store.
bool CIni::Replace(const std::string& key, const void* value, std::size_t size) {
    if (handle_ < 0 || !pendingPath_.empty()) return false;
    std::string tempPath = DirectoryPart(path_) + "~~TEMP.INI";
    int out = BOpen(tempPath, O_RDWR | O_CREAT | O_TRUNC, mode_);
    if (out < 0) return false;
    bool ok = writeRecord(out, key, value, size) && BSeek(handle_, 0, 0) == 0;
    constexpr std::size_t kCopyBuffer = 32767;
    std::unique_ptr<char[]> buffer(new char[kCopyBuffer]);
    char k[kIniKeyField + 1];
    std::size_t len;
    while (ok && readHeader(handle_, k, len)) {
        if (IniKeyMatches(k, key)) {
            if (BSeek(handle_, static_cast<long>(len), 1) < 0) break;
            continue;
        }
        // A record is copied whole or not at all: read it into pieces first.
        std::vector<char> record;
        record.reserve(len);
        std::size_t left = len;
        bool whole = true;
        while (left) {
            std::size_t piece = std::min(left, kCopyBuffer);
            if (BRead(handle_, buffer.get(), piece) != static_cast<long>(piece)) {
                whole = false;
                break;
            }
            record.insert(record.end(), buffer.get(), buffer.get() + piece);
            left -= piece;
        }
        if (!whole || !writeRecord(out, k, record.data(), record.size())) break;
    }
    BClose(out);
    // After the rename this handle would still refer to the replaced file, so it is closed here
    // and openStore opens the path again.
    BClose(handle_);
    handle_ = -1;
    // The rename replaces the store in one step, so a failed one leaves it whole.
    if (ok) ok = std::rename(tempPath.c_str(), path_.c_str()) == 0;
    if (!ok) ::unlink(tempPath.c_str());
    openStore();
    firstWritePending_ = true;
    return ok;
}

bool CIni::Destroy() {
    bool result = true;
    if (handle_ >= 0) {
        if (!pendingPath_.empty()) {
            // The data must reach the disk before the rename; otherwise a crash could leave the
            // store's name on an incomplete file.
            bool synced = BSync(handle_);
            BClose(handle_);
            handle_ = -1;
            if (!writeFailed_ && synced && std::rename(pendingPath_.c_str(), path_.c_str()) == 0) {
                SyncDirectoryOf(path_);
            } else {
                ::unlink(pendingPath_.c_str());
                result = false;
            }
        } else {
            BClose(handle_);
            handle_ = -1;
            if (writeFailed_) result = false;
        }
    } else if (writeFailed_) {
        result = false;
    }
    // With the state cleared, a second Destroy does nothing and returns true, so Create can call
    // it on a closed store.
    pendingPath_.clear();
    writeFailed_ = false;
    firstWritePending_ = false;
    return result;
}

}  // namespace sl
