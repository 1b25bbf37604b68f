// CFTPDirList: the FTP window's remote list, the host's current directory
// read through the session's LIST.
#pragma once

#include "ui/session/file_list.h"

#include <functional>
#include <string>

namespace sl {
class CHost;
struct UploadSettings;
}  // namespace sl

namespace sl::ui {

class CFTPDirList : public CFileList {
    Q_OBJECT
public:
    CFTPDirList(QWidget* parent, CHost& host);

    // The current directory with its "/"; "" while none is known.
    const std::string& directory() const { return directory_; }
    bool known() const { return !directory_.empty(); }
    // Without the trailing "/", except "/" itself.
    std::string displayed() const;
    std::string FullPath(int row) const { return directory_ + entryAt(row).name; }

    // Played after every listing (the "Connection complete" sound).
    void SetListedHandler(std::function<void()> handler) { listed_ = std::move(handler); }

    // Changes the host directory and lists it; on failure the previous
    // directory stays current.
    bool ChangeTo(const std::string& path, const UploadSettings& settings);
    // Lists the current directory again.
    bool List();
    // Double-click: the parent or a subdirectory; files do nothing.
    bool Activate(int row, const UploadSettings& settings);

private:
    CHost& host_;
    std::string directory_;
    std::function<void()> listed_;
};

}  // namespace sl::ui
