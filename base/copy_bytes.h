// Copying the bytes of one open file into another.
#pragma once

namespace sl {

// Copies everything from `source`'s position to its end into `target`: by
// the system where it can (no pass through the program), 64 KiB at a time
// otherwise. False on a failed read or write.
[[nodiscard]] bool CopyBytes(int source, int target);

}  // namespace sl
