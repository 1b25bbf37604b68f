// Where the program keeps its own files, and its private temporary directory.
#pragma once

#include <string>

namespace sl {

// The directory of the running executable (case kept, trailing "/");
// SITELOOM_HOME or an explicit override takes its place.
std::string ProgramDirectory();
void SetProgramDirectoryOverride(const std::string& dir);

// $XDG_RUNTIME_DIR/siteloom/, else /tmp/siteloom-UID/: created mode 0700 and
// refused (empty result) when it belongs to someone else or is open to others.
std::string PrivateTempBase();
// This process's own directory inside the base ("p<PID>/"), so that the
// clean-up of one running copy never deletes another copy's working files.
std::string PrivateTempDirectory();

// A temporary file created with O_EXCL in the private directory; the
// destructor deletes it.
class TempFile {
public:
    explicit TempFile(const std::string& suffix = ".~WK");
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    bool ok() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    // Keeps the file after destruction.
    void release() { path_.clear(); }

private:
    std::string path_;
};

}  // namespace sl
