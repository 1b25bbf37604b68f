#include "net/download_file.h"

#include "base/cancel.h"
#include "base/clog.h"
#include "base/paths.h"
#include "net/ctimer.h"
#include "net/socket_errors.h"
#include "net/socket_session.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sl {

DownloadFile::~DownloadFile() {
    file_.close();
    if (!scratch_.empty() && !committed_) ::unlink(scratch_.c_str());
}

bool DownloadFile::Create() {
    struct stat existing {};
    replaces_ = ::lstat(target_.c_str(), &existing) == 0;
    // A hidden name in the target's directory, so the final rename stays on
    // one file system; O_EXCL never takes over a file (or a link) that is there.
    const std::string dir = DirectoryPart(target_);
    const std::string name = FileNamePart(target_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, ".%ld-%d.part", static_cast<long>(::getpid()), attempt);
        const std::string candidate = dir + "." + name + suffix;
        if (file_.open(candidate, O_WRONLY | O_CREAT | O_EXCL, 0666)) {
            scratch_ = candidate;
            return true;
        }
        if (errno != EEXIST) break;
    }
    Log().Report(kLogError | kLogBox, "%s\r\n\"%s\"", "Unable to create file", target_.c_str());
    return false;
}

bool DownloadFile::Commit() {
    if (scratch_.empty() || committed_) return committed_;
    // A file that is replaced must not turn into an empty one after a
    // crash, so its successor is on disk before the rename; a new file has
    // nothing to lose and goes without the wait.
    const bool synced = !replaces_ || ::fsync(BDescriptor(file_.handle())) == 0;
    file_.close();
    if (!synced || ::rename(scratch_.c_str(), target_.c_str()) != 0) {
        Log().Report(kLogError | kLogBox, "%s\r\n\"%s\"", "Unable to write to file", target_.c_str());
        return false;
    }
    committed_ = true;
    return true;
}

namespace {

// Gives false in every case, so callers can return it directly; after a cancel it stays silent.
bool receiveFailed(const char* what, const std::string& localPath) {
    if (!IsCancelRequested()) Log().Report(kLogError | kLogBox, "%s\r\n\"%s\"", what, localPath.c_str());
    return false;
}

}  // namespace

bool ReceiveToFile(SocketSession& session, int socket, BFile& file, const std::string& localPath,
                   const ReceiveLimits& limits) {
    char block[4096];
    long long total = 0;
    CTimer stall;
    stall.Start(limits.stallSeconds);
    for (;;) {
        if (IsCancelRequested()) return false;
        // Tested before waiting, so an announced length of 0 succeeds without a read, and a
        // connection the host keeps open does not hold up a finished body.
        if (limits.expectedBytes >= 0 && total == limits.expectedBytes) return true;
        if (stall.Expired()) {
            SetSocketLastError(kSockTimedOut);
            return receiveFailed("Timed out waiting for data from host; the file is incomplete", localPath);
        }
        const PollResult ready = session.AwaitReadable(socket);
        if (ready == PollResult::Failed) return false;
        // Nothing has arrived yet; going round again rechecks the cancel flag and the deadline.
        if (ready == PollResult::NotYet) continue;
        std::size_t want = sizeof block;
        // An announced length is read exactly: bytes after it are not the file's.
        if (limits.expectedBytes >= 0 && limits.expectedBytes - total < static_cast<long long>(want))
            want = static_cast<std::size_t>(limits.expectedBytes - total);
        const int n = session.Receive(socket, block, static_cast<int>(want));
        if (n < 0) return false;
        // The end of the stream is success only when no length was announced or the total matches
        // it.
        if (n == 0) {
            if (limits.expectedBytes >= 0 && total != limits.expectedBytes)
                return receiveFailed("The host ended the transfer early; the file is incomplete", localPath);
            return true;
        }
        total += n;
        // Checked before the write, so the block that crosses the limit is not stored: with a
        // limit of 5000, blocks of 4096 and 1000 bytes fail at 5096.
        if (limits.maxBytes > 0 && total > limits.maxBytes)
            return receiveFailed("The file is larger than the download size limit; it was not kept", localPath);
        if (!file.writeAll(block, static_cast<std::size_t>(n)))
            return receiveFailed("Unable to write to file", localPath);
        // Restarted after each stored block, so the deadline limits silence and not the length of
        // the whole transfer.
        stall.Restart();
    }
}

}  // namespace sl
