/*
 * Expands the program's macro tags while copying a document, and replaces texts in files by way of
 * a renamed work file. ExpandMacros first streams the source into an atomic copy, splicing in the
 * named files, and commits it; then, if "<#" was seen in the output, it runs replaceInFile over
 * that copy once per date or time macro. Date macros inside included text are therefore replaced
 * too. Both stages search a sliding ByteStream window and write through Output, whose last piece
 * reaches the file only when flush is called.
 */
#include "html/macros.h"

#include "base/atomic_file.h"
#include "base/bfile.h"
#include "base/clog.h"
#include "base/paths.h"
#include "html/byte_stream.h"
#include "html/text_match.h"
#include "base/work_file.h"

#include <cstdio>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace sl {
namespace {

// Left open because the quoted file name and ">" follow it; expandInclude reads those itself.
constexpr std::string_view kInclude = "<#INCLUDE";
constexpr std::size_t kOutPiece = 64 * 1024;
constexpr const char* kFileProblem = "%s\r\n\"%s\"";

const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

// Collects output and hands it on in large pieces.
class Output {
public:
    using Sink = std::function<bool(const char*, std::size_t)>;
    explicit Output(Sink sink) : sink_(std::move(sink)) {}
    // True means only that the bytes were accepted: up to 65535 of them can still be waiting, so a
    // write error may first show in a later put or in flush.
    bool put(const char* data, std::size_t n) {
        if (failed_) return false;
        pending_.append(data, n);
        if (pending_.size() >= kOutPiece) return flush();
        return true;
    }
    // Must be called after the last put, as nothing is flushed on destruction. After one failed
    // write failed_ stays set, so no later bytes reach the sink and leave a gap in the file.
    bool flush() {
        if (failed_) return false;
        if (!pending_.empty() && !sink_(pending_.data(), pending_.size())) failed_ = true;
        pending_.clear();
        return !failed_;
    }

private:
    Sink sink_;
    std::string pending_;
    bool failed_ = false;
};

// Copied leaves the stream just after the tag's ">", ready for the search to go on. SourceEnded
// means the stream ran out inside the tag. Failed has already been reported, so the caller just
// gives up.
enum class IncludeStep {
    Copied,
    SourceEnded,
    Failed
};

// Handles one "<#INCLUDE" found at the read position: the quoted name is
// taken, the rest of the tag dropped and the file's bytes copied.
IncludeStep expandInclude(ByteStream& in, Output& out, const std::string& projectDirectory,
                          const std::string& destination, std::string& window) {
    // The tag's start is saved as written, so "<#include" keeps its case if the caller has to put
    // it back. The caller guarantees that these nine bytes are buffered, having found the match
    // within them.
    window.assign(in.data(), kInclude.size());
    in.Skip(kInclude.size());
    if (in.SkipUntil('"') < 0) return IncludeStep::SourceEnded;
    in.Skip(1);
    std::string name;
    bool tooLong = false;
    // The name may arrive in several pieces. It is cut at one character above kMaxPath, which
    // bounds the memory a missing closing quote can use, while the scan still runs on to that
    // quote.
    int stop = in.ScanUntil('"', '"', [&](const char* p, std::size_t n) {
        if (name.size() + n > kMaxPath) {
            tooLong = true;
            n = kMaxPath + 1 > name.size() ? kMaxPath + 1 - name.size() : 0;
        }
        name.append(p, n);
    });
    if (stop < 0) return IncludeStep::SourceEnded;
    in.Skip(1);
    if (in.SkipUntil('>') < 0) return IncludeStep::SourceEnded;
    in.Skip(1);

    std::string path = (!name.empty() && name[0] == '/') ? name : JoinPath(projectDirectory, name);
    // The joined path is tested as well, since a short name can pass the limit once the project
    // directory is put before it.
    if (tooLong || path.size() > kMaxPath) {
        Log().Report(kLogError | kLogBox, kFileProblem, "Include file path is longer than 260 characters",
                     path.substr(0, kMaxPath).c_str());
        return IncludeStep::Failed;
    }
    Log().Report(kLogDetail, "<#INCLUDE> = \"%s\"", path.c_str());
    BFile include(path, O_RDONLY);
    if (!include.isOpen()) {
        Log().Report(kLogError | kLogBox, kFileProblem, "Unable to open file", path.c_str());
        return IncludeStep::Failed;
    }
    char buffer[8192];
    long got;
    while ((got = include.read(buffer, sizeof buffer)) > 0) {
        if (!out.put(buffer, static_cast<std::size_t>(got))) {
            Log().Report(kLogError | kLogBox, kFileProblem, "Unable to write to file", destination.c_str());
            return IncludeStep::Failed;
        }
    }
    return IncludeStep::Copied;
}

// Copies the stream to `out`, replacing each non-overlapping occurrence of
// `find` by `replace`; returns the count, or -1 when a write failed.
int copyReplacing(ByteStream& in, Output& out, std::string_view find, std::string_view replace, bool caseSensitive) {
    // Must not be zero: the end test below is avail < k, which could then never be true.
    const std::size_t k = find.size();
    int count = 0;
    for (;;) {
        std::size_t avail = in.Ensure(k);
        // Too few bytes are left for a match, so the tail is copied as it is and the output
        // flushed; a failure there also gives -1.
        if (avail < k) {
            if (!out.put(in.data(), avail)) return -1;
            in.Skip(avail);
            return out.flush() ? count : -1;
        }
        // Without a match, fewer than k bytes stay buffered, so one that straddles two reads is
        // still found. With k = 7 and 4096 bytes buffered, p is at least 4090 and at most 6 bytes
        // are kept for the next round.
        std::size_t p = FindTextIn(in.data(), avail, find, caseSensitive);
        if (!out.put(in.data(), p)) return -1;
        in.Skip(p);
        if (p + k > avail) continue;  // no match in what is buffered
        // The search resumes behind the match and never looks at the replacement. Finding "aa" in
        // "aaa" thus counts one and copies the last "a".
        in.Skip(k);
        if (!out.put(replace.data(), replace.size())) return -1;
        ++count;
    }
}

// Declared early because ExpandMacros calls it; the definition stands in the second unnamed
// namespace, which is the same one within a source file.
int replaceInFile(const ReplaceRequest& request, const std::string& path, Durability durability);

}  // namespace

