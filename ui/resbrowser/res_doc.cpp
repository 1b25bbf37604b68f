/*
 * Lists the files of one folder and draws each as a thumbnail, a thumbnail with a description, or
 * a single line of text. SelectFolder reads the folder into items_ and looks_, two vectors that
 * share one index; the rows are sorted on their own and carry that index as item data. A look is
 * worked out only when a row is first painted or described, and it is dropped when settings or
 * thumbnails change. Double clicks and menu entries end in Command, which acts on the selected
 * row.
 */
#include "ui/resbrowser/res_doc.h"

#include "app/cconfig.h"
#include "base/clog.h"
#include "base/csndmgr.h"
#include "base/paths.h"
#include "app/registry.h"
#include "base/ui_services.h"
#include "platform/dir_list.h"
#include "project/cthumb.h"
#include "base/file_kinds.h"
#include "project/thumb_cache.h"
#include "ui/kit/screen_pixels.h"
#include "ui/kit/command_item.h"
#include "ui/kit/draw.h"
#include "ui/kit/gfx_view.h"
#include "ui/kit/text.h"
#include "ui/resbrowser/look.h"
#include "ui/resbrowser/res_fold.h"
#include "ui/shell.h"

#include <QContextMenuEvent>
#include <QIcon>
#include <QMenu>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace sl::ui {
namespace {

// Holds a row's index into items_ and looks_, which differs from the row number because only the
// rows are sorted.
constexpr int kFileIndexRole = Qt::UserRole + 1;

bool isResource(int kind) { return kind == kClassImage || kind == kClassSound; }

// Compares without regard to ASCII case, and a name that is the start of another comes first.
// Names that differ only in case are settled by their bytes, so "README" goes before "Readme" and
// the order does not depend on how the folder was read.
bool lessNoCase(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char x = AsciiLower(a[i]), y = AsciiLower(b[i]);
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

// A name containing ".jpg" gets the fixed text "16.7M" in place of the colour count; another
// picture reads, for example, "640 x 480 x 256".
std::string dimensions(const std::string& name, const ResLook& look) {
    char buf[96];
    std::string colours = name.find(".jpg") != std::string::npos ? std::string("16.7M") : std::to_string(look.colours);
    std::snprintf(buf, sizeof buf, "%d x %d x %s", look.width, look.height, colours.c_str());
    return buf;
}

// The small icon of the one-line style.
const char* smallIconRole(int kind) {
    switch (kind) {
        case kClassImage: return "image";
        case kClassSound: return "sound";
        case kClassHtml:
        case kClassScript:
        case kClassText:
        case kClassImageMap: return "script";
        case kClassExecutable: return "program";
        case kClassJava: return "java";
        default: return "file";
    }
}

// The 32 x 32 icon of a file that is not a picture, in the screen's pixels.
QImage largeIcon(const ResItem& item, qreal ratio) {
    switch (item.kind) {
        case kClassSound: return ShippedIcon("sound", 32, ratio);
        case kClassHtml:
        case kClassScript:
        case kClassText:
        case kClassImageMap: return ShippedIcon("script", 32, ratio);
        case kClassJava: return ShippedIcon("java", 32, ratio);
        case kClassExecutable: return ShippedIcon("program", 32, ratio);
        default: break;
    }
    // The icon the desktop gives the file's type, else a plain file.
    static QMimeDatabase types;
    // The type is judged by the extension alone, because item.name has no folder with it and could
    // not be opened from here.
    QMimeType type = types.mimeTypeForFile(ToQ(item.name), QMimeDatabase::MatchExtension);
    // The icon of the exact type is preferred, then the one of its general group; when the theme
    // has neither, the shipped file icon below is used.
    QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    if (!icon.isNull()) {
        QImage image = icon.pixmap(QSize(32, 32), ratio).toImage();
        if (!image.isNull()) return image;
    }
    return ShippedIcon("file", 32, ratio);
}

// Hands size and painting back to the list, so the three view styles are handled in RowSize and
// PaintRow alone. Saving the painter keeps the font and pen of one row from reaching the next. The
// list is the parent and deletes the delegate.
class DocDelegate : public QStyledItemDelegate {
public:
    explicit DocDelegate(CResDoc* list) : QStyledItemDelegate(list), list_(list) {}
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return list_->RowSize(); }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        p->save();
        list_->PaintRow(*p, option.rect, index.row(), option.state & QStyle::State_Selected);
        p->restore();
    }

private:
    CResDoc* list_;
};

}  // namespace

