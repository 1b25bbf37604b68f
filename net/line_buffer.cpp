#include "net/line_buffer.h"

#include <vector>

namespace sl {
namespace {
std::vector<PendingBytes>& buffers() {
    static std::vector<PendingBytes> list;
    return list;
}
}  // namespace

PendingBytes& LineBufferFor(int socket) {
    if (PendingBytes* known = FindLineBuffer(socket)) return *known;
    PendingBytes fresh;
    fresh.socket = socket;
    buffers().push_back(fresh);
    return buffers().back();
}

PendingBytes* FindLineBuffer(int socket) {
    for (PendingBytes& b : buffers())
        if (b.socket == socket) return &b;
    return nullptr;
}

void ForgetLineBuffer(int socket) {
    auto& list = buffers();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].socket == socket) {
            list.erase(list.begin() + static_cast<long>(i));
            return;
        }
    }
}

}  // namespace sl
