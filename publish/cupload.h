// CUpload: sends the files of a project that changed since they were last
// sent to the FTP server of their target, expanding the macro tags of HTML
// files on the way and setting access permissions with "SITE chmod" or
// through a Telnet session. What was sent, and when, is kept in the upload
// record "korbinet.upl" of the project directory. Three scopes: the whole
// project, one target, one file.
#pragma once

#include "net/chost.h"
#include "publish/upload_destinations.h"
#include "publish/upload_digests.h"
#include "publish/upload_journal.h"
#include "publish/upload_record.h"

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sl {

struct SourceReading;

class CDoc;
class CDocEntry;
struct Target;
class UiServices;
class CSndMgr;

class CUpload {
public:
    using Clock = std::function<std::time_t()>;

    // Each form reads "korbinet.upl" of the project. The project, the UI and
    // the sound player (null: silent) must outlive the upload.
    CUpload(CDoc& project, UiServices& ui, CSndMgr* sounds);  // all targets
    CUpload(CDoc& project, int target, UiServices& ui, CSndMgr* sounds);  // one target
    CUpload(CDoc& project, int target, const std::string& localPath, int kind, UiServices& ui,
            CSndMgr* sounds);  // one file
    ~CUpload();
    CUpload(const CUpload&) = delete;
    CUpload& operator=(const CUpload&) = delete;

    bool IsValid() const { return valid_; }
    // Performs the upload; true when everything finished (also when the
    // project was already up to date). Each file that arrives is added to
    // the journal at once, and the record file is rewritten at the end in
    // every case, so what was sent before a stop or a kill stays remembered.
    bool Run();
    // Whether the entry would be sent by this upload.
    bool NeedsUpload(const CDocEntry& entry);
    // Empties the record file: afterwards every file counts as changed.
    bool ClearRecord();
    // Rewrites the record file as if every file of the project had just been sent.
    bool RecordAll();

    // The servers' ports (the standard ones unless set; tests and
    // benchmarks use servers on other ports).
    void SetPorts(int ftpPort, int telnetPort) {
        ftpPort_ = ftpPort;
        telnetPort_ = telnetPort;
    }
    void SetClock(Clock clock) { clock_ = std::move(clock); }
    // With it on, the run also deletes on the server the files this
    // project sent earlier (they are in the record) and no longer uses,
    // each inside its target's remote directory. Never a file the project
    // did not send; never in the one-file scope.
    void SetDeleteUnused(bool on) { deleteUnused_ = on; }
    // The FTP connections the run opens to each target (1 to
    // kMostUploadConnections; 1 sends one file after the other). With more,
    // the directories are made first over one connection, then each
    // connection sends whole files; the record is kept by this thread.
    void SetConnections(int count);
    [[nodiscard]] int connections() const { return connections_; }

    // The figures of the last scan.
    long filesToSend() const { return filesToSend_; }
    long bytesToSend() const { return bytesToSend_; }
    // Pairs of different files that the last scan found going to one
    // remote path; a run that finds any sends nothing.
    long clashes() const { return clashes_; }
    // The files of the last run whose transfer failed (none of them is
    // recorded), and whether the run went through every file all the same
    // (the targets were told to go on after a transfer error).
    long failedFiles() const { return failedFiles_; }
    bool wentThrough() const { return wentThrough_; }
    const UploadRecordList& records() const { return records_; }
    std::string RecordPath() const;
    std::string JournalPath() const;
    std::string DigestPath() const;

    // The scan alone, without a session: what would be sent, with sizes.
    struct Planned {
        std::string localPath;
        std::string host;
        std::string remotePath;
        long bytes = 0;
    };
    std::vector<Planned> Plan();
    // The deletions the last scan planned (bytes 0), with the files they
    // were sent from.
    const std::vector<Planned>& PlannedDeletions() const { return deletions_; }
    long filesDeleted() const { return filesDeleted_; }

private:
    enum class Scope {
        AllTargets,
        OneTarget,
        OneFile
    };
    CUpload(CDoc& project, Scope scope, int target, std::string localPath, int kind, UiServices& ui, CSndMgr* sounds);

    std::time_t now() const { return clock_ ? clock_() : std::time(nullptr); }
    const Target& targetOf(const CDocEntry& entry) const;
    bool isHomePage(const CDocEntry& entry, const Target& target) const;
    // The bytes the include files of a page add to it once expanded.
    long long includedBytes(const CDocEntry& entry) const;
    // NeedsUpload with the file's time taken already (-1: not there).
    bool needsUpload(const CDocEntry& entry, long long fileTime);
    // The entry of a slot that the scan chose to send to target `t`, or null.
    [[nodiscard]] const CDocEntry* decidedEntry(int slot, int t) const;
    std::string homePageCopyPath(const Target& target) const;
    // Plans the local file for the remote path; false, reporting both
    // names, when another file already goes there.
    bool claim(const Target& target, const std::string& remotePath, const std::string& localPath);
    // The absolute host directory of a remote path: a relative one is taken
    // from the log-in directory. False (reported) when the host does not say
    // where that is.
    bool hostDirectoryOf(const std::string& remotePath, std::string& dir);
    void scan(std::vector<Planned>* plan);
    void planDeletions();
    // Deletes the planned files of the target over the open session; false
    // when the session broke.
    bool deleteUnused(int target);
    // False when the target failed; `sent` tells whether it sent anything.
    bool uploadTarget(int target, bool& sent);
    // The same over several connections at once.
    bool uploadTargetParallel(int target, bool& sent);
    // Connects the run's own session to the target unless it is connected;
    // false (reported) when it cannot.
    bool connectTarget(const Target& target, bool& connected);
    // Sent; Failed stops the target; Refused (a name that cannot be sent)
    // and NotSent (a failed transfer the target goes on after) skip the file.
    enum class FileResult {
        Sent,
        Failed,
        Refused,
        NotSent
    };
    // How a file goes: as its expanded copy (an HTML file with macro tags)
    // or as it is, the bytes the scan counted for it, and its transfer mode
    // as read just before (-1: not read, decided when it goes).
    struct SendPlan {
        bool expand = false;
        long planned = 0;
        int mode = -1;
        const SourceReading* reading = nullptr;  // the reading just taken, if any
    };
    // Connects once the target has a file to send and says the sending began; false when the connection failed.
    bool beginSending(const Target& target, bool& connected, bool& sent);
    FileResult uploadFile(const CDocEntry& entry, const Target& target, const std::string& remotePath,
                          const SendPlan& how);
    bool setPermissionsByTelnet(int target);
    bool writeRecord();
    // Whether the file's bytes are those it had when it was last sent; the
    // record then takes its new time, so it is not examined again.
    bool unchangedSinceSent(const CDocEntry& entry, const std::string& host, long long fileTime);
    // Records a file that arrived: in the list, the journal and the digests.
    // `readTime` is the file's time when the bytes that went were read (-1: look now).
    void rememberSent(const CDocEntry& entry, const std::string& host, bool haveDigest, std::uint64_t digest,
                      long long readTime);
    void reportFinish(bool ok);

    CDoc& project_;
    UiServices& ui_;
    CSndMgr* sounds_;
    bool valid_ = false;
    long filesToSend_ = 0;
    long bytesToSend_ = 0;
    UploadRecordList records_;
    UploadDigests digests_;
    std::unique_ptr<UploadJournal> journal_;  // while a run sends
    std::string currentHostDir_;
    std::string loginDir_;  // of the current connection, with its "/"; "" until asked
    UploadDestinations destinations_;
    long clashes_ = 0;
    bool deleteUnused_ = false;
    // The list differs from the record file: a file was sent, deleted or
    // given its new time, or a journal was folded in.
    bool recordChanged_ = false;
    int connections_ = 1;
    std::vector<Planned> deletions_;
    std::vector<int> deletionTargets_;  // the target of each planned deletion
    long filesDeleted_ = 0;
    long failedDeletions_ = 0;
    long failedFiles_ = 0;
    bool wentThrough_ = false;
    std::unique_ptr<CHost> session_;
    bool homePageCopy_ = false;
    bool allTargets_ = false;
    int target_ = 0;
    bool oneFile_ = false;
    std::string singleFile_;
    int singleFileKind_ = 0;
    // The scan's verdict for each entry slot, so the transfer pass neither
    // examines a file twice nor reports a missing one twice.
    std::vector<char> decided_;
    // The bytes the scan counted for each slot it decided to send (one copy).
    std::vector<long> plannedSize_;
    int ftpPort_ = kFtpPort;
    int telnetPort_ = kTelnetPort;
    Clock clock_;
};

}  // namespace sl