// The project directory is kept as a function and asked at each use, so the list follows a project
// that is opened or closed later.
CResDoc::CResDoc(QWidget* parent, CConfig& config, UiServices& ui, std::function<std::string()> projectDirectory)
    : QListWidget(parent), config_(config), ui_(ui), projectDirectory_(std::move(projectDirectory)) {
    setObjectName(QStringLiteral("CResDoc"));
    setItemDelegate(new DocDelegate(this));
    setViewMode(QListView::ListMode);
    // Rows fill a column downwards and then wrap into the next one to the right, which is why the
    // list scrolls sideways and needs no vertical bar.
    setFlow(QListView::TopToBottom);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setSpacing(0);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAcceptDrops(true);
    // A mouse press moves the current row before it selects the row, so the
    // status bar and toolbar follow the selection, which a key and a click
    // both change.
    connect(this, &QListWidget::currentRowChanged, this, [this](int) { changed(); });
    connect(this, &QListWidget::itemSelectionChanged, this, [this] { changed(); });
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { Command(kEdit); });
}

void CResDoc::changed() {
    if (changed_) changed_();
}

// Turns a row number into the shared index of items_ and looks_, or -1 when there is no such row.
int CResDoc::itemIndex(int row) const {
    const QListWidgetItem* it = item(row);
    return it ? it->data(kFileIndexRole).toInt() : -1;
}

// The row must exist: the -1 of a missing row turns into a huge index here and at() throws.
// Callers check the row first.
const ResItem& CResDoc::file(int row) const { return items_.at(static_cast<std::size_t>(itemIndex(row))); }

int CResDoc::selectedRow() const {
    QList<QListWidgetItem*> chosen = selectedItems();
    return chosen.isEmpty() ? -1 : row(chosen.front());
}

// The name is appended as it is, so folder_ has to end in a slash already.
std::string CResDoc::PathOf(int row) const {
    if (row < 0 || row >= count()) return {};
    return folder_ + file(row).name;
}

std::string CResDoc::SelectedPath() const { return PathOf(selectedRow()); }

// Looks for the name on disk, not the shown one, and case counts; -1 means that the name is not
// listed.
int CResDoc::FindName(const std::string& name) const {
    for (int r = 0; r < count(); ++r)
        if (file(r).name == name) return r;
    return -1;
}

// Style 1 shows the picture alone in a third of the width, style 2 is one text line as wide as the
// view, and any other value gives picture and description side by side. With a thumbnail width of
// 180, style 1 rows are 60 wide. The lower limit of 3 keeps that third from becoming 0.
QSize CResDoc::RowSize() const {
    const int w = std::max<int>(config_.values().thumbWidth, 3);
    const int h = std::max<int>(config_.values().thumbHeight, 12);
    switch (config_.values().resViewStyle) {
        case 1: return QSize(w / 3, h);
        case 2: return QSize(descriptionWidth_, QFontMetrics(ListFont(config_)).height() + 4);
        default: return QSize(w, h);
    }
}

void CResDoc::SelectFolder(const std::string& path, bool force) {
    // hasFolder_ lets the first call through even when its path equals the initial value of
    // folder_. With force the same folder is read again, as rename needs.
    if (hasFolder_ && path == folder_ && !force) return;
    WaitCursorScope wait(ui_);
    folder_ = path;
    hasFolder_ = true;
    fillList();
}

