// Export of a project: every file copied into one directory, or a listing
// of the project's files written to a text file.
#pragma once

#include <string>

namespace sl {

class CDoc;

// "%02ld minutes" under an hour, else "%ld hours, %02ld minutes".
[[nodiscard]] std::string TimeInUseText(const CDoc& doc);
// Copies every file of the project into the directory (asked for with the
// file chooser when none is given). True when every entry was handled; a
// missing file is only a warning, a failed copy stops.
bool ExportToDirectory(CDoc& doc, const std::string* directory = nullptr);
// Writes the listing (the file is asked for when none is given). True on success.
bool ExportListing(CDoc& doc, const std::string* file = nullptr);

}  // namespace sl
