// The replies that open a passive data connection: 229 to EPSV names a
// port, 227 to PASV an IPv4 address and a port.
#pragma once

#include <netinet/in.h>
#include <string>

namespace sl {

// "229 Entering Extended Passive Mode (|||6446|)": the port; false when
// the line holds none (a port of 0 or above 65535 included).
[[nodiscard]] bool ParseEpsvReply(const std::string& line, int& port);
// "227 Entering Passive Mode (h1,h2,h3,h4,p1,p2)": the address and the
// port; false when the line holds no six numbers 0..255 or names port 0.
[[nodiscard]] bool ParsePasvReply(const std::string& line, in_addr& address, int& port);

}  // namespace sl