void CResDoc::fillList() {
    {
        // Blocked signals keep changed() from running while the rows and the two vectors disagree;
        // the single call at the end reports the finished list.
        QSignalBlocker quiet(this);
        clear();
    }
    items_.clear();
    looks_.clear();
    const bool onlyResources = config_.values().resOnlyResources != 0;
    DirList list(folder_);
    for (const DirEntry& e : list) {
        // Hidden files (a leading ".") and anything but ordinary files stay out.
        if (e.name[0] == '.' || e.type != DirEntryType::File) continue;
        ResItem item;
        item.name = e.name;
        item.kind = FileClassOf(item.name);
        if (onlyResources && !isResource(item.kind)) continue;
        item.shown = ShownName(item.name);
        items_.push_back(std::move(item));
    }
    // The looks start out empty, so opening a large folder reads no sizes and makes no thumbnails
    // until rows are drawn.
    looks_.resize(items_.size());
    std::vector<int> order(items_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    // Only the indices are sorted, by shown name, while items_ stays in directory order. Files
    // read as "b", "A", "c" keep the indices 0, 1, 2, and their rows carry 1, 0, 2.
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return lessNoCase(items_[static_cast<std::size_t>(a)].shown, items_[static_cast<std::size_t>(b)].shown);
    });
    {
        QSignalBlocker quiet(this);
        for (int index : order) {
            auto* it = new QListWidgetItem(ToQ(items_[static_cast<std::size_t>(index)].shown));
            it->setData(kFileIndexRole, index);
            addItem(it);
        }
    }
    changed();
}

// Works out size, picture and figures of a file on first demand and returns the stored result
// afterwards; reset throws the stored result away first.
ResLook& CResDoc::lookFor(int row, bool reset) {
    // Stands in for a row that does not exist. It is cleared on each such return, since the caller
    // gets a reference it could have written to.
    static ResLook none;
    const int index = itemIndex(row);
    if (index < 0 || index >= static_cast<int>(looks_.size())) return none = ResLook();
    ResLook& look = looks_[static_cast<std::size_t>(index)];
    if (reset) look = ResLook();
    if (look.done) return look;
    // Set before the work starts, so a file that cannot be read is not tried again on every
    // repaint.
    look.done = true;
    const ResItem& item = items_[static_cast<std::size_t>(index)];
    const std::string path = folder_ + item.name;
    look.size = FileSize(path);
    if (item.kind != kClassImage) return look;
    // In the picture-only style the 8 is the frame: PaintRow takes 1 pixel and paintPictureBox 3
    // from each side, so a height of 100 leaves 92. UpdateThumbnails has to use the same formula,
    // or its thumbnails would not have the size searched for here.
    const int box = std::max(1, config_.values().thumbHeight - 8);
    CThumb thumb(path);
    if (!thumb.Find(box, box) || thumb.IsStale()) {
        WaitCursorScope wait(ui_);
        thumb.Make(box, box);
    }
    // Style 2 draws no picture, so it takes only the figures, from the image itself. In the other
    // styles a thumbnail that could not be loaded leaves the picture null, and the "missing" icon
    // is drawn.
    if (config_.values().resViewStyle != 2) {
        if (thumb.Found() && thumb.Load(true)) {
            look.picture = ScreenThumbnail(path, DibToImage(thumb.dib()), ScreenRatio(this));
            look.info = thumb.InfoPresent();
            look.width = thumb.Width();
            look.height = thumb.Height();
            look.colours = thumb.Colours();
            look.interlaced = thumb.Interlaced();
        }
    } else {
        CThumb figures(path);
        if (figures.InfoFromImage()) {
            look.info = true;
            look.width = figures.Width();
            look.height = figures.Height();
            look.colours = figures.Colours();
            look.interlaced = figures.Interlaced();
        }
    }
    return look;
}

const ResLook& CResDoc::Look(int row) { return lookFor(row); }

