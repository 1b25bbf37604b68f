// Fuzz helpers: every input is written to a file in a private directory,
// because the readers under test read files.
#pragma once

#include "support_dir.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace sl::fuzz {

inline std::string WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size) {
    std::string path = WorkDirectory() + name;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

}  // namespace sl::fuzz
