// CUpload's transfers: one target over one FTP session, one file at a time.
#include "base/cancel.h"
#include "base/clog.h"
#include "base/paths.h"
#include "project/cdoc.h"
#include "base/file_kinds.h"
#include "publish/cupload.h"
#include "publish/local_copy.h"
#include "publish/remote_names.h"
#include "publish/source_reading.h"
#include "publish/transfer_mode.h"

#include <algorithm>
#include <cstdio>

namespace sl {
bool CUpload::connectTarget(const Target& target, bool& connected) {
    if (connected) return true;
    CHost& host = *session_;
    const std::string hostName = target.ftp.host.str();
    if (hostName.empty()) {
        Log().Report(kLogWarning | kLogBox,
                     "You have not specified an FTP host\nname for target \"%s\";\nthe target cannot be "
                     "uploaded.",
                     target.name.c_str());
        return false;
    }
    host.SetTransferIcon(23);
    host.SetTransferStatus("Connecting to " + hostName);
    if (!host.ConnectFtp(target.ftp, ftpPort_)) return false;
    connected = true;
    return true;
}

bool CUpload::beginSending(const Target& target, bool& connected, bool& sent) {
    if (sent) return true;
    if (!connectTarget(target, connected)) return false;
    sent = true;
    session_->SetTransferStatus("Sending files to " + target.ftp.host.str());
    Log().Report(kLogStatus, "Sending files");
    return true;
}

bool CUpload::uploadTarget(int t, bool& sent) {
    if (connections_ > 1) return uploadTargetParallel(t, sent);
    CHost& host = *session_;
    const Target& target = project_.GetTarget(t);
    const std::string hostName = target.ftp.host.str();
    sent = false;
    currentHostDir_.clear();
    loginDir_.clear();
    bool ok = true;
    bool connected = false;
    struct {
        int slot = -1;
        SourceReading reading;
    } readAhead;
    // The host is needed only when the target has something to do.
    auto connect = [&]() { return connectTarget(target, connected); };
    const DetailLinesUntilWait linesUntilWait;
    for (int i = 0; i < project_.SlotCount(); ++i) {
        if (IsCancelRequested()) {
            ok = false;
            break;
        }
        const CDocEntry* e = decidedEntry(i, t);
        if (!e) continue;
        if (!beginSending(target, connected, sent)) {
            ok = false;
            break;
        }
        // The digest of the bytes about to go, taken before they go, and
        // whether the page needs its macro tags expanded: read while the
        // server stored the file before, or now.
        const SourceReading source = readAhead.slot == i ? std::move(readAhead.reading) : ReadSource(e->path());
        readAhead.slot = -1;
        host.WhileServerStores([&, i] {
            for (int j = i + 1; j < project_.SlotCount(); ++j) {
                if (const CDocEntry* next = decidedEntry(j, t)) {
                    readAhead.reading = ReadSource(next->path());
                    readAhead.slot = j;
                    return;
                }
            }
        });
        const bool expand = FileClassOf(e->path()) == kClassHtml && NeedsExpansion(source);
        const long planned = plannedSize_[static_cast<std::size_t>(i)];
        const SendPlan how{expand, planned, source.read ? (source.allText ? kModeAscii : kModeBinary) : -1, &source};
        FileResult r = uploadFile(*e, target, e->serverName(), how);
        host.WhileServerStores(nullptr);
        if (r == FileResult::Failed) {
            ok = false;
            break;
        }
        if (r == FileResult::Refused || r == FileResult::NotSent) continue;
        rememberSent(*e, hostName, source.read, source.digest, source.read ? source.time : -1);
        if (homePageCopy_ && isHomePage(*e, target)) {
            // The second copy's result does not count and it is not recorded.
            uploadFile(*e, target, homePageCopyPath(target), how);
        }
    }
    const bool anyDeletion = std::find(deletionTargets_.begin(), deletionTargets_.end(), t) != deletionTargets_.end();
    if (ok && anyDeletion && !IsCancelRequested()) ok = connect() && deleteUnused(t);
    if (host.IsConnected()) host.DisconnectFtp();
    if (sent && host.noSiteCommand())
        Log().Report(kLogWarning,
                     "Your host does not support the FTP SITE command; use Telnet to set access permissions.");
    return ok;
}

CUpload::FileResult CUpload::uploadFile(const CDocEntry& entry, const Target& target, const std::string& remotePath,
                                        const SendPlan& how) {
    CHost& host = *session_;
    const UploadSettings& settings = target.upload;
    Log().Report(kLogDetail, "Processing file \"%s\"", entry.path().c_str());
    const std::string name = FileNamePart(remotePath) + settings.nameSuffix.str();
    if (!FitsCommandLine(DirectoryPart(remotePath)) || !IsSendableFileName(name)) {
        Log().Report(kLogError,
                     "The server name \"%s\" of \"%s\" is not a file name that can be sent; the file is skipped.",
                     remotePath.c_str(), entry.path().c_str());
        return FileResult::Refused;
    }
    std::string dir;
    if (!hostDirectoryOf(remotePath, dir)) return FileResult::Failed;
    if (dir != currentHostDir_) {
        std::string change = dir;
        if (change.size() > 1 && change.back() == '/') change.pop_back();
        if (!host.ChangeDirectory(change, settings)) return FileResult::Failed;
        currentHostDir_ = dir;
    }
    const int mode = how.mode >= 0 ? how.mode : TransferModeOfFile(entry.path());
    host.ShowCurrentFile(target.ftp.host.str(), dir + name, static_cast<long>(entry.size));
    std::unique_ptr<ExpansionCopy> expanded;
    std::string source = entry.path();
    if (how.expand) {
        expanded = std::make_unique<ExpansionCopy>(project_.ProjectDirectory());
        if (!expanded->Expand(entry.path())) {
            Log().Report(kLogError, "Problems replacing macros in\r\n%s, file not uploaded", entry.path().c_str());
            return FileResult::Failed;
        }
        source = expanded->path();
    }
    // A file read whole just now goes as those bytes.
    const bool goesAsRead = !expanded && how.reading && how.reading->bytesKept;
    if (FileClassOf(entry.path()) == kClassHtml) {
        // The page that goes out, expanded or not, is what the figures count.
        const long goingSize = static_cast<long>(goesAsRead ? how.reading->size : FileSize(source));
        if (goingSize >= 0 && goingSize != how.planned) {
            bytesToSend_ += goingSize - how.planned;
            host.ReplanFile(how.planned, goingSize);
        }
    }
    const bool sent =
        goesAsRead ? host.SendBytes(how.reading->bytes, source, name, mode) : host.SendFile(source, name, mode);
    expanded.reset();
    if (!sent) {
        // A file stopped by a Cancel did not fail; it goes with the next upload.
        if (IsCancelRequested()) return FileResult::Failed;
        ++failedFiles_;
        // A target told to go on sends its next file; this one is not
        // recorded, so the next upload sends it again.
        if (!settings.stopOnTransferError && host.IsConnected() && !IsCancelRequested()) return FileResult::NotSent;
        return FileResult::Failed;
    }
    if (settings.permMethod == 0 && !host.SetPermissions(name, entry.permissions, settings) &&
        (settings.stopOnPermError || !host.IsConnected()))
        return FileResult::Failed;
    host.ShowTotals(filesToSend_, bytesToSend_);
    return FileResult::Sent;
}

// Gives the absolute directory of a remote path, ending in a slash; deleteUnused() relies on it
// too. With the log-in directory "/home/web", "img/a.gif" gives "/home/web/img/".
bool CUpload::hostDirectoryOf(const std::string& remotePath, std::string& dir) {
    dir = DirectoryPart(remotePath);
    if (!dir.empty() && dir.front() == '/') return true;
    // A relative name starts from the log-in directory, asked for once per
    // connection: taken from the directory last entered, "www/img/" would
    // become "www/www/img/".
    if (loginDir_.empty()) {
        std::string start;
        if (!session_->PrintDirectory(start)) return false;
        // This answer becomes part of later commands, so it must be an absolute path that fits one
        // command line.
        if (start.front() != '/' || !FitsCommandLine(start)) {
            Log().Report(kLogError | kLogBox,
                         "The host names its log-in directory \"%s\", which is not a directory path.", start.c_str());
            return false;
        }
        // Stored only after the checks, because an empty loginDir_ means that the host has not
        // been asked yet.
        loginDir_ = DirectoryEnding(start);
    }
    dir = DirectoryEnding(NormalisePath(loginDir_ + dir));
    return true;
}

// Sets permissions through a Telnet shell, one chmod per entry, waiting for the prompt after each.
// It must run after the transfers, since it picks files by their sentThisRun mark.
bool CUpload::setPermissionsByTelnet(int t) {
    CHost& host = *session_;
    const Target& target = project_.GetTarget(t);
    const TelnetSetup& telnet = target.telnet;
    const std::string hostName = target.ftp.host.str();
    TelnetScriptStep prompt;
    prompt.action = 0;
    prompt.sendCr = 0;
    // The wait looks for the prompt character and a space, such as "$ " for '$'.
    prompt.text = std::string(1, telnet.promptChar) + " ";
    host.SetTransferIcon(24);
    host.SetTransferStatus("Connecting to host");
    if (!host.ConnectTelnet(telnet, true, telnetPort_)) return false;
    host.Drain(host.controlSocket());
    bool ok = true;
    const int count = project_.SlotCount();
    for (int i = 0; i < count; ++i) {
        if (IsCancelRequested()) {
            ok = false;
            break;
        }
        char status[64];
        std::snprintf(status, sizeof status, "Setting permissions (file %d of %d)", i + 1, count);
        host.SetTransferStatus(status);
        const CDocEntry* e = project_.Slot(i);
        if (!e || e->freeSlot || e->serverName().empty() || e->target != t) continue;
        // The scan never sends folders and URL entries, so they are not looked up in the records
        // and get their chmod on each run.
        if (e->kind != kKindFolder && e->kind != kKindUrl) {
            const UploadRecord* r = records_.Find(hostName, e->path(), e->serverName());
            if (!r || !r->sentThisRun) continue;
        }
        if (!FitsCommandLine(e->serverName())) continue;  // never sent, so never on the server
        char mode[16];
        // The decimal digits are themselves the mode: 644 gives "644" and 44 gives "044".
        std::snprintf(mode, sizeof mode, "%03d", e->permissions);
        // The path goes to the server's shell: quoted, it stays one word. A
        // send that fails shows in the wait for the prompt that follows.
        (void)host.SendEchoed(host.controlSocket(), std::string("chmod ") + mode + " " + ShellWord(e->serverName()));
        // A prompt that does not come in time is passed over unless the target stops on permission
        // errors or the connection is gone.
        if (!host.WaitFor(prompt, telnet.timeout) && (target.upload.stopOnPermError || !host.IsConnected())) {
            ok = false;
            break;
        }
    }
    if (ok) host.SetTransferStatus("Done!");
    if (host.IsConnected()) host.LogOff();
    return ok;
}

}  // namespace sl
