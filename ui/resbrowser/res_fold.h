// CResFold: the resource browser's drive-and-folder list. The mounted
// volumes are its top rows; double-clicking a row shows or hides its
// subfolders, drawn with tree lines and folder icons.
#pragma once

#include "platform/mounted_volumes.h"

#include <QListWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sl {
class CConfig;
class UiServices;
}  // namespace sl

namespace sl::ui {

struct FolderRow {
    std::string path;  // ends in "/"
    std::string label;
    VolumeKind icon = VolumeKind::Fixed;  // a drive row's icon
    int kind = 0;  // 0 drive, 1 folder
    std::uint8_t depth = 0;
    bool hasSubfolders = false;
    bool expanded = false;
    bool last = false;
};

// True when the directory holds a subdirectory whose name does not begin with ".".
bool HasSubfolders(const std::string& directory);
// The subfolder names of a directory (not beginning with "."), in byte order.
std::vector<std::string> SubfolderNames(const std::string& directory);
// A name as the lists show it: every letter after the first lower-cased.
std::string ShownName(const std::string& name);

class CResFold : public QListWidget {
    Q_OBJECT
public:
    CResFold(QWidget* parent, const CConfig& config, UiServices& ui, const std::vector<MountedVolume>& volumes);

    int rowCount() const { return static_cast<int>(rows_.size()); }
    const FolderRow& row(int i) const { return rows_.at(static_cast<std::size_t>(i)); }
    // Double-click on a row: expands or collapses it.
    void Toggle(int index);
    // The row with this path, or -1.
    int FindPath(const std::string& path) const;
    // Called with the folder's path whenever the selected row changes.
    void SetSelectHandler(std::function<void(const std::string&)> handler) { select_ = std::move(handler); }
    // The font or colours changed.
    void RefreshSettings();
    int rowHeight() const;

protected:
    void dragEnterEvent(QDragEnterEvent*) override;
    void dragMoveEvent(QDragMoveEvent*) override;
    void dropEvent(QDropEvent*) override;

private:
    friend class FoldDelegate;
    void insertRow(int at, const FolderRow& row);
    const CConfig& config_;
    UiServices& ui_;
    std::vector<FolderRow> rows_;
    std::function<void(const std::string&)> select_;
};

}  // namespace sl::ui
