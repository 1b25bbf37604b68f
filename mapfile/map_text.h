// Line and token reading shared by the map file readers.
#pragma once

#include "base/bfile.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace sl {

// Reads lines from a buffered file. A line ends at a CR or at an LF that
// does not follow a CR (so CR LF, CR and LF files all read line by line),
// and the last line needs no ending. A line longer than the limit is cut
// there; the rest of it is passed over and `tooLong` says so.
class MapLineReader {
public:
    MapLineReader(BFile& file, std::size_t limit) : file_(file), limit_(limit) {}
    // False at the end of the file.
    [[nodiscard]] bool Next(std::string& line);
    [[nodiscard]] bool tooLong() const { return tooLong_; }
    // Offset of the first byte of the line last returned.
    [[nodiscard]] long lineStart() const { return lineStart_; }

private:
    [[nodiscard]] int get();
    BFile& file_;
    std::size_t limit_;
    bool tooLong_ = false;
    bool afterCr_ = false;
    long offset_ = 0;
    long lineStart_ = 0;
    char buffer_[4096];
    long have_ = 0;
    long at_ = 0;
};

[[nodiscard]] inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
[[nodiscard]] std::string_view SkipBlanks(std::string_view s);
[[nodiscard]] std::string_view TrimTrailingBlanks(std::string_view s);
// Takes the text up to the next blank (or the end) off the front of `rest`,
// after skipping blanks before it. Empty when nothing is left.
[[nodiscard]] std::string_view TakeToken(std::string_view& rest);
// The leading decimal integer of a text, with an optional sign; no digits
// gives 0; values beyond 32 bits are held at the nearest limit.
[[nodiscard]] std::int32_t LeadingNumber(std::string_view s);

}  // namespace sl
