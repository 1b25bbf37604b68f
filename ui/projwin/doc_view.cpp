/*
 * Lists the children of one container in a wrapping list and runs commands on the selected child.
 * ShowChildren turns the project's rows into list items that carry just an order position, and
 * painting, menus and commands look the entry up again from that position, so the rows must be
 * listed anew once positions in the project shift. Picture lookups are costly and are kept by
 * position in facts_, which a new listing or Repaint empties. The row size follows the view style
 * and the viewport width tracked through resize events.
 */
#include "ui/kit/screen_pixels.h"
#include "ui/kit/command_item.h"
#include "ui/projwin/doc_view.h"

#include "app/cconfig.h"
#include "base/csndmgr.h"
#include "base/paths.h"
#include "base/ui_services.h"
#include "project/cdoc.h"
#include "project/cthumb.h"
#include "base/file_kinds.h"
#include "ui/kit/text.h"
#include "ui/projwin/doc_paint.h"
#include "ui/projwin/fold_view.h"
#include "ui/projwin/proj_commands.h"
#include "ui/projwin/proj_look.h"
#include "ui/kit/tool_menus.h"
#include "ui/projwin/proj_menus.h"
#include "ui/projwin/proj_win.h"
#include "ui/projwin/dib_image.h"

#include <QFontMetrics>
#include <QResizeEvent>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>

#include <cstdio>

namespace sl::ui {

using namespace proj;

namespace {

enum Role : int {
    kPositionRole = Qt::UserRole
};

// Painting has a side effect on the project: a row whose file is newer than its entry gets its
// changed bit stored while it is drawn.
class DocDelegate : public QStyledItemDelegate {
public:
    DocDelegate(CDocView& view, CProjWin& frame) : QStyledItemDelegate(&view), view_(view), frame_(frame) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return view_.RowSize(); }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int pos = index.data(kPositionRole).toInt();
        // Runs before the entry is fetched, so the row is already drawn with the bit that this
        // call may have just stored.
        view_.MarkIfChanged(pos);
        const CDocEntry* e = frame_.doc().EntryAt(pos);
        if (!e) return;
        DocRowPaint row;
        row.entry = e;
        row.rect = option.rect;
        row.selected = option.state & QStyle::State_Selected;
        row.style = frame_.config().values().docViewStyle;
        row.thumbWidth = frame_.config().values().thumbWidth;
        row.thumbHeight = frame_.config().values().thumbHeight;
        row.font = ListFont(frame_.config());
        row.text = StoredColour(frame_.config().values().textColour);
        row.back = StoredColour(frame_.config().values().backColour);
        // This pointer leads into facts_. DescriptionText below may call Facts for the same
        // position, but that finds the stored element and inserts nothing, so the pointer still
        // holds when the row is painted.
        if (e->kind == kKindImage) row.facts = &view_.Facts(pos);
        row.size = frame_.doc().EntrySize(*e);
        row.description = row.style == 0 ? view_.DescriptionText(pos) : std::string();
        PaintDocRow(*p, row);
    }

private:
    CDocView& view_;
    CProjWin& frame_;
};

}  // namespace

// The parent is the frame's central widget, so the frame must have set that widget before it
// creates this view.
CDocView::CDocView(CProjWin& frame) : QWidget(frame.centralWidget()), frame_(frame) {
    setObjectName(QStringLiteral("WC_PROJDOC"));
    list_ = new ProjList(this);
    list_->setObjectName(QStringLiteral("WC_PROJDOC_LIST"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setViewMode(QListView::ListMode);
    list_->setFlow(QListView::TopToBottom);
    // With the top-to-bottom flow, rows fill a column and then continue in the next one to the
    // right. In the descriptions style a row is as wide as the viewport, which leaves room for a
    // single column.
    list_->setWrapping(true);
    list_->setResizeMode(QListView::Adjust);
    list_->setUniformItemSizes(true);
    list_->setSpacing(0);
    list_->setItemDelegate(new DocDelegate(*this, frame_));
    list_->setAcceptDrops(false);
    list_->setDragEnabled(false);
    // The descriptions style's rows are as wide as the list's viewport, which
    // takes its size only when the window is first shown or the splitter moves.
    list_->viewport()->installEventFilter(this);
    connect(list_, &QListWidget::currentRowChanged, this, [this] { selectionChanged(); });
    connect(list_, &ProjList::activatedByDoubleClick, this, [this] { activate(); });
    connect(list_, &ProjList::contextRequested, this, [this](const QPoint& at) { showContextMenu(at); });
}

bool CDocView::ListHasFocus() const { return list_->hasFocus(); }

void CDocView::resizeEvent(QResizeEvent*) {
    // The list is sized first because the viewport width read next follows from it.
    list_->setGeometry(rect());
    descriptionWidth_ = std::max(1, list_->viewport()->width());
    Remeasure();
}

bool CDocView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_->viewport() && event->type() == QEvent::Resize) {
        const int width = std::max(1, static_cast<QResizeEvent*>(event)->size().width());
        // The viewport can change width while the view does not, for example when a scroll bar
        // appears. Skipping an unchanged width keeps the new grid size from setting off further
        // rounds of layout.
        if (width != descriptionWidth_) {
            descriptionWidth_ = width;
            if (frame_.config().values().docViewStyle == 2) list_->setGridSize(RowSize());
        }
    }
    return QWidget::eventFilter(watched, event);
}

