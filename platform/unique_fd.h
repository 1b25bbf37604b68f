// UniqueFd: owns a file descriptor (a file or a socket) and closes it when it goes.
#pragma once

#include <unistd.h>

namespace sl {

class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    ~UniqueFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    [[nodiscard]] int get() const { return fd_; }
    [[nodiscard]] bool valid() const { return fd_ >= 0; }
    // Gives the descriptor up to the caller, who closes it.
    [[nodiscard]] int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes now; false when the close failed (for a file written to, a
    // write that did not reach the disk).
    [[nodiscard]] bool Close() { return ::close(release()) == 0; }

private:
    int fd_;
};

}  // namespace sl
