// The process-wide cancel-request flag. A Cancel button sets it; loops and
// network waits poll it and stop cleanly.
#pragma once

namespace sl {

void RequestCancel();
[[nodiscard]] bool IsCancelRequested();
void ClearCancelRequest();
// SIGINT, SIGTERM and SIGHUP set the flag, so an interrupted command stops
// as its Cancel button would stop it and keeps what it has done; a second
// signal of the same kind ends the program at once.
void CancelOnTerminationSignals();

}  // namespace sl
