#include "base/cancel.h"

#include <atomic>
#include <csignal>

namespace sl {
namespace {
// Set from signal handlers too, so it is a lock-free atomic.
std::atomic<bool> g_cancelRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void onTerminationSignal(int) { g_cancelRequested.store(true, std::memory_order_relaxed); }
}  // namespace

void RequestCancel() { g_cancelRequested.store(true, std::memory_order_relaxed); }
bool IsCancelRequested() { return g_cancelRequested.load(std::memory_order_relaxed); }
void ClearCancelRequest() { g_cancelRequested.store(false, std::memory_order_relaxed); }

void CancelOnTerminationSignals() {
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocking call returns with EINTR and its loop looks
    // at the flag. SA_RESETHAND: a second signal ends the program at once.
    action.sa_flags = SA_RESETHAND;
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(sig, &action, nullptr);
}

}  // namespace sl
