/*
 * Holds the list of sent files in memory and converts it to and from its text form. Reading goes
 * from ReadUploadRecordFile through ParseUploadRecords, which cuts the bytes into lines, to
 * parseLine, which splits and unescapes the fields and adds a record. Writing goes the other way
 * through RecordLine into a file that is committed only when complete. The list pairs a vector in
 * file order with an index from key to position, and the two must change together.
 */
#include "publish/upload_record.h"

#include "base/atomic_file.h"
#include "base/bfile.h"
#include "base/clog.h"
#include "base/paths.h"

#include <cstdio>

namespace sl {

void UploadRecordList::Clear() {
    records_.clear();
    index_.clear();
}

std::string UploadRecordList::key(std::string_view host, std::string_view local, std::string_view remote) {
    std::string k;
    k.reserve(host.size() + local.size() + remote.size() + 2);
    for (char c : host) k.push_back(AsciiLower(c));
    // The NUL keeps the names apart: without it "ab" and "c" would give the same key as "a" and
    // "bc".
    k.push_back('\0');
    for (char c : local) k.push_back(AsciiLower(c));
    k.push_back('\0');
    for (char c : remote) k.push_back(AsciiLower(c));
    return k;
}

void UploadRecordList::Add(UploadRecord record) {
    // emplace does nothing when the key is present, so the first of two duplicates stays the one
    // found. This line must come before push_back: the size is then the new record's position, and
    // the names have not been moved away yet.
    index_.emplace(key(record.host, record.localPath, record.remotePath), records_.size());
    records_.push_back(std::move(record));
}

const UploadRecord* UploadRecordList::Find(std::string_view host, std::string_view local,
                                           std::string_view remote) const {
    auto it = index_.find(key(host, local, remote));
    // The pointer leads into the vector, so adding a record can invalidate it.
    return it == index_.end() ? nullptr : &records_[it->second];
}

const UploadRecord& UploadRecordList::Remember(const std::string& host, const std::string& local,
                                               const std::string& remote, long long time) {
    auto it = index_.find(key(host, local, remote));
    if (it == index_.end()) {
        Add({host, local, remote, time, true});
        return records_.back();
    }
    UploadRecord& r = records_[it->second];
    r.time = time;
    r.sentThisRun = true;
    return r;
}

void UploadRecordList::Set(const std::string& host, const std::string& local, const std::string& remote,
                           long long time) {
    auto it = index_.find(key(host, local, remote));
    if (it == index_.end()) {
        Add({host, local, remote, time, false});
        return;
    }
    records_[it->second].time = time;
}

namespace {

// The leading decimal number of a field, as the C library's atol reads it.
long long leadingNumber(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    long long v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        // The test precedes the multiplication, so v can reach at most 1000000000000009, well
        // within a long long.
        if (v > 100000000000000LL) break;  // far beyond any file time; stop before overflow
        v = v * 10 + (s[i] - '0');
    }
    return negative ? -v : v;
}

// A field holds an escaped name when it holds either escape; only names
// that need it are written escaped, so a plain name reads as itself.
bool holdsEscape(std::string_view text) {
    return text.find("%2C") != std::string_view::npos || text.find("%25") != std::string_view::npos;
}

void parseLine(std::string_view line, UploadRecordList& list) {
    std::string_view fields[4];
    int n = 0;
    std::size_t i = 0;
    // Leading commas are skipped before each field, so "h,,a,b,5" gives "h", "a", "b" and "5". The
    // loop ends after four fields and leaves the time text unread.
    while (n < 4 && i < line.size()) {
        while (i < line.size() && line[i] == ',') ++i;
        if (i >= line.size()) break;
        std::size_t end = line.find(',', i);
        if (end == std::string_view::npos) end = line.size();
        fields[n++] = line.substr(i, end - i);
        i = end;
    }
    if (n < 4) return;
    // Unescaping comes after the split; done earlier, a comma restored from "%2C" would cut its
    // name in two.
    list.Add({UnescapeRecordField(fields[0]), UnescapeRecordField(fields[1]), UnescapeRecordField(fields[2]),
              leadingNumber(fields[3]), false});
}

}  // namespace

