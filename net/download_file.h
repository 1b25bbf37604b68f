// The local end of a download (an FTP RETR, an HTTP GET): the file created
// before the transfer starts, then written with what arrives.
#pragma once

#include <string>

namespace sl {

class BFile;
class SocketSession;

// Creates (or empties) the local file; false after reporting "Unable to create file".
[[nodiscard]] bool CreateDownloadFile(BFile& file, const std::string& localPath);
// Writes what arrives on the socket to the file until the peer ends the
// stream (true); false after a failed receive or a failed write (both reported).
[[nodiscard]] bool ReceiveToFile(SocketSession& session, int socket, BFile& file, const std::string& localPath);

}  // namespace sl
