#include "base/clog.h"

#include "platform/sound_output.h"
#include "base/ui_services.h"

#include <algorithm>
#include <csignal>
#include <iterator>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sl {
namespace {

CLog* g_log = nullptr;

// The log whose detail lines wait for the next wait, for the crash handlers.
std::atomic<CLog*> g_holdingLog{nullptr};

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
struct sigaction g_previousAction[std::size(kFatalSignals)];

// A fatal signal writes the held lines, then gets the handling it had
// before (the default ends the program, as it would have). A fault is left
// to happen again as the instruction runs again, so whoever handled it
// before (a debugger, a sanitizer) sees it as it was; a signal sent by a
// process is sent again.
void onFatalSignal(int sig, siginfo_t* info, void*) {
    WriteHeldLogLinesOnCrash();
    for (std::size_t i = 0; i < std::size(kFatalSignals); ++i)
        if (kFatalSignals[i] == sig) ::sigaction(sig, &g_previousAction[i], nullptr);
    if (info == nullptr || info->si_code <= 0) ::raise(sig);
}

void writeHeldLinesOnFatalSignals() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        struct sigaction action {};
        action.sa_sigaction = onFatalSignal;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(kFatalSignals); ++i)
            ::sigaction(kFatalSignals[i], &action, &g_previousAction[i]);
    });
}

// Lines come many to a second: the local time is worked out once a second
// (a change of zone or summer time falls on a whole second).
std::tm localNow() {
    thread_local std::time_t shownSecond = -1;
    thread_local std::tm shown{};
    const std::time_t t = std::time(nullptr);
    if (t != shownSecond) {
        std::tm tm{};
        localtime_r(&t, &tm);
        shown = tm;
        shownSecond = t;
    }
    return shown;
}

// The log holds host names, user names and paths: only its owner reads it,
// also when an older log of wider access is emptied. A log sent to a device
// (/dev/null) leaves the device's own access alone.
// The descriptor stays open for appending until the next log starts.
int openEmptied(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) (void)::fchmod(fd, 0600);
    return fd;
}

// Writes the prefix of a log line into `out` (room for kPrefixRoom bytes)
// and returns its length.
constexpr std::size_t kPrefixRoom = 64;

std::size_t writePrefix(char* out, LogKind kind, const std::tm& t) {
    int hour = t.tm_hour % 12;
    if (hour == 0) hour = 12;
    const int cls = LogKindNumber(kind) & 15;
    const int year = t.tm_year % 100;
    const auto inRange = [](int v) { return v >= 0 && v <= 99; };
    if (cls < 10 && inRange(t.tm_mon + 1) && inRange(t.tm_mday) && inRange(year) && inRange(t.tm_min) &&
        inRange(t.tm_sec)) {
        // Written out by hand: the prefix goes with every line of the log.
        const auto two = [](char* at, int v) {
            at[0] = static_cast<char>('0' + v / 10);
            at[1] = static_cast<char>('0' + v % 10);
        };
        static constexpr char kShape[] = "0 00-00-00 00:00:00a ";
        std::memcpy(out, kShape, sizeof kShape - 1);
        out[0] = static_cast<char>('0' + cls);
        two(out + 2, t.tm_mon + 1);
        two(out + 5, t.tm_mday);
        two(out + 8, year);
        two(out + 11, hour);
        if (hour < 10) out[11] = ' ';
        two(out + 14, t.tm_min);
        two(out + 17, t.tm_sec);
        out[19] = t.tm_hour < 12 ? 'a' : 'p';
        return sizeof kShape - 1;
    }
    const int n =
        std::snprintf(out, kPrefixRoom, "%d %02d-%02d-%02d %2d:%02d:%02d%c ", LogKindNumber(kind) & 15, t.tm_mon + 1,
                      t.tm_mday, t.tm_year % 100, hour, t.tm_min, t.tm_sec, t.tm_hour < 12 ? 'a' : 'p');
    return n < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(n), kPrefixRoom - 1);
}

}  // namespace

std::string LogPrefix(LogKind kind, const std::tm& t) {
    char text[kPrefixRoom];
    return std::string(text, writePrefix(text, kind, t));
}

CLog::CLog(std::string title, std::string path) : title_(std::move(title)), path_(std::move(path)) {
    fd_ = openEmptied(path_);
}

CLog::~CLog() {
    if (g_log == this) g_log = nullptr;
    CLog* self = this;
    g_holdingLog.compare_exchange_strong(self, nullptr);
    writeHeldLocked();
    if (fd_ >= 0) ::close(fd_);
}

void CLog::Report(LogKind kind, const char* format, ...) {
    va_list args;
    va_start(args, format);
    vreport(kind, format, args);
    va_end(args);
}

void CLog::showBox(LogKind kind, const std::string& text) {
    int cls = LogKindNumber(kind) & 15;
    MessageIcon icon = cls == 1 ? MessageIcon::Stop : cls == 2 ? MessageIcon::Exclamation : MessageIcon::Information;
    if (icon != MessageIcon::Information && !soundsOff_) {
        if (errorSoundSet_) {
            if (sound_ && !errorSound_.empty()) sound_->Play(errorSound_);
        } else if (ui_) {
            ui_->Beep(icon);
        }
    }
    if (ui_) ui_->MessageBox(icon, title_, text);
}

