#pragma once

#include <string>

namespace sl {

// The operating system's name and release, e.g. "Linux 6.1.0".
std::string PlatformDescription();

}  // namespace sl