MacroTexts MacroTextsAt(const std::tm& t) {
    char buf[96];
    MacroTexts m;
    int month = t.tm_mon + 1, day = t.tm_mday, year = t.tm_year + 1900;
    // The double remainder keeps the index in range even for a negative field: -1 gives (-1 + 7) %
    // 7 = 6, Saturday. The month name is guarded likewise, but the month number is printed
    // unwrapped.
    const char* dayName = kDays[((t.tm_wday % 7) + 7) % 7];
    const char* monthName = kMonths[((t.tm_mon % 12) + 12) % 12];
    // The year is cut to two digits and zero-filled: tm_mon 0, tm_mday 5 and tm_year 105 give
    // "1/5/05".
    std::snprintf(buf, sizeof buf, "%d/%d/%02d", month, day, year % 100);
    m.date = buf;
    std::snprintf(buf, sizeof buf, "%d/%d/%02d", day, month, year % 100);
    m.date2 = buf;
    std::snprintf(buf, sizeof buf, "%s, %s %d, %d", dayName, monthName, day, year);
    m.date3 = buf;
    std::snprintf(buf, sizeof buf, "%s, %d %s, %d", dayName, day, monthName, year);
    m.date4 = buf;
    // Hours 0 and 12 both show as 12. 00:05 becomes "12:05AM" and 13:05 becomes " 1:05PM", with a
    // leading space because the hour is padded to two places.
    int hour12 = t.tm_hour % 12;
    if (hour12 == 0) hour12 = 12;
    std::snprintf(buf, sizeof buf, "%2d:%02d%cM", hour12, t.tm_min, t.tm_hour >= 12 ? 'P' : 'A');
    m.time = buf;
    std::snprintf(buf, sizeof buf, "%2d:%02d", t.tm_hour, t.tm_min);
    m.time2 = buf;
    return m;
}

