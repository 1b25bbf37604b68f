/*
 * Shows a list of named entries with icons and keeps track of which files are selected. Rows and
 * entries_ match one to one, so a row number indexes both; SetEntries replaces the two together.
 * Selection changes, whether signalled by Qt or run by hand after a fill, pass through
 * selectionChangedByUser, which drops non-files from a multiple selection, renews the remembered
 * name and then tells the owner. The line painter never sees the entries: it reads the text and
 * the icon number from each item's data roles.
 */
#include "ui/session/file_list.h"

#include "ui/kit/draw.h"
#include "ui/kit/font_scale.h"
#include "ui/kit/screen_pixels.h"
#include "ui/kit/text.h"
#include "ui/session/session_pictures.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace sl::ui {
namespace {

constexpr int kRoleIcon = Qt::UserRole + 1;

class LineDelegate : public QStyledItemDelegate {
public:
    LineDelegate(QObject* parent, bool remote) : QStyledItemDelegate(parent), remote_(remote) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return QSize(option.rect.width(), CFileList::LineHeight());
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        QColor back = Qt::white, fore = Qt::black;
        if (selected) {
            back = remote_ ? QColor(0, 0, 255) : option.palette.color(QPalette::Highlight);
            fore = remote_ ? QColor(255, 255, 255) : option.palette.color(QPalette::HighlightedText);
        }
        p->save();
        p->fillRect(option.rect, back);
        const QRect r = option.rect;
        // The icon is placed as 16 pixels high and centred in the line: in a line of 20 pixels it
        // starts (20 - 16) / 2 = 2 pixels down. The text starts at 22, which leaves 2 pixels after
        // an icon that runs from 4 to 20.
        p->drawImage(QPoint(r.left() + 4, r.top() + (r.height() - 16) / 2),
                     ListIconPicture(index.data(kRoleIcon).toInt(), ScreenRatio(p->device())));
        p->setPen(fore);
        p->setFont(SansTextFont(14));
        p->drawText(QRect(r.left() + 22, r.top(), r.width() - 22, r.height()), Qt::AlignVCenter | Qt::TextSingleLine,
                    index.data(Qt::DisplayRole).toString());
        p->restore();
    }

private:
    bool remote_;
};

}  // namespace

int CFileList::LineHeight() { return FontScaled(16); }

CFileList::CFileList(QWidget* parent, bool remoteColours) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setItemDelegate(new LineDelegate(this, remoteColours));
    // Qt may measure one row and use its height for the rest, which holds because sizeHint gives
    // each row the same LineHeight.
    setUniformItemSizes(true);
    // Without tracking, Qt reports moves only while a button is held, and the hover handler would
    // miss a pointer just passing over.
    setMouseTracking(true);
    connect(this, &QListWidget::itemSelectionChanged, this, [this] { selectionChangedByUser(); });
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (activate_) activate_(row(item));
    });
}

void CFileList::SetEntries(std::vector<ListEntry> entries) {
    // clear() can signal a selection change while the rows and entries_ are out of step; the flag
    // makes selectionChangedByUser return at once until both match again.
    filling_ = true;
    clear();
    entries_ = std::move(entries);
    for (const ListEntry& e : entries_) {
        // Naming the list as parent appends the item and gives the list ownership, so the next
        // clear() deletes it.
        auto* item = new QListWidgetItem(ToQ(e.shown()), this);
        item->setData(kRoleIcon, e.icon);
    }
    remembered_.clear();
    filling_ = false;
    if (count() > 0) {
        setCurrentRow(0);
        item(0)->setSelected(true);
    }
    // An empty list selects nothing and so sends no signal; this call still lets the owner update.
    // With entries, the selection handler may run more than once for a fill.
    selectionChangedByUser();
    if (filled_) filled_();
}

std::vector<int> CFileList::SelectedFiles() const {
    std::vector<int> rows;
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected() && entryAt(i).kind == kEntryFile) rows.push_back(i);
    return rows;
}

// Stops at 2 because none, one or several is all the count tells: five selected files also give 2.
int CFileList::SelectedFileCount() const {
    int n = 0;
    for (int i = 0; i < count() && n < 2; ++i)
        if (item(i)->isSelected() && entryAt(i).kind == kEntryFile) ++n;
    return n;
}

void CFileList::Deselect(int row) {
    if (row >= 0 && row < count()) item(row)->setSelected(false);
}

int CFileList::RowOf(const std::string& name) const {
    for (int i = 0; i < count(); ++i)
        if (entryAt(i).name == name) return i;
    return -1;
}

// A single selected directory stays selected, but with it two files leave only the files, and two
// directories together leave nothing. The signal blocker keeps these deselections from calling
// this method again.
void CFileList::selectionChangedByUser() {
    if (filling_) return;
    QList<QListWidgetItem*> chosen = selectedItems();
    if (chosen.size() > 1) {
        // In a multiple selection only files stay selected.
        const QSignalBlocker block(this);
        for (QListWidgetItem* it : chosen)
            if (entryAt(row(it)).kind != kEntryFile) it->setSelected(false);
    }
    remembered_.clear();
    // The first file is the topmost in the list, not the one clicked first; with no file selected
    // the remembered name stays empty.
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected() && entryAt(i).kind == kEntryFile) {
            remembered_ = entryAt(i).name;
            break;
        }
    if (selection_) selection_();
}

void CFileList::mouseMoveEvent(QMouseEvent* event) {
    if (hover_) hover_();
    QListWidget::mouseMoveEvent(event);
}

void CFileList::keyPressEvent(QKeyEvent* event) {
    // Enter opens the current entry as a double-click does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentRow() >= 0 && activate_) {
        activate_(currentRow());
        return;
    }
    QListWidget::keyPressEvent(event);
}

}  // namespace sl::ui
