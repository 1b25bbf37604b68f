// The project file an import replaces: copied aside before the import and
// made the new project's ".bak" once the import succeeded, whatever the
// import saved on the way.
#pragma once

#include <string>

namespace sl::cli {

class KeptProject {
public:
    // Copies `path` aside when it exists.
    explicit KeptProject(std::string path);
    // Removes the copy unless it was kept.
    ~KeptProject();
    KeptProject(const KeptProject&) = delete;
    KeptProject& operator=(const KeptProject&) = delete;

    // False, with the reason on stderr, when the file exists and could not be copied.
    [[nodiscard]] bool ready() const { return ready_; }
    // Makes the copy the ".bak" of the project; true when there was none to keep.
    [[nodiscard]] bool Keep();

private:
    std::string path_;
    std::string copy_;
    bool ready_ = true;
};

}  // namespace sl::cli
