#include "html/search_file.h"

#include "base/bfile.h"
#include "base/clog.h"
#include "html/byte_stream.h"
#include "html/text_match.h"

namespace sl {
namespace {

constexpr std::size_t kMaxLine = 1024;

// The line that begins `from` bytes after the read position, without
// consuming anything: at most 1024 characters, up to a CR (kept, as the
// buffered read-line keeps it) or an LF (not kept), so files with either
// line end show the line of the hit. After a CR the LF of a CR LF pair is
// passed over first.
std::string lineAt(ByteStream& in, std::size_t from, bool afterCr) {
    std::string line;
    std::size_t look = from;
    bool start = afterCr;
    for (;;) {
        std::size_t avail = in.Ensure(look + 1);
        if (avail <= look) return line;
        const char* d = in.data();
        for (; look < avail; ++look) {
            char c = d[look];
            if (c == '\n') {
                if (start) {
                    start = false;
                    continue;
                }
                return line;
            }
            start = false;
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
    found.line = lineAt(in, 0, false);
    long counted = 0;
    std::size_t readUpTo = 0;  // bytes after the read position already read into the window
    char last = 0;  // the byte read before the window's next one
    std::size_t skipped = 0;  // bytes of the file before the read position
    std::size_t lineStart = 0;  // file offset of the current line's first byte
    // Takes the bytes up to `end` (relative to the read position) into the
    // count; a CR, or an LF that is not a CR's pair, makes the line after
    // it the current line.
    auto readInto = [&](std::size_t end) {
        for (std::size_t i = readUpTo; i < end; ++i) {
            char c = in.data()[i];
            if (c != '\t' && c != '\n' && c != '\r') ++counted;
            if (c == '\r') {
                found.line = lineAt(in, i + 1, true);
                ++found.lineNumber;
                lineStart = skipped + i + 1;
            } else if (c == '\n') {
                if (last != '\r') {
                    found.line = lineAt(in, i + 1, false);
                    ++found.lineNumber;
                }
                lineStart = skipped + i + 1;
            }
            last = c;
        }
        readUpTo = end;
    };
    auto advance = [&](std::size_t n) {
        in.Skip(n);
        skipped += n;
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
        // The hit is placed where it begins; its count runs to its end.
        readInto(p);
        Occurrence hit = found;
        hit.column = static_cast<long>(skipped + p - lineStart) + 1;
        readInto(p + k);
        hit.position = counted;
        Log().Report(kLogStatus, "File: %s Pos: %ld %s", path.c_str(), hit.position, hit.line.c_str());
        if (each) each(hit);
        ++count;
        advance(p + k);
    }
    return count;
}

}  // namespace sl
