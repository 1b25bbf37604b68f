// Work files named after the clock: "%08lX.~WK" of the current Unix time,
// the number increased while a file of that name exists. They are created
// with O_EXCL, so two users of the same name can never share a file.
#pragma once

#include <string>

namespace sl {

// Creates a new work file in `directory` (with its trailing "/") and opens
// it through a buffered handle with `flags` (O_CREAT | O_EXCL are added).
// Returns the handle and sets `name`, or -1 with `name` set to the last
// name tried.
[[nodiscard]] int CreateWorkFile(const std::string& directory, int flags, std::string& name, int mode = 0600);
// The same, trying numbers from `first` on (a caller that makes several work
// files at once starts the next one after the last, instead of stepping over
// its own files again); `number` receives the number used.
[[nodiscard]] int CreateWorkFileFrom(const std::string& directory, unsigned long first, int flags, std::string& name,
                                     unsigned long& number, int mode = 0600);

}  // namespace sl
