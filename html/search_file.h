// Search in file: every occurrence of a text, logged with its position (the
// bytes read other than tab, LF and CR) and the line it was found on.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace sl {

struct Occurrence {
    long position = 0;  // bytes other than tab, LF and CR up to and including the last matched byte
    std::string line;  // the line of the occurrence (a trailing CR included, an LF not)
    long lineNumber = 1;  // 1-based; an LF, a CR or a CR LF pair ends a line
    long column = 1;  // 1-based byte offset of the first matched byte in its line
};

// Reports kind 4 "File: %s Pos: %ld %s" for each occurrence and returns how
// many were found, or -1 when the file cannot be opened. Occurrences do not
// overlap. An empty text is refused (0). `each`, when given, also receives
// every occurrence.
[[nodiscard]] int SearchInFile(std::string_view text, bool caseSensitive, const std::string& path,
                               const std::function<void(const Occurrence&)>& each = {});

}  // namespace sl
