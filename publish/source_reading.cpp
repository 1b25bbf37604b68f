#include "publish/source_reading.h"

#include "base/bfile.h"
#include "base/content_digest.h"

#include <string_view>

namespace sl {
namespace {

// Finds "<#" across the blocks of a file: `last` is the byte before this block.
bool holdsMacroStart(std::string_view bytes, char last) {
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
    BFile file(path, O_RDONLY);
    if (!file.isOpen()) return r;
    ContentDigest digest;
    char block[kBFileBufferSize];
    char last = 0;
    for (;;) {
        const long n = file.read(block, sizeof block);
        if (n < 0) return r;
        if (n == 0) break;
        const std::string_view bytes(block, static_cast<std::size_t>(n));
        digest.Add(bytes);
        r.size += n;
        if (r.allText) r.allText = textOnly(bytes);
        if (!r.mayHoldMacroTag) r.mayHoldMacroTag = holdsMacroStart(bytes, last);
        last = bytes.back();
    }
    r.digest = digest.Finish();
    r.read = true;
    return r;
}

bool MayHoldMacroTag(const std::string& path) {
    BFile file(path, O_RDONLY);
    if (!file.isOpen()) return true;
    char block[kBFileBufferSize];
    char last = 0;
    for (;;) {
        const long n = file.read(block, sizeof block);
        if (n < 0) return true;
        if (n == 0) return false;
        const std::string_view bytes(block, static_cast<std::size_t>(n));
        if (holdsMacroStart(bytes, last)) return true;
        last = bytes.back();
    }
}

}  // namespace sl
