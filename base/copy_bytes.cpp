#include "base/copy_bytes.h"

#include <cerrno>
#include <cstddef>
#include <unistd.h>

namespace sl {
namespace {

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool CopyBytes(int source, int target) {
    bool byKernel = true;
    char buf[64 * 1024];
    for (;;) {
        ssize_t n = -1;
        if (byKernel) {
            n = ::copy_file_range(source, nullptr, target, nullptr, 1 << 30, 0);
            // Files the system cannot copy between (other file systems, no
            // support): nothing was copied, and the plain loop goes on from here.
            if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                byKernel = false;
                continue;
            }
        } else {
            n = ::read(source, buf, sizeof buf);
            if (n > 0 && !writeAll(target, buf, static_cast<std::size_t>(n))) return false;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n == 0;
    }
}

}  // namespace sl