bool ExpandMacros(const std::string& source, const std::string& destination, const std::string& projectDirectory,
                  Durability durability) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return ExpandMacros(source, destination, projectDirectory, local, durability);
}

bool ExpandMacros(const std::string& source, const std::string& destination, const std::string& projectDirectory,
                  const std::tm& localNow, Durability durability) {
    Log().Report(kLogDetail, "Replacing macro tags in \"%s\"", source.c_str());
    BFile in(source, O_RDONLY);
    if (!in.isOpen()) {
        Log().Report(kLogError | kLogBox, kFileProblem, "Unable to open file", source.c_str());
        return false;
    }
    // The copy is written beside its final name and renamed over it, so a
    // failed expansion never leaves half a copy behind.
    AtomicFile dest(destination, 0644, durability);
    if (!dest.isOpen()) {
        Log().Report(kLogError | kLogBox, kFileProblem, "Unable to create file", destination.c_str());
        return false;
    }
    // Every macro tag starts with "<#": a copy without one needs no passes.
    bool mayHoldMacro = false;
    // Carries the last byte of one piece over to the next, so a "<" that ends a piece and a "#"
    // that begins the next still count as a macro start.
    char lastByte = 0;
    Output out([&](const char* p, std::size_t n) {
        if (!mayHoldMacro && n > 0) {
            mayHoldMacro =
                (lastByte == '<' && p[0] == '#') || std::string_view(p, n).find("<#") != std::string_view::npos;
            lastByte = p[n - 1];
        }
        return dest.write(p, n);
    });
    auto writeFailed = [&] {
        Log().Report(kLogError | kLogBox, kFileProblem, "Unable to write to file", destination.c_str());
        return false;
    };

    ByteStream stream(in.handle());
    std::string window;
    const std::size_t k = kInclude.size();
    for (bool done = false; !done;) {
        std::size_t avail = stream.Ensure(k);
        if (avail < k) {
            if (!out.put(stream.data(), avail)) return writeFailed();
            break;
        }
        // The search ignores case, so "<#include" is expanded as well.
        std::size_t p = FindTextIn(stream.data(), avail, kInclude, false);
        if (!out.put(stream.data(), p)) return writeFailed();
        stream.Skip(p);
        if (p + k > avail) continue;
        // The included text is copied as it is: it is not searched for tags.
        switch (expandInclude(stream, out, projectDirectory, destination, window)) {
            case IncludeStep::Copied: break;
            case IncludeStep::Failed: return false;
            case IncludeStep::SourceEnded:
                // The unfinished tag is dropped; its start stays in the copy.
                if (!out.put(window.data(), window.size())) return writeFailed();
                done = true;
                break;
        }
    }
    in.close();
    // The flush must come first: it hands over the last piece, which the commit needs and which
    // can still set mayHoldMacro. From the commit on the destination is replaced, so a pass that
    // fails later leaves the new copy in place.
    if (!out.flush() || !dest.Commit()) return writeFailed();
    if (!mayHoldMacro) return true;

    MacroTexts texts = MacroTextsAt(localNow);
    // The ">" belongs to each text, so "<#DATE>" cannot match the start of "<#DATE2>". No
    // replacement contains "<#", so the order of the passes does not matter.
    const std::pair<const char*, const std::string*> passes[] = {
        {"<#DATE>", &texts.date},   {"<#DATE2>", &texts.date2}, {"<#DATE3>", &texts.date3},
        {"<#DATE4>", &texts.date4}, {"<#TIME>", &texts.time},   {"<#TIME2>", &texts.time2},
    };
    for (const auto& [macro, text] : passes) {
        ReplaceRequest request;
        request.find = macro;
        request.replace = *text;
        // A failed pass is reported and the copy is not used: it would go
        // out with macros left in it.
        if (replaceInFile(request, destination, durability) < 0) return false;
    }
    return true;
}

