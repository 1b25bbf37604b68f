// printf-style formatting into a string, for the map writers.
#pragma once

#include <string>

namespace sl {

[[nodiscard]] std::string MapFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace sl
