// CStatusWin: the status sink of long local operations. It owns the window
// that the front end creates through UiServices and hands out its bar.
#pragma once

#include "base/ui_services.h"

#include <memory>
#include <string>

namespace sl {

// Passes text and progress on to a window it borrows, and keeps the last position and range
// itself, so both can be read back even when there is no window.
class CProgressBar {
public:
    explicit CProgressBar(StatusWindow* window) : window_(window) {}
    void SetText(const std::string& text) {
        if (window_) window_->SetLine2(text);
    }
    void SetProgress(long done, long total) {
        position_ = done;
        range_ = total;
        if (window_) window_->SetProgress(done, total);
    }
    [[nodiscard]] long position() const { return position_; }
    [[nodiscard]] long range() const { return range_; }

private:
    StatusWindow* window_;
    long position_ = 0;
    long range_ = 0;
};

class CStatusWin {
public:
    // The window must be made before the bar, which takes its raw pointer; members are built in
    // order of declaration, so window_ has to stay declared above bar_. With a null window the
    // calls only update the bar's numbers.
    explicit CStatusWin(UiServices& ui) : window_(ui.CreateStatusWindow()), bar_(window_.get()) {
        if (window_) window_->ShowCancel(false);
    }
    void SetTitle(const std::string& t) {
        if (window_) window_->SetTitle(t);
    }
    void SetLine1(const std::string& t) {
        if (window_) window_->SetLine1(t);
    }
    // Empty text stops here; SetText on the bar itself passes it on.
    void SetLine2(const std::string& t) {
        if (!t.empty()) bar_.SetText(t);
    }
    void SetProgress(long done, long total) { bar_.SetProgress(done, total); }
    void ShowProgress(bool on) {
        if (window_) window_->ShowProgress(on);
    }
    void ShowCancel(bool on) {
        if (window_) window_->ShowCancel(on);
    }
    // The reference is good only while this object lives.
    [[nodiscard]] CProgressBar& GetProgressBar() { return bar_; }

private:
    std::unique_ptr<StatusWindow> window_;
    CProgressBar bar_;
};

}  // namespace sl
