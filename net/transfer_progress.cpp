#include "net/transfer_progress.h"

#include "base/cancel.h"
#include "net/connect_window.h"
#include "net/transfer_stats.h"

#include <atomic>

namespace sl {
namespace {

std::string number(long v) { return std::to_string(v); }
std::string percent(long v) { return std::to_string(v) + "%"; }

std::atomic<long> g_rateCalls{0};  // counts for the whole process, over every session

}  // namespace

template <class Text>
void TransferProgress::showNumber(TransferField field, long value, Text text) {
    if (!window_) return;
    Shown& shown = shown_[static_cast<std::size_t>(field)];
    if (!shown.known || shown.value != value) {
        shown.text = text(value);
        shown.value = value;
        shown.known = true;
    }
    window_->SetField(field, shown.text);
}

long SecondsSince(std::time_t t0) { return static_cast<long>(std::time(nullptr) - t0); }

void TransferProgress::OpenWindow(const std::string& title) {
    window_ = ui_.CreateTransferWindow(title);
    // After this call window_ is set; it is null before the first OpenWindow and after
    // CloseWindow, hence the tests in the other methods.
    if (!window_) window_ = std::make_unique<TransferWindow>();
    ClearCancelRequest();
    ClearConnectCancel();
}

void TransferProgress::SetIcon(int kind) {
    if (window_ && (kind == kTransferFtp || kind == kTransferTelnet || kind == kTransferUpload))
        window_->ShowIcon(kind);
    ui_.PumpMessages();
}

void TransferProgress::SetStatus(const std::string& text) {
    if (window_) window_->SetStatus(text);
}

void TransferProgress::ShowTotals(long files, long bytes) {
    totalFiles_ = files;
    totalBytes_ = bytes;
    estimatedSeconds_ = EstimateSeconds(files, bytes, rate_, overhead_);
    showNumber(TransferField::TotalFiles, files, number);
    showNumber(TransferField::TotalBytes, bytes, number);
    showNumber(TransferField::TotalTime, estimatedSeconds_, TransferTimeText);
}

void TransferProgress::ShowRemaining(long files, long bytes) {
    if (files < 0) files = 0;
    if (bytes < 0) bytes = 0;
    filesRemaining_ = files;
    bytesRemaining_ = bytes;
    if (!window_) return;
    showNumber(TransferField::FilesRemaining, files, number);
    showNumber(TransferField::BytesRemaining, bytes, number);
    showNumber(TransferField::TimeRemaining, EstimateSeconds(files, bytes, rate_, overhead_), TransferTimeText);
    showNumber(TransferField::ProjectPercent, PercentComplete(totalBytes_, bytes), percent);
}

void TransferProgress::ShowRate(long bytesPerSecond) {
    rate_ = bytesPerSecond < 1 ? 1 : bytesPerSecond;
    showNumber(TransferField::BitsPerSecond, rate_, BitRateText);
    if (g_rateCalls++ % 100 == 0) {
        estimatedSeconds_ = EstimateSeconds(totalFiles_, totalBytes_, rate_, overhead_);
        showNumber(TransferField::TotalTime, estimatedSeconds_, TransferTimeText);
    }
}

void TransferProgress::ShowCurrentFile(const std::string& host, const std::string& file, long bytes) {
    if (!window_) return;
    window_->SetField(TransferField::CurrentHost, host);
    window_->SetField(TransferField::CurrentFile, file);
    showNumber(TransferField::CurrentSize, bytes, number);
}

void TransferProgress::ShowFilePercent(long value) {
    if (value > 100) value = 100;
    if (value < 0) value = 0;
    showNumber(TransferField::FilePercent, value, percent);
}

void TransferProgress::DrawProjectBar(long total, long done) {
    // The bar gets a total of at least 1 and a done part from 1 to the total; 0 of 0 becomes 1 of
    // 1.
    if (total < 1) total = 1;
    if (done < 1) done = 1;
    if (done > total) done = total;
    if (window_) window_->SetProjectBar(total, done);
}

void TransferProgress::StartSingleFileUnlessStarted(long bytes) {
    // A start of 0 means that no session is under way.
    if (sessionStart_ != 0) return;
    sessionStart_ = std::time(nullptr);
    totalFiles_ = filesRemaining_ = 1;
    totalBytes_ = bytesRemaining_ = bytes;
    // A starting figure, until the first step measures a real rate.
    rate_ = 3600;
    overhead_ = 0;
}

void TransferProgress::StepSent(long bytes, long filePercent) {
    bytesRemaining_ -= bytes;
    // Time spent on commands does not count. With 10000 bytes in all, 5000 left, 12 seconds gone
    // and 2 of overhead, the rate is 5000 / 10 = 500. Less than a second counts as one.
    long elapsed = SecondsSince(sessionStart_) - overhead_;
    ShowRate((totalBytes_ - bytesRemaining_) / (elapsed < 1 ? 1 : elapsed));
    ShowFilePercent(filePercent);
    // Comes after ShowRate, whose new rate the remaining time needs, and before the bar, which
    // uses the remainder as limited here.
    ShowRemaining(filesRemaining_, bytesRemaining_);
    DrawProjectBar(totalBytes_, totalBytes_ - bytesRemaining_);
}

void TransferProgress::FileDone() {
    // True until the first file is counted off; the totals are then shown again with the rate and
    // overhead known by now.
    if (filesRemaining_ == totalFiles_) ShowTotals(totalFiles_, totalBytes_);
    ShowRemaining(filesRemaining_ - 1, bytesRemaining_);
}

void TransferProgress::ReplanFile(long plannedBytes, long sentBytes) {
    const long change = sentBytes - plannedBytes;
    if (change == 0) return;
    ShowTotals(totalFiles_, totalBytes_ + change);
    bytesRemaining_ += change;
}

}  // namespace sl
