/*
 * Collects a saved map in an AtomicFile and puts it in place of the target only on Commit. A
 * failed write is remembered, so callers may ignore the results of Write and check Commit alone.
 */
#include "mapfile/map_output.h"

#include "mapfile/map_messages.h"

#include <sys/stat.h>

namespace sl {

MapOutput::MapOutput(const std::string& target, const std::string& mapPath) : mapPath_(mapPath) {
    int mode = 0644;
    struct stat st;
    // 0644 applies only when there is no target to take the permissions from.
    if (::stat(target.c_str(), &st) == 0) mode = static_cast<int>(st.st_mode & 07777);
    file_ = std::make_unique<AtomicFile>(target, mode);
    if (!file_->isOpen()) ReportUnableToOpen(target);
}

bool MapOutput::Write(const char* data, std::size_t size) {
    if (!isOpen() || failed_) return false;
    if (!file_->write(data, size)) failed_ = true;
    return !failed_;
}

bool MapOutput::Write(const std::string& text) { return Write(text.data(), text.size()); }

bool MapOutput::Commit() {
    // The constructor has already reported a file that didn't open, so nothing is reported twice.
    if (!isOpen()) return false;
    if (failed_ || !file_->Commit()) {
        ReportMapLine(mapPath_, kUnableToWrite);
        return false;
    }
    return true;
}

}  // namespace sl
