/*
 * Hands one call at a time to a worker thread while the calling thread goes on pumping messages.
 * Run puts the call's address in call_ and wakes serve, which runs it, clears call_ and sets
 * done_. Run returns only after seeing done_, so the caller's function object outlives its use.
 * Both sides poll the atomics briefly before sleeping on a condition variable.
 */
#include "net/call_aside.h"

#include "base/cancel.h"
#include "base/clog.h"
#include "base/ui_services.h"
#include "net/net_settings.h"

#include <chrono>
#include <system_error>

namespace sl {

namespace {

// How long each side watches for the other before it sleeps.
constexpr auto kWatch = std::chrono::microseconds(300);

template <class Condition>
bool watchFor(const Condition& condition) {
    const auto until = std::chrono::steady_clock::now() + kWatch;
    do {
        if (condition()) return true;
        std::this_thread::yield();
    } while (std::chrono::steady_clock::now() < until);
    // One last look catches a change made after the loop's final check.
    return condition();
}

}  // namespace

CallAside::~CallAside() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

bool CallAside::started() {
    if (thread_.joinable()) return true;
    try {
        thread_ = std::thread([this] { serve(); });
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

void CallAside::serve() {
    const auto called = [this] { return quit_ || call_ != nullptr; };
    for (;;) {
        if (!watchFor(called)) {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, called);
        }
        if (quit_) return;
        (*call_.load())();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Cleared before the loop goes round, or serve would run the same call again.
            call_ = nullptr;
            done_ = true;
        }
        finished_.notify_one();
    }
}

AsideEnd CallAside::Run(const std::function<void()>& call, const std::function<void(AsideEnd)>& cutShort, int seconds) {
    // The lines held for the next wait go now: the server is waited on inside the call.
    Log().WriteHeldLines();
    if (!started()) {
        call();
        return AsideEnd::Ended;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Left true from the previous call, done_ would end this one at once.
        done_ = false;
        call_ = &call;
    }
    wake_.notify_one();
    if (watchFor([this] { return done_.load(); })) return AsideEnd::Ended;
    std::unique_lock<std::mutex> lock(mutex_);
    AsideEnd end = AsideEnd::Ended;
    Clock::time_point cancelSeen{};
    while (
        !finished_.wait_for(lock, std::chrono::milliseconds(kWaitSliceMilliseconds), [this] { return done_.load(); })) {
        // Released while messages are pumped, so that serve can take the mutex and set done_.
        lock.unlock();
        ui_.PumpMessages();
        if (end == AsideEnd::Ended) {
            const Clock::time_point now = Clock::now();
            // The grace period counts from the slice that first sees the cancel: seen at 1000 ms,
            // the call is cut at the first check from 1250 ms on.
            if (IsCancelRequested() && cancelSeen == Clock::time_point{}) cancelSeen = now;
            if (cancelSeen != Clock::time_point{} && now - cancelSeen >= std::chrono::milliseconds(kGraceMilliseconds))
                end = AsideEnd::Cancelled;
            else if (seconds > 0 && now - start >= std::chrono::seconds(seconds))
                end = AsideEnd::TimedOut;
            if (end != AsideEnd::Ended) cutShort(end);
        }
        lock.lock();
    }
    return end;
}

}  // namespace sl
