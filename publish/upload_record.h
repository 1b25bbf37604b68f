// The upload record "korbinet.upl": what was sent to which host, and the
// modification time the local file had when it went. One text line per
// record: host, local path, remote path, the time in seconds and the same
// time as 24 characters of local-time text, joined by commas; every line
// ends in a line feed followed by a carriage return.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sl {

inline constexpr const char* kUploadRecordFile = "korbinet.upl";

struct UploadRecord {
    std::string host;
    std::string localPath;
    std::string remotePath;
    long long time = 0;
    bool sentThisRun = false;  // false for records read from the file
};

// The records in file order, with an index on (host, local path, remote
// path) compared without regard to case, so a look-up costs no walk of the
// list. When the file holds the same key twice the first record answers.
class UploadRecordList {
public:
    [[nodiscard]] const std::vector<UploadRecord>& records() const { return records_; }
    [[nodiscard]] std::size_t size() const { return records_.size(); }
    void Clear();
    void Add(UploadRecord record);
    // The first record with this key, or null.
    [[nodiscard]] const UploadRecord* Find(std::string_view host, std::string_view local,
                                           std::string_view remote) const;
    // Sets the time of the first record with the key (appending one when
    // there is none) and marks it sent in this run.
    // Returns the record, which stays where it is until the next record is added.
    const UploadRecord& Remember(const std::string& host, const std::string& local, const std::string& remote,
                                 long long time);
    // Sets the time of the first record with the key (appending one when
    // there is none) without marking it sent.
    void Set(const std::string& host, const std::string& local, const std::string& remote, long long time);
    // Drops the records the predicate picks, keeping the order of the rest.
    template <typename Pred>
    void RemoveIf(Pred pred) {
        std::vector<UploadRecord> kept;
        kept.reserve(records_.size());
        for (UploadRecord& r : records_)
            if (!pred(r)) kept.push_back(std::move(r));
        Clear();
        for (UploadRecord& r : kept) Add(std::move(r));
    }

    // The look-up key: the three names, lower case, joined by NULs.
    [[nodiscard]] static std::string key(std::string_view host, std::string_view local, std::string_view remote);

private:
    std::vector<UploadRecord> records_;
    std::unordered_map<std::string, std::size_t> index_;
};

// Reads the records held in the bytes of a record file. Any input is
// accepted: a line with fewer than four fields is skipped, carriage returns
// are ignored, runs of commas count as one, the fifth field is not read, a
// time that is not a number reads as its leading digits (0 when none). A
// line longer than kMaxRecordLine is damaged and skipped whole.
constexpr std::size_t kMaxRecordLine = 2048;
void ParseUploadRecords(std::string_view bytes, UploadRecordList& list);
// Reads the file into the list; a missing file gives an empty list (true).
// False only when an existing file cannot be read.
[[nodiscard]] bool ReadUploadRecordFile(const std::string& path, UploadRecordList& list);

// "Sun Sep  9 03:46:40 2001": English names, local time, 24 characters.
[[nodiscard]] std::string RecordTimeText(long long seconds);
// True when the text can be a field of a record line: no line end and no
// NUL, and not empty.
[[nodiscard]] bool FitsRecordField(std::string_view text);
// A name as a record field: one with a comma (the field separator), or with
// "%2C" or "%25" in it, is written with every comma as "%2C" and every
// percent sign as "%25"; any other name is written as it is, so the lines
// of plain names read the same as ever. Unescape undoes it for a field
// that holds "%2C" or "%25" and returns any other field as it is.
[[nodiscard]] std::string EscapeRecordField(std::string_view text);
[[nodiscard]] std::string UnescapeRecordField(std::string_view text);
// One line "%s,%s,%s,%ld,%s\n\r" of the record, its names escaped.
[[nodiscard]] std::string RecordLine(const UploadRecord& record);

// Writes the records, in list order, as a new file renamed over the old
// one. A record whose fields cannot be written as a line is left out (it
// would be read back split at the wrong places). False, reported kind 17
// "Unable to create file", when the file cannot be written.
[[nodiscard]] bool WriteUploadRecordFile(const std::string& path, const std::vector<UploadRecord>& records);

}  // namespace sl
