// Process-wide settings and counters of the network session layer.
#pragma once

#include <cstddef>

namespace sl {

// The silence that ends a drain, in milliseconds (default one second). The
// drain before most commands waits for the peer to stop sending; the
// command line's --drain-ms sets it, tests use a short one.
[[nodiscard]] long DrainMilliseconds();
void SetDrainMilliseconds(long milliseconds);

// The time every drain of this process has waited so far, in milliseconds:
// what the upload summary weighs against the time of the whole run.
[[nodiscard]] long long DrainedMilliseconds();
void AddDrainedMilliseconds(long long milliseconds);

// The largest HTTP body a download takes, in bytes (default 1 GiB): a
// larger or endless one fails instead of filling the disk.
constexpr long long kDefaultHttpBodyLimit = 1024LL * 1024 * 1024;
[[nodiscard]] long long HttpBodyLimit();
void SetHttpBodyLimit(long long bytes);

// The seconds an HTTP response may stay silent, in its header or its body
// (default 60).
constexpr int kDefaultHttpTimeoutSeconds = 60;
[[nodiscard]] int HttpTimeoutSeconds();
void SetHttpTimeoutSeconds(int seconds);

// What a single FTP reply may hold: a server that sends more, or never
// ends a multi-line reply, is not answering.
constexpr std::size_t kMaxReplyBytes = 64 * 1024;
constexpr int kMaxReplyLines = 1000;
// The most a directory listing may hold: one that goes on past it is not
// a directory's listing.
constexpr std::size_t kMaxListingBytes = 16 * 1024 * 1024;

// The slice of every wait loop: the longest time a wait goes without
// dispatching pending messages and looking at the cancel flag.
constexpr int kWaitSliceMilliseconds = 20;

// FTP data ports. Each data connection takes the next number and moves the
// counter on; a new session resets it to the first port (1025) when it is 0
// or above 2048. A first port of 0 lets the system choose a free port for
// each data connection (the counter still advances).
[[nodiscard]] int FirstDataPort();
void SetFirstDataPort(int port);
[[nodiscard]] int NextDataPort();  // the number the next data connection takes
[[nodiscard]] int TakeDataPort();  // takes it and increments the counter
void ResetDataPortForNewSession();
void SetNextDataPort(int port);

}  // namespace sl
