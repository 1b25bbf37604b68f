#include "net/ftp_passive.h"

#include <cstring>

namespace sl {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A number of at most `most` digits at `at`, which moves past it.
bool readNumber(const std::string& text, std::size_t& at, long most, long& value) {
    if (at >= text.size() || !isDigit(text[at])) return false;
    value = 0;
    for (std::size_t digits = 0; at < text.size() && isDigit(text[at]); ++at, ++digits) {
        if (digits >= 6) return false;
        value = value * 10 + (text[at] - '0');
    }
    return value <= most;
}

}  // namespace

bool ParseEpsvReply(const std::string& line, int& port) {
    const std::size_t open = line.find('(', 3);
    if (open == std::string::npos || open + 4 >= line.size()) return false;
    // Any printable delimiter, used four times: (|||port|).
    const char d = line[open + 1];
    if (d < 33 || d > 126 || isDigit(d) || line[open + 2] != d || line[open + 3] != d) return false;
    std::size_t at = open + 4;
    long value = 0;
    if (!readNumber(line, at, 65535, value) || value == 0) return false;
    if (at >= line.size() || line[at] != d) return false;
    port = static_cast<int>(value);
    return true;
}

bool ParsePasvReply(const std::string& line, in_addr& address, int& port) {
    // The numbers start at the first digit after the code; servers differ
    // in whether they put them in parentheses.
    std::size_t at = 3;
    while (at < line.size() && !isDigit(line[at])) ++at;
    long n[6] = {};
    for (int i = 0; i < 6; ++i) {
        if (i > 0) {
            if (at >= line.size() || line[at] != ',') return false;
            ++at;
        }
        if (!readNumber(line, at, 255, n[i])) return false;
    }
    const long value = n[4] * 256 + n[5];
    if (value == 0) return false;
    unsigned char bytes[4] = {static_cast<unsigned char>(n[0]), static_cast<unsigned char>(n[1]),
                              static_cast<unsigned char>(n[2]), static_cast<unsigned char>(n[3])};
    std::memcpy(&address.s_addr, bytes, 4);
    port = static_cast<int>(value);
    return true;
}

}  // namespace sl
