// Host texts from setups, project files and the command line, and the
// passive replies of a server: the parsers must end on any input, and what
// they accept must hold together.
#include "net/ftp_passive.h"
#include "net/host_address.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    sl::HostAddress address;
    if (sl::ParseHostAddress(text, 21, address) == sl::HostParse::Ok) {
        if (address.host.empty() || address.port < 1 || address.port > 65535) std::abort();
        if (address.host.find_first_of(std::string("\r\n\0 /@", 6)) != std::string::npos) std::abort();
    }
    int port = 0;
    if (sl::ParseEpsvReply(text, port) && (port < 1 || port > 65535)) std::abort();
    in_addr named{};
    if (sl::ParsePasvReply(text, named, port) && (port < 1 || port > 65535)) std::abort();
    return 0;
}
