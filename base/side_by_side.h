// Work on many files at once: a scan that opens or looks at thousands of
// small files waits mostly on the system for each one, so a few threads
// share them.
#pragma once

#include <cstddef>
#include <functional>

namespace sl {

// Calls work(i) once for every i below n, on up to four threads (the
// calling one among them), one for every `perThread` items; returns when all
// calls are done. `work` must be safe to call from several threads at once.
void SideBySide(std::size_t n, const std::function<void(std::size_t)>& work, std::size_t perThread = 64);

}  // namespace sl
