// The replacement request: what Replace in file and the project-wide search
// take; the same record arrives from the companion editor.
#pragma once

#include "base/bytes.h"

#include <cstdint>
#include <vector>

namespace sl {

struct ReplaceRequest {
    FixedText<65> find;  // at most 64 characters
    FixedText<65> replace;  // at most 64 characters
    std::int16_t caseSensitive = 0;  // 0: letters match in either case
    std::int16_t unused = 0;
    std::int16_t replaceWanted = 0;  // 0: only search; other: search and replace
};

constexpr std::size_t kReplaceRequestSize = 136;

[[nodiscard]] std::vector<std::uint8_t> EncodeReplaceRequest(const ReplaceRequest& request);
// False when fewer than 136 bytes are given; texts are always terminated.
[[nodiscard]] bool DecodeReplaceRequest(const std::uint8_t* data, std::size_t size, ReplaceRequest& request);

}  // namespace sl
