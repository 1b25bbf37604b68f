#include "cli/host_option.h"

#include "cli/cli.h"
#include "net/ftp_session.h"
#include "net/host_address.h"

namespace sl::cli {

bool CheckHostOption(const char* option, const std::string& value) {
    HostAddress address;
    const HostParse result = ParseHostAddress(value, kFtpPort, address);
    // An empty --ftp-host leaves a target without FTP; that is allowed.
    if (result == HostParse::Ok || (result == HostParse::Empty && value.empty())) return true;
    Fail(std::string(option) + ": " + HostParseMessage(result, value));
    return false;
}

}  // namespace sl::cli
