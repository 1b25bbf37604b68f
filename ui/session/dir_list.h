// CDirList: the FTP window's local list. It shows one local directory (its
// parent entry, subdirectories and the files matching the filter) or, at the
// drive level, the mounted volumes.
#pragma once

#include "ui/session/file_list.h"

#include <functional>
#include <string>
#include <vector>

namespace sl {
class UiServices;
}

namespace sl::ui {

class CDirList : public CFileList {
    Q_OBJECT
public:
    CDirList(QWidget* parent, UiServices& ui);

    // The current directory with its "/"; "" at the drive level.
    const std::string& directory() const { return directory_; }
    // Without the trailing "/" ("/" itself stays), or "Desktop" at the drive level.
    std::string displayed() const;
    // Where the drive level's volumes come from (the mount table unless set).
    void SetVolumeSource(std::function<std::vector<ListEntry>()> source) { volumes_ = std::move(source); }

    // Lists a directory ("" the drive level); false when it cannot be read.
    bool ChangeTo(const std::string& directory);
    void List();
    // Double-click: a volume's root, the parent, a subdirectory; files do nothing.
    void Activate(int row);
    // The directory dialog's path, absolute or relative to the current directory.
    bool ChangeToTyped(const std::string& typed);
    bool MakeDirectory(const std::string& typed);
    // Deletes every selected file; lists again.
    void DeleteSelected();
    // Renames the remembered file within the current directory; lists again.
    bool RenameRemembered(const std::string& newName);
    std::string FullPath(int row) const { return directory_ + entryAt(row).name; }

private:
    std::string resolve(const std::string& typed) const;
    bool isVolumeRoot(const std::string& directory) const;

    UiServices& ui_;
    std::string directory_;
    std::string filter_ = "*.*";
    std::function<std::vector<ListEntry>()> volumes_;
};

}  // namespace sl::ui
