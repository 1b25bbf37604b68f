/*
 * Computes the XXH64 digest of bytes that may arrive in pieces of any size. Add mixes full 32-byte
 * stripes into four running lanes and keeps the remainder in pending_; Finish folds lanes, total
 * length and remainder into one number without changing the object, so more bytes may be added
 * afterwards. The free functions run that sequence over a string or a file and turn the result
 * into text and back.
 */
#include "base/content_digest.h"

#include "base/bfile.h"

#include <cstring>

namespace sl {
namespace {

constexpr std::uint64_t kP1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kP2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kP3 = 0x165667B19E3779F9ULL;
constexpr std::uint64_t kP4 = 0x85EBCA77C2B2AE63ULL;
constexpr std::uint64_t kP5 = 0x27D4EB2F165667C5ULL;

// r must stay between 1 and 63: at 0 the right shift would be by 64, which is undefined.
std::uint64_t rotl(std::uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

// Little-endian reads, whatever the machine's byte order.
std::uint64_t read64(const unsigned char* p) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}
std::uint64_t read32(const unsigned char* p) {
    std::uint64_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

std::uint64_t round(std::uint64_t acc, std::uint64_t input) {
    acc += input * kP2;
    acc = rotl(acc, 31);
    return acc * kP1;
}

std::uint64_t merge(std::uint64_t acc, std::uint64_t v) {
    acc ^= round(0, v);
    return acc * kP1 + kP4;
}

void stripe(std::uint64_t v[4], const unsigned char* p) {
    for (int i = 0; i < 4; ++i) v[i] = round(v[i], read64(p + 8 * i));
}

}  // namespace

ContentDigest::ContentDigest(std::uint64_t seed) : v_{seed + kP1 + kP2, seed + kP2, seed, seed - kP1}, seed_(seed) {}

void ContentDigest::Add(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t n = bytes.size();
    total_ += n;
    if (pendingSize_ > 0) {
        // Tops the block up to 32 bytes at most. With 20 pending and 50 new bytes, 12 complete the
        // stripe, the loop below takes 32 and the last 6 become pending, so how the input is split
        // does not affect the digest.
        const std::size_t take = n < 32 - pendingSize_ ? n : 32 - pendingSize_;
        std::memcpy(pending_ + pendingSize_, p, take);
        pendingSize_ += take;
        p += take;
        n -= take;
        if (pendingSize_ < 32) return;
        stripe(v_, pending_);
        pendingSize_ = 0;
    }
    for (; n >= 32; p += 32, n -= 32) stripe(v_, p);
    if (n > 0) {
        std::memcpy(pending_, p, n);
        pendingSize_ = n;
    }
}

std::uint64_t ContentDigest::Finish() const {
    std::uint64_t h;
    // Below 32 bytes no stripe has run and the lanes hold only their start values, so the seed is
    // used directly.
    if (total_ >= 32) {
        h = rotl(v_[0], 1) + rotl(v_[1], 7) + rotl(v_[2], 12) + rotl(v_[3], 18);
        for (std::uint64_t v : v_) h = merge(h, v);
    } else {
        h = seed_ + kP5;
    }
    h += total_;
    const unsigned char* p = pending_;
    std::size_t n = pendingSize_;
    // At most 31 bytes remain: 13 of them take one 8-byte step, one 4-byte step and one
    // single-byte step.
    for (; n >= 8; p += 8, n -= 8) {
        h ^= round(0, read64(p));
        h = rotl(h, 27) * kP1 + kP4;
    }
    if (n >= 4) {
        h ^= read32(p) * kP1;
        h = rotl(h, 23) * kP2 + kP3;
        p += 4;
        n -= 4;
    }
    for (; n > 0; ++p, --n) {
        h ^= *p * kP5;
        h = rotl(h, 11) * kP1;
    }
    h ^= h >> 33;
    h *= kP2;
    h ^= h >> 29;
    h *= kP3;
    h ^= h >> 32;
    return h;
}

std::uint64_t DigestOf(std::string_view bytes) {
    ContentDigest d;
    d.Add(bytes);
    return d.Finish();
}

bool DigestOfFile(const std::string& path, std::uint64_t& digest) {
    BFile file(path, O_RDONLY);
    if (!file.isOpen()) return false;
    ContentDigest d;
    char block[kBFileBufferSize];
    for (;;) {
        const long n = file.read(block, sizeof block);
        // A read error midway leaves the caller's digest unset, as it is assigned only after the
        // end of the file.
        if (n < 0) return false;
        if (n == 0) break;
        d.Add(std::string_view(block, static_cast<std::size_t>(n)));
    }
    digest = d.Finish();
    return true;
}

std::string DigestText(std::uint64_t digest) {
    static const char hex[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, digest >>= 4) text[static_cast<std::size_t>(i)] = hex[digest & 0xf];
    return text;
}

bool ParseDigestText(std::string_view text, std::uint64_t& digest) {
    // Sixteen digits of four bits fill v exactly, so the shift below loses nothing.
    if (text.size() != 16) return false;
    std::uint64_t v = 0;
    for (char c : text) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else
            return false;
        v = (v << 4) | static_cast<std::uint64_t>(d);
    }
    digest = v;
    return true;
}

}  // namespace sl
