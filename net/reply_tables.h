// The reply texts the program stores and shows for FTP reply codes and HTTP
// status codes; the server's own wording is never shown.
#pragma once

namespace sl {

// The table text of an FTP reply code, or nullptr when the code is not in the table.
const char* FtpReplyText(int code);
// The table text of an HTTP status code, or nullptr.
const char* HttpStatusText(int code);

}  // namespace sl
