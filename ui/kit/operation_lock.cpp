/*
 * Keeps the program's frames disabled while an operation runs and holds back work until the last
 * one ends. Begin and End nest through depth_: the outermost pair disables and enables the frames,
 * and its End also runs the waiting work. HoldWhileOpen ties a hold to a window by wrapping it in
 * a class that passes calls on.
 */
#include "ui/kit/operation_lock.h"

namespace sl::ui {

void OperationLock::Begin() {
    // The depth is counted even when there is no frame function, so that End stays in step.
    if (depth_++ > 0 || !frames_) return;
    for (QWidget* frame : frames_()) {
        // A frame that was already disabled is not recorded, so End does not enable it by mistake.
        if (!frame || !frame->isEnabled()) continue;
        frame->setEnabled(false);
        disabled_.emplace_back(frame);
    }
}

void OperationLock::End() {
    // An End without a Begin is ignored; an inner one only lowers the count.
    if (depth_ == 0 || --depth_ > 0) return;
    for (const QPointer<QWidget>& frame : disabled_)
        if (frame) frame->setEnabled(true);
    disabled_.clear();
    // The waiting work may start an operation of its own; it waits then in turn.
    std::vector<std::function<void()>> work;
    // The list is taken out first, so work queued during the loop does not change the vector being
    // walked.
    work.swap(waiting_);
    for (std::size_t i = 0; i < work.size(); ++i) {
        if (running()) {
            // If the first of three pieces starts an operation that is still running, the second
            // and third go back to the queue for its End.
            waiting_.insert(waiting_.end(), work.begin() + static_cast<std::ptrdiff_t>(i), work.end());
            return;
        }
        work[i]();
    }
}

// With nothing running, the work is done before this call returns.
void OperationLock::WhenIdle(std::function<void()> work) {
    if (running())
        waiting_.push_back(std::move(work));
    else
        work();
}

namespace {

class HeldStatusWindow : public StatusWindow {
public:
    HeldStatusWindow(std::unique_ptr<StatusWindow> inner, OperationLock& lock)
        : hold_(lock), inner_(std::move(inner)) {}
    void SetTitle(const std::string& text) override { inner_->SetTitle(text); }
    void SetLine1(const std::string& text) override { inner_->SetLine1(text); }
    void SetLine2(const std::string& text) override { inner_->SetLine2(text); }
    void SetProgress(long done, long total) override { inner_->SetProgress(done, total); }
    void ShowProgress(bool on) override { inner_->ShowProgress(on); }
    void ShowCancel(bool on) override { inner_->ShowCancel(on); }

private:
    OperationHold hold_;  // released after the window has gone
    std::unique_ptr<StatusWindow> inner_;
};

class HeldTransferWindow : public TransferWindow {
public:
    HeldTransferWindow(std::unique_ptr<TransferWindow> inner, OperationLock& lock)
        : hold_(lock), inner_(std::move(inner)) {}
    void ShowIcon(int icon) override { inner_->ShowIcon(icon); }
    void SetStatus(const std::string& text) override { inner_->SetStatus(text); }
    void SetField(TransferField field, const std::string& text) override { inner_->SetField(field, text); }
    void SetProjectBar(long done, long total) override { inner_->SetProjectBar(done, total); }

private:
    // The order of these two members matters: they are destroyed in reverse, so the window goes
    // before the hold.
    OperationHold hold_;
    std::unique_ptr<TransferWindow> inner_;
};

}  // namespace

std::unique_ptr<StatusWindow> HoldWhileOpen(std::unique_ptr<StatusWindow> window, OperationLock& lock) {
    // Without a window nothing is held, as there would be no closing to release it.
    if (!window) return window;
    return std::make_unique<HeldStatusWindow>(std::move(window), lock);
}

std::unique_ptr<TransferWindow> HoldWhileOpen(std::unique_ptr<TransferWindow> window, OperationLock& lock) {
    if (!window) return window;
    return std::make_unique<HeldTransferWindow>(std::move(window), lock);
}

}  // namespace sl::ui
