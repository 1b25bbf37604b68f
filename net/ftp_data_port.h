// The data port of active-mode FTP: a socket listening on the address the
// server reaches us at (the control connection's local address), and the
// command that names it: PORT on IPv4, EPRT on IPv6.
#pragma once

#include <string>

namespace sl {

// Opens the listening socket on `port` (any free port when the first data
// port setting is 0) and writes its PORT (EPRT) command. False after
// reporting; `listenFd` holds the socket made so far even then, for the
// caller to close.
[[nodiscard]] bool ListenForData(int control, int port, int& listenFd, std::string& portCommand);

}  // namespace sl
