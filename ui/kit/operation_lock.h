// While a long operation runs (a status or transfer window is open) the
// operation pumps the message loop; the program's frames and their menus
// are disabled meanwhile, so no command reaches a project the operation is
// working on. Work that arrives from outside (editor-link requests) waits
// for the operation's end.
#pragma once

#include "base/ui_services.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace sl::ui {

class OperationLock {
public:
    using Frames = std::function<std::vector<QWidget*>()>;

    // The windows disabled while an operation runs.
    void SetFrames(Frames frames) { frames_ = std::move(frames); }
    // Operations nest: the frames are disabled by the first and enabled
    // again when the last one ends.
    void Begin();
    void End();
    bool running() const { return depth_ > 0; }
    // Runs the work now when no operation runs, else once the last one ends.
    void WhenIdle(std::function<void()> work);

private:
    Frames frames_;
    int depth_ = 0;
    std::vector<QPointer<QWidget>> disabled_;
    std::vector<std::function<void()>> waiting_;
};

// The operation's hold on the lock for the lifetime of a scope.
class OperationHold {
public:
    explicit OperationHold(OperationLock& lock) : lock_(lock) { lock_.Begin(); }
    ~OperationHold() { lock_.End(); }
    OperationHold(const OperationHold&) = delete;
    OperationHold& operator=(const OperationHold&) = delete;

private:
    OperationLock& lock_;
};

// The window of a long operation, holding the lock while it is open.
std::unique_ptr<StatusWindow> HoldWhileOpen(std::unique_ptr<StatusWindow> window, OperationLock& lock);
std::unique_ptr<TransferWindow> HoldWhileOpen(std::unique_ptr<TransferWindow> window, OperationLock& lock);

}  // namespace sl::ui
