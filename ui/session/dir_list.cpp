/*
 * Keeps the local list's position in directory_, empty for the drive level and otherwise a path
 * ending in "/". A move goes through ChangeTo, which checks the directory, stores it and has List
 * refill the rows; typed text first passes through resolve. Creating, deleting and renaming also
 * end in List, whether or not the disk call worked, so the rows show what is really there.
 */
#include "ui/session/dir_list.h"

#include "base/paths.h"
#include "base/ui_services.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace sl::ui {

CDirList::CDirList(QWidget* parent, UiServices& ui) : CFileList(parent, false), ui_(ui) {
    setObjectName(QStringLiteral("101"));
    volumes_ = [] { return CurrentVolumes(); };
    SetActivateHandler([this](int row) { Activate(row); });
}

std::string CDirList::displayed() const {
    if (directory_.empty()) return "Desktop";
    if (directory_ == "/") return directory_;
    return directory_.substr(0, directory_.size() - 1);
}

bool CDirList::ChangeTo(const std::string& directory) {
    if (!directory.empty() && !DirectoryExists(directory)) return false;
    directory_ = directory.empty() ? std::string() : DirectoryEnding(directory);
    List();
    return true;
}

void CDirList::List() {
    WaitCursorScope wait(ui_);
    // Hidden while it is refilled, then focused with its first entry selected.
    setVisible(false);
    SetEntries(directory_.empty() ? volumes_() : ReadLocalDirectory(directory_, filter_));
    setVisible(true);
    setFocus();
}

// The names are compared as plain text, so a volume's name has to end in "/" as directory_ does.
bool CDirList::isVolumeRoot(const std::string& directory) const {
    for (const ListEntry& v : volumes_())
        if (v.name == directory) return true;
    return false;
}

void CDirList::Activate(int row) {
    if (row < 0 || row >= count()) return;
    // ChangeTo replaces the rows this reference points into; it reads the name before it lists,
    // and e is not used afterwards.
    const ListEntry& e = entryAt(row);
    switch (e.kind) {
        case kEntryDrive: ChangeTo(e.name); return;
        case kEntryParent: {
            // From a volume's root the parent is the drive level.
            if (directory_.empty() || isVolumeRoot(directory_) || directory_ == "/") {
                ChangeTo("");
                return;
            }
            // "/srv/data/" loses its last slash, then everything after the one before it, leaving
            // "/srv/".
            std::string up = directory_.substr(0, directory_.size() - 1);
            up = up.substr(0, up.rfind('/') + 1);
            ChangeTo(up.empty() ? std::string("/") : up);
            return;
        }
        case kEntryDirectory: ChangeTo(directory_ + e.name + "/"); return;
        default: return;
    }
}

std::string CDirList::resolve(const std::string& typed) const {
    if (typed.empty()) return {};
    std::string path = typed[0] == '/' ? typed : (directory_.empty() ? "/" : directory_) + typed;
    return NormalisePath(path);
}

bool CDirList::ChangeToTyped(const std::string& typed) {
    std::string path = resolve(typed);
    // An empty path would send ChangeTo to the drive level, so it is refused here.
    if (path.empty()) return false;
    return ChangeTo(path);
}

bool CDirList::MakeDirectory(const std::string& typed) {
    std::string path = resolve(typed);
    bool ok = !path.empty() && ::mkdir(path.c_str(), 0777) == 0;
    List();
    return ok;
}

void CDirList::DeleteSelected() {
    // Rows keep their numbers during the loop because the list is refilled after it; a file that
    // cannot be removed shows up again.
    for (int row : SelectedFiles()) ::unlink(FullPath(row).c_str());
    List();
}

bool CDirList::RenameRemembered(const std::string& newName) {
    const std::string old = rememberedName();
    // The new name stays in the current directory.
    bool ok = !old.empty() && !directory_.empty() && IsPlainFileName(newName) &&
        std::rename((directory_ + old).c_str(), (directory_ + newName).c_str()) == 0;
    List();
    return ok;
}

}  // namespace sl::ui
