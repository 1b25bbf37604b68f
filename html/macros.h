// The program's macro tags (#INCLUDE, the dates and times), expanded into a
// copy whenever a document leaves the project, and the operation that
// replaces every occurrence of a text in a file.
#pragma once

#include "base/atomic_file.h"
#include "html/replace_request.h"

#include <ctime>
#include <string>

namespace sl {

// Copies `source` to `destination` (created or replaced as a whole) with
// every #INCLUDE tag replaced by the content of its file and then the date
// and time macros replaced, all from one reading of the clock. A relative
// include name is taken from `projectDirectory`; one beginning with "/" is
// used as it is. True on success, false on failure. A scratch copy (one
// that is sent and removed at once) is not flushed to the disk.
[[nodiscard]] bool ExpandMacros(const std::string& source, const std::string& destination,
                                const std::string& projectDirectory, Durability durability = Durability::Flushed);
[[nodiscard]] bool ExpandMacros(const std::string& source, const std::string& destination,
                                const std::string& projectDirectory, const std::tm& localNow,
                                Durability durability = Durability::Flushed);

// The texts that replace "<#DATE>" ... "<#TIME2>" at that local time.
struct MacroTexts {
    std::string date, date2, date3, date4, time, time2;
};
[[nodiscard]] MacroTexts MacroTextsAt(const std::tm& localNow);

// Replaces every occurrence of the request's find text in the file (the
// file is rewritten through a new file renamed over it; a file without the
// text is not touched). Returns the number
// of replacements, or -1 on failure. An empty find text is refused (0).
[[nodiscard]] int ReplaceInFile(const ReplaceRequest& request, const std::string& path);

}  // namespace sl
