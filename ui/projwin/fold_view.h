// CFoldView: the left half of the project window. The project's targets,
// folders and HTML documents as an indented tree, one row per container;
// selecting a row makes its target current and fills the document view.
#pragma once

#include "ui/projwin/proj_rows.h"

#include <QListWidget>
#include <QWidget>

#include <vector>

class QMenu;

namespace sl::ui {

class CProjWin;

// The list inside the view: a right-button press opens the context menu
// without changing the selection.
class ProjList : public QListWidget {
    Q_OBJECT
public:
    explicit ProjList(QWidget* parent) : QListWidget(parent) {}

signals:
    void contextRequested(const QPoint& globalPos);
    void activatedByDoubleClick();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

class CFoldView : public QWidget {
    Q_OBJECT
public:
    explicit CFoldView(CProjWin& frame);

    // Rebuilds the rows, keeps the selected row number (row 0 when nothing or
    // row 0 was selected) and makes the selected row's target current.
    void Rebuild();
    void Clear();
    // The order position of the selected row, or -1.
    int SelectedPosition() const;
    int SelectedKind() const;
    const std::vector<proj::FolderRow>& rows() const { return rows_; }
    ProjList* list() const { return list_; }
    bool ListHasFocus() const;

    // Runs a command on the selected row's entry.
    void Command(int command);
    // The context menu of the selected row; null without a selected row.
    QMenu* BuildContextMenu();
    // The row height: the list font's height + 4.
    int RowHeight() const;

protected:
    void resizeEvent(QResizeEvent*) override;
    void dragEnterEvent(QDragEnterEvent*) override;
    void dropEvent(QDropEvent*) override;

private:
    void selectionChanged();
    void deleteSelected(bool fromDisk);
    void showContextMenu(const QPoint& globalPos);

    CProjWin& frame_;
    ProjList* list_;
    std::vector<proj::FolderRow> rows_;
    bool rebuilding_ = false;
};

}  // namespace sl::ui
