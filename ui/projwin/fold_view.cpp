/*
 * Shows the project's targets, folders and documents as an indented list and lets the selected row
 * steer the rest of the window. Rebuild turns FolderRows into items whose roles hold what the
 * delegate draws, so painting does not read the document. A new selection sets the document's
 * current target and then has the frame list the children; rebuilding_ holds this back while the
 * list is emptied or refilled. Menu choices and double clicks go through Command, while a dropped
 * HTML file is added to the document directly. ProjList supplies the mouse handling and signals
 * that the document view uses as well.
 */
#include "ui/kit/command_item.h"
#include "ui/projwin/fold_view.h"

#include "app/cconfig.h"
#include "base/paths.h"
#include "project/cdoc.h"
#include "project/project_ops.h"
#include "publish/cupload.h"
#include "base/file_kinds.h"
#include "ui/kit/text.h"
#include "ui/projwin/proj_commands.h"
#include "ui/projwin/proj_look.h"
#include "ui/kit/tool_menus.h"
#include "ui/projwin/proj_menus.h"
#include "ui/projwin/proj_win.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QUrl>

namespace sl::ui {

using namespace proj;

void ProjList::mousePressEvent(QMouseEvent* event) {
    // The context menu acts on the selected row; the press does not move it.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QListWidget::mousePressEvent(event);
}

// Needs both an item under the pointer and a current row, because the receivers act on the current
// row and are not told which was clicked. The base class is skipped then, so Qt's own double-click
// signals do not fire as well.
void ProjList::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && itemAt(event->pos()) && currentRow() >= 0) {
        event->accept();
        emit activatedByDoubleClick();
        return;
    }
    QListWidget::mouseDoubleClickEvent(event);
}

// Passes on the global position, which the views hand to popup unchanged. It says where the menu
// opens, not which row it is for.
void ProjList::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    emit contextRequested(event->globalPos());
}

namespace {

// Set for each item by Rebuild. kLastRole is true when a target follows the row or nothing does.
enum Role : int {
    kPositionRole = Qt::UserRole,
    kKindRole,
    kLevelRole,
    kLastRole
};

class FoldDelegate : public QStyledItemDelegate {
public:
    FoldDelegate(CFoldView& view, CProjWin& frame) : QStyledItemDelegate(&view), view_(view), frame_(frame) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // The width is fixed whatever the text, so a long name does not widen the rows; paint cuts
        // it to the space there is.
        return QSize(200, view_.RowHeight());
    }

    // Each level indents by 16. In a row starting at 0, level 1 has its upright at 8, its icon at
    // 16 and its text at 35; level 2 has them at 24, 32 and 51.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QRect r = option.rect;
        const CConfig& config = frame_.config();
        const int level = index.data(kLevelRole).toInt();
        const int kind = index.data(kKindRole).toInt();
        const bool last = index.data(kLastRole).toBool();
        const bool selected = option.state & QStyle::State_Selected;
        const bool focused = selected && view_.list()->hasFocus();
        const QColor window = Qt::white;
        p->save();
        p->fillRect(r, window);
        const int mid = r.top() + r.height() / 2;
        if (level >= 1) {
            p->setPen(Qt::black);
            const int x = r.left() + 16 * level - 8;
            // The last row's upright ends at the middle and forms a corner; in other rows it runs
            // to the bottom edge and meets the upright of the next.
            p->drawLine(x, r.top(), x, last ? mid : r.bottom());
            p->drawLine(x, mid, r.left() + 16 * level + 3, mid);
        }
        const int iconX = r.left() + 16 * level;
        const QImage icon = CrispIcon(FolderRowIconName(kind, selected), 16, p->device()->devicePixelRatioF());
        // Drawn after the lines, so it covers the end of the branch, which reaches 3 past the
        // icon's left edge.
        p->drawImage(QPoint(iconX, r.top() + (r.height() - 16) / 2), icon);
        const QString text = index.data(Qt::DisplayRole).toString();
        const QFont font = ListFont(config);
        p->setFont(font);
        QFontMetrics fm(font);
        const int textX = iconX + 16 + 3;
        // The 4 extra leave 2 on either side of the text, matching the inset used when it is
        // drawn.
        QRect textRect(textX, r.top(), fm.horizontalAdvance(text) + 4, r.height());
        // Cuts the box at the row's right edge. QRect::right() is the last column inside, hence
        // the + 1: a row from 0 to 199 with text at 35 leaves 165. A row narrower than its indent
        // leaves 0, not a negative width.
        textRect = textRect.intersected(QRect(textX, r.top(), std::max(0, r.right() - textX + 1), r.height()));
        // Only a row with the keyboard focus gets the highlight; a row selected without it differs
        // just by the icon asked for above.
        if (focused) p->fillRect(textRect, StoredColour(config.values().highlightColour));
        p->setPen(StoredColour(config.values().textColour));
        p->drawText(textRect.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
        p->restore();
    }

private:
    CFoldView& view_;
    CProjWin& frame_;
};

}  // namespace