// A negative size marks a file that could not be measured and gives question marks instead of
// figures. A picture without image information gets the same marks directly under its name.
std::string CResDoc::DescriptionText(int row) {
    if (row < 0 || row >= count()) return {};
    const ResItem& item = file(row);
    const ResLook& look = lookFor(row);
    if (look.size < 0) return item.shown + "\n\n???";
    if (item.kind != kClassImage) return item.shown + "\n" + SizeText(look.size) + "\n" + DownloadTimeText(look.size);
    if (!look.info) return item.shown + "\n???";
    return item.shown + "\n" + SizeText(look.size) + "\n" + DownloadTimeText(look.size) + "\n" +
        dimensions(item.shown, look) + "\n" + (look.interlaced ? "Interlaced" : "");
}

// Gives three columns, or five for a picture whose figures are known. Their order must match the
// widths in PaintRow.
std::vector<std::string> CResDoc::DescriptionColumns(int row) {
    if (row < 0 || row >= count()) return {};
    const ResItem& item = file(row);
    const ResLook& look = lookFor(row);
    std::vector<std::string> columns{item.shown, SizeText(look.size), DownloadTimeText(look.size)};
    if (item.kind == kClassImage && look.size >= 0 && look.info) {
        columns.push_back(dimensions(item.shown, look));
        columns.push_back(look.interlaced ? "Interlaced" : " ");
    }
    return columns;
}

bool CResDoc::HasWebMark(const std::string& path) {
    const std::string upper = AsciiUpperCopy(path);
    return upper.find(".GIF") != std::string::npos || upper.find(".JPG") != std::string::npos ||
        upper.find(".PNG") != std::string::npos;
}

void CResDoc::paintPictureBox(QPainter& p, const QRect& outer, int row) {
    const QRect box = outer.adjusted(3, 3, -3, -3);
    const ResItem& item = file(row);
    const ResLook& look = lookFor(row);
    p.save();
    // The clip keeps a thumbnail larger than the box from painting over the frame or the
    // description.
    p.setClipRect(box);
    const qreal ratio = ScreenRatio(p.device());
    if (item.kind == kClassImage) {
        if (!look.picture.isNull())
            DrawCentred(p, box, look.picture);
        else
            DrawCentred(p, box, ShippedIcon("missing", 32, ratio));
    } else {
        DrawCentred(p, box, largeIcon(item, ratio));
    }
    // The clip has to end before the mark is drawn, because the blue letter starts one pixel above
    // the box.
    p.restore();
    if (HasWebMark(PathOf(row))) {
        QFont font = ListFont(config_);
        // Drawn without smoothing, in exactly the two colours.
        font.setStyleStrategy(QFont::NoAntialias);
        p.setFont(font);
        const int ascent = QFontMetrics(font).ascent();
        // The grey letter is drawn first, two pixels right of and below the blue one, so it shows
        // as a shadow.
        p.setPen(QColor(0x66, 0x66, 0x66));
        p.drawText(QPoint(box.left() + 3, box.top() + 1 + ascent), QStringLiteral("W"));
        p.setPen(QColor(0, 0, 255));
        p.drawText(QPoint(box.left() + 1, box.top() - 1 + ascent), QStringLiteral("W"));
    }
}

