/*
 * Splits a map file into lines and lines into blank-separated tokens and numbers. The token
 * functions return views into the caller's text, which must outlive them.
 */
#include "mapfile/map_text.h"

#include <climits>

namespace sl {

int MapLineReader::get() {
    if (at_ == have_) {
        have_ = file_.read(buffer_, sizeof buffer_);
        at_ = 0;
        // A read error ends the input just as the end of the file does.
        if (have_ <= 0) {
            have_ = 0;
            return -1;
        }
    }
    ++offset_;
    // The cast keeps a byte of 0xFF from looking like the -1 that marks the end.
    return static_cast<unsigned char>(buffer_[at_++]);
}

bool MapLineReader::Next(std::string& line) {
    line.clear();
    tooLong_ = false;
    bool any = false;
    for (;;) {
        int c = get();
        if (c < 0) return any;
        // CR, LF and CR LF each end one line. The LF of a pair is dropped at the start of the next
        // call, which is why afterCr_ outlives this one.
        if (c == '\n' && afterCr_) {
            afterCr_ = false;
            continue;
        }
        afterCr_ = c == '\r';
        if (!any) lineStart_ = offset_ - 1;
        any = true;
        if (c == '\r' || c == '\n') return true;
        // Characters over the limit are dropped but still read, so the next call starts at a real
        // line start.
        if (line.size() < limit_) {
            line.push_back(static_cast<char>(c));
        } else {
            tooLong_ = true;
        }
    }
}

std::string_view SkipBlanks(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    return s.substr(i);
}

std::string_view TrimTrailingBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view TakeToken(std::string_view& rest) {
    rest = SkipBlanks(rest);
    std::size_t end = 0;
    while (end < rest.size() && !IsBlank(rest[end])) ++end;
    std::string_view token = rest.substr(0, end);
    rest.remove_prefix(end);
    return token;
}

std::int32_t LeadingNumber(std::string_view s) {
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        negative = s[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        value = value * 10 + (s[i] - '0');
        // Stopping at 2147483648 prevents overflow on long digit runs, yet leaves room for
        // -2147483648. A positive value is lowered to 2147483647 below. "-12.5" gives -12, and
        // text without a leading number gives 0.
        if (value > static_cast<long long>(INT32_MAX) + 1) value = static_cast<long long>(INT32_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    return static_cast<std::int32_t>(value);
}

}  // namespace sl
