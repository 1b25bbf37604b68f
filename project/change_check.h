// The change check: notices documents that changed on disk (or whose
// included files did) and refreshes every entry's needs-publishing bit.
#pragma once

#include <string>

namespace sl {

class CDoc;
class UploadRecordQuery;

// True when some document changed on disk; the caller then runs the project
// update in mode 2 without a new log.
[[nodiscard]] bool ChangeCheck(CDoc& doc, UploadRecordQuery& record);

// Renews a file's modification time by writing its first byte back in
// place. True on success.
[[nodiscard]] bool TouchFile(const std::string& path);

}  // namespace sl
