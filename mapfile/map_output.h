// The output of a map save: a new file beside the target, renamed over it
// only when every byte was written, so a failed save leaves the old file.
#pragma once

#include "base/atomic_file.h"

#include <memory>
#include <string>

namespace sl {

class MapOutput {
public:
    // Opens the new file; on failure reports kind 1 "Unable to open file"
    // with the target. A target that exists keeps its permissions.
    explicit MapOutput(const std::string& target, const std::string& mapPath);
    [[nodiscard]] bool isOpen() const { return file_ && file_->isOpen(); }
    // Writes the bytes as they are; false once any write failed.
    bool Write(const std::string& text);
    bool Write(const char* data, std::size_t size);
    // Renames over the target; on any failure reports kind 1 "File: %s %s"
    // with the map path and "Unable to write to file". True on success.
    [[nodiscard]] bool Commit();

private:
    std::unique_ptr<AtomicFile> file_;
    std::string mapPath_;
    bool failed_ = false;
};

}  // namespace sl
