// Test helpers: a private directory per test, removed afterwards.
#pragma once

#include <string>

namespace sl::test {

class Sandbox {
public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;
    // The directory, with a trailing "/".
    const std::string& dir() const { return dir_; }
    std::string path(const std::string& name) const { return dir_ + name; }
    // Writes a file (creating directories on the way) and returns its path.
    std::string write(const std::string& name, const std::string& contents) const;

private:
    std::string dir_;
};

std::string ReadWholeFile(const std::string& path);
bool WriteWholeFile(const std::string& path, const std::string& contents);

}  // namespace sl::test
