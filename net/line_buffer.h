// The line buffer: 256 bytes with a fill count and a read position, shared
// by every line read (FTP replies, header lines). It keeps the bytes that
// arrived after the last complete line until the next read or a drain; a
// plain receive on the socket takes them first. The bytes remember the
// socket they came from, so a read on another socket (a listing after a
// reply that arrived together with the next one) never takes them, and a
// closed socket's bytes are forgotten before its number is reused.
#pragma once

#include <cstddef>

namespace sl {

constexpr int kLineBufferSize = 256;

struct PendingBytes {
    int socket = -1;
    char data[kLineBufferSize];
    int fill = 0;
    int position = 0;
    [[nodiscard]] bool empty() const { return position >= fill; }
};

// The buffered bytes of a socket (created empty on first use).
[[nodiscard]] PendingBytes& LineBufferFor(int socket);
// The socket's buffer when it has one, else null (none is created).
[[nodiscard]] PendingBytes* FindLineBuffer(int socket);
// Empties a socket's bytes.
void ForgetLineBuffer(int socket);

}  // namespace sl
