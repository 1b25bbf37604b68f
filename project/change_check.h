// The change check: notices documents that changed on disk (or whose
// included files did) and refreshes every entry's needs-publishing bit.
#pragma once

#include <string>

namespace sl {

class CDoc;
class UploadRecordQuery;

// 1 when some document changed on disk; the caller then runs the project
// update in mode 2 without a new log.
[[nodiscard]] int ChangeCheck(CDoc& doc, UploadRecordQuery& record);

// Renews a file's modification time by writing its first byte back in
// place. 1 on success.
[[nodiscard]] int TouchFile(const std::string& path);

}  // namespace sl
