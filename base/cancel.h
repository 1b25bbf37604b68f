// The process-wide cancel-request flag. A Cancel button sets it; loops and
// network waits poll it and stop cleanly.
#pragma once

namespace sl {

void RequestCancel();
[[nodiscard]] bool IsCancelRequested();
void ClearCancelRequest();
// A helper thread of an operation (a parallel sender) never clears the
// operation's request: afterwards ClearCancelRequest on this thread does
// nothing, so a Cancel that came while it opened its session still stops it.
void KeepCancelRequestsOnThisThread();
// SIGINT, SIGTERM and SIGHUP set the flag, so an interrupted command stops
// as its Cancel button would stop it and keeps what it has done. A second
// signal of the same kind ends the program at once; so does the end of the
// grace period (exit status 128 + the signal), for work that never looks
// at the flag. A grace of 0 waits for the work however long it takes.
inline constexpr int kCancelGraceSeconds = 10;
void CancelOnTerminationSignals(int graceSeconds = kCancelGraceSeconds);

}  // namespace sl
