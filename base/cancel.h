// The process-wide cancel-request flag. A Cancel button sets it; loops and
// network waits poll it and stop cleanly.
#pragma once

namespace sl {

void RequestCancel();
[[nodiscard]] bool IsCancelRequested();
void ClearCancelRequest();

}  // namespace sl
