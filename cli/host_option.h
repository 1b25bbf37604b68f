// The host options of the command line (--host, --ftp-host): checked with
// the same parser the sessions use, so a host that could never be reached
// is refused before anything is stored or sent.
#pragma once

#include <string>

namespace sl::cli {

// False after a one-line failure naming the option and what is wrong.
[[nodiscard]] bool CheckHostOption(const char* option, const std::string& value);

}  // namespace sl::cli
