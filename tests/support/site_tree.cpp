/*
 * Copies a fixture tree with one fixed file time, and reads a tree into a map that can be compared
 * whole.
 */
#include "support/site_tree.h"

#include "support/sandbox.h"

#include <filesystem>
#include <system_error>
#include <utime.h>

namespace sl::test {

namespace fs = std::filesystem;

bool CopyTree(const std::string& from, const std::string& to, long long fileTime) {
    std::error_code ec;
    fs::create_directories(to, ec);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) return false;
    const utimbuf times{static_cast<std::time_t>(fileTime), static_cast<std::time_t>(fileTime)};
    bool ok = true;
    // The walk covers `to`, so files that were there before the copy get the time too. One failure
    // makes the result false, but the walk goes on.
    for (const auto& entry : fs::recursive_directory_iterator(to, ec))
        if (entry.is_regular_file() && ::utime(entry.path().c_str(), &times) != 0) ok = false;
    return ok && !ec;
}

std::map<std::string, std::string> TreeFiles(const std::string& dir) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    // A directory that cannot be opened gives an empty map.
    for (const auto& entry : fs::recursive_directory_iterator(dir, ec))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), dir).string()] = ReadWholeFile(entry.path().string());
    return files;
}

}  // namespace sl::test
