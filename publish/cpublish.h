// CPublish: copies the project's changed files into the publication
// directory of their target on this computer, expanding the macro tags of
// HTML files on the way. "Changed" means newer than the copy already there.
#pragma once

#include <ctime>
#include <functional>
#include <vector>

namespace sl {

class CDoc;
class CDocEntry;
class CStatusWin;
class UiServices;

class CPublish {
public:
    using Clock = std::function<std::time_t()>;

    // The project and the UI must outlive the object.
    CPublish(CDoc& project, UiServices& ui);  // all targets
    CPublish(CDoc& project, int target, UiServices& ui);

    [[nodiscard]] bool IsValid() const { return valid_; }
    // Publishes; true when every file was processed and copied.
    bool Run();
    [[nodiscard]] bool NeedsPublish(const CDocEntry& entry);
    void SetClock(Clock clock) { clock_ = std::move(clock); }
    [[nodiscard]] long steps() const { return steps_; }

private:
    [[nodiscard]] std::time_t now() const { return clock_ ? clock_() : std::time(nullptr); }
    [[nodiscard]] bool publishTarget(int target, int place, CStatusWin& status);

    CDoc& project_;
    UiServices& ui_;
    bool valid_ = false;
    long steps_ = 0;
    bool allTargets_ = false;
    int target_ = 0;
    bool copyFailed_ = false;
    std::vector<char> decided_;  // the check pass's verdict for each entry slot
    Clock clock_;
};

}  // namespace sl
