/*
 * Checks option values before a command uses them, reporting a bad one through `Fail` and
 * returning false.
 */
#include "cli/host_option.h"

#include "cli/cli.h"
#include "cli/options.h"
#include "app/config_keys.h"
#include "base/paths.h"
#include "net/ftp_session.h"
#include "net/host_address.h"

#include <unistd.h>

namespace sl::cli {

bool CheckHostOption(const char* option, const std::string& value) {
    HostAddress address;
    // The parser's `Empty` is accepted only for a value that really is empty.
    const HostParse result = ParseHostAddress(value, kFtpPort, address);
    // An empty --ftp-host leaves a target without FTP; that is allowed.
    if (result == HostParse::Ok || (result == HostParse::Empty && value.empty())) return true;
    Fail(std::string(option) + ": " + HostParseMessage(result, value));
    return false;
}

bool TakeKeyFileOption(Options& o, std::string& keyFile) {
    std::string path;
    if (!o.value("--ftp-key-file", path)) return true;
    // An empty value clears the stored key file, while a missing option leaves it untouched.
    if (path.empty()) {
        keyFile.clear();
        return true;
    }
    path = AbsolutePath(path);
    // Tested on the absolute path, as that is what is kept; a length equal to `kKeyFileField` is
    // already one too many.
    if (HasLineBreak(path) || path.find('\t') != std::string::npos || path.size() >= kKeyFileField) {
        Fail("--ftp-key-file: the path cannot be kept (a line break or tab, or longer than " +
             std::to_string(kKeyFileField - 1) + " characters)");
        return false;
    }
    if (::access(path.c_str(), R_OK) != 0) {
        Fail("--ftp-key-file: cannot read " + path);
        return false;
    }
    keyFile = path;
    return true;
}

}  // namespace sl::cli