// Style 2 draws its line and returns early. The other styles share the raised frame, which is
// sunken for the selected row, and both use paintPictureBox.
void CResDoc::PaintRow(QPainter& p, const QRect& r, int row, bool selected) {
    if (row < 0 || row >= count()) return;
    const int style = config_.values().resViewStyle;
    const QColor text = StoredColour(config_.values().textColour);
    const QFont font = ListFont(config_);
    p.setFont(font);
    if (style == 2) {
        p.fillRect(r, Qt::white);
        if (selected) p.fillRect(r, palette().color(QPalette::Highlight));
        const ResItem& item = file(row);
        QImage icon = ShippedIcon(smallIconRole(item.kind), 16, ScreenRatio(p.device()));
        int x = r.left() + 2;
        p.drawImage(QPoint(x, r.top() + (r.height() - 16) / 2), icon);
        x += 16;
        std::vector<std::string> columns = DescriptionColumns(row);
        const int a = std::max(1, QFontMetrics(font).averageCharWidth());
        // With an average character width of 6 the first four columns are 108, 72, 96 and 108
        // pixels wide, each after a gap of 4. A fifth column takes what is left, and no column
        // runs past the right edge.
        const int widths[] = {18 * a, 12 * a, 16 * a, 18 * a};
        p.setPen(selected ? palette().color(QPalette::HighlightedText) : text);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            x += 4;
            if (x >= r.right()) break;
            int w = c < 4 ? widths[c] : r.right() - x;
            w = std::min(w, r.right() - x);
            p.drawText(QRect(x, r.top(), w, r.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       ToQ(columns[c]));
            x += w;
        }
        return;
    }
    const QColor back = StoredColour(config_.values().backColour);
    QRect inner = DrawEdge(p, r, selected ? Edge::Sunken : Edge::Raised);
    p.fillRect(inner, back);
    if (style == 1) {
        paintPictureBox(p, r.adjusted(1, 1, -1, -1), row);
        return;
    }
    // In a row 180 wide the picture gets the left 60 pixels, and the description starts 4 pixels
    // inside the remaining 120.
    const int third = RowSize().width() / 3;
    QRect description = QRect(QPoint(r.left() + third, r.top()), r.bottomRight()).adjusted(4, 4, -4, -4);
    QRect textBox = DrawEdge(p, description, Edge::SunkenOuter).adjusted(2, 2, -2, -2);
    p.setPen(text);
    p.drawText(textBox, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, ToQ(DescriptionText(row)));
    paintPictureBox(p, QRect(r.left(), r.top(), third, r.height()).adjusted(3, 3, -3, -3), row);
}

void CResDoc::RefreshSettings() {
    // Pictures depend on the configured height and style 2 stores none, so looks made under the
    // old settings cannot be kept. The folder is not read again here.
    for (ResLook& look : looks_) look = ResLook();
    const QSize size = RowSize();
    for (int i = 0; i < count(); ++i) item(i)->setSizeHint(size);
    doItemsLayout();
    viewport()->update();
}

void CResDoc::resizeEvent(QResizeEvent* event) {
    // Must come before the base class call, so that a layout started there already sees the new
    // width through RowSize.
    descriptionWidth_ = std::max(1, viewport()->width());
    QListWidget::resizeEvent(event);
    // Only this style takes its row width from the view; the others are sized by the settings.
    if (config_.values().resViewStyle == 2) {
        const QSize size = RowSize();
        for (int i = 0; i < count(); ++i) item(i)->setSizeHint(size);
        doItemsLayout();
    }
}

// Builds the folder's thumbnail cache anew: the old file is removed, each picture is added with
// progress shown, and the stored looks are dropped so that the next paint loads the new
// thumbnails.
void CResDoc::UpdateThumbnails() {
    if (!hasFolder_) return;
    std::unique_ptr<StatusWindow> status = ui_.CreateStatusWindow();
    WaitCursorScope wait(ui_);
    const std::string cache = folder_ + kThumbCacheName;
    ::unlink(cache.c_str());
    status->SetLine1("Adding new thumbnails");
    const int box = std::max(1, config_.values().thumbHeight - 8);
    // The cache is made only once there is a picture to put in it.
    std::unique_ptr<ThumbCacheWriter> writer;
    const long total = static_cast<long>(items_.size());
    for (long i = 0; i < total; ++i) {
        const ResItem& item = items_[static_cast<std::size_t>(i)];
        if (item.kind == kClassImage) {
            status->SetLine2(item.shown);
            if (!writer) {
                writer = std::make_unique<ThumbCacheWriter>(cache);
                // When the cache cannot be opened, the picture is passed over and the next one
                // tries again.
                if (!writer->Open()) writer.reset();
            }
            CThumb thumb(folder_ + item.name);
            if (writer) thumb.Make(box, box, *writer);
        }
        status->SetProgress(i + 1, total);
        // Waiting events run here between files. The total was counted before the loop, so nothing
        // they start may shorten items_.
        ui_.PumpMessages();
    }
    // Without a picture in the folder no writer was made, and the folder is left with no cache
    // file.
    if (writer) writer->Finish();
    status.reset();
    for (ResLook& look : looks_) look = ResLook();
    viewport()->update();
}

