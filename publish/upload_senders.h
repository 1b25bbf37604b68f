// UploadSenders: the parallel senders of an upload to one target. Each is a
// thread with an FTP session of its own (logged on, with its own data
// connections) that takes whole files from a shared list, one at a time,
// and reports what became of each. The thread that owns the senders keeps
// the record and the windows; the senders touch neither, and their UI only
// answers for itself (no window, no question): they look at the run's
// cancel request, which they never clear.
#pragma once

#include "base/records.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sl {

// One file to send: where it goes is settled before the senders start, and
// the directory it goes to exists.
struct SendJob {
    int slot = 0;  // the project entry
    std::string localPath;
    bool expand = false;  // an HTML file: its macro tags are expanded on the way
    std::string dir;  // the absolute host directory, with its "/"
    std::string name;  // the name it gets there
    int mode = 0;  // the transfer mode
    int permissions = 0;
    std::string copyDir, copyName;  // the home page's second copy, or empty
    long bytes = 0;
};

enum class SendOutcome {
    Sent,
    Failed,  // the transfer failed: a failed file
    Stopped  // not sent, and not a failed file (a Cancel, a directory, macros, permissions)
};

struct SendEvent {
    bool started = false;  // a sender began the job; otherwise it ended
    std::size_t job = 0;
    SendOutcome outcome = SendOutcome::Sent;
    bool stopsRun = false;  // after it, no sender takes another file
    bool haveDigest = false;  // the digest of the bytes sent, taken before they went
    std::uint64_t digest = 0;
    long long readTime = -1;  // the file's time when those bytes were read
};

class UploadSenders {
public:
    // `count` senders (at least 1) to the target's host on `port`.
    UploadSenders(std::string projectDirectory, const FtpSetup& ftp, int port, const UploadSettings& settings,
                  std::vector<SendJob> jobs, int count);
    // Stops the senders and waits for them.
    ~UploadSenders();
    UploadSenders(const UploadSenders&) = delete;
    UploadSenders& operator=(const UploadSenders&) = delete;

    void Start();
    // The events that came within `milliseconds`, in their order.
    [[nodiscard]] std::vector<SendEvent> Wait(int milliseconds);
    // Every sender has ended and every event was taken.
    [[nodiscard]] bool Done();
    // No sender takes another file; those in flight finish.
    void Stop() { stop_ = true; }
    [[nodiscard]] const SendJob& job(std::size_t i) const { return jobs_[i]; }
    // Every file was taken by a sender (none was left for want of one).
    [[nodiscard]] bool allTaken() const { return next_.load() >= jobs_.size(); }
    // A sender's host refused SITE chmod.
    [[nodiscard]] bool noSiteCommand() const { return noSite_; }

private:
    void run(int sender);
    void post(const SendEvent& event);

    std::string projectDirectory_;
    FtpSetup ftp_;
    int port_;
    UploadSettings settings_;
    std::vector<SendJob> jobs_;
    int count_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> stop_{false};
    std::atomic<bool> noSite_{false};
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<SendEvent> events_;
    int running_ = 0;
    std::vector<std::thread> threads_;
};

}  // namespace sl
