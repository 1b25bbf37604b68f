// The FTP line buffer: 256 bytes with a fill count and a read position,
// shared by every FTP line read. It keeps the bytes that arrived after the
// last complete line until the next read or a drain. The bytes remember the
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
// Empties a socket's bytes.
void ForgetLineBuffer(int socket);

}  // namespace sl
