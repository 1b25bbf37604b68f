// CResDoc: the resource browser's file list. It lists the ordinary files of
// one folder (only pictures and sounds when the filter is on), sorted by
// name, as thumbnails with descriptions, thumbnails only or one-line
// descriptions, and carries out the file commands.
#pragma once

#include <QImage>
#include <QListWidget>

#include <functional>
#include <string>
#include <vector>

class QMenu;

namespace sl {
class CConfig;
class UiServices;
}  // namespace sl

namespace sl::ui {

struct ResItem {
    std::string name;  // as on disk
    std::string shown;  // every letter after the first lower-cased
    int kind = 0;  // file class
    int reserved = 0;
};

// What a row shows about its file, found when the row is first drawn.
struct ResLook {
    bool done = false;
    long long size = -1;  // -1: the file cannot be examined
    bool info = false;  // the picture's figures are known
    int width = 0, height = 0, colours = 0;
    bool interlaced = false;
    QImage picture;  // the thumbnail, in the two thumbnail styles
};

class CResDoc : public QListWidget {
    Q_OBJECT
public:
    enum Command : int {
        kEdit = 220,
        kView = 221,
        kUpdateThumbnail = 222,
        kDelete = 224,
        kCopyToProject = 228,
        kRename = 231,
        kPlay = 233,
    };

    CResDoc(QWidget* parent, CConfig& config, UiServices& ui, std::function<std::string()> projectDirectory);

    // Lists the folder; an unchanged folder is read again only when forced.
    void SelectFolder(const std::string& path, bool force = false);
    const std::string& folder() const { return folder_; }
    bool hasFolder() const { return hasFolder_; }

    // Rows in list order.
    int fileCount() const { return count(); }
    const ResItem& file(int row) const;
    int selectedRow() const;
    bool hasSelection() const { return selectedRow() >= 0; }
    std::string PathOf(int row) const;
    std::string SelectedPath() const;
    // The row whose file has this name on disk, or -1.
    int FindName(const std::string& name) const;
    // The files in the order the folder listed them.
    const std::vector<ResItem>& items() const { return items_; }

    void Command(int command);
    // "Update thumbnails": the folder's cache made again from scratch.
    void UpdateThumbnails();
    // Row sizes for the current view style; repaints.
    void RefreshSettings();
    QSize RowSize() const;

    // What a row shows: the text of the description box, the columns of the
    // one-line style, whether its picture box carries the web mark.
    std::string DescriptionText(int row);
    std::vector<std::string> DescriptionColumns(int row);
    static bool HasWebMark(const std::string& path);
    const ResLook& Look(int row);

    // The context menu of the selected file (null without a selection).
    QMenu* BuildContextMenu(QWidget* parent);

    // Called after the selection or the list changed.
    void SetChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }
    // Rename asks its name through this (the window sets the dialog); false: cancelled.
    using NameAsker = std::function<bool(QWidget* owner, std::string& name)>;
    void SetNameAsker(NameAsker asker) { askName_ = std::move(asker); }

    // Draws one row (the list's delegate calls it).
    void PaintRow(QPainter& p, const QRect& rect, int row, bool selected);

protected:
    void mousePressEvent(QMouseEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void dragEnterEvent(QDragEnterEvent*) override;
    void dragMoveEvent(QDragMoveEvent*) override;
    void dropEvent(QDropEvent*) override;

private:
    int itemIndex(int row) const;
    ResLook& lookFor(int row, bool reset = false);
    void paintPictureBox(QPainter& p, const QRect& box, int row);
    void fillList();
    void copyToProject();
    void rename();
    void removeSelected();
    void changed();

    CConfig& config_;
    UiServices& ui_;
    std::function<std::string()> projectDirectory_;
    std::string folder_;
    bool hasFolder_ = false;
    std::vector<ResItem> items_;
    std::vector<ResLook> looks_;
    int descriptionWidth_ = 3000;
    std::function<void()> changed_;
    NameAsker askName_;
};

}  // namespace sl::ui
