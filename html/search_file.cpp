#include "html/search_file.h"

#include "base/bfile.h"
#include "base/clog.h"
#include "html/byte_stream.h"
#include "html/text_match.h"

namespace sl {
namespace {

constexpr std::size_t kMaxLine = 1024;

// The line that begins `from` bytes after the read position, read as the
// buffered read-line reads it (LF skipped, a CR kept and ending the line, at
// most 1024 characters), without consuming anything.
std::string lineAt(ByteStream& in, std::size_t from) {
    std::string line;
    std::size_t look = from;
    for (;;) {
        std::size_t avail = in.Ensure(look + 1);
        if (avail <= look) return line;
        const char* d = in.data();
        for (; look < avail; ++look) {
            char c = d[look];
            if (c == '\n') continue;
            line.push_back(c);
            if (c == '\r' || line.size() >= kMaxLine) return line;
        }
    }
}

}  // namespace

int SearchInFile(std::string_view text, bool caseSensitive, const std::string& path,
                 const std::function<void(const Occurrence&)>& each) {
    const std::size_t k = text.size();
    if (k == 0) return 0;
    BFile file(path, O_RDONLY);
    if (!file.isOpen()) {
        Log().Report(kLogError | kLogBox, "%s\r\n\"%s\"", "Unable to open file", path.c_str());
        return -1;
    }
    ByteStream in(file.handle());
    Occurrence found;
    found.line = lineAt(in, 0);
    long counted = 0;
    std::size_t readUpTo = 0;  // bytes after the read position already read into the window
    // Takes the bytes up to `end` (relative to the read position) into the
    // count; a CR makes the line after it the current line.
    auto readInto = [&](std::size_t end) {
        for (std::size_t i = readUpTo; i < end; ++i) {
            char c = in.data()[i];
            if (c != '\t' && c != '\n' && c != '\r') ++counted;
            if (c == '\r') found.line = lineAt(in, i + 1);
        }
        readUpTo = end;
    };
    auto advance = [&](std::size_t n) {
        in.Skip(n);
        readUpTo = readUpTo > n ? readUpTo - n : 0;
    };

    int count = 0;
    for (;;) {
        std::size_t avail = in.Ensure(k);
        if (avail < k) break;
        std::size_t p = FindTextIn(in.data(), avail, text, caseSensitive);
        if (p + k > avail) {
            // The window slid over everything buffered without a match.
            readInto(avail);
            advance(p);
            continue;
        }
        readInto(p + k);
        found.position = counted;
        Log().Report(kLogStatus, "File: %s Pos: %ld %s", path.c_str(), found.position, found.line.c_str());
        if (each) each(found);
        ++count;
        advance(p + k);
    }
    return count;
}

}  // namespace sl
