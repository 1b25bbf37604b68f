/*
 * Keeps the settings and the data port counter in plain process globals with no locking, so they
 * belong to one thread.
 */
#include "net/net_settings.h"

namespace sl {
namespace {
long g_drainMs = 1000;
int g_firstDataPort = 1025;
int g_nextDataPort = 0;
long long g_httpBodyLimit = kDefaultHttpBodyLimit;
int g_httpTimeout = kDefaultHttpTimeoutSeconds;
}  // namespace

long DrainMilliseconds() { return g_drainMs; }
void SetDrainMilliseconds(long milliseconds) { g_drainMs = milliseconds < 0 ? 0 : milliseconds; }

long long HttpBodyLimit() { return g_httpBodyLimit; }
void SetHttpBodyLimit(long long bytes) { g_httpBodyLimit = bytes > 0 ? bytes : kDefaultHttpBodyLimit; }

int HttpTimeoutSeconds() { return g_httpTimeout; }
void SetHttpTimeoutSeconds(int seconds) { g_httpTimeout = seconds > 0 ? seconds : kDefaultHttpTimeoutSeconds; }

int FirstDataPort() { return g_firstDataPort; }
// 0 is kept, since it means the system chooses the port; -1 or 70000 gives 1025.
void SetFirstDataPort(int port) { g_firstDataPort = port < 0 || port > 65535 ? 1025 : port; }

int NextDataPort() { return g_nextDataPort; }
// Returns the number before the increment: at 1025 it gives 1025 and leaves 1026.
int TakeDataPort() { return g_nextDataPort++; }

// With a fixed first port, a counter at 1030 carries on into the new session and one at 2049 goes
// back to the first port. With a first port of 0 only a negative counter is changed.
void ResetDataPortForNewSession() {
    if (g_firstDataPort == 0) {
        if (g_nextDataPort < 0) g_nextDataPort = 0;
        return;
    }
    if (g_nextDataPort == 0 || g_nextDataPort > 2048) g_nextDataPort = g_firstDataPort;
}

void SetNextDataPort(int port) { g_nextDataPort = port; }

}  // namespace sl
