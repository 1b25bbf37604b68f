// "korbinet.ipc": the exchange file of the editor link, 666 bytes in the
// program directory, little-endian, fixed zero-padded text fields.
#pragma once

#include "base/bytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sl {

inline constexpr const char* kExchangeFileName = "korbinet.ipc";

// A search-and-replace request as the editor sends it (136 bytes).
struct SearchRequest {
    static constexpr std::size_t kSize = 136;
    FixedText<65> find;
    FixedText<65> replace;
    std::int16_t caseSensitive = 0;  // 0: letters match in either case
    std::int16_t unused = 0;
    std::int16_t replaceWanted = 0;  // 0: only search
    bool operator==(const SearchRequest&) const = default;
};

struct ExchangeRecord {
    static constexpr std::size_t kSize = 666;
    std::uint32_t ownerWindow = 0;  // the editor's window: owner of what the program opens for it
    SearchRequest search;  // at 4
    std::int32_t position = 0;  // at 140: a byte offset in `path`
    FixedText<261> path;  // at 144: the request's or answer's path or text
    FixedText<261> secondPath;  // at 405: the answer's path
    bool operator==(const ExchangeRecord&) const = default;
};

[[nodiscard]] std::vector<std::uint8_t> EncodeExchange(const ExchangeRecord& record);
// False unless `bytes` holds at least the record's 666 bytes.
[[nodiscard]] bool DecodeExchange(const std::vector<std::uint8_t>& bytes, ExchangeRecord& record);

// Reads the whole file into `record`; fails (leaving it untouched) when the
// file is missing or shorter than 666 bytes.
[[nodiscard]] bool ReadExchangeFile(const std::string& path, ExchangeRecord& record);
// Writes the whole record (the file is replaced in one step, mode 0600).
[[nodiscard]] bool WriteExchangeFile(const std::string& path, const ExchangeRecord& record);

}  // namespace sl
