#include "base/line_starts.h"

#include "base/bfile.h"

#include <algorithm>
#include <fcntl.h>

namespace sl {

LineStarts::LineStarts(const std::string& path) {
    BFile file(path, O_RDONLY);
    if (!file.isOpen()) return;
    char buffer[8192];
    std::size_t offset = 0;
    bool afterCr = false;
    for (;;) {
        const long n = file.read(buffer, sizeof buffer);
        if (n <= 0) break;
        for (long i = 0; i < n; ++i, ++offset) {
            const char c = buffer[i];
            if (c == '\n') {
                // The LF of a CR LF pair moves the start of the line the CR began.
                if (afterCr)
                    starts_.back() = offset + 1;
                else
                    starts_.push_back(offset + 1);
            } else if (c == '\r') {
                starts_.push_back(offset + 1);
            }
            afterCr = c == '\r';
        }
    }
}

LineColumn LineStarts::Locate(long offset) const {
    const std::size_t at = offset > 0 ? static_cast<std::size_t>(offset) : 0;
    // The last start at or before the offset.
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), at);
    const std::size_t index = static_cast<std::size_t>(after - starts_.begin()) - 1;
    return {static_cast<long>(index) + 1, static_cast<long>(at - starts_[index]) + 1};
}

}  // namespace sl
