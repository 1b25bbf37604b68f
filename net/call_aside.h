// CallAside: runs a library call that waits inside itself (libssh waits for
// the server within each of its calls, some of them without any bound) on a
// thread of its own, one call at a time, while the calling thread keeps the
// program alive: it pumps the window's messages and watches the clock and
// for a cancel. A call still running a moment after a cancel, or past its
// time-out, is cut short by the caller's `cutShort` (which closes the
// connection under it), so a stalled server neither freezes the window nor
// holds it beyond the time-out.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace sl {

class UiServices;

// How a call run aside ended: by itself, or cut short after a cancel or at its time-out.
enum class AsideEnd {
    Ended,
    Cancelled,
    TimedOut
};

class CallAside {
public:
    explicit CallAside(UiServices& ui) : ui_(ui) {}
    ~CallAside();
    CallAside(const CallAside&) = delete;
    CallAside& operator=(const CallAside&) = delete;

    // Runs `call` and returns once it has ended. While it runs, messages are
    // pumped; a cancel that the call outlasts by the grace period, or a call
    // that runs `seconds` (when above 0), calls `cutShort` once with the
    // reason, and the call's end is still waited for. Without a thread to
    // run it on, the call runs here.
    [[nodiscard]] AsideEnd Run(const std::function<void()>& call, const std::function<void(AsideEnd)>& cutShort,
                               int seconds);

    // How long a call may go on after a cancel before it is cut short: long
    // enough for one that is about to end anyway.
    static constexpr int kGraceMilliseconds = 250;

private:
    [[nodiscard]] bool started();
    void serve();

    UiServices& ui_;
    // The hand-over: each side first watches the flags for a moment (a call
    // to a server on a fast link ends within it, and the next one follows as
    // fast), then sleeps on its condition; the flags change under the mutex.
    std::mutex mutex_;
    std::condition_variable wake_;  // a call to run, or the end
    std::condition_variable finished_;  // the call has ended
    std::atomic<const std::function<void()>*> call_{nullptr};
    std::atomic<bool> done_{false};
    std::atomic<bool> quit_{false};
    std::thread thread_;  // started at the first call
};

}  // namespace sl
