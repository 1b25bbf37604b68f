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

long SecondsSince(std::time_t t0) { return static_cast<long>(std::time(nullptr) - t0); }

void TransferProgress::OpenWindow(const std::string& title) {
    window_ = ui_.CreateTransferWindow(title);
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
    if (!window_) return;
    window_->SetField(TransferField::TotalFiles, number(files));
    window_->SetField(TransferField::TotalBytes, number(bytes));
    window_->SetField(TransferField::TotalTime, TransferTimeText(estimatedSeconds_));
}

void TransferProgress::ShowRemaining(long files, long bytes) {
    if (files < 0) files = 0;
    if (bytes < 0) bytes = 0;
    filesRemaining_ = files;
    bytesRemaining_ = bytes;
    if (!window_) return;
    window_->SetField(TransferField::FilesRemaining, number(files));
    window_->SetField(TransferField::BytesRemaining, number(bytes));
    window_->SetField(TransferField::TimeRemaining, TransferTimeText(EstimateSeconds(files, bytes, rate_, overhead_)));
    window_->SetField(TransferField::ProjectPercent, percent(PercentComplete(totalBytes_, bytes)));
}

void TransferProgress::ShowRate(long bytesPerSecond) {
    rate_ = bytesPerSecond < 1 ? 1 : bytesPerSecond;
    if (window_) window_->SetField(TransferField::BitsPerSecond, BitRateText(rate_));
    if (g_rateCalls++ % 100 == 0) {
        estimatedSeconds_ = EstimateSeconds(totalFiles_, totalBytes_, rate_, overhead_);
        if (window_) window_->SetField(TransferField::TotalTime, TransferTimeText(estimatedSeconds_));
    }
}

void TransferProgress::ShowCurrentFile(const std::string& host, const std::string& file, long bytes) {
    if (!window_) return;
    window_->SetField(TransferField::CurrentHost, host);
    window_->SetField(TransferField::CurrentFile, file);
    window_->SetField(TransferField::CurrentSize, number(bytes));
}

void TransferProgress::ShowFilePercent(long value) {
    if (value > 100) value = 100;
    if (value < 0) value = 0;
    if (window_) window_->SetField(TransferField::FilePercent, percent(value));
}

void TransferProgress::DrawProjectBar(long total, long done) {
    if (total < 1) total = 1;
    if (done < 1) done = 1;
    if (done > total) done = total;
    if (window_) window_->SetProjectBar(total, done);
}

void TransferProgress::StartSingleFileUnlessStarted(long bytes) {
    if (sessionStart_ != 0) return;
    sessionStart_ = std::time(nullptr);
    totalFiles_ = filesRemaining_ = 1;
    totalBytes_ = bytesRemaining_ = bytes;
    rate_ = 3600;
    overhead_ = 0;
}

void TransferProgress::StepSent(long bytes, long filePercent) {
    bytesRemaining_ -= bytes;
    long elapsed = SecondsSince(sessionStart_) - overhead_;
    ShowRate((totalBytes_ - bytesRemaining_) / (elapsed < 1 ? 1 : elapsed));
    ShowFilePercent(filePercent);
    ShowRemaining(filesRemaining_, bytesRemaining_);
    DrawProjectBar(totalBytes_, totalBytes_ - bytesRemaining_);
}

void TransferProgress::FileDone() {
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
