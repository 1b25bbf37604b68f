#include "net/download_file.h"

#include "base/bfile.h"
#include "base/clog.h"
#include "net/socket_session.h"

#include <fcntl.h>

namespace sl {

bool CreateDownloadFile(BFile& file, const std::string& localPath) {
    if (file.open(localPath, O_WRONLY | O_CREAT | O_TRUNC)) return true;
    Log().Report(kLogError | kLogBox, "%s\r\n\"%s\"", "Unable to create file", localPath.c_str());
    return false;
}

bool ReceiveToFile(SocketSession& session, int socket, BFile& file, const std::string& localPath) {
    char block[256];
    for (;;) {
        const int n = session.Receive(socket, block, sizeof block);
        if (n <= 0) return n == 0;
        if (!file.writeAll(block, static_cast<std::size_t>(n))) {
            Log().Report(kLogError | kLogBox, "%s\r\n\"%s\"", "Unable to write to file", localPath.c_str());
            return false;
        }
    }
}

}  // namespace sl
