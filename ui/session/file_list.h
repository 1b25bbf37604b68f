// CFileList: what the FTP window's two lists share. Owner-drawn lines of 16
// pixels at the ordinary system font (icon, then name), several entries may be selected but only files
// stay selected in a multiple selection, and the first selected file's name
// is kept for Rename.
#pragma once

#include "ui/session/list_entry.h"

#include <QListWidget>

#include <functional>
#include <string>
#include <vector>

namespace sl::ui {

class CFileList : public QListWidget {
    Q_OBJECT
public:
    // The height of a line, grown with the system font.
    static int LineHeight();

    // remoteColours: white on blue for selected lines; otherwise the
    // system's highlight colours.
    CFileList(QWidget* parent, bool remoteColours);

    // Fills the list and selects its first entry.
    void SetEntries(std::vector<ListEntry> entries);
    const std::vector<ListEntry>& entries() const { return entries_; }
    const ListEntry& entryAt(int row) const { return entries_.at(static_cast<std::size_t>(row)); }

    // The selected files in list order.
    std::vector<int> SelectedFiles() const;
    // Selected files, counted up to 2.
    int SelectedFileCount() const;
    const std::string& rememberedName() const { return remembered_; }
    void Deselect(int row);
    // The row of an entry by its name, -1 when not listed.
    int RowOf(const std::string& name) const;

    void SetActivateHandler(std::function<void(int row)> handler) { activate_ = std::move(handler); }
    void SetSelectionHandler(std::function<void()> handler) { selection_ = std::move(handler); }
    void SetHoverHandler(std::function<void()> handler) { hover_ = std::move(handler); }
    // Called after the list was filled again.
    void SetFilledHandler(std::function<void()> handler) { filled_ = std::move(handler); }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void selectionChangedByUser();

    std::vector<ListEntry> entries_;
    std::string remembered_;
    bool filling_ = false;
    std::function<void(int)> activate_;
    std::function<void()> selection_;
    std::function<void()> hover_;
    std::function<void()> filled_;
};

}  // namespace sl::ui