void CLog::vreport(LogKind kind, const char* format, va_list args) {
    std::tm now = clock_ ? clock_() : localNow();
    char line[kLogLineSize];
    const std::size_t prefixLength = writePrefix(line, kind, now);
    // Room is kept for CR LF and the terminator, so the whole line fits.
    const std::size_t room = kLogLineSize - 3 - prefixLength;
    int n = std::vsnprintf(line + prefixLength, room + 1, format, args);
    std::size_t textLength = n < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(n), room);
    line[prefixLength + textLength] = 0;

    if (HasBox(kind)) {
        std::string text(line + prefixLength, textLength);
        if (std::this_thread::get_id() == owner_) {
            WriteHeldLines();  // the box waits for the user
            showBox(kind, text);
        } else {
            std::lock_guard<std::mutex> lock(mutex_);
            heldBoxes_.push_back({kind, std::move(text)});
        }
    }

    std::size_t length = prefixLength + textLength;
    for (std::size_t i = 0; i < length; ++i)
        if (line[i] == '\r' || line[i] == '\n') line[i] = ' ';
    line[length] = '\r';
    line[length + 1] = '\n';
    line[length + 2] = 0;
    const int cls = LogKindNumber(kind) & 15;
    std::lock_guard<std::mutex> lock(mutex_);
    if (cls == 1 || cls == 2) problems_.emplace_back(line, length);
    if (fd_ < 0) return;
    const std::size_t lineLength = length + 2;
    const std::size_t held = heldLength_.load(std::memory_order_relaxed);
    if (holding_ > 0 && cls == 8 && !HasBox(kind)) {
        if (held + lineLength > kHeldRoom) writeHeldLocked();
        const std::size_t at = heldLength_.load(std::memory_order_relaxed);
        std::memcpy(heldLines_ + at, line, lineLength);
        heldLength_.store(at + lineLength, std::memory_order_release);
        return;
    }
    if (held > 0) {
        if (held + lineLength <= kHeldRoom) {
            std::memcpy(heldLines_ + held, line, lineLength);
            heldLength_.store(held + lineLength, std::memory_order_release);
            writeHeldLocked();
            return;
        }
        writeHeldLocked();
    }
    // One unbuffered write per line: a line reported is on disk in the file
    // even when the program dies right after.
    ssize_t ignored = ::write(fd_, line, lineLength);
    (void)ignored;
}

void CLog::writeHeldLocked() {
    const std::size_t held = heldLength_.load(std::memory_order_relaxed);
    if (held == 0) return;
    if (fd_ >= 0) {
        ssize_t ignored = ::write(fd_, heldLines_, held);
        (void)ignored;
    }
    heldLength_.store(0, std::memory_order_release);
}

void CLog::WriteHeldLines() {
    if (heldLength_.load(std::memory_order_acquire) == 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    writeHeldLocked();
}

DetailLinesUntilWait::DetailLinesUntilWait() : log_(Log()) {
    writeHeldLinesOnFatalSignals();
    std::lock_guard<std::mutex> lock(log_.mutex_);
    if (log_.holding_++ == 0) g_holdingLog.store(&log_);
}

DetailLinesUntilWait::~DetailLinesUntilWait() {
    std::lock_guard<std::mutex> lock(log_.mutex_);
    log_.writeHeldLocked();
    if (--log_.holding_ == 0) g_holdingLog.store(nullptr);
}

void WriteHeldLogLinesOnCrash() {
    // Once only: a fault handled after this (by a sanitizer that then aborts) comes back here.
    const CLog* log = g_holdingLog.exchange(nullptr);
    if (!log || log->fd_ < 0) return;
    const std::size_t held = log->heldLength_.load(std::memory_order_acquire);
    if (held > 0) {
        ssize_t ignored = ::write(log->fd_, log->heldLines_, held);
        (void)ignored;
    }
}

void CLog::ShowHeldBoxes() {
    if (std::this_thread::get_id() != owner_) return;
    std::vector<HeldBox> boxes;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        boxes.swap(heldBoxes_);
    }
    for (const HeldBox& box : boxes) showBox(box.kind, box.text);
}

void CLog::StartNew(const std::string& banner) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        writeHeldLocked();
        if (fd_ >= 0) ::close(fd_);
        fd_ = openEmptied(path_);
        problems_.clear();
        heldBoxes_.clear();
    }
    Report(kLogDetail, "%s", banner.c_str());
}

void CLog::SetSounds(bool soundsOff, const std::string& errorSound) {
    soundsOff_ = soundsOff;
    errorSound_ = errorSound;
    errorSoundSet_ = true;
}

namespace {
CLog& silentLog() {
    static CLog log(kProductName, "/dev/null");
    return log;
}
}  // namespace

CLog& Log() { return g_log ? *g_log : silentLog(); }
void InstallLog(CLog* log) { g_log = log; }

}  // namespace sl
