/*
 * Uploads a list of files over several FTP sessions at once, one thread per session. Start
 * launches the threads; each runs run(), which logs on, claims jobs through the shared counter
 * next_ and posts a start and an end event per job. The owner drains those events with Wait until
 * Done turns true. mutex_ guards the event queue and running_, while the counter and the stop
 * flags are atomics. The job list is not altered once the threads run, so they read it without a
 * lock.
 */
#include "publish/upload_senders.h"

#include "base/cancel.h"
#include "base/clog.h"
#include "publish/source_reading.h"
#include "base/ui_services.h"
#include "net/chost.h"
#include "publish/local_copy.h"

#include <chrono>
#include <memory>

namespace sl {
namespace {

class NoStatusWindow : public StatusWindow {
public:
    void SetTitle(const std::string&) override {}
    void SetLine1(const std::string&) override {}
    void SetLine2(const std::string&) override {}
    void SetProgress(long, long) override {}
    void ShowProgress(bool) override {}
    void ShowCancel(bool) override {}
};

// A sender's front end: no window, no question answered yes. The waits of
// its session look at the run's cancel request by themselves.
class SenderUi : public UiServices {
public:
    void MessageBox(MessageIcon, const std::string&, const std::string&) override {}
    [[nodiscard]] Answer AskYesNo(const std::string&, const std::string&) override { return Answer::No; }
    [[nodiscard]] Answer AskYesNoCancel(const std::string&, const std::string&) override { return Answer::Cancel; }
    [[nodiscard]] bool ChooseFile(const FileChooserRequest&, FileChooserResult&) override { return false; }
    [[nodiscard]] std::unique_ptr<StatusWindow> CreateStatusWindow() override {
        return std::make_unique<NoStatusWindow>();
    }
};

// Enters the directory unless the session is in it already.
bool enter(CHost& host, const std::string& dir, std::string& current, const UploadSettings& settings) {
    if (dir == current) return true;
    std::string change = dir;
    // "/www/img/" is sent as "/www/img", while the root "/" has size 1 and stays whole.
    if (change.size() > 1 && change.back() == '/') change.pop_back();
    if (!host.ChangeDirectory(change, settings)) return false;
    // Kept with its slash, as jobs spell it, so the next job for the same directory matches. A
    // failed change leaves the old value.
    current = dir;
    return true;
}

// Sends one file as it is or, for an HTML file, its expanded copy.
bool sendOne(CHost& host, ExpansionCopy& copy, const SendJob& job, const SourceReading& reading,
             const std::string& name, bool& expandFailed) {
    expandFailed = false;
    // Bytes still in memory are sent from there, so what goes out is what the reading's digest
    // describes even if the file changes meanwhile. Expanded files, and those whose bytes were not
    // kept, go from disk.
    if (!(job.expand && NeedsExpansion(reading)) && reading.bytesKept)
        return host.SendBytes(reading.bytes, job.localPath, name, job.mode);
    std::string source = job.localPath;
    if (job.expand && NeedsExpansion(reading)) {
        if (!copy.Expand(job.localPath)) {
            Log().Report(kLogError, "Problems replacing macros in\r\n%s, file not uploaded", job.localPath.c_str());
            expandFailed = true;
            return false;
        }
        source = copy.path();
    }
    return host.SendFile(source, name, job.mode);
}

}  // namespace

UploadSenders::UploadSenders(std::string projectDirectory, const FtpSetup& ftp, int port,
                             const UploadSettings& settings, std::vector<SendJob> jobs, int count)
    : projectDirectory_(std::move(projectDirectory)),
      ftp_(ftp),
      port_(port),
      settings_(settings),
      jobs_(std::move(jobs)),
      count_(count < 1 ? 1 : count) {}

UploadSenders::~UploadSenders() {
    // The flag comes first, so the joins wait for at most the job each sender has in hand. Joining
    // here keeps the members alive until no thread uses them.
    stop_ = true;
    for (std::thread& t : threads_)
        if (t.joinable()) t.join();
}

void UploadSenders::Start() {
    // No more senders than files: each would only log on and off again.
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(count_), jobs_.size());
    {
        // Set before any thread exists: a sender that fails to connect at once would otherwise
        // decrement a count not yet stored. With 5 senders asked for and 3 jobs it is 3; with no
        // jobs it is 0 and Done is true immediately.
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = static_cast<int>(count);
    }
    for (std::size_t i = 0; i < count; ++i) threads_.emplace_back([this, i] { run(static_cast<int>(i)); });
}

