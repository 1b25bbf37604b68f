// The FTP transfer mode an upload uses for a file, decided from its bytes.
#pragma once

#include <string>

namespace sl {

// 1 (ASCII) when every byte of the file is printable (32 to 126), a tab, a
// line feed or a carriage return; 0 (binary) otherwise. A file that cannot
// be opened is reported (kind 17 "Unable to open file") and counts as binary.
[[nodiscard]] int TransferModeOfFile(const std::string& path);

}  // namespace sl
