// CTimer: a whole-second deadline. A deadline in the current second has not
// expired, so a wait of N seconds ends between N and N+1 seconds.
#pragma once

#include <ctime>

namespace sl {

class CTimer {
public:
    void Start(long seconds) {
        length_ = seconds;
        deadline_ = std::time(nullptr) + seconds;
    }
    void Restart() { deadline_ = std::time(nullptr) + length_; }
    [[nodiscard]] bool Expired() const { return deadline_ < std::time(nullptr); }
    [[nodiscard]] long length() const { return length_; }

private:
    long length_ = 0;
    std::time_t deadline_ = 0;
};

}  // namespace sl
