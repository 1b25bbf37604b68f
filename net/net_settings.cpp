#include "net/net_settings.h"

#include <atomic>

namespace sl {
namespace {
long g_drainMs = 1000;
std::atomic<long long> g_drainedMs{0};  // sessions may drain side by side
int g_firstDataPort = 1025;
// Parallel sessions take data ports side by side.
std::atomic<int> g_nextDataPort{0};
long long g_httpBodyLimit = kDefaultHttpBodyLimit;
int g_httpTimeout = kDefaultHttpTimeoutSeconds;
}  // namespace

long DrainMilliseconds() { return g_drainMs; }
void SetDrainMilliseconds(long milliseconds) { g_drainMs = milliseconds < 0 ? 0 : milliseconds; }

long long DrainedMilliseconds() { return g_drainedMs; }
void AddDrainedMilliseconds(long long milliseconds) {
    if (milliseconds > 0) g_drainedMs += milliseconds;
}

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

void ResetDataPortForNewSession() {
    const int next = g_nextDataPort;
    if (g_firstDataPort == 0) {
        if (next < 0) g_nextDataPort = 0;
        return;
    }
    if (next == 0 || next > 2048) g_nextDataPort = g_firstDataPort;
}

void SetNextDataPort(int port) { g_nextDataPort = port; }

}  // namespace sl
