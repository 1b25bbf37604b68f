#include "net/line_buffer.h"

#include <list>
#include <mutex>

namespace sl {
namespace {
// Sessions on several threads read lines side by side, each on its own
// sockets: the list is changed under the lock, and a list keeps every
// socket's bytes where they are while others come and go.
std::mutex g_buffersMutex;
std::list<PendingBytes>& buffers() {
    static std::list<PendingBytes> list;
    return list;
}
}  // namespace

PendingBytes& LineBufferFor(int socket) {
    std::lock_guard<std::mutex> lock(g_buffersMutex);
    for (PendingBytes& b : buffers())
        if (b.socket == socket) return b;
    PendingBytes fresh;
    fresh.socket = socket;
    buffers().push_back(fresh);
    return buffers().back();
}

PendingBytes* FindLineBuffer(int socket) {
    std::lock_guard<std::mutex> lock(g_buffersMutex);
    for (PendingBytes& b : buffers())
        if (b.socket == socket) return &b;
    return nullptr;
}

void ForgetLineBuffer(int socket) {
    std::lock_guard<std::mutex> lock(g_buffersMutex);
    auto& list = buffers();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->socket == socket) {
            list.erase(it);
            return;
        }
    }
}

}  // namespace sl
