/*
 * Shows a folder tree as a flat list: rows_ holds one entry per visible row, and the list widget
 * holds an item at the same index. The constructor enters the volumes as top rows. Toggle reads a
 * folder's subfolders from disk and inserts them directly below it, or takes out everything deeper
 * that follows it. FoldDelegate paints each row from its rows_ entry and works out the tree lines
 * from the rows above. When the current row changes, its path goes to the select handler.
 */
#include "ui/resbrowser/res_fold.h"

#include "app/cconfig.h"
#include "base/paths.h"
#include "base/ui_services.h"
#include "platform/dir_list.h"
#include "ui/kit/screen_pixels.h"
#include "ui/kit/text.h"
#include "ui/resbrowser/look.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace sl::ui {
namespace {

// A folder the tree shows: a directory (or a link to one) whose name does not start with ".".
bool isShownFolder(const DirEntry& e) { return e.type == DirEntryType::Directory && e.name[0] != '.'; }

const char* driveIcon(VolumeKind kind) {
    switch (kind) {
        case VolumeKind::Network: return "drive_network";
        case VolumeKind::Floppy: return "drive_floppy";
        case VolumeKind::Removable: return "drive_removable";
        case VolumeKind::CdRom: return "drive_cdrom";
        default: return "drive_fixed";
    }
}

}  // namespace

// Stops at the first match, so a directory with many subfolders need not be read to its end.
// Toggle calls this once for every child it adds.
bool HasSubfolders(const std::string& directory) {
    DirList list(directory);
    for (const DirEntry& e : list)
        if (isShownFolder(e)) return true;
    return false;
}

std::vector<std::string> SubfolderNames(const std::string& directory) {
    std::vector<std::string> names;
    DirList list(directory);
    for (const DirEntry& e : list)
        if (isShownFolder(e)) names.push_back(e.name);
    // Capitals sort before small letters: "Zoo" comes before "art" because Z is 90 and a is 97.
    // Toggle relies on this order when it marks the final name as the last child.
    std::sort(names.begin(), names.end());
    return names;
}

// "IMAGES" becomes "Images" and "myDocs" becomes "mydocs". The result is for labels only; paths
// must keep the spelling on disk. The loop starts at 1, so an empty name is returned unchanged.
std::string ShownName(const std::string& name) {
    std::string shown = name;
    for (std::size_t i = 1; i < shown.size(); ++i) shown[i] = AsciiLower(shown[i]);
    return shown;
}

// Draws one folder row: tree lines, the icon, the label.
class FoldDelegate : public QStyledItemDelegate {
public:
    explicit FoldDelegate(CResFold* list) : QStyledItemDelegate(list), list_(list) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSize(list_->viewport()->width(), list_->rowHeight());
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int i = index.row();
        if (i < 0 || i >= list_->rowCount()) return;
        const FolderRow& row = list_->row(i);
        const QRect r = option.rect;
        p->save();
        p->fillRect(r, list_->palette().color(QPalette::Base));
        const int d = row.depth;
        const int mid = r.top() + r.height() / 2;
        p->setPen(Qt::black);
        if (d >= 1) {
            // Draws the vertical lines of the ancestors' levels, 16 pixels apart. For a row of
            // depth 3 these are levels 1 and 2, at x 11 and 27; the row's own line follows below.
            for (int level = 1; level < d; ++level) {
                // The line of a level goes on unless that level's row above was its parent's last.
                bool ended = false;
                // Going up, deeper rows are skipped, and the first row met at this level is the
                // ancestor of row i. If it was its parent's last child, nothing further hangs on
                // that line and it is left out here.
                for (int up = i - 1; up >= 0; --up) {
                    const FolderRow& above = list_->row(up);
                    if (above.depth == level) {
                        ended = above.last;
                        break;
                    }
                    if (above.depth < level) break;
                }
                if (!ended) p->drawLine(16 * level - 5, r.top(), 16 * level - 5, r.bottom());
            }
            // The row's own line stops at mid height for a last child, and a short branch leads to
            // the icon. At depth 2 the line is at x 27, the branch ends at 35 and the icon starts
            // there.
            const int x = 16 * d - 5;
            p->drawLine(x, r.top(), x, row.last ? mid : r.bottom());
            p->drawLine(x, mid, 16 * d + 3, mid);
        }
        const bool selected = option.state & QStyle::State_Selected;
        QImage icon;
        if (row.kind == 0)
            icon = ShippedIcon(driveIcon(row.icon), 16, ScreenRatio(p->device()));
        else
            icon = ShippedIcon(row.hasSubfolders ? (selected ? "folder_sub_open" : "folder_sub")
                                                 : (selected ? "folder_open" : "folder"),
                               16, ScreenRatio(p->device()));
        const int iconX = 16 * d + 3;
        p->drawImage(QRect(iconX, r.top() + (r.height() - 16) / 2, 16, 16), icon);
        QFont font = ListFont(list_->config_);
        p->setFont(font);
        QFontMetrics metrics(font);
        QString text = ToQ(row.label);
        // The highlight covers the label only, not the whole row. The two extra pixels leave one
        // on each side of the text, which is drawn one pixel in.
        QRect textRect(iconX + 16 + 19, r.top(), metrics.horizontalAdvance(text) + 2, r.height());
        if (selected) {
            p->fillRect(textRect, list_->palette().color(QPalette::Highlight));
            p->setPen(list_->palette().color(QPalette::HighlightedText));
        } else {
            p->setPen(StoredColour(list_->config_.values().textColour));
        }
        p->drawText(textRect.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        p->restore();
    }

private:
    // The list is also the delegate's parent object and deletes it, so the delegate does not own
    // this pointer.
    CResFold* list_;
};

