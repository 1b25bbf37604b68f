// The reply texts the program stores and shows for FTP reply codes and HTTP
// status codes; the server's own wording is never shown.
#pragma once

#include <string>

namespace sl {

// The table text of an FTP reply code, or nullptr when the code is not in the table.
[[nodiscard]] const char* FtpReplyText(int code);
// The table text of an HTTP status code, or nullptr.
[[nodiscard]] const char* HttpStatusText(int code);

// The last reply a session recognised (FTP reply or HTTP status), with its
// table text: what the failure reports show.
struct StoredReply {
    int code = 0;
    std::string text;
    void Set(int replyCode, const char* tableText) {
        code = replyCode;
        text = tableText;
    }
};

}  // namespace sl
