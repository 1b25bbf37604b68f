// TransferProgress: the transfer window of an upload or a session's file
// copies, and the figures behind it: files and bytes in all and still to
// go, the rate, the estimated time and the FTP overhead (the seconds spent
// on commands rather than on data).
#pragma once

#include "base/ui_services.h"

#include <ctime>
#include <array>
#include <memory>
#include <string>

namespace sl {

// Whole seconds from t0 to now.
[[nodiscard]] long SecondsSince(std::time_t t0);

class TransferProgress {
public:
    explicit TransferProgress(UiServices& ui) : ui_(ui) {}
    TransferProgress(const TransferProgress&) = delete;
    TransferProgress& operator=(const TransferProgress&) = delete;

    // Opens the window (clearing both cancel flags); without a window the
    // figures are still kept.
    void OpenWindow(const std::string& title);
    void CloseWindow() { window_.reset(); }
    // Shows icon 23 (FTP), 24 (Telnet) or 31 (upload); any other is ignored.
    void SetIcon(int kind);
    void SetStatus(const std::string& text);
    void ShowTotals(long files, long bytes);
    void ShowRemaining(long files, long bytes);
    void ShowRate(long bytesPerSecond);
    void ShowCurrentFile(const std::string& host, const std::string& file, long bytes);
    void ShowFilePercent(long percent);
    void DrawProjectBar(long total, long done);
    void SetSessionStart(std::time_t start) { sessionStart_ = start; }

    [[nodiscard]] long totalFiles() const { return totalFiles_; }
    [[nodiscard]] long filesRemaining() const { return filesRemaining_; }
    [[nodiscard]] long totalBytes() const { return totalBytes_; }
    [[nodiscard]] long bytesRemaining() const { return bytesRemaining_; }
    [[nodiscard]] long estimatedSeconds() const { return estimatedSeconds_; }
    [[nodiscard]] long rate() const { return rate_; }
    [[nodiscard]] std::time_t sessionStart() const { return sessionStart_; }
    [[nodiscard]] long overheadSeconds() const { return overhead_; }

    // ---- what a file transfer reports
    // A file sent with no session under way starts a session of that one file.
    void StartSingleFileUnlessStarted(long bytes);
    void AddOverhead(long seconds) { overhead_ += seconds; }
    // One step of a file handed over: the rate, the file's percent, what
    // remains and the project bar move on.
    void StepSent(long bytes, long filePercent);
    // The file is done with, sent or not: one file fewer remains.
    void FileDone();
    // A file goes out with another size than the plan counted (the macros
    // of a page expanded): the totals and what remains count what is sent.
    void ReplanFile(long plannedBytes, long sentBytes);

private:
    // Sets a figure of the window, formatting its text only when the number
    // changed: a file's steps come hundreds of times a second, and most
    // figures stay as they were.
    template <class Text>
    void showNumber(TransferField field, long value, Text text);
    struct Shown {
        long value = 0;
        std::string text;
        bool known = false;
    };

    UiServices& ui_;
    std::unique_ptr<TransferWindow> window_;
    std::array<Shown, 12> shown_{};  // by TransferField
    long totalFiles_ = 0;
    long filesRemaining_ = 0;
    long totalBytes_ = 0;
    long bytesRemaining_ = 0;
    long estimatedSeconds_ = 0;
    long rate_ = 3600;
    std::time_t sessionStart_ = 0;
    long overhead_ = 0;
};

}  // namespace sl
