// The publishing commands: upload, publish, preview and the two operations
// on the upload record.
#include "base/cancel.h"
#include "app/cconfig.h"
#include "base/paths.h"
#include "app/registry.h"
#include "app/tools.h"
#include "cli/cli.h"
#include "cli/cli_tool_windows.h"
#include "cli/site_support.h"
#include "net/net_settings.h"
#include "net/transfer_stats.h"
#include "project/cdoc.h"
#include "publish/cpreview.h"
#include "publish/cpublish.h"
#include "publish/cupload.h"
#include "publish/drain_share.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>

namespace sl::cli {
namespace {

// The transfer window of the command line: a line on standard output each
// time a file is done, with the upload's figures as the window shows them.
class PrintedTransfer final : public TransferWindow {
public:
    // Keeps the latest text of each figure and prints when the percentage arrives. Several updates
    // with "5" files remaining give one line, and the next line waits until the count reads "4".
    // The first count differs from the empty `lastRemaining_`, so it can print as well.
    void SetField(TransferField field, const std::string& text) override {
        fields_[static_cast<int>(field)] = text;
        // The percentage is the last figure of each remaining-files update;
        // a line goes out when the count of files remaining moved.
        if (field == TransferField::ProjectPercent && f(TransferField::FilesRemaining) != lastRemaining_) {
            // Noted before `print()`, which may still decline for want of a total; that count is
            // then not tried again.
            lastRemaining_ = f(TransferField::FilesRemaining);
            print();
        }
    }
    ~PrintedTransfer() override {
        if (printed_) std::fflush(stdout);
    }

private:
    const std::string& f(TransferField field) const { return fields_[static_cast<int>(field)]; }
    void print() {
        // Until the total is known a line would read "files 0 of 0", so none is printed.
        if (f(TransferField::TotalFiles).empty()) return;
        // `atol` turns an empty text into 0 and stops at the first character that is no digit, so
        // these fields have to hold plain digits.
        long total = std::atol(f(TransferField::TotalFiles).c_str());
        long left = std::atol(f(TransferField::FilesRemaining).c_str());
        long bytes = std::atol(f(TransferField::TotalBytes).c_str());
        long bytesLeft = std::atol(f(TransferField::BytesRemaining).c_str());
        // What is done is worked out from what is left: a total of 10 with 7 remaining prints
        // "files 3 of 10".
        std::printf("files %ld of %ld, bytes %ld of %ld (%s), %s bits/s, time remaining %s\n", total - left, total,
                    bytes - bytesLeft, bytes, f(TransferField::ProjectPercent).c_str(),
                    f(TransferField::BitsPerSecond).empty() ? "-" : f(TransferField::BitsPerSecond).c_str(),
                    f(TransferField::TimeRemaining).c_str());
        // Standard output is usually buffered in blocks when it goes to a pipe or a file; without
        // the flush the progress would turn up late and in lumps.
        std::fflush(stdout);
        printed_ = true;
    }
    // The enumerator's value is the index, so the array has to grow with `TransferField`: a value
    // of 12 or more would write past its end.
    std::string fields_[12];
    std::string lastRemaining_;
    bool printed_ = false;
};

// The command line's UiServices with the printing transfer window.
class UploadUi final : public UiServices {
public:
    // Holds a reference to `inner`, which has to outlive this object. Calls are passed on
    // unchanged, except that `CreateTransferWindow` may answer with a `PrintedTransfer`.
    UploadUi(UiServices& inner, bool print) : inner_(inner), print_(print) {}
    void MessageBox(MessageIcon i, const std::string& t, const std::string& x) override { inner_.MessageBox(i, t, x); }
    void Beep(MessageIcon i) override { inner_.Beep(i); }
    Answer AskYesNo(const std::string& c, const std::string& t) override { return inner_.AskYesNo(c, t); }
    Answer AskYesNoCancel(const std::string& c, const std::string& t) override { return inner_.AskYesNoCancel(c, t); }
    bool AskSecret(const std::string& c, const std::string& p, std::string& s) override {
        return inner_.AskSecret(c, p, s);
    }
    bool ChooseFile(const FileChooserRequest& q, FileChooserResult& r) override { return inner_.ChooseFile(q, r); }
    std::unique_ptr<StatusWindow> CreateStatusWindow() override { return inner_.CreateStatusWindow(); }
    std::unique_ptr<ConnectWindow> CreateConnectWindow() override { return inner_.CreateConnectWindow(); }
    std::unique_ptr<TransferWindow> CreateTransferWindow(const std::string& title) override {
        // With --quiet the inner services supply the window, so no progress lines are printed from
        // here.
        if (!print_) return inner_.CreateTransferWindow(title);
        return std::make_unique<PrintedTransfer>();
    }
    void PumpMessages() override { inner_.PumpMessages(); }
    void WaitCursor(bool on) override { inner_.WaitCursor(on); }
    void BusyCursorStep(bool first) override { inner_.BusyCursorStep(first); }
    void SessionStateChanged() override { inner_.SessionStateChanged(); }
    void ReloadMessages(bool forward) override { inner_.ReloadMessages(forward); }

private:
    UiServices& inner_;
    bool print_;
};

// Loads the one PROJECT the command names into the program's project.
[[nodiscard]] CDoc* loadProject(Options& o, const char* command) {
    // Callers take their own options from `o` before they come here, because `complete()` judges
    // the command line as a whole. A null result means the command has to end with a failure.
    const auto pos = o.positional();
    if (!o.complete()) return nullptr;
    if (pos.size() != 1) {
        Fail(std::string(command) + " takes one PROJECT file");
        return nullptr;
    }
    return OpenCliProject(pos[0]);
}

// "--target N": the target's number, when given.
[[nodiscard]] bool targetOption(Options& o, std::optional<int>& target) {
    // Only the range is checked here, before a project is open. Whether the project really has
    // that target is for `checkTarget` to say once it is loaded.
    return o.number("--target", 0, 32767, target);
}

// `target` must not be negative, as only the upper bound is tested. Freed targets keep their
// number: with three targets of which 1 is free, 1 is refused while 2 still passes. The bound is
// tested first so that `GetTarget` is not asked for an index beyond the count.
[[nodiscard]] bool checkTarget(const CDoc& doc, int target) {
    if (target < doc.TargetCount() && !doc.GetTarget(target).freeFlag) return true;
    Fail("the project has no target " + std::to_string(target));
    return false;
}

std::string clashMessage(long clashes) {
    return "the upload was refused: " + std::to_string(clashes) + (clashes == 1 ? " file goes" : " files go") +
        " to a remote path that another file goes to";
}

// Reads the options, opens the project and builds a `CUpload` for one file, one target or the
// whole project. After that it either lists the plan or runs it. The outcome is sorted in a fixed
// order: success, cancelled, failed files, clashes, anything else. Only a run that got past its
// failed files ends with `kExitProblems`; the other unsuccessful ones end with `kExitFailure`.
int runUpload(Context& ctx, const std::vector<std::string>& args) {
    Options o(args);
    std::optional<int> target, dataPort;
    int ftpPort = kFtpPort, telnetPort = kTelnetPort;
    // The configuration's number of connections, unless the option gives one.
    int connections = App().config ? App().config->values().uploadConnections : kDefaultUploadConnections;
    std::string file;
    const bool list = o.flag("--list");
    const bool deleteUnused = o.flag("--delete");
    const bool haveFile = o.value("--file", file);
    // The tests stop at the first bad option, and all of this happens before the project is
    // opened.
    if (!targetOption(o, target) || !o.port("--port", ftpPort) || !o.port("--telnet-port", telnetPort) ||
        !o.port("--data-port", dataPort, AnyPort::Allowed) ||
        !o.number("--connections", 1, static_cast<int>(kMostUploadConnections), connections))
        return kExitFailure;
    CDoc* doc = loadProject(o, "upload");
    if (!doc) return kExitFailure;
    if (target && !checkTarget(*doc, *target)) return kExitFailure;
    // Asks whether the option was given, not whether it is nonzero: 0 is a valid choice here (any
    // free port). Both the first and the next port are set, so this run starts at the given port
    // and not wherever the counter stood.
    if (dataPort) {
        SetFirstDataPort(*dataPort);
        SetNextDataPort(*dataPort);
    }
    // Declared before `upload`, which is handed a reference to it, so that it is destroyed after
    // it.
    UploadUi ui(ctx.ui, ctx.verbosity >= 0);
    std::unique_ptr<CUpload> upload;
    if (haveFile) {
        // Entries are matched by comparing path text, so a relative name has to be made absolute
        // first.
        const std::string path = AbsolutePath(file);
        const CDocEntry* found = nullptr;
        // The first matching slot wins. A file listed under targets 0 and 2 is sent for whichever
        // entry comes first, unless --target picks one. Slots may be null or free, and targets,
        // folders and URLs are entries too but not files to send.
        for (int i = 0; i < doc->SlotCount() && !found; ++i) {
            const CDocEntry* e = doc->Slot(i);
            if (e && !e->freeSlot && e->kind != kKindTarget && e->kind != kKindFolder && e->kind != kKindUrl &&
                e->path() == path && (!target || e->target == *target))
                found = e;
        }
        if (!found) {
            Fail("the project has no file " + path);
            return kExitFailure;
        }
        // Takes the target from the entry, since --target may not have been given; when it was,
        // the search made sure the two agree.
        upload = std::make_unique<CUpload>(*doc, found->target, found->path(), found->kind, ui, App().sound);
    } else if (target) {
        upload = std::make_unique<CUpload>(*doc, *target, ui, App().sound);
    } else {
        upload = std::make_unique<CUpload>(*doc, ui, App().sound);
    }
    if (!upload->IsValid()) return kExitFailure;
    upload->SetPorts(ftpPort, telnetPort);
    upload->SetConnections(connections);
    // Stands before the --list branch, so the combination is refused for a mere listing too.
    if (deleteUnused && haveFile) {
        Fail("upload --delete works on a whole project or target, not with --file");
        return kExitFailure;
    }
    // Has to be set before the plan is asked for, so that the listing is made with the same choice
    // as a real run.
    upload->SetDeleteUnused(deleteUnused);
    // A listing returns without reaching `Run()`, so nothing is sent and the last upload time
    // stays as it was. Clashes turn it into a failure, but only after the whole plan has been
    // printed.
    if (list) {
        for (const CUpload::Planned& p : upload->Plan())
            std::printf("%s -> %s/%s: %ld bytes\n", p.localPath.c_str(), p.host.c_str(), p.remotePath.c_str(), p.bytes);
        for (const CUpload::Planned& p : upload->PlannedDeletions())
            std::printf("delete %s/%s (sent from %s, no longer in the project)\n", p.host.c_str(), p.remotePath.c_str(),
                        p.localPath.c_str());
        std::printf("%ld files, %ld bytes to send\n", upload->filesToSend(), upload->bytesToSend());
        if (deleteUnused) std::printf("%zu files to delete\n", upload->PlannedDeletions().size());
        if (upload->clashes() == 0) return kExitOk;
        Fail(clashMessage(upload->clashes()));
        return kExitFailure;
    }
    // Created before `Run()` and reported right after it, so that it spans just the upload;
    // `Note()` is read further down, once the totals are out.
    const DrainShare drains;
    const bool ok = upload->Run();
    drains.Report();
    if (ok) {
        // Deletions count as a change even when no file was sent. With `changedNothing` set,
        // `main` closes the project unsaved and leaves the configuration unwritten.
        if (upload->filesToSend() == 0 && upload->filesDeleted() == 0) ctx.changedNothing = true;
        // The upload time moves only when there were files to send; a run that only deleted leaves
        // it alone.
        if (upload->filesToSend() > 0) {
            doc->SetLastUploadTime(std::time(nullptr));
            if (!doc->Save()) {
                Fail("the files were sent, but the project " + doc->FilePath() + " could not be saved");
                return kExitFailure;
            }
            // The shutdown hook that destroys the project reads this flag and skips its own save,
            // which would otherwise write the same project a second time.
            ctx.projectSavedLast = true;
        }
        if (ctx.verbosity >= 0) {
            std::printf("%ld files, %ld bytes sent\n", upload->filesToSend(), upload->bytesToSend());
            if (deleteUnused) std::printf("%ld files deleted\n", upload->filesDeleted());
            const std::string note = drains.Note();
            if (!note.empty())
                std::printf("%s\nSet it with siteloom-cli config set 045 MS, or for one run with --drain-ms MS.\n",
                            note.c_str());
        }
        return kExitOk;
    }
    // Asked before the failure counts, so that a cancelled run is reported as cancelled even if
    // some files had failed by then.
    if (IsCancelRequested()) {
        Fail("the upload was cancelled; the files sent so far are recorded");
        return kExitFailure;
    }
    if (upload->failedFiles() > 0) {
        const std::string failed = std::to_string(upload->failedFiles()) + " of " +
            std::to_string(upload->filesToSend()) + " files could not be sent";
        // Every other file went: a problem; a stop at the failed file: a failure.
        if (upload->wentThrough()) {
            Fail(failed + " (siteloom-cli log shows why); they go again with the next upload");
            return kExitProblems;
        }
        Fail(failed + "; the upload stopped (siteloom-cli log shows why)");
        return kExitFailure;
    }
    // Reached only when the run was not cancelled and no file failed, so a clash is the one cause
    // that can still be named; for the rest the log has to serve.
    if (upload->clashes() > 0)
        Fail(clashMessage(upload->clashes()));
    else
        Fail("the upload did not finish (siteloom-cli log shows why)");
    return kExitFailure;
}

// Without --target the whole project is published. The target can only be checked after loading,
// hence the order inside the condition.
int runPublish(Context& ctx, const std::vector<std::string>& args) {
    Options o(args);
    std::optional<int> target;
    if (!targetOption(o, target)) return kExitFailure;
    CDoc* doc = loadProject(o, "publish");
    if (!doc || (target && !checkTarget(*doc, *target))) return kExitFailure;
    // Both branches yield a temporary that becomes `publish` itself, so the object is built in
    // place and not copied.
    CPublish publish = target ? CPublish(*doc, *target, ctx.ui) : CPublish(*doc, ctx.ui);
    if (publish.Run()) return kExitOk;
    Fail("publishing did not finish (siteloom-cli log shows why)");
    return kExitFailure;
}

// A finished preview that was shown gives `kExitOk`, a finished one that the browser did not show
// gives `kExitProblems`, and an unfinished one gives `kExitFailure` whatever the browser did.
int runPreview(Context& ctx, const std::vector<std::string>& args) {
    Options o(args);
    std::optional<int> target;
    const bool noBrowser = o.flag("--no-browser");
    if (!targetOption(o, target)) return kExitFailure;
    CDoc* doc = loadProject(o, "preview");
    if (!doc) return kExitFailure;
    // The default comes from the project, so it can be filled in only after loading; it then
    // passes the same check as a number given by the user.
    if (!target) target = doc->CurrentTargetIndex();
    if (!checkTarget(*doc, *target)) return kExitFailure;
    CPreview preview(*doc, *target, ctx.ui);
    const bool ok = preview.Run();
    // The browser shows what the preview holds even after a failure.
    std::printf("%s\n", preview.HomePage().c_str());
    // Starts as shown, so that with --no-browser the exit code depends on the preview alone.
    int shown = 1;
    if (!noBrowser) {
        CliToolWindows windows;
        ToolLauncher tools(*App().config, ctx.ui, windows);
        shown = tools.ViewInBrowser(preview.HomePage(), false);
    }
    if (ok && shown) return kExitOk;
    if (!ok) Fail("the preview did not finish (siteloom-cli log shows why)");
    return ok ? kExitProblems : kExitFailure;
}

// Nothing is sent: `Run()` is not called, only the record is rewritten. The count is printed from
// `records()` afterwards and so covers what the record now holds.
int runRecordAll(Context& ctx, const std::vector<std::string>& args) {
    Options o(args);
    CDoc* doc = loadProject(o, "record-all");
    if (!doc) return kExitFailure;
    CUpload upload(*doc, ctx.ui, App().sound);
    if (!upload.IsValid() || !upload.RecordAll()) return kExitFailure;
    std::printf("%zu files recorded as sent in %s\n", upload.records().size(), upload.RecordPath().c_str());
    return kExitOk;
}

int runClearRecord(Context& ctx, const std::vector<std::string>& args) {
    Options o(args);
    CDoc* doc = loadProject(o, "clear-record");
    if (!doc) return kExitFailure;
    CUpload upload(*doc, ctx.ui, App().sound);
    // The order matters: the record is touched only when the upload object is valid.
    if (!upload.IsValid() || !upload.ClearRecord()) return kExitFailure;
    std::printf("Emptied %s: every file counts as changed\n", upload.RecordPath().c_str());
    return kExitOk;
}

// `ReadsOnlyWith("--list")` lets `main` treat a listing as read-only: the project is closed
// unsaved and the configuration is not written. Without --list the same command may change both.
Registrar uploadCommand({"upload", "send the changed files of a project to its FTP servers",
                         "Usage: siteloom-cli upload PROJECT [--target N] [--file PATH] [--list] [--delete]\n"
                         "                           [--port N] [--telnet-port N] [--data-port N]\n"
                         "                           [--connections N]\n\n"
                         "Sends every file that changed since the last upload (as the upload record\n"
                         "\"korbinet.upl\" beside the project says) to the FTP server of its target,\n"
                         "expanding macro tags and setting access permissions; prints the transfer\n"
                         "statistics as each file is done.\n"
                         "  --target N      only target N (0 is the first)\n"
                         "  --file PATH     only this file of the project\n"
                         "  --list          only show what would be sent (and deleted) and the totals;\n"
                         "                  no connection\n"
                         "  --delete        also delete on the server the files this project sent earlier\n"
                         "                  and no longer uses (inside the target's remote directory)\n"
                         "  --port N        the FTP servers' port (default 21)\n"
                         "  --telnet-port N the Telnet servers' port (default 23)\n"
                         "  --data-port N   the first local data port (default 1025; 0: any free port)\n"
                         "  --connections N the FTP connections to each target, each sending whole files\n"
                         "                  (1 to 8; default: the setting 047, which is 1)\n"
                         "A missing host directory is created when the question is answered yes (--yes).",
                         runUpload, true, ReadsOnlyWith("--list")});
Registrar publishCommand({"publish", "copy the changed files of a project to its publication directories",
                          "Usage: siteloom-cli publish PROJECT [--target N]\n\n"
                          "Copies every file that is newer than its copy in the publication directory of\n"
                          "its target (all targets, or target N), expanding macro tags.",
                          runPublish});
Registrar previewCommand({"preview", "build the preview of a target and show it in the browser",
                          "Usage: siteloom-cli preview PROJECT [--target N] [--no-browser]\n\n"
                          "Copies the target's changed files into \"preview/\" beside the project, as they\n"
                          "will lie on the server, prints the home page's path and shows it in the web\n"
                          "browser (unless --no-browser). The current target unless --target is given.",
                          runPreview});
Registrar recordAllCommand({"record-all", "record every file of a project as sent",
                            "Usage: siteloom-cli record-all PROJECT\n\n"
                            "Rewrites the upload record as if every file had just been sent, so the next\n"
                            "upload sends only what changes from now on.",
                            runRecordAll});
Registrar clearRecordCommand({"clear-record", "empty a project's upload record",
                              "Usage: siteloom-cli clear-record PROJECT\n\n"
                              "Empties the upload record, so the next upload sends every file.",
                              runClearRecord});

}  // namespace
}  // namespace sl::cli
