// CLog: the message log. Every error, warning, milestone and protocol line
// goes through Report, which writes one time-stamped line to the log file
// and, for kinds with bit 16, shows the message box.
#pragma once

#include <atomic>
#include <cstdarg>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sl {

class UiServices;
class SoundOutput;

constexpr int kLogLineSize = 1024;
inline constexpr const char* kVersionBanner = "Ver. 1.1b/32";
inline constexpr const char* kProductName = "Quillmore Siteloom";

// Message kinds: the low four bits are the class; the box bit (16) adds the
// message box. The number is what the log line starts with.
enum class LogKind : int {
};

inline constexpr LogKind kLogError{1};
inline constexpr LogKind kLogWarning{2};
inline constexpr LogKind kLogStatus{4};
inline constexpr LogKind kLogDetail{8};
inline constexpr LogKind kLogBox{16};

constexpr LogKind operator|(LogKind a, LogKind b) { return LogKind{static_cast<int>(a) | static_cast<int>(b)}; }
[[nodiscard]] constexpr bool HasBox(LogKind kind) { return (static_cast<int>(kind) & 16) != 0; }
[[nodiscard]] constexpr int LogKindNumber(LogKind kind) { return static_cast<int>(kind); }

// Formats the 21-character prefix "%d %02d-%02d-%02d %2d:%02d:%02d%c ".
[[nodiscard]] std::string LogPrefix(LogKind kind, const std::tm& local);

// Reports may come from several threads (the senders of a parallel
// upload): each line goes to the file whole, never mixed with another. The
// message box and the beep belong to the thread that made the log; a box
// reported on another thread is held until that thread calls ShowHeldBoxes.
class CLog {
public:
    using Clock = std::function<std::tm()>;

    // Keeps both, empties (creates) the log file and keeps it open.
    CLog(std::string title, std::string path);
    ~CLog();
    CLog(const CLog&) = delete;
    CLog& operator=(const CLog&) = delete;

    void Report(LogKind kind, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // Empties the log, then reports kind 8 with the banner.
    void StartNew(const std::string& banner = kVersionBanner);
    void SetSounds(bool soundsOff, const std::string& errorSound);
    void SetUi(UiServices* ui) { ui_ = ui; }
    void SetSoundOutput(SoundOutput* out) { sound_ = out; }
    void SetClock(Clock clock) { clock_ = std::move(clock); }
    // Shows the boxes that other threads reported since the last call, in
    // their order; only on the thread that made the log.
    void ShowHeldBoxes();
    // Writes the detail lines held for the next wait (see DetailLinesUntilWait).
    void WriteHeldLines();

    [[nodiscard]] const std::string& path() const { return path_; }
    [[nodiscard]] const std::string& title() const { return title_; }

    // The error and warning lines (kinds 1 and 2) since the log was started,
    // as the file holds them without their line ends; kept beside the file so
    // that they can be shown even when the file cannot be written.
    // Read them while no other thread reports.
    [[nodiscard]] const std::vector<std::string>& problems() const { return problems_; }

private:
    struct HeldBox {
        LogKind kind;
        std::string text;
    };
    void vreport(LogKind kind, const char* format, va_list args);
    void showBox(LogKind kind, const std::string& text);
    void writeHeldLocked();
    friend class DetailLinesUntilWait;
    friend void WriteHeldLogLinesOnCrash();
    std::string title_;
    std::string path_;
    std::thread::id owner_ = std::this_thread::get_id();
    std::mutex mutex_;  // the file, the problems and the held boxes
    int fd_ = -1;  // open for appending while this log lasts
    std::vector<HeldBox> heldBoxes_;
    bool errorSoundSet_ = false;
    std::string errorSound_;
    bool soundsOff_ = false;
    UiServices* ui_ = nullptr;
    SoundOutput* sound_ = nullptr;
    Clock clock_;
    std::vector<std::string> problems_;
    int holding_ = 0;  // live DetailLinesUntilWait guards
    static constexpr std::size_t kHeldRoom = 16 * 1024;
    char heldLines_[kHeldRoom];
    std::atomic<std::size_t> heldLength_{0};
};

// While one lives, detail lines (kind 8 without a box) are kept in memory
// until the program next waits for a peer (the network waits call
// WriteHeldLines) and then go to the file in one write. Any other line, and
// any message box, writes them first; so does the guard's end, a full
// buffer, and a crash (a fatal signal) while they wait. Used where a
// transfer reports many detail lines between two round trips: written while
// the server works, they cost the transfer no time.
class DetailLinesUntilWait {
public:
    DetailLinesUntilWait();
    ~DetailLinesUntilWait();
    DetailLinesUntilWait(const DetailLinesUntilWait&) = delete;
    DetailLinesUntilWait& operator=(const DetailLinesUntilWait&) = delete;

private:
    CLog& log_;
};

// Writes the detail lines a DetailLinesUntilWait keeps, from a signal
// handler or just before the program ends at once (async-signal-safe).
void WriteHeldLogLinesOnCrash();

// The log of the running program; a silent log when none is installed.
[[nodiscard]] CLog& Log();
void InstallLog(CLog* log);

}  // namespace sl
