// How much of an upload went on waiting for servers to fall silent. Most of
// a run spent so, the summary says which setting sets that wait.
#pragma once

#include <chrono>
#include <string>

namespace sl {

class DrainShare {
public:
    // Starts the count at the run's start.
    DrainShare();
    // The note for the summary when the drains took more than half of a run
    // of at least two seconds; "" otherwise.
    [[nodiscard]] std::string Note() const;
    // Logs the note, when there is one, as a status line.
    void Report() const;

private:
    std::chrono::steady_clock::time_point started_;
    long long drainedBefore_ = 0;
};

// The preferences' name of the drain setting.
inline constexpr const char* kDrainSettingName = "Wait for the server to fall silent before each command";

}  // namespace sl
