// Shared by the network fuzz targets: hands the input to a session as what
// a server sent on its control connection, then ends the stream.
#pragma once

#include "base/headless_ui.h"
#include "net/chost.h"

#include <cstdint>
#include <sys/socket.h>
#include <unistd.h>

namespace sl::fuzz {

// The front end of the fuzzed sessions: answers No and shows nothing.
inline UiServices& QuietUi() {
    static HeadlessUi ui(HeadlessAnswers::No);
    ui.SetQuiet(true);
    return ui;
}

// A connected socket pair; the session reads one end, the input is written
// to the other, which is then shut down for writing so every read ends.
class InputPeer {
public:
    InputPeer(const std::uint8_t* data, std::size_t size) {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds_) != 0) return;
        int big = 1 << 20;
        ::setsockopt(fds_[1], SOL_SOCKET, SO_SNDBUF, &big, sizeof big);
        ::setsockopt(fds_[0], SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
        std::size_t done = 0;
        while (done < size) {
            ssize_t n = ::send(fds_[1], data + done, size - done, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::shutdown(fds_[1], SHUT_WR);
    }
    ~InputPeer() {
        if (fds_[1] >= 0) ::close(fds_[1]);
    }
    // The end the session reads; the session owns it afterwards.
    int take() {
        int fd = fds_[0];
        fds_[0] = -1;
        return fd;
    }

private:
    int fds_[2] = {-1, -1};
};

}  // namespace sl::fuzz
