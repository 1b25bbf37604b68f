// CDocView: the right half of the project window. The children of the entry
// selected in the folder view, drawn as thumbnails with descriptions,
// thumbnails only, or one-line descriptions, with their per-entry commands.
#pragma once

#include "ui/projwin/proj_rows.h"

#include <QHash>
#include <QImage>
#include <QWidget>

#include <string>
#include <vector>

class QMenu;

namespace sl::ui {

class CProjWin;
class ProjList;

// What the view knows of an image entry's picture; looked up once per
// listing (and again after its thumbnail was made).
struct PictureFacts {
    bool inCache = false;  // the cache holds a thumbnail for the box
    bool stale = false;  // ... older than the file
    QImage thumbnail;
    bool infoKnown = false;
    int width = 0, height = 0;
    long colours = 0;
    bool interlaced = false;
};

class CDocView : public QWidget {
    Q_OBJECT
public:
    explicit CDocView(CProjWin& frame);

    // Lists the children of that container, keeping the selected row number.
    void ShowChildren(int position);
    void Clear();
    int Container() const { return container_; }
    // The order position of the selected row's entry, or -1.
    int SelectedPosition() const;
    const std::vector<proj::DocRow>& rows() const { return rows_; }
    ProjList* list() const { return list_; }
    bool ListHasFocus() const;

    // Sets the row size for the current view style.
    void Remeasure();
    QSize RowSize() const;
    // Forgets the pictures looked up and draws the list again.
    void Repaint();

    void Command(int command);
    QMenu* BuildContextMenu();

    // The picture facts of an image entry (looked up on first use); the
    // descriptions style also reads the figures from the picture file.
    const PictureFacts& Facts(int position);
    // Sets the entry's changed bit when its file on disk is newer than the
    // project knows (HTML documents and images); true when it is set now.
    bool MarkIfChanged(int position);
    // The description text of the thumbnails-with-descriptions style.
    std::string DescriptionText(int position);

protected:
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectionChanged();
    void activate();
    void showContextMenu(const QPoint& globalPos);
    void fill();

    CProjWin& frame_;
    ProjList* list_;
    int container_ = -1;
    std::vector<proj::DocRow> rows_;
    QHash<int, PictureFacts> facts_;
    int descriptionWidth_ = 3000;
};

}  // namespace sl::ui