CFoldView::CFoldView(CProjWin& frame) : QWidget(frame.centralWidget()), frame_(frame) {
    setObjectName(QStringLiteral("WC_PROJFOLD"));
    // The view takes the drops and its list refuses them, so Qt offers a drag over the list to
    // this widget, where dropEvent handles it.
    setAcceptDrops(true);
    list_ = new ProjList(this);
    list_->setObjectName(QStringLiteral("WC_PROJFOLD_LIST"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setUniformItemSizes(true);
    list_->setItemDelegate(new FoldDelegate(*this, frame_));
    list_->setFrameShape(QFrame::Box);
    list_->setAcceptDrops(false);
    connect(list_, &QListWidget::currentRowChanged, this, [this] { selectionChanged(); });
    connect(list_, &ProjList::activatedByDoubleClick, this, [this] { Command(kEdit); });
    connect(list_, &ProjList::contextRequested, this, [this](const QPoint& at) { showContextMenu(at); });
}

int CFoldView::RowHeight() const { return QFontMetrics(ListFont(frame_.config())).height() + 4; }

bool CFoldView::ListHasFocus() const { return list_->hasFocus(); }

void CFoldView::resizeEvent(QResizeEvent*) { list_->setGeometry(rect()); }

void CFoldView::Clear() {
    // Emptying the list may report a change of row, which must not reach the document or the
    // frame.
    rebuilding_ = true;
    rows_.clear();
    list_->clear();
    rebuilding_ = false;
}

// Refills the list and keeps the row number, not the entry: with row 6 selected before and four
// rows now, row 0 is taken. The children of the selected row are not listed from here, so the
// caller must bring the document view up to date.
void CFoldView::Rebuild() {
    const int keep = std::max(0, list_->currentRow());
    rebuilding_ = true;
    list_->clear();
    CDoc& doc = frame_.doc();
    rows_ = FolderRows(doc);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const FolderRow& row = rows_[i];
        auto* item = new QListWidgetItem(ToQ(FolderRowText(doc, row.position)));
        item->setData(kPositionRole, row.position);
        item->setData(kKindRole, row.kind);
        item->setData(kLevelRole, row.level);
        // The test for the end comes first and keeps the look ahead inside rows_. For a target,
        // two folders and another target, the second folder and the final target are marked.
        const bool last = i + 1 == rows_.size() || rows_[i + 1].kind == kKindTarget;
        item->setData(kLastRole, last);
        list_->addItem(item);
    }
    const int count = list_->count();
    if (count > 0) list_->setCurrentRow(keep < count ? keep : 0);
    rebuilding_ = false;
    int pos = SelectedPosition();
    // selectionChanged was held back during the refill, so the current target is set here;
    // otherwise it would still follow the old rows.
    if (pos >= 0) doc.SetCurrentTargetFromPosition(pos);
}

int CFoldView::SelectedPosition() const {
    QListWidgetItem* item = list_->currentItem();
    return item ? item->data(kPositionRole).toInt() : -1;
}

int CFoldView::SelectedKind() const {
    QListWidgetItem* item = list_->currentItem();
    return item ? item->data(kKindRole).toInt() : -1;
}

// The target is set before the children are shown, so the frame already works with the new one.
// The entry is looked up afterwards, so no pointer is held across the frame's call.
void CFoldView::selectionChanged() {
    if (rebuilding_) return;
    const int pos = SelectedPosition();
    if (pos < 0) return;
    CDoc& doc = frame_.doc();
    doc.SetCurrentTargetFromPosition(pos);
    frame_.ShowChildren(pos);
    if (const CDocEntry* e = doc.EntryAt(pos)) frame_.SetStatusText(e->name());
}

void CFoldView::Command(int command) {
    // While a long operation runs its window is disabled and takes no commands.
    if (!isEnabled()) return;
    const int pos = SelectedPosition();
    if (pos < 0) return;
    // A copy, so the path does not depend on the entry while the frame's call changes the
    // document.
    CDocEntry entry;
    if (!frame_.doc().Get(pos, entry)) return;
    switch (command) {
        case kEdit: frame_.EditFile(entry.path()); return;
        case kView: frame_.ViewFile(entry.path()); return;
        case kAddFiles:
        case kUpdateAllThumbnails:
        case kRefresh:
        case kAddFolder:
        case kUploadTarget:
        case kPublishTarget:
        // The frame gets just the command number here, not the row, unlike the delete, properties
        // and upload calls below. It relies on the selection or current target kept up to date by
        // selectionChanged and Rebuild.
        case kAddDocuments: frame_.Command(command); return;
        case kDelete: frame_.DeleteEntry(pos, false); return;
        case kDeleteFromDisk: frame_.DeleteEntry(pos, true); return;
        case kProperties: frame_.EntryProperties(pos); return;
        case kUploadSelected: frame_.UploadEntry(pos); return;
        default: break;
    }
    if (command >= kFirstWindowsCommand && command <= kLastWindowsCommand)
        frame_.WindowsCommand(command);
    else if (command >= kFirstSendTo && command <= kLastSendTo)
        frame_.RunTool(command - kFirstSendTo, entry.path());
}

// Returns null without a selected entry; otherwise the menu belongs to the view until it is
// deleted. A choice goes to Command, which reads the selection anew when it runs.
QMenu* CFoldView::BuildContextMenu() {
    const int pos = SelectedPosition();
    const CDocEntry* e = pos >= 0 ? frame_.doc().EntryAt(pos) : nullptr;
    if (!e) return nullptr;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("FoldViewMenu"));
    Send send = PostedSend(this, [this](int c) { Command(c); });
    AddCommand(menu, QStringLiteral("&Properties..."), kProperties, send);
    menu->addSeparator();
    // Targets offer the work on the whole target, folders adding and deleting. Deleting from disk
    // is offered only for the remaining kinds.
    if (e->kind == kKindTarget) {
        AddCommand(menu, QStringLiteral("Update &thumbnails"), kUpdateAllThumbnails, send);
        AddCommand(menu, QStringLiteral("&Refresh\tCtrl+R"), kRefresh, send);
        AddCommand(menu, QStringLiteral("&Upload...\tCtrl+U"), kUploadTarget, send);
        AddCommand(menu, QStringLiteral("Pu&blish..."), kPublishTarget, send);
        menu->addSeparator();
        AddCommand(menu, QStringLiteral("Add &folder..."), kAddFolder, send);
        AddCommand(menu, QStringLiteral("&Add HTML file...\tCtrl+Ins"), kAddDocuments, send);
        AddCommand(menu, QStringLiteral("&Delete\tDel"), kDelete, send);
    } else if (e->kind == kKindFolder) {
        AddCommand(menu, QStringLiteral("&Add file...\tCtrl+Ins"), kAddFiles, send);
        AddCommand(menu, QStringLiteral("&Delete\tDel"), kDelete, send);
    } else {
        AppendSendTo(menu, frame_.config(), e->path(), send);
        AddCommand(menu, QStringLiteral("&Upload..."), kUploadSelected, send);
        AddCommand(menu, QStringLiteral("&Delete from project\tDel"), kDelete, send);
        AddCommand(menu, QStringLiteral("De&lete from project and disk\tCtrl+Del"), kDeleteFromDisk, send);
    }
    AppendToolItems(menu, frame_.config(), 0, send);
    return menu;
}

void CFoldView::showContextMenu(const QPoint& globalPos) {
    QMenu* menu = BuildContextMenu();
    if (!menu) return;
    // Without this each right click would leave another menu behind as a child of the view.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

// Any drag with URLs is let in; whether it is a local HTML file is decided only at the drop.
void CFoldView::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

// Takes the first URL alone, so of three files dropped together two are ignored. The action is
// accepted before the checks, so the source sees the drop as taken even when nothing is added.
void CFoldView::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    // The empty test must come first, as front() needs an element.
    if (urls.isEmpty() || !urls.front().isLocalFile()) return;
    const std::string first = FromQ(urls.front().toLocalFile());
    // Only an HTML file is taken; anything else dropped here is ignored.
    if (FileClassOf(FileNamePart(first)) != kClassHtml) return;
    const std::vector<std::string> files{first};
    // The views are rebuilt only when AddDocuments reports success, so a drop that adds nothing
    // leaves the lists as they are.
    if (AddDocuments(frame_.doc(), &files)) frame_.RebuildViews();
}

}  // namespace sl::ui
