// The upload journal "korbinet.upj" beside the upload record: one record
// line appended as each file arrives, so a run that is killed part way
// loses at most the file in flight. A finished run folds the journal into
// "korbinet.upl" and removes it; a run that finds one left over folds it in
// before it starts.
#pragma once

#include "publish/upload_record.h"

#include <string>

namespace sl {

inline constexpr const char* kUploadJournalFile = "korbinet.upj";

// Applies the lines of a journal to the list, later lines over earlier
// ones; a missing journal changes nothing. False when an existing journal
// cannot be read.
[[nodiscard]] bool FoldUploadJournal(const std::string& path, UploadRecordList& list);

class UploadJournal {
public:
    explicit UploadJournal(std::string path) : path_(std::move(path)) {}
    ~UploadJournal();
    UploadJournal(const UploadJournal&) = delete;
    UploadJournal& operator=(const UploadJournal&) = delete;
    const std::string& path() const { return path_; }
    // Appends the record's line, written through at once. False (reported
    // once) when the journal cannot be written; the record at the end of
    // the run still holds the file.
    bool Append(const UploadRecord& record);
    // Closes and removes the journal, once its lines are in the record.
    void Remove();

private:
    std::string path_;
    // Opened for appending at the first line: each line is one write of its
    // own, in the file (the system's cache) before the next file goes.
    int fd_ = -1;
    bool failed_ = false;
};

}  // namespace sl
