// Process-wide settings and counters of the network session layer.
#pragma once

namespace sl {

// The silence that ends a drain, in milliseconds (default one second). The
// drain before most commands waits for the peer to stop sending; the
// command line's --drain-ms sets it, tests use a short one.
[[nodiscard]] long DrainMilliseconds();
void SetDrainMilliseconds(long milliseconds);

// The slice of every wait loop: the longest time a wait goes without
// dispatching pending messages and looking at the cancel flag.
constexpr int kWaitSliceMilliseconds = 20;

// FTP data ports. Each data connection takes the next number and moves the
// counter on; a new session resets it to the first port (1025) when it is 0
// or above 2048. A first port of 0 lets the system choose a free port for
// each data connection (the counter still advances).
[[nodiscard]] int FirstDataPort();
void SetFirstDataPort(int port);
[[nodiscard]] int NextDataPort();       // the number the next data connection takes
[[nodiscard]] int TakeDataPort();       // takes it and increments the counter
void ResetDataPortForNewSession();
void SetNextDataPort(int port);

}  // namespace sl
