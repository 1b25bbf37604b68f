// CDoc: opening, loading and saving the project file.
#include "base/atomic_file.h"
#include "base/copy_bytes.h"
#include "base/settings.h"
#include "base/clog.h"
#include "base/paths.h"
#include "base/ui_services.h"
#include "platform/unique_fd.h"
#include "project/cdoc.h"
#include "project/target_hosts.h"

#include <cstdio>
#include <fcntl.h>

namespace sl {

namespace {

constexpr LogKind kFileError = kLogError | kLogBox;
constexpr long kIdleLimit = 1800;  // seconds counted without asking

void reportFile(const char* what, const std::string& path) {
    Log().Report(kFileError, "%s\r\n\"%s\"", what, path.c_str());
}

void reportNotValid(const std::string& path) {
    Log().Report(kFileError, "\"%s\"\r\n is not a valid %s %s project file.", path.c_str(), kProductName,
                 kVersionBanner);
}

std::string projectFilter() {
    char buf[128];
    std::snprintf(buf, sizeof buf, kProjectFilter, kProductName);
    return buf;
}

bool pathFits(const std::string& path) {
    if (path.size() <= kMaxPath) return true;
    Log().Report(kFileError, "The project file path \"%.60s...\" is longer than %zu characters.", path.c_str(),
                 kMaxPath);
    return false;
}

// The backup keeps the passwords of the project file, so it is private too.
// A project is megabytes: the system copies the bytes where it can.
bool copyPrivate(const std::string& from, const std::string& to) {
    const UniqueFd source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (!source.valid()) return true;  // no project file yet: nothing to keep
    UniqueFd target(::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_EXCL | O_CLOEXEC, 0600));
    if (!target.valid()) return false;
    const bool copied = CopyBytes(source.get(), target.get());
    return target.Close() && copied;
}

}  // namespace

std::string BackupPathOf(const std::string& projectPath) {
    // The extension is looked for in the file name alone, so a dot in a directory name is left as
    // it is. A name without an extension just gets ".bak" added.
    const std::string ext = ExtensionPart(FileNamePart(projectPath));
    return projectPath.substr(0, projectPath.size() - ext.size()) + ".bak";
}

// The guard is asked about the new file before anything is loaded, and path_ changes only after
// Load succeeds. On a failed load path_ still names the previous file, and the guard is told so
// again.
bool CDoc::Open(const std::string& given) {
    std::string path = given;
    if (path.empty()) {
        FileChooserRequest request;
        request.title = "Open Project";
        request.directory = config_.values().openDirectory.str();
        request.filter = projectFilter();
        request.mode = 0;
        FileChooserResult result;
        if (!ui_.ChooseFile(request, result) || result.paths.empty()) return false;
        path = result.paths.front();
    }
    if (!pathFits(path)) return false;
    // The directory is remembered even when the guard or Load then refuses the file.
    config_.SetOpenProjectDirectory(path);
    if (!guarded(path)) return false;
    if (!Load(path)) {
        (void)guarded(path_);  // the project keeps its previous file
        return false;
    }
    path_ = path;
    (void)guarded(path_);
    return true;
}

// Reads the whole file into a separate image first, so each error return comes before clearTables
// and leaves the open project untouched. It does not set path_; Open does that afterwards.
bool CDoc::Load(const std::string& path) {
    ProjectImage image;
    switch (ReadProjectFile(path, image)) {
        case ProjectReadError::None: break;
        case ProjectReadError::CannotOpen: reportFile("Unable to open file", path); return false;
        case ProjectReadError::ShortHeader:
        case ProjectReadError::ShortTables: reportFile("Unable to read file", path); return false;
        case ProjectReadError::ShortEntries: reportFile("Unable to read file", path); return false;
        case ProjectReadError::BadFormat:
        case ProjectReadError::Damaged: reportNotValid(path); return false;
    }
    clearTables();
    header_ = image.header;
    targets_ = std::move(image.targets);
    // The hosts are kept outside the project image, so they are filled in once the targets are in
    // place. writeFile stores them separately too.
    ReadTargetHosts(path, targets_);
    order_.assign(image.order);
    entries_ = std::move(image.entries);
    rebuildIndexes();
    config_.RememberRecentProject(path);
    // Time in use is counted from this load, not from the start value stored in the file.
    header_.stretchStart = static_cast<std::int32_t>(now());
    current_ = 0;
    fixCurrentTarget();
    return true;
}

