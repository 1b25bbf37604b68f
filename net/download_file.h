// The local end of a download (an FTP RETR, an HTTP GET). What arrives goes
// to a new scratch file beside the target, created exclusively in the same
// directory; only a transfer that succeeded replaces the target with it (one
// rename), so a refused or broken download leaves an existing file as it was.
#pragma once

#include "base/bfile.h"

#include <string>

namespace sl {

class SocketSession;

class DownloadFile {
public:
    explicit DownloadFile(std::string target) : target_(std::move(target)) {}
    // Removes the scratch file unless it was committed.
    ~DownloadFile();
    DownloadFile(const DownloadFile&) = delete;
    DownloadFile& operator=(const DownloadFile&) = delete;

    // Creates the scratch file; false after reporting "Unable to create file".
    [[nodiscard]] bool Create();
    [[nodiscard]] BFile& file() { return file_; }
    [[nodiscard]] const std::string& target() const { return target_; }
    [[nodiscard]] const std::string& scratchPath() const { return scratch_; }
    // Puts the finished scratch file in the target's place; false after
    // reporting (the scratch file is then removed).
    [[nodiscard]] bool Commit();

private:
    std::string target_;
    std::string scratch_;
    BFile file_;
    bool committed_ = false;
    bool replaces_ = false;  // the target existed when the download began
};

// The limits of one receive into a file: the seconds without any byte that
// end it, the most bytes taken (0: no limit) and the bytes the peer
// announced (-1: none announced, the end of the stream ends the body).
struct ReceiveLimits {
    int stallSeconds = 60;
    long long maxBytes = 0;
    long long expectedBytes = -1;
};

// Writes what arrives on the socket to the file until the peer ends the
// stream or the announced length has arrived (true); false after a failed
// receive, a stall, a body over the limit, a stream that ends before the
// announced length or a failed write (each reported unless cancelled).
[[nodiscard]] bool ReceiveToFile(SocketSession& session, int socket, BFile& file, const std::string& localPath,
                                 const ReceiveLimits& limits);

}  // namespace sl
