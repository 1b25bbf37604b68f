/*
 * Reads files in 64 KiB blocks to learn what an upload needs to know about their bytes. ReadSource
 * goes through the whole file once, feeding each block to the digest, the text check and the tag
 * search, and keeps the bytes while they stay within the limit. MayHoldMacroTag does the tag
 * search alone and stops at the first hit, and MayHoldMacroTags runs it over a list.
 */
#include "publish/source_reading.h"

#include "base/content_digest.h"
#include "base/side_by_side.h"
#include "platform/unique_fd.h"

#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace sl {
namespace {

// Finds "<#" across the blocks of a file: `last` is the byte before this block.
bool holdsMacroStart(std::string_view bytes, char last) {
    // A pair split across blocks, "<" ending one and "#" starting the next, is caught by `last`.
    // The block must not be empty because of front(); both callers leave their loop on a zero-byte
    // read first.
    return (last == '<' && bytes.front() == '#') || bytes.find("<#") != std::string_view::npos;
}

bool textOnly(std::string_view bytes) {
    for (const char b : bytes) {
        const auto c = static_cast<unsigned char>(b);
        if ((c < 32 || c > 126) && c != '\t' && c != '\n' && c != '\r') return false;
    }
    return true;
}

}  // namespace

SourceReading ReadSource(const std::string& path) {
    SourceReading r;
    const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid()) return r;
    const int fd = file.get();
    struct stat st {};
    if (::fstat(fd, &st) != 0) return r;
    r.time = static_cast<long long>(st.st_mtime);
    bool keep = S_ISREG(st.st_mode) && st.st_size <= kKeptSourceBytes;
    if (keep) r.bytes.reserve(static_cast<std::size_t>(st.st_size));
    ContentDigest digest;
    char block[64 * 1024];
    char last = 0;
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // `read` is still false here, so NeedsExpansion answers true; the size and flags cover
            // only the part read.
            r.bytes.clear();
            return r;
        }
        if (n == 0) break;
        const std::string_view bytes(block, static_cast<std::size_t>(n));
        digest.Add(bytes);
        r.size += n;
        if (r.allText) r.allText = textOnly(bytes);
        if (!r.mayHoldMacroTag) r.mayHoldMacroTag = holdsMacroStart(bytes, last);
        last = bytes.back();
        if (keep && r.size > kKeptSourceBytes) {
            // It grew while being read: it goes from the file, as a large one does.
            keep = false;
            // Swapping with an empty string gives up the buffer, which clear() need not do.
            std::string().swap(r.bytes);
        }
        if (keep) r.bytes.append(bytes);
    }
    r.digest = digest.Finish();
    r.read = true;
    r.bytesKept = keep;
    return r;
}

bool MayHoldMacroTag(const std::string& path, long long size) {
    const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid()) return true;
    const int fd = file.get();
    char block[64 * 1024];
    char last = 0;
    long long seen = 0;
    // The size is tested between blocks, so the last block may run past it; a size of 0 gives
    // false without reading.
    while (size < 0 || seen < size) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return true;
        if (n == 0) return false;
        const std::string_view bytes(block, static_cast<std::size_t>(n));
        if (holdsMacroStart(bytes, last)) return true;
        last = bytes.back();
        seen += n;
    }
    return false;
}

std::vector<char> MayHoldMacroTags(const std::vector<FileToLookInto>& files) {
    std::vector<char> found(files.size(), 0);
    // Each call writes only its own element. Elements of vector<char> are separate objects,
    // whereas vector<bool> may pack neighbours into one word that parallel writers would share.
    SideBySide(files.size(), [&](std::size_t i) { found[i] = MayHoldMacroTag(files[i].path, files[i].size) ? 1 : 0; });
    return found;
}

}  // namespace sl