namespace {

int replaceInFile(const ReplaceRequest& request, const std::string& given, Durability durability) {
    // A page linked into the site is changed where it lies; the link stays.
    const std::string path = durability == Durability::Flushed ? FollowLinks(given) : given;
    std::string find = request.find.str();
    // Returns before the file is opened; copyReplacing would never end on an empty text.
    if (find.empty()) return 0;
    BFile in(path, O_RDONLY);
    if (!in.isOpen()) {
        Log().Report(kLogError | kLogBox, kFileProblem, "Unable to open file", path.c_str());
        return -1;
    }
    struct stat st {};
    // Keeps the permission bits and drops the file type, so 0100644 becomes 0644; the new file is
    // to carry the old one's mode.
    int mode = ::fstat(BDescriptor(in.handle()), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : 0644;
    {
        // A file without the text is left alone: no work file is made for it.
        Output none([](const char*, std::size_t) { return true; });
        ByteStream scan(in.handle());
        if (copyReplacing(scan, none, find, request.replace.str(), request.caseSensitive != 0) == 0) return 0;
        // The counting pass has moved the file position, so it goes back to the start for the
        // second pass, which uses a fresh stream with an empty buffer.
        if (BSeek(in.handle(), 0, 0) != 0) {
            Log().Report(kLogError | kLogBox, kFileProblem, "Unable to read file", path.c_str());
            return -1;
        }
    }
    // The new file lies beside the old one so that the rename replaces it in one step.
    std::string dir = DirectoryPart(path);
    // A bare file name has no directory part; the work file then goes to the current directory,
    // where the file itself lies.
    if (dir.empty()) dir = "./";
    std::string tempName;
    BFile temp;
    {
        int handle = CreateWorkFile(dir, O_WRONLY | O_TRUNC, tempName, mode);
        if (handle < 0) {
            Log().Report(kLogError | kLogBox, kFileProblem, "Unable to create file", tempName.c_str());
            return -1;
        }
        // Only the name is wanted here: the file now exists under it and is opened again through
        // temp, which closes it on the ways out below.
        BClose(handle);
    }
    // For failures while the work file exists and before the rename: it reports, removes the work
    // file and gives the -1 to return, leaving the old file untouched.
    auto fail = [&](const char* what, const std::string& name) {
        Log().Report(kLogError | kLogBox, kFileProblem, what, name.c_str());
        temp.close();
        ::unlink(tempName.c_str());
        return -1;
    };
    if (!temp.open(tempName, O_WRONLY)) return fail("Unable to create file", tempName);

    Output out([&](const char* p, std::size_t n) { return temp.writeAll(p, n); });
    ByteStream stream(in.handle());
    int count = copyReplacing(stream, out, find, request.replace.str(), request.caseSensitive != 0);
    if (count < 0) return fail("Unable to write to file", tempName);
    in.close();
    // Reached when the text has gone from the file since the counting pass; the old file then
    // stays as it is.
    if (count == 0) {
        temp.close();
        ::unlink(tempName.c_str());
        return 0;
    }
    ::fchmod(BDescriptor(temp.handle()), static_cast<mode_t>(mode));
    // The content goes to disk before the rename, or a crash could leave the file's name on
    // incomplete data. A scratch copy does without this.
    if (durability == Durability::Flushed && !BSync(temp.handle())) return fail("Unable to write to file", tempName);
    temp.close();
    Log().Report(kLogStatus, "Changed %s: %d occurrences", path.c_str(), count);
    if (std::rename(tempName.c_str(), path.c_str()) != 0) {
        ::unlink(tempName.c_str());
        Log().Report(kLogError | kLogBox, kFileProblem, "Unable to write to file", path.c_str());
        return -1;
    }
    // The rename is a change to the directory, so that is synced separately.
    if (durability == Durability::Flushed) SyncDirectoryOf(path);
    return count;
}

}  // namespace

int ReplaceInFile(const ReplaceRequest& request, const std::string& path) {
    return replaceInFile(request, path, Durability::Flushed);
}

}  // namespace sl