QSize CDocView::RowSize() const {
    const ConfigValues& v = frame_.config().values();
    switch (v.docViewStyle) {
        // A third of the configured width: a thumbnail size of 270 x 90 gives cells of 90 x 90
        // here and of 270 x 90 in the default case. The lower bound of 1 keeps a tiny or zero
        // setting from giving an empty cell.
        case 1: return QSize(std::max(1, v.thumbWidth / 3), std::max(1, int(v.thumbHeight)));
        case 2: return QSize(descriptionWidth_, QFontMetrics(ListFont(frame_.config())).height() + 10);
        default: return QSize(std::max(1, int(v.thumbWidth)), std::max(1, int(v.thumbHeight)));
    }
}

void CDocView::Remeasure() {
    list_->setGridSize(RowSize());
    list_->doItemsLayout();
    list_->viewport()->update();
}

void CDocView::Repaint() {
    // Without this the next paint would reuse the old lookups, and a thumbnail made since then
    // would not appear.
    facts_.clear();
    list_->viewport()->update();
}

void CDocView::Clear() {
    container_ = -1;
    rows_.clear();
    facts_.clear();
    list_->clear();
}

void CDocView::ShowChildren(int position) {
    // Read before the list is cleared, which loses the current row. With row 5 selected, a new
    // listing of 8 rows selects row 5 again, while one of 3 rows falls back to row 0.
    const int keep = std::max(0, list_->currentRow());
    // Keeps the row changes of the rebuild from reaching selectionChanged, so the status text is
    // left alone.
    const QSignalBlocker block(list_);
    list_->clear();
    facts_.clear();
    container_ = position;
    rows_ = ChildRows(frame_.doc(), position);
    fill();
    if (list_->count() > 0) list_->setCurrentRow(keep < list_->count() ? keep : 0);
}

void CDocView::fill() {
    for (const DocRow& row : rows_) {
        auto* item = new QListWidgetItem(ToQ(row.key));
        item->setData(kPositionRole, row.position);
        list_->addItem(item);
    }
}

int CDocView::SelectedPosition() const {
    QListWidgetItem* item = list_->currentItem();
    return item ? item->data(kPositionRole).toInt() : -1;
}

void CDocView::selectionChanged() {
    const int pos = SelectedPosition();
    if (const CDocEntry* e = pos >= 0 ? frame_.doc().EntryAt(pos) : nullptr) frame_.SetStatusText(e->path());
}

void CDocView::activate() {
    const int pos = SelectedPosition();
    const CDocEntry* e = pos >= 0 ? frame_.doc().EntryAt(pos) : nullptr;
    if (!e) return;
    // A link has no file to edit and is opened for viewing instead. Going through Command applies
    // its check for a disabled window here as well.
    Command(e->kind == kKindUrl ? kView : kEdit);
}

// Returns true just when this call stored the bit; an entry that already had it gives false, and
// its file is not looked at again.
bool CDocView::MarkIfChanged(int position) {
    CDoc& doc = frame_.doc();
    const CDocEntry* e = doc.EntryAt(position);
    if (!e || e->changed) return false;
    if (e->kind != kKindDocument && e->kind != kKindImage && e->kind != kKindUnused) return false;
    const long long t = FileTime(e->path());
    // A negative time counts as no usable file. The comparison is strict: with a stored time of
    // 1000, a file time of 1000 leaves the entry alone and 1001 marks it.
    if (t < 0 || t <= static_cast<long long>(e->fileTime)) return false;
    CDocEntry copy = *e;
    copy.changed = true;
    return doc.Put(position, copy);
}

// The reference points into facts_ and holds until the hash is emptied or another position is
// inserted, so don't keep it across such calls.
const PictureFacts& CDocView::Facts(int position) {
    auto it = facts_.find(position);
    if (it != facts_.end()) return *it;
    PictureFacts facts;
    if (const CDocEntry* e = frame_.doc().EntryAt(position)) {
        // The box is square and 8 pixels smaller than the row height, so 90 gives 82. The
        // kUpdateThumbnail command computes the same box; if the two differed, the thumbnail made
        // there would not be the one sought here.
        const int box = frame_.config().values().thumbHeight - 8;
        CThumb thumb(e->path());
        if (thumb.Find(box, box)) {
            facts.inCache = true;
            facts.stale = thumb.IsStale();
            // A stale thumbnail is loaded too, with the flag beside it to tell the painter.
            if (thumb.Load(true))
                facts.thumbnail = ScreenThumbnail(e->path(), DibToImage(thumb.dib()), ScreenRatio(this));
        }
        if (thumb.InfoPresent()) {
            facts.infoKnown = true;
        } else if (frame_.config().values().docViewStyle == 2 && thumb.InfoFromImage()) {
            // Without a cached thumbnail the descriptions read the figures
            // from the picture file.
            facts.infoKnown = true;
        }
        if (facts.infoKnown) {
            facts.width = thumb.Width();
            facts.height = thumb.Height();
            facts.colours = thumb.Colours();
            facts.interlaced = thumb.Interlaced();
        }
    }
    // Failed lookups are stored as well, so a picture without a thumbnail is not searched for
    // again at each paint.
    return *facts_.insert(position, facts);
}

