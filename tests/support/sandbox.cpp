/*
 * Gives a test a directory of its own that goes when the object does, and reads and writes whole
 * files as bytes.
 */
#include "support/sandbox.h"

#include "base/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace sl::test {

Sandbox::Sandbox() {
    std::string base = std::filesystem::temp_directory_path().string() + "/siteloom-test-XXXXXX";
    // mkdtemp replaces the X's in the buffer itself, so `base` must be writable.
    char* made = ::mkdtemp(base.data());
    dir_ = made ? std::string(made) + "/" : std::string("/tmp/");
}

Sandbox::~Sandbox() {
    std::error_code ec;
    // "/tmp/" is the fallback when no directory could be made; it is shared and must not be
    // removed.
    if (dir_ != "/tmp/") std::filesystem::remove_all(dir_, ec);
}

std::string Sandbox::write(const std::string& name, const std::string& contents) const {
    std::string p = dir_ + name;
    std::string d = DirectoryPart(p);
    // A fixture that cannot be written fails the test where it is made.
    if (!d.empty()) {
        EXPECT_TRUE(MakeDirectories(d)) << d;
    }
    EXPECT_TRUE(WriteWholeFile(p, contents)) << p;
    return p;
}

std::string ReadWholeFile(const std::string& path) {
    // A file that cannot be opened reads as an empty string, like an empty file.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool WriteWholeFile(const std::string& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
    return static_cast<bool>(out);
}

}  // namespace sl::test
