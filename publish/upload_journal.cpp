/*
 * Appends record lines to a file opened at the first append, and folds such a file back into a
 * record list.
 */
#include "publish/upload_journal.h"

#include "base/clog.h"
#include "base/paths.h"

#include <cstdio>

namespace sl {

bool FoldUploadJournal(const std::string& path, UploadRecordList& list) {
    // A separate list keeps repeated keys in file order and Set then lets the last time win;
    // parsed straight into the target, the first would go on answering.
    UploadRecordList journal;
    if (!ReadUploadRecordFile(path, journal)) return false;
    for (const UploadRecord& r : journal.records()) list.Set(r.host, r.localPath, r.remotePath, r.time);
    return true;
}

bool UploadJournal::Append(const UploadRecord& record) {
    if (failed_) return false;
    if (!FitsRecordField(record.host) || !FitsRecordField(record.localPath) || !FitsRecordField(record.remotePath))
        return true;  // the record file leaves such a record out too
    if (!file_.isOpen() && !file_.open(path_, O_WRONLY | O_CREAT | O_APPEND)) {
        failed_ = true;
        Log().Report(kLogError, "%s\r\n\"%s\"", "Unable to create file", path_.c_str());
        return false;
    }
    const std::string line = RecordLine(record);
    if (file_.write(line.data(), line.size()) != static_cast<long>(line.size())) {
        // Nothing is appended after a short write, so no line gets joined to a broken one.
        failed_ = true;
        Log().Report(kLogError, "%s\r\n\"%s\"", "Unable to write file", path_.c_str());
        return false;
    }
    return true;
}

void UploadJournal::Remove() {
    file_.close();
    std::remove(path_.c_str());
}

}  // namespace sl
