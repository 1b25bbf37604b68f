// Facts about the machine that several layers report.
#include "platform/platform.h"

#include <sys/utsname.h>

namespace sl {

std::string PlatformDescription() {
    struct utsname u;
    if (::uname(&u) != 0) return "POSIX sockets";
    return std::string(u.sysname) + " " + u.release;
}

}  // namespace sl