CResFold::CResFold(QWidget* parent, const CConfig& config, UiServices& ui, const std::vector<MountedVolume>& volumes)
    : QListWidget(parent), config_(config), ui_(ui) {
    setObjectName(QStringLiteral("CResFold"));
    setItemDelegate(new FoldDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAcceptDrops(true);
    {
        WaitCursorScope wait(ui_);
        for (const MountedVolume& v : volumes) {
            FolderRow row;
            row.path = v.mountPoint;
            row.label = v.DisplayName();
            row.icon = v.kind;
            row.kind = 0;
            row.depth = 0;
            row.hasSubfolders = true;  // drives are never looked into before they are opened
            insertRow(rowCount(), row);
        }
    }
    // The first volume becomes current before the signal below is connected and before a handler
    // can be set, so building the list does not report a selection.
    if (count() > 0) {
        QSignalBlocker quiet(this);
        setCurrentRow(0);
    }
    // The row is -1 when nothing is current. The handler receives a reference into rows_, so it
    // must copy the path before anything expands or collapses a row.
    connect(this, &QListWidget::currentRowChanged, this, [this](int current) {
        if (current >= 0 && current < rowCount() && select_) select_(rows_[static_cast<std::size_t>(current)].path);
    });
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { Toggle(QListWidget::row(item)); });
}

int CResFold::rowHeight() const { return QFontMetrics(ListFont(config_)).height() + 4; }

// The rows_ entry goes in before the item, and Toggle removes items before entries, so an item
// never lacks an entry. Painting uses rows_; the item's text serves Qt's own features such as
// keyboard search.
void CResFold::insertRow(int at, const FolderRow& row) {
    rows_.insert(rows_.begin() + at, row);
    auto* item = new QListWidgetItem(ToQ(row.label));
    item->setSizeHint(QSize(0, rowHeight()));
    insertItem(at, item);
}

// Compares whole strings, so case and the closing "/" count. Folders under a collapsed row have no
// entry and give -1.
int CResFold::FindPath(const std::string& path) const {
    for (int i = 0; i < rowCount(); ++i)
        if (rows_[static_cast<std::size_t>(i)].path == path) return i;
    return -1;
}

// Collapsing discards the rows below, and expanding reads the disk again, so inner folders that
// were open come back closed. A row without subfolders is left alone.
void CResFold::Toggle(int index) {
    if (index < 0 || index >= rowCount()) return;
    FolderRow& row = rows_[static_cast<std::size_t>(index)];
    if (!row.hasSubfolders) return;
    if (row.expanded) {
        row.expanded = false;
        const int depth = row.depth;
        // The subtree is the run of deeper rows after this one. With depths 0 1 2 2 1 and index 1,
        // end becomes 4, so rows 2 and 3 go.
        int end = index + 1;
        while (end < rowCount() && rows_[static_cast<std::size_t>(end)].depth > depth) ++end;
        // Read before the removal, because taking out the current item makes Qt choose another
        // one.
        const int current = currentRow();
        {
            QSignalBlocker quiet(this);
            // Works from the end so that the remaining indexes stay valid. takeItem hands the item
            // over to the caller, hence the delete.
            for (int i = end - 1; i > index; --i) delete takeItem(i);
            rows_.erase(rows_.begin() + index + 1, rows_.begin() + end);
        }
        // A hidden selection passes to the row that was collapsed.
        if (current > index && current < end) setCurrentRow(index);
        return;
    }
    QSignalBlocker quiet(this);
    WaitCursorScope wait(ui_);
    row.expanded = true;
    // Path and depth are copied because insertRow grows rows_, which can move its entries and
    // leave the reference row dangling.
    const std::string parent = row.path;
    const int depth = row.depth + 1;
    std::vector<std::string> names = SubfolderNames(parent);
    int at = index + 1;
    for (std::size_t n = 0; n < names.size(); ++n) {
        FolderRow child;
        child.path = parent + names[n] + "/";
        child.label = ShownName(names[n]);
        child.kind = 1;
        // Depth is stored in eight bits; a plain cast would turn 256 into 0, the depth of a drive.
        child.depth = static_cast<std::uint8_t>(std::min(depth, 255));
        child.hasSubfolders = HasSubfolders(child.path);
        child.last = n + 1 == names.size();
        insertRow(at++, child);
    }
}

// Each item stores a height taken from the font, so a new font needs new hints before the layout
// is redone.
void CResFold::RefreshSettings() {
    for (int i = 0; i < count(); ++i) item(i)->setSizeHint(QSize(0, rowHeight()));
    doItemsLayout();
    viewport()->update();
}

void CResFold::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CResFold::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

// Files dropped from the desktop are taken and change nothing.
void CResFold::dropEvent(QDropEvent* event) { event->acceptProposedAction(); }

}  // namespace sl::ui
