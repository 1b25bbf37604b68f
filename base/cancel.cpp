#include "base/cancel.h"

#include "base/clog.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

namespace sl {
namespace {
// Set from signal handlers too, so it is a lock-free atomic.
std::atomic<bool> g_cancelRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

thread_local bool t_keepRequests = false;

volatile std::sig_atomic_t g_signal = 0;
volatile std::sig_atomic_t g_graceSeconds = 0;

void onTerminationSignal(int sig) {
    g_cancelRequested.store(true, std::memory_order_relaxed);
    g_signal = sig;
    // Work that never looks at the flag still ends, a little later.
    if (g_graceSeconds > 0) ::alarm(static_cast<unsigned>(g_graceSeconds));
}

void onGraceOver(int) {
    WriteHeldLogLinesOnCrash();
    ::_exit(128 + g_signal);
}
}  // namespace

void RequestCancel() { g_cancelRequested.store(true, std::memory_order_relaxed); }
bool IsCancelRequested() { return g_cancelRequested.load(std::memory_order_relaxed); }
void ClearCancelRequest() {
    if (!t_keepRequests) g_cancelRequested.store(false, std::memory_order_relaxed);
}
void KeepCancelRequestsOnThisThread() { t_keepRequests = true; }

void CancelOnTerminationSignals(int graceSeconds) {
    g_graceSeconds = graceSeconds;
    struct sigaction grace {};
    grace.sa_handler = onGraceOver;
    sigemptyset(&grace.sa_mask);
    ::sigaction(SIGALRM, &grace, nullptr);
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocking call returns with EINTR and its loop looks
    // at the flag. SA_RESETHAND: a second signal ends the program at once.
    action.sa_flags = SA_RESETHAND;
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(sig, &action, nullptr);
}

}  // namespace sl
