#pragma once

#include <cstdlib>
#include <string>

namespace sl::fuzz {

// One private directory for the whole run.
inline const std::string& WorkDirectory() {
    static const std::string dir = [] {
        char pattern[] = "/tmp/siteloom-fuzz-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        return std::string(made ? made : "/tmp") + "/";
    }();
    return dir;
}

}  // namespace sl::fuzz
