// What an upload learns from one reading of a file just before it goes:
// the digest of its bytes, its transfer mode (see TransferModeOfFile),
// whether it may hold a macro tag and, for a file of at most
// kKeptSourceBytes, the bytes themselves, so that what goes to the server
// is exactly what the digest describes and the file is read only once.
// Every macro tag ("<#INCLUDE", "<#DATE>" ...) starts with "<#", so a page
// without that pair goes as it is: its expanded copy would be the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sl {

constexpr long long kKeptSourceBytes = 1LL << 20;

struct SourceReading {
    bool read = false;  // false: the file could not be read to its end
    std::uint64_t digest = 0;
    long long size = 0;
    long long time = -1;  // the file's modification time as it was opened
    bool allText = true;  // every byte printable, a tab, a line feed or a carriage return
    bool mayHoldMacroTag = false;
    bool bytesKept = false;  // `bytes` holds the whole file
    std::string bytes;
};

[[nodiscard]] SourceReading ReadSource(const std::string& path);

// Whether an HTML file goes as its expanded copy: when it may hold a macro
// tag, or when it could not be read (the expansion then reports why).
[[nodiscard]] inline bool NeedsExpansion(const SourceReading& r) { return !r.read || r.mayHoldMacroTag; }

// Whether the file holds "<#" anywhere, or cannot be read (true: whoever
// asks then reads it in full and reports). With `size` (the file's size as
// just seen; -1: not known) the reading stops after that many bytes.
[[nodiscard]] bool MayHoldMacroTag(const std::string& path, long long size = -1);

struct FileToLookInto {
    std::string path;
    long long size = -1;
};

// MayHoldMacroTag for each file, in their order; the files are read side by
// side (SideBySide).
[[nodiscard]] std::vector<char> MayHoldMacroTags(const std::vector<FileToLookInto>& files);

}  // namespace sl