void UploadSenders::post(const SendEvent& event) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.push_back(event);
    }
    arrived_.notify_one();
}

// Returns as soon as one event is queued or the last sender has ended, taking everything queued. A
// timeout gives an empty vector, which does not mean the run is over.
std::vector<SendEvent> UploadSenders::Wait(int milliseconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    arrived_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                      [this] { return !events_.empty() || running_ == 0; });
    std::vector<SendEvent> out(events_.begin(), events_.end());
    events_.clear();
    return out;
}

bool UploadSenders::Done() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Both tests are needed: the last sender can end while its final events still wait to be
    // taken.
    return running_ == 0 && events_.empty();
}

void UploadSenders::run(int sender) {
    KeepCancelRequestsOnThisThread();
    {
        SenderUi ui;
        CHost host(ui, CHost::Start::JoinRun);
        if (host.ConnectFtp(ftp_, port_)) {
            ExpansionCopy copy(projectDirectory_, sender);
            std::string current;
            while (!stop_ && !IsCancelRequested()) {
                // The atomic increment gives each sender a different index. Senders that find no
                // job left push it past the end: 3 jobs and 2 senders can leave it at 5.
                const std::size_t i = next_++;
                if (i >= jobs_.size()) break;
                const SendJob& job = jobs_[i];
                SendEvent started;
                started.started = true;
                started.job = i;
                post(started);
                SendEvent done;
                done.job = i;
                // The outcome for a directory that cannot be entered, a failed expansion or a
                // cancel; only the branches below change it.
                done.outcome = SendOutcome::Stopped;
                done.stopsRun = true;
                Log().Report(kLogDetail, "Processing file \"%s\"", job.localPath.c_str());
                if (enter(host, job.dir, current, settings_)) {
                    const SourceReading reading = ReadSource(job.localPath);
                    done.haveDigest = reading.read;
                    done.digest = reading.digest;
                    done.readTime = reading.read ? reading.time : -1;
                    bool expandFailed = false;
                    if (sendOne(host, copy, job, reading, job.name, expandFailed)) {
                        // Permissions are set only when permMethod is 0. A refusal counts only if
                        // the settings stop on it or the connection is gone; otherwise the file is
                        // still reported as Sent.
                        const bool permsFailed = settings_.permMethod == 0 &&
                            !host.SetPermissions(job.name, job.permissions, settings_) &&
                            (settings_.stopOnPermError || !host.IsConnected());
                        if (host.noSiteCommand()) noSite_ = true;
                        if (!permsFailed) {
                            done.outcome = SendOutcome::Sent;
                            done.stopsRun = false;
                            // The second copy's result does not count and it is not recorded.
                            if (!job.copyName.empty() && enter(host, job.copyDir, current, settings_))
                                (void)sendOne(host, copy, job, reading, job.copyName, expandFailed);
                        }
                    } else if (!expandFailed && !IsCancelRequested()) {
                        // A sender told to go on sends its next file; this
                        // one is not recorded, so the next upload sends it.
                        done.outcome = SendOutcome::Failed;
                        done.stopsRun = settings_.stopOnTransferError || !host.IsConnected();
                    }
                }
                // Raised before the event is posted, so the owner never sees a stopping event
                // while the flag is still down.
                if (done.stopsRun) stop_ = true;
                post(done);
            }
        }
        if (host.IsConnected()) host.DisconnectFtp();
    }
    {
        // The session and its UI are destroyed by now, so a count of 0 means no session remains
        // open.
        std::lock_guard<std::mutex> lock(mutex_);
        --running_;
    }
    // Wakes a Wait that has no event to return, as when no sender could connect.
    arrived_.notify_one();
}

}  // namespace sl