std::string CDocView::DescriptionText(int position) {
    const CDocEntry* e = frame_.doc().EntryAt(position);
    if (!e) return std::string();
    const std::string file = FileNamePart(e->path());
    if (e->kind == kKindFolder || e->kind == kKindUrl || file.empty()) return e->name();
    const long long size = frame_.doc().EntrySize(*e);
    // A size of -1 means that no size is known; the question marks then stand in for the figures.
    if (size == -1) return file + "\n\n???";
    if (e->kind != kKindImage) return file + "\n" + SizeText(size) + "\n" + DownloadTimeText(size);
    const PictureFacts& f = Facts(position);
    if (!f.infoKnown) return file + "\n???";
    return file + "\n" + SizeText(size) + "\n" + DownloadTimeText(size) + "\n" +
        PictureFigures(file, f.width, f.height, f.colours) + "\n" + (f.interlaced ? "Interlaced" : "");
}

void CDocView::Command(int command) {
    // While a long operation runs its window is disabled and takes no commands.
    if (!isEnabled()) return;
    const int pos = SelectedPosition();
    if (pos < 0) return;
    CDocEntry entry;
    // Works on a local copy, since several of the commands below change the project while the path
    // is still needed.
    if (!frame_.doc().Get(pos, entry)) return;
    switch (command) {
        case kEdit:
            if (!entry.path().empty()) frame_.EditFile(entry.path());
            return;
        case kView:
            if (!entry.path().empty()) frame_.ViewFile(entry.path());
            return;
        case kUpdateThumbnail: {
            WaitCursorScope wait(frame_.ui());
            const int box = frame_.config().values().thumbHeight - 8;
            CThumb thumb(entry.path());
            // A thumbnail that exists for this box and is up to date is kept, so the command costs
            // little when there is nothing to do.
            if (!thumb.Find(box, box) || thumb.IsStale()) thumb.Make(box, box);
            Repaint();
            return;
        }
        case kDelete: frame_.DeleteEntry(pos, false); return;
        case kDeleteFromDisk: frame_.DeleteEntry(pos, true); return;
        case kPlay:
            // Just sound files go to the player. Other files, such as the videos that also get a
            // Play entry in the menu, are opened through EditFile.
            if (FileClassOf(FileNamePart(entry.path())) == kClassSound) {
                if (frame_.links().sound) frame_.links().sound->Play(entry.path());
            } else {
                frame_.EditFile(entry.path());
            }
            return;
        case kProperties:
            if (frame_.EntryProperties(pos)) Repaint();
            return;
        case kUploadSelected:
            frame_.UploadEntry(pos);
            Repaint();
            return;
        default: break;
    }
    if (command >= kFirstWindowsCommand && command <= kLastWindowsCommand)
        frame_.WindowsCommand(command);
    else if (command >= kFirstSendTo && command <= kLastSendTo)
        frame_.RunTool(command - kFirstSendTo, entry.path());
}

QMenu* CDocView::BuildContextMenu() {
    const int pos = SelectedPosition();
    const CDocEntry* e = pos >= 0 ? frame_.doc().EntryAt(pos) : nullptr;
    if (!e) return nullptr;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("DocViewMenu"));
    Send send = PostedSend(this, [this](int c) { Command(c); });
    const std::string file = FileNamePart(e->path());
    if (e->kind == kKindUrl) {
        AddCommand(menu, QStringLiteral("&Browse link..."), kView, send);
    } else if (!file.empty()) {
        AddCommand(menu, QStringLiteral("&Properties..."), kProperties, send);
        menu->addSeparator();
        AppendSendTo(menu, frame_.config(), e->path(), send);
        AddCommand(menu, QStringLiteral("&Upload..."), kUploadSelected, send);
        // The class comes from the file name, not from the entry's kind, so a sound or video gets
        // Play whatever kind it is filed under.
        const int cls = FileClassOf(file);
        if (cls == kClassSound || cls == kClassVideo)
            AddCommand(menu, QStringLiteral("&Play"), kPlay, send);
        else if (cls == kClassImage && frame_.config().values().docViewStyle != 2)
            AddCommand(menu, QStringLiteral("Update &thumbnail"), kUpdateThumbnail, send);
        AddCommand(menu, QStringLiteral("&Delete from project\tDel"), kDelete, send);
        AddCommand(menu, QStringLiteral("De&lete from project and disk\tCtrl+Del"), kDeleteFromDisk, send);
    }
    AppendToolItems(menu, frame_.config(), 0, send);
    return menu;
}

void CDocView::showContextMenu(const QPoint& globalPos) {
    QMenu* menu = BuildContextMenu();
    if (!menu) return;
    // popup returns at once while the menu is still open, so the menu has to live on the heap and
    // delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

}  // namespace sl::ui
