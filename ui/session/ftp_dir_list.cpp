/*
 * Moves the host and the list together: ChangeTo sends the directory, stores it once the host
 * accepts, and List then fills the rows. Activate turns a row into a path and goes the same way,
 * but needs a known directory first.
 */
#include "ui/session/ftp_dir_list.h"

#include "net/chost.h"

namespace sl::ui {

CFTPDirList::CFTPDirList(QWidget* parent, CHost& host) : CFileList(parent, true), host_(host) {
    setObjectName(QStringLiteral("109"));
}

std::string CFTPDirList::displayed() const {
    if (directory_.size() <= 1) return directory_;
    return directory_.substr(0, directory_.size() - 1);
}

bool CFTPDirList::ChangeTo(const std::string& path, const UploadSettings& settings) {
    if (path.empty()) return false;
    // "/pub" is kept as "/pub/" and sent as "/pub"; "/" stays as it is in both.
    std::string next = path.back() == '/' ? path : path + "/";
    std::string sent = next == "/" ? next : next.substr(0, next.size() - 1);
    if (!host_.ChangeDirectory(sent, settings)) return false;
    directory_ = next;
    List();
    return true;
}

bool CFTPDirList::List() {
    std::vector<std::string> lines;
    bool ok = host_.ListDirectory("", lines);
    // Filled even when the listing failed, with whatever lines arrived.
    SetEntries(ParseFtpListing(lines, directory_ == "/"));
    if (ok && listed_) listed_();
    return ok;
}

bool CFTPDirList::Activate(int row, const UploadSettings& settings) {
    if (row < 0 || row >= count() || !known()) return false;
    const ListEntry& e = entryAt(row);
    if (e.kind == kEntryParent) {
        std::string up = directory_.substr(0, directory_.size() - 1);
        up = up.substr(0, up.rfind('/') + 1);
        return ChangeTo(up.empty() ? std::string("/") : up, settings);
    }
    if (e.kind == kEntryDirectory) return ChangeTo(directory_ + e.name + "/", settings);
    return false;
}

}  // namespace sl::ui
