#include "publish/upload_query.h"

#include "base/paths.h"
#include "project/cdoc.h"

#include <sys/stat.h>

namespace sl {

CUploadQuery::CUploadQuery(CDoc& project, UiServices& ui) : project_(project), ui_(ui) { Refresh(); }

void CUploadQuery::Refresh() {
    const std::string path = project_.ProjectDirectory() + kUploadRecordFile;
    // Every save of the record is a new file renamed into place, so its
    // inode number changes with each save; the time and size catch the rest.
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    const long long time = exists ? static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec : -1;
    const long long size = exists ? static_cast<long long>(st.st_size) ^ (static_cast<long long>(st.st_ino) << 20) : -1;
    if (upload_ && path == path_ && time == time_ && size == size_) return;
    upload_ = std::make_unique<CUpload>(project_, ui_, nullptr);
    path_ = path;
    time_ = time;
    size_ = size;
}

bool CUploadQuery::NeedsUpload(const CDocEntry& entry) { return upload_ && upload_->NeedsUpload(entry); }

}  // namespace sl
