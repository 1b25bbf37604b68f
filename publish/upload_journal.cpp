/*
 * Keeps a running log of sent files that survives a killed run. Append opens the file on first use
 * and writes one record line per call, FoldUploadJournal merges such a file into a record list,
 * and Remove discards it, so folding has to come first.
 */
#include "publish/upload_journal.h"

#include "base/clog.h"
#include "base/paths.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace sl {

bool FoldUploadJournal(const std::string& path, UploadRecordList& list) {
    UploadRecordList journal;
    if (!ReadUploadRecordFile(path, journal)) return false;
    // Set leaves the sent-this-run mark alone, so folded records do not count as sent by the
    // current run.
    for (const UploadRecord& r : journal.records()) list.Set(r.host, r.localPath, r.remotePath, r.time);
    return true;
}

bool UploadJournal::Append(const UploadRecord& record) {
    if (failed_) return false;
    if (!FitsRecordField(record.host) || !FitsRecordField(record.localPath) || !FitsRecordField(record.remotePath))
        return true;  // the record file leaves such a record out too
    if (fd_ < 0 && (fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644)) < 0) {
        failed_ = true;
        Log().Report(kLogError, "%s\r\n\"%s\"", "Unable to create file", path_.c_str());
        return false;
    }
    const std::string line = RecordLine(record);
    // write may take only part of the line, so the loop resumes at `done`.
    for (std::size_t done = 0; done < line.size();) {
        const ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failed_ = true;
            Log().Report(kLogError, "%s\r\n\"%s\"", "Unable to write file", path_.c_str());
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

UploadJournal::~UploadJournal() {
    if (fd_ >= 0) ::close(fd_);
}

void UploadJournal::Remove() {
    if (fd_ >= 0) ::close(fd_);
    // Without this reset the destructor would close the same descriptor number again.
    fd_ = -1;
    std::remove(path_.c_str());
}

}  // namespace sl
