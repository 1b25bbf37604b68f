#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace sl::fuzz {

// One private directory for the whole run, removed when the run ends.
inline const std::string& WorkDirectory() {
    static const std::string dir = [] {
        char pattern[] = "/tmp/siteloom-fuzz-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        return made ? std::string(made) + "/" : std::string();
    }();
    static const bool cleanup = [] {
        std::atexit([] {
            std::error_code ec;
            if (!dir.empty()) std::filesystem::remove_all(dir, ec);
        });
        return true;
    }();
    (void)cleanup;
    return dir;
}

}  // namespace sl::fuzz