// Writes the header, targets, order list and entries in that order, then commits. The time figures
// in header_ are updated before the first write, so after a failed write the next save counts only
// from this attempt on and adds no stretch twice.
bool CDoc::writeFile() {
    AtomicFile file(path_, 0600);
    if (!file.isOpen()) {
        reportFile("Unable to create file", path_);
        return false;
    }
    // Time accounting: a stretch longer than half an hour counts only when
    // the user says it was work.
    const std::time_t t = now();
    // This is the time since the last load or save attempt, not a measure of real inactivity. 1800
    // seconds are added without a question, while 1801 bring up the dialog.
    const long idle = static_cast<long>(t - header_.stretchStart);
    if (idle <= kIdleLimit) {
        header_.totalTimeInUse += static_cast<std::int32_t>(idle);
    } else {
        char text[512];
        // For 5400 seconds the text says 01 hours, 30 minutes; leftover seconds are not shown.
        std::snprintf(text, sizeof text,
                      "%s has been idle for %02ld hours, %02ld minutes.\nDo you want to add this time to the "
                      "current\nproject's \"Total time in use\"?",
                      kProductName, idle / 3600, (idle % 3600) / 60);
        if (ui_.AskYesNo(kProductName, text) == Answer::Yes) header_.totalTimeInUse += static_cast<std::int32_t>(idle);
    }
    header_.lastSaveTime = static_cast<std::int32_t>(t);
    // Restarted whatever the answer was, so a stretch the user declined is not offered again at
    // the next save.
    header_.stretchStart = static_cast<std::int32_t>(t);

    std::vector<std::uint8_t> buf;
    buf.reserve(64 * 1024);
    ByteWriter w(buf);
    // The format and the counts are set on a copy, taken from the tables as they are now, so
    // header_ need not keep its own counts up to date.
    ProjectHeader h = header_;
    h.format = kProjectFormat;
    h.targetCount = static_cast<std::uint16_t>(targets_.size());
    h.orderLength = static_cast<std::uint16_t>(order_.size());
    h.entryCount = static_cast<std::uint16_t>(entries_.size());
    Encode(w, h);
    for (const Target& target : targets_) Encode(w, target);
    order_.forEach([&w](std::uint16_t i) { w.u16(i); });
    if (!file.write(buf.data(), buf.size())) {
        reportFile("Unable to write to file", path_);
        return false;
    }
    // Entries go out in batches so that a large project is never held twice.
    for (std::size_t i = 0; i < entries_.size();) {
        buf.clear();
        // The inner loop moves i on, and the size is tested before each entry. With 1068-byte
        // records a full batch is 58 entries, 61944 bytes, which still fits the 64 KB reserved
        // above.
        for (; i < entries_.size() && buf.size() < 60 * 1024; ++i) entries_[i].Encode(w);
        if (!file.write(buf.data(), buf.size())) {
            reportFile("Unable to write to file", path_);
            return false;
        }
    }
    if (!file.Commit()) {
        reportFile("Unable to write to file", path_);
        return false;
    }
    // Runs only after the project file is committed, so a false result from here does not mean
    // that the project file was left unwritten.
    return WriteTargetHosts(path_, targets_);
}

bool CDoc::Save() {
    if (path_.empty()) {
        Log().Report(kFileError, "%s", "The project has no file to be saved to.");
        return false;
    }
    // The previous project is kept as the ".bak" first; when it cannot be,
    // nothing is written, so a save never leaves the project without either.
    const std::string backup = BackupPathOf(path_);
    ::unlink(backup.c_str());
    if (!copyPrivate(path_, backup)) {
        reportFile("Unable to write to file", backup);
        return false;
    }
    return writeFile();
}

bool CDoc::SaveAs() {
    FileChooserRequest request;
    request.title = "Save Project As";
    request.directory = config_.values().saveAsDirectory.str();
    request.filter = projectFilter();
    request.file = FileNamePart(path_);
    request.mode = 1;
    FileChooserResult result;
    if (!ui_.ChooseFile(request, result) || result.paths.empty()) return false;
    std::string path = result.paths.front();
    // The extension is added before the length check, so that the check covers the path really
    // used: "site" becomes "site.prj".
    if (ExtensionPart(FileNamePart(path)).empty()) path += ".prj";
    if (!pathFits(path)) return false;
    config_.SetSaveAsDirectory(path);
    if (!guarded(path)) return false;
    // Save writes to path_ and derives the backup name from it, so the new path must be set first.
    path_ = path;
    const bool saved = Save();
    (void)guarded(path_);
    return saved;
}

}  // namespace sl
