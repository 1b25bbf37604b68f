// The host options of the command line (--host, --ftp-host): checked with
// the same parser the sessions use, so a host that could never be reached
// is refused before anything is stored or sent.
#pragma once

#include <string>

namespace sl::cli {

class Options;

// False after a one-line failure naming the option and what is wrong.
[[nodiscard]] bool CheckHostOption(const char* option, const std::string& value);

// --ftp-key-file FILE, when given: the private key of an sftp:// host's
// log-on, made absolute so it names the same file from any directory. False
// after a failure (an unreadable file, a path the setups cannot keep).
[[nodiscard]] bool TakeKeyFileOption(Options& o, std::string& keyFile);

}  // namespace sl::cli