void CResDoc::copyToProject() {
    const std::string project = projectDirectory_ ? projectDirectory_() : std::string();
    const int row = selectedRow();
    // Nothing is done without a project directory or a selected file.
    if (project.empty() || row < 0) return;
    WaitCursorScope wait(ui_);
    const std::string source = PathOf(row);
    const std::string destination = DirectoryEnding(project) + file(row).name;
    // A file already in the project directory is its own copy; copying it
    // onto itself would empty it.
    struct stat a {
    }, b{};
    // Device and inode together identify a file, so the same file is recognised through a link or
    // another spelling of the path. When the destination does not exist yet, its stat fails and
    // the copy goes ahead.
    if (::stat(source.c_str(), &a) == 0 && ::stat(destination.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
        a.st_ino == b.st_ino)
        return;
    if (!CopyFile(source, destination))
        Log().Report(kLogError | kLogBox, "File: %s %s", source.c_str(), "Unable to copy file");
}

void CResDoc::rename() {
    const int row = selectedRow();
    // The question is asked through a callback; while none is set the command does nothing.
    if (row < 0 || !askName_) return;
    std::string name = file(row).name;
    if (!askName_(window(), name)) return;
    const std::string from = PathOf(row);
    const std::string to = folder_ + name;
    // The new name stays inside the folder, and no other file is replaced.
    if (IsPlainFileName(name) && to != from && !FileExists(to) && ::rename(from.c_str(), to.c_str()) == 0) {
        ResItem& item = items_[static_cast<std::size_t>(itemIndex(row))];
        item.name = name;
        item.shown = ShownName(name);
    }
    // The folder is read again whether or not the rename worked, so the list shows what is on disk
    // and a renamed file moves to its sorted place.
    SelectFolder(folder_, true);
    // The new name may be absent from the list, for example when only images and sounds are shown
    // and the extension changed to another kind. Then no row is chosen.
    if (int moved = FindName(name); moved >= 0 && FileExists(to)) setCurrentRow(moved);
}

void CResDoc::removeSelected() {
    const int row = selectedRow();
    if (row < 0) return;
    // The file goes first and the row only after that succeeded, so a file that could not be
    // deleted stays listed.
    if (::unlink(PathOf(row).c_str()) != 0) {
        Log().Report(kLogWarning, "File: %s %s", PathOf(row).c_str(), "Unable to delete file");
        return;
    }
    const int index = itemIndex(row);
    {
        QSignalBlocker quiet(this);
        delete takeItem(row);
        // Removing an entry moves the later ones down by one, and the rows must follow. If index 1
        // of four files goes, rows holding 2 and 3 now hold 1 and 2, and 0 stays.
        for (int r = 0; r < count(); ++r) {
            const int i = item(r)->data(kFileIndexRole).toInt();
            if (i > index) item(r)->setData(kFileIndexRole, i - 1);
        }
    }
    // Both vectors lose the same position, otherwise files after it would show the look of a
    // neighbour.
    items_.erase(items_.begin() + index);
    looks_.erase(looks_.begin() + index);
    // With nothing selected, a second delete does nothing until a file is chosen again.
    clearSelection();
    changed();
}

// Runs a command on the selected file and does nothing without one. The item is a reference into
// items_, which deleting and renaming change, so those cases return at once.
void CResDoc::Command(int command) {
    // While a long operation runs its window is disabled and takes no commands.
    if (!isEnabled()) return;
    const int row = selectedRow();
    if (row < 0) return;
    const std::string path = PathOf(row);
    const ResItem& item = file(row);
    ShellActions& shell = Shell();
    switch (command) {
        case kEdit:
            if (shell.editFile) shell.editFile(path);
            return;
        case kView:
            if (item.kind == kClassImage) CGfxView::View(ui_, window(), path);
            return;
        case kPlay:
            // Sounds play inside the program when a sound manager exists, while videos are handed
            // to the shell's edit action.
            if (item.kind == kClassSound) {
                if (App().sound) App().sound->Play(path);
            } else if (item.kind == kClassVideo && shell.editFile) {
                shell.editFile(path);
            }
            return;
        case kUpdateThumbnail:
            if (item.kind == kClassImage) {
                WaitCursorScope wait(ui_);
                // The reset makes the size and figures be read again; the thumbnail itself is
                // remade only if it is absent or stale.
                lookFor(row, true);
                viewport()->update();
            }
            return;
        case kDelete: removeSelected(); return;
        case kRename: rename(); return;
        case kCopyToProject: copyToProject(); return;
        default: break;
    }
    // Tools are passed on by number, so 1103 runs tool 3. Commands from 1000 to 1099, such as the
    // 1005 of "Project window", go to the shell unchanged.
    if (command >= 1100 && command <= 1199) {
        if (shell.runTool) shell.runTool(command - 1100, path);
    } else if (command >= 1000 && command <= 1099) {
        if (shell.windowsCommand) shell.windowsCommand(command);
    }
}

// Builds the menu for the selected file, or gives null when there is none. The entries depend on
// the file's kind and on an open project.
QMenu* CResDoc::BuildContextMenu(QWidget* parent) {
    const int row = selectedRow();
    if (row < 0) return nullptr;
    const ResItem& item = file(row);
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("ResDocMenu"));
    auto send = PostedSend(this, [this](int command) { Command(command); });
    const std::string project = projectDirectory_ ? projectDirectory_() : std::string();
    if (!project.empty()) {
        AddCommandItem(menu, QStringLiteral("&Copy to project directory"), kCopyToProject, send);
        menu->addSeparator();
    }
    AppendSendTo(menu, config_, PathOf(row), send);
    if (item.kind == kClassImage)
        AddCommandItem(menu, QStringLiteral("View"), kView, send);
    else if (item.kind == kClassSound || item.kind == kClassVideo)
        AddCommandItem(menu, QStringLiteral("Play"), kPlay, send);
    AddCommandItem(menu, QStringLiteral("&Update"), kUpdateThumbnail, send);
    AddCommandItem(menu, QStringLiteral("&Delete"), kDelete, send);
    AddCommandItem(menu, QStringLiteral("&Rename"), kRename, send);
    menu->addSeparator();
    AddCommandItem(menu, QStringLiteral("Project window"), 1005, send);
    AppendToolItems(menu, config_, 4, send);
    return menu;
}

void CResDoc::mousePressEvent(QMouseEvent* event) {
    // The right button opens the menu of the selected file; it does not select.
    if (event->button() == Qt::RightButton) return;
    QListWidget::mousePressEvent(event);
}

void CResDoc::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = BuildContextMenu(this);
    if (!menu) return;
    // popup() returns while the menu is still open, so it cannot be deleted here; without this
    // attribute each opening would leave another menu behind as a child of the list.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void CResDoc::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

// Accepting the drag on entry is not enough, as the base class would judge each move by its own
// rules.
void CResDoc::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

// The base class is not called: a row it inserted would have no index stored, which reads as 0 and
// would stand for the first file.
void CResDoc::dropEvent(QDropEvent* event) { event->acceptProposedAction(); }

}  // namespace sl::ui
