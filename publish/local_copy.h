// Copies that publishing and preview make on this computer.
#pragma once

#include <string>

namespace sl {

// True when both paths name one existing file (the same device and inode).
[[nodiscard]] bool SameFile(const std::string& a, const std::string& b);
// True when the path, with "." and ".." resolved, lies inside the directory.
[[nodiscard]] bool LiesInside(const std::string& path, const std::string& directory);

// The expanded copy "korbinet.xfr" of an HTML file in the project
// directory; removed when the object goes. Parallel senders each have a
// copy of their own: sender k > 0 uses "korbinet<k>.xfr".
[[nodiscard]] std::string ExpansionCopyPath(const std::string& projectDirectory, int sender = 0);

class ExpansionCopy {
public:
    explicit ExpansionCopy(const std::string& projectDirectory, int sender = 0);
    ~ExpansionCopy();
    ExpansionCopy(const ExpansionCopy&) = delete;
    ExpansionCopy& operator=(const ExpansionCopy&) = delete;
    // Expands the macro tags of the source into the copy; 1 on success.
    [[nodiscard]] int Expand(const std::string& source);
    [[nodiscard]] const std::string& path() const { return path_; }

private:
    std::string projectDirectory_;
    std::string path_;
};

}  // namespace sl
