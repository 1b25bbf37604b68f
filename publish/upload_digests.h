// The content digests "korbinet.sum" beside the upload record: for each
// file sent, the digest of the bytes it had when it went. A file whose
// time changed (a checkout, a copy) but whose bytes did not is not sent
// again. One line per file: host, local path, remote path and sixteen
// hexadecimal digits, joined by commas, the names escaped as in the record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sl {

inline constexpr const char* kUploadDigestFile = "korbinet.sum";

class UploadDigests {
public:
    // Reads the file; any input is accepted, a damaged line is skipped and
    // a missing file gives no digests.
    void Read(const std::string& path);
    void Parse(std::string_view bytes);
    // The digest last recorded for the file, or false.
    [[nodiscard]] bool Find(std::string_view host, std::string_view local, std::string_view remote,
                            std::uint64_t& digest) const;
    void Set(const std::string& host, const std::string& local, const std::string& remote, std::uint64_t digest);
    void Forget(std::string_view host, std::string_view local, std::string_view remote);
    void Clear();
    std::size_t size() const { return index_.size(); }
    // Whether anything changed since the file was read or written.
    bool changed() const { return changed_; }
    // Writes the digests as a new file renamed over the old one; false,
    // reported, when it cannot be written.
    bool Write(const std::string& path);

private:
    struct Entry {
        std::string host, local, remote;
        std::uint64_t digest = 0;
        bool live = true;
    };
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> index_;
    bool changed_ = false;
};

}  // namespace sl
