#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace sl::fuzz {

// One private directory for the whole run (under $TMPDIR, else /tmp),
// removed when the run ends.
inline const std::string& WorkDirectory() {
    static const std::string dir = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/siteloom-fuzz-XXXXXX";
        const char* made = ::mkdtemp(pattern.data());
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
