// Matching of a fixed text at a place, byte for byte or ignoring ASCII case.
#pragma once

#include "base/paths.h"

#include <cstring>
#include <string_view>

namespace sl {

[[nodiscard]] inline bool TextAt(const char* at, std::string_view text, bool caseSensitive) {
    if (caseSensitive) return std::memcmp(at, text.data(), text.size()) == 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (AsciiLower(at[i]) != AsciiLower(text[i])) return false;
    return true;
}

// The first place in [data, data + length - text.size()] where the text
// matches, or `length - text.size() + 1` when there is none. Needs
// length >= text.size() > 0.
[[nodiscard]] inline std::size_t FindTextIn(const char* data, std::size_t length, std::string_view text,
                                            bool caseSensitive) {
    std::size_t limit = length - text.size() + 1;
    if (caseSensitive) {
        const char first = text[0];
        for (std::size_t p = 0; p < limit;) {
            const void* hit = std::memchr(data + p, first, limit - p);
            if (!hit) return limit;
            p = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
            if (TextAt(data + p, text, true)) return p;
            ++p;
        }
        return limit;
    }
    const char first = AsciiLower(text[0]);
    for (std::size_t p = 0; p < limit; ++p)
        if (AsciiLower(data[p]) == first && TextAt(data + p, text, false)) return p;
    return limit;
}

}  // namespace sl