void ParseUploadRecords(std::string_view bytes, UploadRecordList& list) {
    std::string line;
    bool damaged = false;
    for (char c : bytes) {
        // Lines end in a line feed and then a carriage return, so that return arrives at the start
        // of the next line and would otherwise become part of its host name.
        if (c == '\r') continue;
        if (c == '\n') {
            if (!damaged) parseLine(line, list);
            line.clear();
            damaged = false;
            continue;
        }
        if (damaged) continue;
        // A line of exactly 2048 characters is still accepted; the next character marks it
        // damaged, and the rest is dropped up to the line feed.
        if (line.size() >= kMaxRecordLine) {
            damaged = true;
            line.clear();
            continue;
        }
        line.push_back(c);
    }
    // A last line without a line feed still counts.
    if (!damaged && !line.empty()) parseLine(line, list);
}

bool ReadUploadRecordFile(const std::string& path, UploadRecordList& list) {
    if (!FileExists(path)) return true;
    BFile file(path, O_RDONLY);
    if (!file.isOpen()) return false;
    std::string bytes;
    char block[kBFileBufferSize];
    for (;;) {
        long n = file.read(block, sizeof block);
        // Parsing waits until the whole file is in memory, so a failed read leaves the list
        // untouched.
        if (n < 0) return false;
        if (n == 0) break;
        bytes.append(block, static_cast<std::size_t>(n));
    }
    ParseUploadRecords(bytes, list);
    return true;
}

std::string RecordTimeText(long long seconds) {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    // A time that cannot be converted, or whose year needs more than four digits, is shown as time
    // 0, which keeps the text at its fixed width.
    if (!localtime_r(&t, &tm) || tm.tm_year + 1900 < 0 || tm.tm_year + 1900 > 9999) {
        t = 0;
        localtime_r(&t, &tm);
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s %s %2d %02d:%02d:%02d %04d", days[tm.tm_wday % 7], months[tm.tm_mon % 12],
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_year + 1900);
    return buf;
}

bool FitsRecordField(std::string_view text) {
    // An empty field would leave two commas in a row, which parseLine takes as one, shifting the
    // later fields forward.
    if (text.empty()) return false;
    for (char c : text)
        if (c == '\r' || c == '\n' || c == '\0') return false;
    return true;
}

std::string EscapeRecordField(std::string_view text) {
    // "a%20b" is written unchanged, but "a%2Cb" must become "a%252Cb", or reading would turn it
    // into "a,b".
    if (text.find(',') == std::string_view::npos && !holdsEscape(text)) return std::string(text);
    std::string out;
    for (char c : text) {
        if (c == ',')
            out += "%2C";
        else if (c == '%')
            out += "%25";
        else
            out.push_back(c);
    }
    return out;
}

std::string UnescapeRecordField(std::string_view text) {
    if (!holdsEscape(text)) return std::string(text);
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 3, "%2C") == 0) {
            out.push_back(',');
            // Two steps here and one from the loop pass the whole escape, so restored characters
            // are not decoded again: "%252C" gives "%2C", not a comma.
            i += 2;
        } else if (text.compare(i, 3, "%25") == 0) {
            out.push_back('%');
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::string RecordLine(const UploadRecord& r) {
    return EscapeRecordField(r.host) + "," + EscapeRecordField(r.localPath) + "," + EscapeRecordField(r.remotePath) +
        "," + std::to_string(r.time) + "," + RecordTimeText(r.time) + "\n\r";
}

bool WriteUploadRecordFile(const std::string& path, const std::vector<UploadRecord>& records) {
    AtomicFile out(path);
    bool ok = out.isOpen();
    std::string chunk;
    for (const UploadRecord& r : records) {
        if (!ok) break;
        if (!FitsRecordField(r.host) || !FitsRecordField(r.localPath) || !FitsRecordField(r.remotePath)) continue;
        chunk += RecordLine(r);
        // Lines are gathered into larger writes; a chunk can exceed the buffer size by part of its
        // last line.
        if (chunk.size() >= kBFileBufferSize) {
            ok = out.write(chunk);
            chunk.clear();
        }
    }
    if (ok && !chunk.empty()) ok = out.write(chunk);
    // Commit is reached only when each write succeeded, and its own failure is reported like
    // theirs.
    if (ok) ok = out.Commit();
    if (!ok) Log().Report(kLogError | kLogBox, "%s\r\n\"%s\"", "Unable to create file", path.c_str());
    return ok;
}

}  // namespace sl
