// Where the lines of a file begin, read once, so that a byte offset turns
// into a line and column without reading the file again. An LF, a CR or a
// CR LF pair ends a line.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace sl {

struct LineColumn {
    long line = 1;  // 1-based
    long column = 1;  // 1-based, in bytes
};

class LineStarts {
public:
    // Reads `path` once; a file that cannot be read counts as one line.
    explicit LineStarts(const std::string& path);
    // The line and column of the byte at `offset` (an offset past the end
    // falls in the last line).
    [[nodiscard]] LineColumn Locate(long offset) const;

private:
    std::vector<std::size_t> starts_{0};
};

}  // namespace sl
