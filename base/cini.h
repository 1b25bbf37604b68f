// The keyed record store: a flat file of records, each a 64-byte key field,
// a 16-bit little-endian length and the raw value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sl {

constexpr std::size_t kIniKeyField = 64;
constexpr std::size_t kIniMaxValue = 65535;

class CIni {
public:
    CIni() = default;
    // A store dropped without Destroy has no caller left to tell.
    ~CIni() { static_cast<void>(Destroy()); }
    CIni(const CIni&) = delete;
    CIni& operator=(const CIni&) = delete;

    // Opens the store (creating it empty if missing). With `atomic`, the
    // first Write starts a new file beside the store and Destroy renames it
    // over the store only when every write succeeded, so a failed save
    // leaves the previous store intact. `mode` is used for created files.
    void Create(const std::string& path, bool atomic = false, int mode = 0644);
    // True when the first record whose key starts with `key` (ASCII case
    // ignored) has exactly `size` bytes and all were read; false otherwise,
    // with the destination untouched.
    [[nodiscard]] bool Read(const std::string& key, void* destination, std::size_t size);
    // Appends one record; the first Write after Create empties the store. A
    // failed write is remembered and makes Destroy fail.
    void Write(const std::string& key, const void* value, std::size_t size);
    // Rewrites the store with the new record first, then every record whose
    // key does not match. Values of any length up to 65535 are copied in
    // pieces, so the copy buffer is never overrun; the copy ends at the
    // first record that cannot be read or written whole. False when the
    // store was left as it was: it is not open, or the new file could not
    // be made or could not take the new record.
    [[nodiscard]] bool Replace(const std::string& key, const void* value, std::size_t size);
    // Closes the store; for an atomic store, commits the new file. True
    // when everything written reached the disk (or nothing was written).
    [[nodiscard]] bool Destroy();

    [[nodiscard]] bool isOpen() const { return handle_ >= 0; }

private:
    bool openStore();
    std::string path_;
    std::string pendingPath_;  // the new file of an atomic save
    int handle_ = -1;
    bool firstWritePending_ = false;
    bool atomic_ = false;
    bool writeFailed_ = false;
    int mode_ = 0644;
};

// True when `stored` begins with `asked`, ignoring ASCII case.
[[nodiscard]] bool IniKeyMatches(const char* stored, const std::string& asked);

}  // namespace sl
