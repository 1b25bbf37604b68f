// A fast 64-bit digest of file contents (the XXH64 construction), used to
// tell a file whose time changed but whose bytes did not from a changed one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sl {

class ContentDigest {
public:
    explicit ContentDigest(std::uint64_t seed = 0);
    void Add(std::string_view bytes);
    std::uint64_t Finish() const;

private:
    std::uint64_t v_[4];
    std::uint64_t seed_;
    std::uint64_t total_ = 0;
    unsigned char pending_[32];
    std::size_t pendingSize_ = 0;
};

std::uint64_t DigestOf(std::string_view bytes);
// The digest of a file read in blocks; false when it cannot be read.
[[nodiscard]] bool DigestOfFile(const std::string& path, std::uint64_t& digest);
// Sixteen lower-case hexadecimal digits, and back; false for any other text.
std::string DigestText(std::uint64_t digest);
[[nodiscard]] bool ParseDigestText(std::string_view text, std::uint64_t& digest);

}  // namespace sl
