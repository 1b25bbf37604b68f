/*
 * Runs a modal file and directory chooser that works on a directory listing held next to a list
 * widget, with a drive level above the file system that an empty current directory stands for. The
 * constructor builds the widgets, settles the start directory and fills the list; from then on a
 * change of directory, file type or view goes through one refill that rebuilds entries and list
 * items together. Selecting an entry writes into the name box, and the name box in turn drives the
 * OK button and the preview. Confirming reads that box, not the list, and stores a directory and a
 * result before closing. The free functions at the end wrap this for callers and carry the two
 * checkbox options in and out.
 */
#include "ui/kit/file_dlg.h"

#include "app/cconfig.h"
#include "base/csndmgr.h"
#include "base/paths.h"
#include "base/program_dir.h"
#include "app/registry.h"
#include "platform/sound_output.h"
#include "platform/default_app.h"
#include "platform/spawn.h"
#include "base/file_kinds.h"
#include "ui/kit/desktop.h"
#include "ui/kit/draw.h"
#include "ui/kit/font_scale.h"
#include "ui/kit/screen_pixels.h"
#include "ui/kit/file_dlg_picture.h"
#include "ui/kit/gfx_view.h"
#include "project/cgfx.h"
#include "ui/kit/text.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace sl::ui {

namespace {

constexpr int kCell = 90;  // thumbnail cells and the preview box
// Leaves 4 pixels on each side of a 90-pixel cell, so the frame and a small gap fit around the
// picture.
constexpr int kThumbBox = 82;  // the picture inside a cell
// Each list item carries its index into entries_ under this role. Items and entries_ therefore
// have to be rebuilt together, as fill() does; readers still check the range before they use the
// index.
constexpr int kEntryRole = Qt::UserRole + 1;

// Gives the middle part of a file name: a folder at size 16 becomes res/icon_folder_16.png.
// Numbers without a case of their own get the plain file icon.
QString iconFileName(int number) {
    switch (number) {
        case kFileIconNetwork: return QStringLiteral("drive_network");
        case kFileIconFloppy: return QStringLiteral("drive_floppy");
        case kFileIconRemovable: return QStringLiteral("drive_removable");
        case kFileIconFixed: return QStringLiteral("drive_fixed");
        case kFileIconCdrom: return QStringLiteral("drive_cdrom");
        case kFileIconDirectory: return QStringLiteral("folder");
        case kFileIconProgram: return QStringLiteral("program");
        case kFileIconParent: return QStringLiteral("parent");
        default: return QStringLiteral("file");
    }
}

// The list's icons from the program directory's res/, or the style's own;
// with a ratio above one in the screen's pixels.
QImage listIcon(int number, int size, qreal ratio = 1.0) {
    if (QImage large = LargeShippedIcon(iconFileName(number), size, ratio); !large.isNull()) return large;
    // No picture of this size is shipped but a dense screen wants more pixels, so the style draws
    // its icon at the full ratio. This result bypasses the cache below, whose key has no room for
    // a ratio.
    if (WantsLargePictures(ratio) &&
        !QFile::exists(ToQ(ProgramDirectory()) +
                       QStringLiteral("res/icon_%1_%2.png").arg(iconFileName(number)).arg(size))) {
        QStyle::StandardPixmap sp = number == kFileIconDirectory ? QStyle::SP_DirIcon
            : number == kFileIconParent                          ? QStyle::SP_FileDialogToParent
                                                                 : QStyle::SP_FileIcon;
        return QApplication::style()->standardIcon(sp).pixmap(QSize(size, size), ratio).toImage();
    }
    static QHash<int, QImage> cache;
    // Number and size share one integer: number 3 at size 32 gives 332. Keys stay distinct as long
    // as sizes are below 100; the callers here use 16 and 32.
    const int key = number * 100 + size;
    auto it = cache.find(key);
    if (it != cache.end()) return *it;
    const QString path =
        ToQ(ProgramDirectory()) + QStringLiteral("res/icon_%1_%2.png").arg(iconFileName(number)).arg(size);
    QImage image;
    if (QFile::exists(path)) image = QImage(path);
    // Reached for a missing file and for one that can't be decoded. The drive icons are tested as
    // a range, so their numbers have to stay together between network and CD-ROM.
    if (image.isNull()) {
        QStyle::StandardPixmap sp = QStyle::SP_FileIcon;
        if (number == kFileIconDirectory)
            sp = QStyle::SP_DirIcon;
        else if (number == kFileIconParent)
            sp = QStyle::SP_FileDialogToParent;
        else if (number >= kFileIconNetwork && number <= kFileIconCdrom)
            sp = QStyle::SP_DriveHDIcon;
        image = QApplication::style()->standardIcon(sp).pixmap(size, size).toImage();
    }
    // The style's substitute is cached too, so a missing file is looked for once per number and
    // size.
    cache.insert(key, image);
    return image;
}

// Judges by the name alone; the file isn't opened, so a picture may still turn out to be
// unreadable later.
bool isGraphicsFile(const std::string& name) { return FileClassOf(FileNamePart(name)) == kClassImage; }

// Draws a white label along the bottom of a box.
void drawBottomLabel(QPainter& p, const QRect& box, const QString& text) {
    QFont font = SansTextFont(11);
    p.setFont(font);
    QFontMetrics fm(font);
    const int h = fm.height() + 2;
    // QRect::bottom() is the last row inside the box, hence the + 1: in a box with rows 0 to 89
    // and a label 15 high, the label starts at 75 and ends exactly at 89.
    QRect label(box.left(), box.bottom() - h + 1, box.width(), h);
    p.fillRect(label, Qt::white);
    p.setPen(Qt::black);
    // The 4 pixels taken off the width match the 2-pixel margins on both sides. Eliding in the
    // middle keeps the extension visible.
    p.drawText(label.adjusted(2, 0, -2, 0), Qt::AlignCenter, fm.elidedText(text, Qt::ElideMiddle, label.width() - 4));
}

// Shrinks a picture that is too large for the box but leaves a smaller one at its own size, so
// icons aren't blown up.
void drawCentred(QPainter& p, const QRect& box, const QImage& image) {
    if (image.isNull()) return;
    QImage shown = image;
    const QSize logical = LogicalSize(shown);
    if (logical.width() > box.width() || logical.height() > box.height()) {
        const qreal ratio = shown.devicePixelRatio();
        // The comparison above is in logical pixels, while scaled() works in device pixels. For an
        // 86-pixel box at ratio 2 the picture is fitted into 172 x 172, and setting the ratio
        // again makes it count as 86 when drawn.
        shown = shown.scaled(box.size() * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        shown.setDevicePixelRatio(ratio);
    }
    DrawCentred(p, box, shown);
}

// The preview box: the named picture and its size.
class FileDlgPreview : public QWidget {
public:
    explicit FileDlgPreview(QWidget* parent) : QWidget(parent) { setFixedSize(kCell, kCell); }
    // A null image empties the box; the size text is then not drawn either, because painting stops
    // before the label.
    void Show(const QImage& image, const QString& size) {
        image_ = image;
        size_ = size;
        update();
    }
    const QString& sizeText() const { return size_; }
    bool hasPicture() const { return !image_.isNull(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The frame is drawn first because DrawEdge returns the area left inside it, and the fill,
        // picture and label all have to stay within that area.
        QRect inside = DrawEdge(p, rect(), Edge::Sunken);
        p.fillRect(inside, LightGrey());
        if (image_.isNull()) return;
        drawCentred(p, inside.adjusted(2, 2, -2, -2), image_);
        drawBottomLabel(p, inside, size_);
    }

private:
    QImage image_;
    QString size_;
};

}  // namespace

// Thumbnail cells: a raised frame (sunken while selected), the picture or
// the entry's icon centred, the name in a white label along the bottom.
class FileDlgThumbDelegate : public QStyledItemDelegate {
public:
    // Keeps a pointer to the dialog and reads its entries and current directory at paint time, so
    // cells show the listing as it stands after the latest fill().
    explicit FileDlgThumbDelegate(CFileDlg* dialog) : QStyledItemDelegate(dialog), dialog_(dialog) {}
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(kCell, kCell); }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int i = index.data(kEntryRole).toInt();
        // An index outside the current listing leaves the cell unpainted instead of reading past
        // the end of entries_.
        if (i < 0 || i >= static_cast<int>(dialog_->entries_.size())) return;
        const FileEntry& e = dialog_->entries_[static_cast<std::size_t>(i)];
        // The cell keeps its fixed size at the top left of the given rectangle. The list's grid is
        // 4 pixels wider and higher, which gives the gap between neighbouring frames.
        QRect cell(option.rect.topLeft(), QSize(kCell, kCell));
        p->save();
        p->fillRect(cell, LightGrey());
        const bool selected = option.state & QStyle::State_Selected;
        QRect inside = DrawEdge(*p, cell, selected ? Edge::Sunken : Edge::Raised);
        QImage picture;
        // Thumbnails are made when a cell is painted, so cells that haven't been scrolled into
        // view cost nothing. Directories with a picture's extension are kept out by the test of
        // the kind.
        if (e.kind == FileEntry::kFile && isGraphicsFile(e.name))
            picture = dialog_->thumbnailOf(dialog_->current_ + e.name, ScreenRatio(p->device()));
        // Serves entries that aren't pictures as well as pictures for which no thumbnail could be
        // made.
        if (picture.isNull()) picture = listIcon(e.icon, 32, ScreenRatio(p->device()));
        drawCentred(*p, inside, picture);
        drawBottomLabel(*p, inside, e.kind == FileEntry::kParent ? QStringLiteral("..") : ToQ(e.label));
        p->restore();
    }

private:
    CFileDlg* dialog_;
};

// One set of handlers for the whole process, created on first use. A handler left empty makes
// fileMenu() fall back to the matching default function below.
FileDlgActions& FileDialogActions() {
    static FileDlgActions actions;
    return actions;
}

namespace {

// With a running user interface the viewer is opened through it; otherwise the picture is loaded
// here, and a file that isn't a valid picture opens nothing. The picture is declared before the
// viewer built on it and so outlives it.
void defaultView(QWidget* owner, const std::string& path) {
    if (App().ui) {
        CGfxView::View(*App().ui, owner, path);
        return;
    }
    CGfx picture(path, true);
    if (!picture.IsValid()) return;
    CGfxView viewer(picture, owner);
    viewer.Run();
}

void defaultPlay(const std::string& path) {
    if (App().sound)
        App().sound->Play(path);
    else
        SystemSoundOutput().Play(path);
}

// Does nothing when no program is registered for the file. The command line is the program
// followed by the arguments that the lookup filled in for this path.
void defaultEdit(const std::string& path) {
    RegisteredProgram program;
    if (!DefaultApplicationFor(path, program)) return;
    std::vector<std::string> argv{program.program};
    argv.insert(argv.end(), program.arguments.begin(), program.arguments.end());
    SpawnProgram(argv);
}

}  // namespace

// The order matters: build() creates the widgets and connects their signals, so the calls after it
// already run the slots. Adding the first file type, for example, triggers fill() while current_
// is still empty. The fill() and updatePreview() at the end produce the state the user sees, once
// directory and name are settled.
CFileDlg::CFileDlg(QWidget* parent, const std::string& directory, const std::string& filter, const std::string& file,
                   unsigned mode, unsigned options)
    : QDialog(parent), mode_(mode), types_(ParseFileFilter(filter)) {
    setObjectName(QStringLiteral("IDD_KBN_FILE_1024"));
    build();
    noPreview_->setChecked(options & kFileDlgNoPreview);
    noThumbs_->setChecked(options & kFileDlgNoThumbnails);
    // The caller has to ask for thumbnails and the user must not have disabled them; either one
    // alone gives the list view.
    thumbnails_ = (mode & kFileDlgThumbnails) && !(options & kFileDlgNoThumbnails);

    for (const FileType& t : types_) types_box_->addItem(ToQ(t.description));
    if (!types_.empty()) types_box_->setCurrentIndex(TypeForFile(types_, file));

    std::string start = directory;
    // A start directory that has gone starts at its nearest existing parent.
    while (!start.empty() && !DirectoryExists(start)) {
        // The trailing separator goes first so that DirectoryPart cuts off the last name:
        // "/a/gone/" becomes "/a/gone" and then its parent. When the path stops changing or
        // nothing is left, the empty string ends the search and the dialog starts at the drive
        // level.
        std::string trimmed = start;
        if (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
        std::string up = DirectoryPart(trimmed);
        if (up == start || up.empty()) {
            start.clear();
            break;
        }
        start = up;
    }
    current_ = WithSeparator(start);
    if (mode & kFileDlgDirectory) {
        std::string shown = current_;
        // The separator is hidden in the name box, but the root "/" keeps it, as nothing would be
        // left otherwise.
        if (shown.size() > 1) shown.pop_back();
        name_->setText(ToQ(shown));
    } else {
        // Kept apart from the name box because Confirm() puts this name back after a typed
        // directory has been opened.
        proposed_ = FileNamePart(file);
        name_->setText(ToQ(proposed_));
    }
    // Needed although textChanged does the same: setting an empty text on an empty box emits no
    // signal, and the button would stay enabled.
    ok_->setEnabled(!name_->text().isEmpty());
    fill();
    updatePreview();
}

CFileDlg::~CFileDlg() = default;

void CFileDlg::build() {
    QString caption = QStringLiteral("File");
    QString okText = QStringLiteral("OK");
    // The first matching bit wins, so a directory request is worded as one whatever other bits are
    // set. Without a match the neutral texts above stay.
    if (mode_ & kFileDlgDirectory) {
        caption = QStringLiteral("Select a directory");
        okText = QStringLiteral("Select");
    } else if (mode_ & kFileDlgOpen) {
        caption = QStringLiteral("Open file");
        okText = QStringLiteral("Open");
    } else if (mode_ & kFileDlgSave) {
        caption = QStringLiteral("Save file");
        okText = QStringLiteral("Save");
    } else if (mode_ & kFileDlgSelect) {
        caption = (mode_ & kFileDlgMultiple) ? QStringLiteral("Select files") : QStringLiteral("Select a file");
        okText = QStringLiteral("Select");
    } else if (mode_ & kFileDlgCreate) {
        caption = QStringLiteral("Create file");
        okText = QStringLiteral("Create");
    }
    setWindowTitle(caption);

    auto* grid = new QGridLayout(this);
    auto* top = new QHBoxLayout;
    where_ = new QLabel(this);
    where_->setObjectName(QStringLiteral("1003"));
    where_->setFrameShape(QFrame::StyledPanel);
    where_->setFrameShadow(QFrame::Sunken);
    where_->setMinimumWidth(FontScaled(260));
    top->addWidget(where_, 1);
    // The number becomes the object name, and driveMenu() and recentMenu() look up 1012 and 1014
    // by it to place their menus. Auto-default is off so that a focused tool button doesn't take
    // over Enter from OK.
    auto toolButton = [this, top](int number, const QString& text, const QString& tip) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::number(number));
        b->setToolTip(tip);
        b->setAutoDefault(false);
        // Text width plus 14 pixels, but at least 28: a text 10 pixels wide gives 28, one of 40
        // gives 54.
        b->setFixedWidth(std::max(28, b->fontMetrics().horizontalAdvance(text) + 14));
        top->addWidget(b);
        return b;
    };
    auto* drives = toolButton(1012, QStringLiteral("Drives"), QStringLiteral("Drives"));
    up_ = toolButton(1013, QStringLiteral("Up"), QStringLiteral("Up one level"));
    auto* recent = toolButton(1014, QStringLiteral("Recent"), QStringLiteral("Recent directories"));
    newFolder_ = toolButton(1005, QStringLiteral("New"), QStringLiteral("New folder"));
    auto* listView = toolButton(1010, QStringLiteral("List"), QStringLiteral("List view"));
    auto* thumbView = toolButton(1011, QStringLiteral("Thumbs"), QStringLiteral("Thumbnail view"));
    grid->addLayout(top, 0, 0, 1, 3);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("1000"));
    list_->setMinimumSize(FontScaled(480), FontScaled(230));
    list_->setSelectionMode((mode_ & kFileDlgMultiple) ? QAbstractItemView::ExtendedSelection
                                                       : QAbstractItemView::SingleSelection);
    // With this policy the list passes context menu events on to its parent, which is how they
    // arrive in contextMenuEvent() of the dialog.
    list_->setContextMenuPolicy(Qt::NoContextMenu);
    grid->addWidget(list_, 1, 0, 1, 3);

    auto* nameLabel =
        new QLabel((mode_ & kFileDlgDirectory) ? QStringLiteral("Directory:") : QStringLiteral("File name:"), this);
    nameLabel->setObjectName(QStringLiteral("1008"));
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("1001"));
    nameLabel->setBuddy(name_);
    auto* typesLabel = new QLabel(QStringLiteral("Files of type:"), this);
    typesLabel->setObjectName(QStringLiteral("1009"));
    types_box_ = new QComboBox(this);
    types_box_->setObjectName(QStringLiteral("1002"));
    typesLabel->setBuddy(types_box_);
    auto* fields = new QGridLayout;
    fields->addWidget(nameLabel, 0, 0);
    fields->addWidget(name_, 0, 1);
    fields->addWidget(typesLabel, 1, 0);
    fields->addWidget(types_box_, 1, 1);
    noPreview_ = new QCheckBox(QStringLiteral("Disable graphics preview"), this);
    noPreview_->setObjectName(QStringLiteral("1006"));
    noThumbs_ = new QCheckBox(QStringLiteral("Disable thumbnails"), this);
    noThumbs_->setObjectName(QStringLiteral("1007"));
    fields->addWidget(noPreview_, 2, 1);
    fields->addWidget(noThumbs_, 3, 1);
    grid->addLayout(fields, 2, 0);

    // updatePreview() casts preview_ back to this type without a check, so the member must not be
    // given any other kind of widget.
    auto* previewBox = new FileDlgPreview(this);
    previewBox->setObjectName(QStringLiteral("1004"));
    preview_ = previewBox;
    grid->addWidget(preview_, 2, 1, Qt::AlignTop);

    auto* buttons = new QVBoxLayout;
    ok_ = new QPushButton(okText, this);
    ok_->setObjectName(QStringLiteral("1"));
    ok_->setDefault(true);
    // The mode bit changes the wording only; the button rejects the dialog in both cases.
    auto* cancel = new QPushButton((mode_ & kFileDlgDone) ? QStringLiteral("Done") : QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setAutoDefault(false);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    grid->addLayout(buttons, 2, 2);

    connect(ok_, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Runs for typed text and for names written by selectionChanged() alike, so callers that set
    // the name needn't refresh button or preview themselves.
    connect(name_, &QLineEdit::textChanged, this, [this] {
        ok_->setEnabled(!name_->text().isEmpty());
        updatePreview();
    });
    // Enter in the name box reaches the dialog, whose default button is OK:
    // one confirmation per key press.
    connect(types_box_, &QComboBox::currentIndexChanged, this, [this] { fill(); });
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { selectionChanged(); });
    connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { activated(item); });
    connect(up_, &QPushButton::clicked, this, [this] { goUp(); });
    connect(drives, &QPushButton::clicked, this, [this] { driveMenu(); });
    connect(recent, &QPushButton::clicked, this, [this] { recentMenu(); });
    connect(newFolder_, &QPushButton::clicked, this, [this] { newFolder(); });
    connect(listView, &QPushButton::clicked, this, [this] { setView(false); });
    connect(thumbView, &QPushButton::clicked, this, [this] { setView(true); });
    connect(noPreview_, &QCheckBox::toggled, this, [this] { updatePreview(); });
    // Ticking the box leaves the thumbnail view at once. Clearing it only permits thumbnails
    // again; the user still has to press the button.
    connect(noThumbs_, &QCheckBox::toggled, this, [this](bool on) {
        if (on && thumbnails_) setView(false);
    });
}

// Reports the checkboxes, not the view in use: switching to the list with its button doesn't count
// as disabling thumbnails.
unsigned CFileDlg::options() const {
    return (noPreview_->isChecked() ? kFileDlgNoPreview : 0u) | (noThumbs_->isChecked() ? kFileDlgNoThumbnails : 0u);
}

void CFileDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CentreOnDesktop(this);
    name_->setFocus();
    // The whole name is selected so that typing replaces the proposal.
    name_->selectAll();
}

// The mounted volumes are read on first use and kept for the life of the dialog. As the vector
// isn't replaced afterwards, references and pointers into it stay valid across calls.
const std::vector<MountedVolume>& CFileDlg::volumes() {
    if (!volumesRead_) {
        volumes_ = MountedVolumes();
        volumesRead_ = true;
    }
    return volumes_;
}

std::vector<std::string> CFileDlg::currentMasks() const {
    const int i = types_box_->currentIndex();
    if (i < 0 || i >= static_cast<int>(types_.size())) return {"*.*"};
    return types_[static_cast<std::size_t>(i)].masks;
}

namespace {

// The directory a volume's entry in the drive menu leads to: where the user
// last was on that volume in this process, else its mount point.
QHash<QString, QString>& volumeDirectories() {
    // Shared by the dialogs of the process and keyed by mount point. fill() writes it, driveMenu()
    // reads it.
    static QHash<QString, QString> dirs;
    return dirs;
}

}  // namespace

// The way to change directory once the dialog is up. An empty string leads to the drive level; the
// name box is left alone, so a proposed file name survives browsing.
void CFileDlg::ChangeDirectory(const std::string& directory) {
    current_ = WithSeparator(directory);
    fill();
}

void CFileDlg::fill() {
    list_->clear();
    if (current_.empty()) {
        entries_ = ListDrives(volumes());
        where_->setText(QStringLiteral("Desktop"));
    } else {
        entries_ = ListDirectory(current_, currentMasks());
        std::string shown = current_;
        if (shown.size() > 1) shown.pop_back();
        where_->setText(ToQ(shown));
        // Notes the place under its volume: in "/mnt/a/b/" on the volume "/mnt/a/", the drive menu
        // later leads back to "/mnt/a/b/".
        if (const MountedVolume* v = VolumeOf(volumes(), current_))
            volumeDirectories()[ToQ(v->mountPoint)] = ToQ(current_);
    }
    // The drive level is no real directory, so there is nowhere to create a folder.
    newFolder_->setEnabled(!current_.empty());
    // Relies on the listing putting the parent entry first; a listing without one has no way up.
    up_->setEnabled(!entries_.empty() && entries_.front().kind == FileEntry::kParent);

    if (thumbnails_) {
        list_->setViewMode(QListView::IconMode);
        list_->setFlow(QListView::LeftToRight);
        list_->setGridSize(QSize(kCell + 4, kCell + 4));
        list_->setItemDelegate(new FileDlgThumbDelegate(this));
    } else {
        list_->setViewMode(QListView::ListMode);
        list_->setFlow(QListView::TopToBottom);
        // Rows as tall as the list's font, columns grown with it.
        list_->setGridSize(QSize(FontScaled(120), std::max(16, list_->fontMetrics().height() + 2)));
        list_->setIconSize(QSize(16, 16));
        list_->setItemDelegate(new QStyledItemDelegate(list_));
    }
    list_->setWrapping(true);
    list_->setResizeMode(QListView::Adjust);
    // In icon mode the items could otherwise be dragged around the view.
    list_->setMovement(QListView::Static);
    list_->setUniformItemSizes(true);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const FileEntry& e = entries_[i];
        // Constructing the item with the list as parent appends it, and the list then owns it.
        // clear() deletes these items, so no pointer to one may be kept across a refill.
        auto* item = new QListWidgetItem(list_);
        item->setText(e.kind == FileEntry::kParent ? QStringLiteral("..") : ToQ(e.label));
        // In the thumbnail view the delegate fetches the picture or icon from the entry itself, so
        // the item needs none.
        if (!thumbnails_) {
            // Both sizes: the view picks the one of its screen's pixels.
            QIcon icon(QPixmap::fromImage(listIcon(e.icon, 16)));
            // A ratio of one means that nothing larger was found, and adding it would merely
            // repeat the picture above.
            if (QImage large = listIcon(e.icon, 16, 2.0); large.devicePixelRatio() > 1.0)
                icon.addPixmap(QPixmap::fromImage(large));
            item->setIcon(icon);
        }
        item->setData(kEntryRole, static_cast<int>(i));
        item->setToolTip(ToQ(e.label));
    }
    if (list_->count() > 0) {
        // Selecting the first entry must not overwrite the proposed name.
        QSignalBlocker block(list_);
        list_->setCurrentRow(0);
    }
}

// Turns the selection into text for the name box. The pointers into entries_ hold for the length
// of the call, as setting the name refreshes button and preview but doesn't refill the list.
void CFileDlg::selectionChanged() {
    std::vector<const FileEntry*> chosen;
    for (QListWidgetItem* item : list_->selectedItems()) {
        const int i = item->data(kEntryRole).toInt();
        if (i >= 0 && i < static_cast<int>(entries_.size())) chosen.push_back(&entries_[static_cast<std::size_t>(i)]);
    }
    // An emptied selection, as when the list is cleared, keeps whatever name the user has.
    if (chosen.empty()) return;
    // Here the name box holds a path: a drive gives its mount point without the trailing
    // separator, a directory its full path. The parent entry leaves the text unchanged.
    if (mode_ & kFileDlgDirectory) {
        const FileEntry& e = *chosen.front();
        if (e.kind == FileEntry::kDrive) {
            std::string point = e.name;
            if (point.size() > 1) point.pop_back();
            name_->setText(ToQ(point));
        } else if (e.kind == FileEntry::kDirectory) {
            name_->setText(ToQ(current_ + e.name));
        }
        return;
    }
    std::string names;
    for (const FileEntry* e : chosen) {
        // Directories caught in a selection are passed over. Selecting "a.png", a folder and
        // "b.png" gives "a.png,b.png"; without multiple selection the loop stops after the first
        // file.
        if (e->kind != FileEntry::kFile) continue;
        if (!names.empty()) names += ",";
        names += e->name;
        if (!(mode_ & kFileDlgMultiple)) break;
    }
    // Clicking a folder yields no names and so doesn't wipe out a name typed for saving.
    if (!names.empty()) name_->setText(ToQ(names));
}

void CFileDlg::activated(QListWidgetItem* item) {
    if (!item) return;
    const int i = item->data(kEntryRole).toInt();
    if (i < 0 || i >= static_cast<int>(entries_.size())) return;
    // A copy, because ChangeDirectory() replaces entries_ while the entry's name is still in use.
    // The item itself is deleted by the same refill and mustn't be touched afterwards.
    const FileEntry e = entries_[static_cast<std::size_t>(i)];
    switch (e.kind) {
        case FileEntry::kDrive: ChangeDirectory(e.name); break;
        case FileEntry::kParent: goUp(); break;
        case FileEntry::kDirectory: ChangeDirectory(current_ + e.name); break;
        default:
            // Enter on a file of a selection of several confirms them all:
            // the name box already lists the selection.
            if (!(mode_ & kFileDlgMultiple) || !item->isSelected() || list_->selectedItems().size() < 2)
                name_->setText(ToQ(e.name));
            Confirm();
            break;
    }
}

void CFileDlg::goUp() {
    if (current_.empty()) return;
    // From a volume's root the way up leads to the drive level.
    for (const MountedVolume& v : volumes())
        if (v.mountPoint == current_) {
            ChangeDirectory("");
            return;
        }
    // Covers a root that isn't listed among the volumes; its parent would be itself.
    if (current_ == "/") {
        ChangeDirectory("");
        return;
    }
    // Relies on current_ ending in a separator: "/a/b/" becomes "/a/b", whose directory part is
    // the parent.
    std::string trimmed = current_.substr(0, current_.size() - 1);
    ChangeDirectory(DirectoryPart(trimmed));
}

void CFileDlg::driveMenu() {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("DRIVE_MENU"));
    for (const MountedVolume& v : volumes()) {
        QAction* a = menu.addAction(ToQ(v.DisplayName()));
        // The menu shows a display name, so the mount point travels with the action as its data.
        a->setData(ToQ(v.mountPoint));
    }
    // The button is a direct child of the dialog, so its geometry is already in the dialog's
    // coordinates and maps straight to the screen.
    QAction* chosen = menu.exec(mapToGlobal(findChild<QWidget*>(QStringLiteral("1012"))->geometry().bottomLeft()));
    if (!chosen) return;
    const QString point = chosen->data().toString();
    QString dir = volumeDirectories().value(point, point);
    // The remembered directory may have been removed since; the mount point then takes its place.
    if (!DirectoryExists(FromQ(dir))) dir = point;
    ChangeDirectory(FromQ(dir));
}

void CFileDlg::recentMenu() {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("RECENT_MENU"));
    for (const std::string& d : RecentDirectories::Process().list()) menu.addAction(ToQ(d));
    // Without remembered directories no empty menu pops up.
    if (menu.isEmpty()) return;
    QAction* chosen = menu.exec(mapToGlobal(findChild<QWidget*>(QStringLiteral("1014"))->geometry().bottomLeft()));
    if (chosen) ChangeDirectory(FromQ(chosen->text()));
}

void CFileDlg::newFolder() {
    if (current_.empty()) return;
    std::string name;
    if (!AskNewFolderName(this, name)) return;
    const std::string path = ResolveTypedName(current_, name);
    // The name is checked before mkdir is tried, so one that isn't a plain file name creates
    // nothing. Both failures show the same message. The mode is narrowed by the process's umask as
    // usual.
    if (!IsPlainFileName(name) || ::mkdir(path.c_str(), 0777) != 0) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("New folder"),
                        QStringLiteral("Unable to create new directory"), QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("NEWFOLDER_ERROR"));
        box.exec();
    }
    // Refills after a failure too, which brings the list up to date with the disk. The new folder
    // is shown but not entered.
    fill();
}

void CFileDlg::setView(bool thumbnails) {
    // The checkbox outranks the button: while thumbnails are disabled, asking for them gives the
    // list view.
    if (thumbnails && noThumbs_->isChecked()) thumbnails = false;
    thumbnails_ = thumbnails;
    fill();
}

QImage CFileDlg::thumbnailOf(const std::string& path, qreal ratio) {
    // The ratio is part of the key, as in "/a/x.png@2", since each screen density needs its own
    // picture. Deleting a file in fileMenu() searches for the path followed by "@", so the two
    // places have to agree on this form.
    const QString key = ToQ(path) + QLatin1Char('@') + QString::number(ratio);
    auto it = thumbCache_.find(key);
    if (it != thumbCache_.end()) return *it;
    QImage image = ScreenThumbnail(path, ThumbnailPicture(path, kThumbBox), ratio);
    // Whatever comes back is kept, a null image too, so an unreadable file isn't decoded again at
    // every repaint.
    thumbCache_.insert(key, image);
    return image;
}

void CFileDlg::updatePreview() {
    auto* box = static_cast<FileDlgPreview*>(preview_);
    // With several names in the box the preview shows the first.
    const std::string name = FirstName(FromQ(name_->text()));
    if (noPreview_->isChecked() || name.empty() || (mode_ & kFileDlgDirectory) || !isGraphicsFile(name)) {
        box->Show(QImage(), QString());
        return;
    }
    const std::string path = ResolveTypedName(current_, name);
    int w = 0, h = 0;
    // A half-typed name usually matches no file, so the box simply stays empty while the user
    // types.
    if (!FileExists(path) || !PictureSize(path, w, h)) {
        box->Show(QImage(), QString());
        return;
    }
    // Two 32-bit numbers of up to 11 characters, the 3 between them and the terminator need 26
    // bytes at most, so 48 are enough.
    char text[48];
    std::snprintf(text, sizeof text, "%d x %d", w, h);
    // The picture comes from the same cache as the thumbnail cells, whereas the text gives the
    // size read from the file and not that of the reduced picture.
    box->Show(thumbnailOf(path, ScreenRatio(box)), QString::fromLatin1(text));
}

void CFileDlg::contextMenuEvent(QContextMenuEvent* event) {
    // Position and list geometry are both in the dialog's coordinates. Clicks outside the list
    // bring up no menu.
    if (list_->geometry().contains(event->pos())) fileMenu(event->globalPos());
}

void CFileDlg::fileMenu(const QPoint& globalPos) {
    QListWidgetItem* item = list_->currentItem();
    // The current item can be unselected, for instance after Ctrl+click; the menu would then act
    // on something not highlighted.
    if (!item || !item->isSelected()) return;
    const int i = item->data(kEntryRole).toInt();
    if (i < 0 || i >= static_cast<int>(entries_.size())) return;
    // Copied because the menu runs its own event loop, and a reference would depend on entries_
    // staying unchanged meanwhile.
    const FileEntry e = entries_[static_cast<std::size_t>(i)];
    if (e.kind != FileEntry::kFile) return;
    const std::string path = current_ + e.name;
    const int fileClass = FileClassOf(e.name);
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("FILE_MENU"));
    QAction* view = fileClass == kClassImage ? menu.addAction(QStringLiteral("View")) : nullptr;
    QAction* play =
        (fileClass == kClassSound || fileClass == kClassVideo) ? menu.addAction(QStringLiteral("Play")) : nullptr;
    QAction* edit = menu.addAction(QStringLiteral("Edit"));
    QAction* remove = menu.addAction(QStringLiteral("Delete"));
    QAction* chosen = menu.exec(globalPos);
    // This test has to come before the comparisons below: view and play are null when they weren't
    // offered, and a dismissed menu, null as well, would match them.
    if (!chosen) return;
    FileDlgActions& actions = FileDialogActions();
    if (chosen == view) {
        actions.view ? actions.view(this, path) : defaultView(this, path);
    } else if (chosen == play) {
        // The file named in the name box is played, as the box says what is meant.
        const std::string named = ResolveTypedName(current_, FirstName(FromQ(name_->text())));
        actions.play ? actions.play(named) : defaultPlay(named);
    } else if (chosen == edit) {
        actions.edit ? actions.edit(path) : defaultEdit(path);
    } else if (chosen == remove) {
        ::unlink(path.c_str());
        // The pictures of the file at every screen ratio go.
        thumbCache_.removeIf(
            [prefix = ToQ(path) + QLatin1Char('@')](const auto& kept) { return kept.key().startsWith(prefix); });
        fill();
    }
}

// Returning without accept() keeps the dialog open, which is what the refusals along the way do.
// The result members are written only after the last question has been answered.
void CFileDlg::Confirm() {
    const QString text = name_->text();
    if (text.isEmpty()) return;
    const std::string first = FirstName(FromQ(text));
    if (first.empty()) return;
    const std::string path = ResolveTypedName(current_, first);
    // A directory typed where a file is asked for is opened, not taken as
    // the file's name; the name box goes back to the proposed file name.
    if (!(mode_ & kFileDlgDirectory) && DirectoryExists(path)) {
        ChangeDirectory(path);
        name_->setText(ToQ(proposed_));
        return;
    }
    const bool exists = (mode_ & kFileDlgDirectory) ? DirectoryExists(path) : FileExists(path);
    // Nothing is reported; the user stays in the dialog with the name unchanged.
    if ((mode_ & kFileDlgMustExist) && !exists) return;
    if ((mode_ & kFileDlgOverwrite) && !(mode_ & kFileDlgDirectory) && FileExists(path)) {
        QMessageBox box(QMessageBox::Question, windowTitle(),
                        QStringLiteral("%1 \"%2\"?").arg(QStringLiteral("Overwrite existing file"), ToQ(path)),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setObjectName(QStringLiteral("OVERWRITE_QUESTION"));
        box.button(QMessageBox::Yes)->setObjectName(QStringLiteral("6"));
        box.button(QMessageBox::No)->setObjectName(QStringLiteral("7"));
        // Anything but Yes, closing the box included, goes back to the dialog so that another name
        // can be entered.
        if (box.exec() != QMessageBox::Yes) return;
    }
    std::string dir = current_;
    // A full path typed into the box names its own directory.
    if (!(mode_ & kFileDlgDirectory) && !(mode_ & kFileDlgMultiple)) dir = DirectoryPart(path);
    // At the drive level current_ is empty, so the directory is taken from the path itself.
    if (dir.empty()) dir = WithSeparator(DirectoryPart(path));
    directory_ = dir;
    // With multiple selection the raw text is handed on, and its names have to be resolved against
    // directory_, as ChooseWithFileDlg() does. Otherwise the result is already a resolved path.
    result_ = (mode_ & kFileDlgMultiple) ? FromQ(text) : path;
    RecentDirectories::Process().Remember(directory_);
    accept();
}

// On entry the strings hold the proposal, on a confirmed return the choice; after a cancel both
// are unchanged. The options are written back in either case.
bool RunFileDlg(QWidget* parent, std::string& directory, const std::string& filter, std::string& file, unsigned mode,
                std::int16_t& options) {
    unsigned opts = static_cast<unsigned>(options) & (kFileDlgNoPreview | kFileDlgNoThumbnails);
    CFileDlg dialog(parent, directory, filter, file, mode, opts);
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    // Replaces the two lowest bits and keeps the rest: 13 with a dialog result of 2 becomes 12 and
    // then 14.
    options = static_cast<std::int16_t>((static_cast<unsigned>(options) & ~3u) | dialog.options());
    if (!confirmed) return false;
    directory = dialog.directory();
    file = dialog.file();
    return true;
}

// FileDlgModeFor() passes these request bits into the dialog mode without translating them, which
// works only while both sets of constants have equal values.
static_assert(unsigned(kFileDlgMustExist) == unsigned(kChooseMustExist) &&
              unsigned(kFileDlgOverwrite) == unsigned(kChooseOverwritePrompt) &&
              unsigned(kFileDlgMultiple) == unsigned(kChooseSeveral));

unsigned FileDlgModeFor(const FileChooserRequest& request) {
    // A request with flags of its own bypasses the mapping completely; mode and options are then
    // ignored.
    if (request.flags != 0) return request.flags;
    // The option bits are the dialog's own; an open dialog always names an
    // existing file and a save dialog always asks before overwriting one.
    const unsigned options = request.options & (kFileDlgMustExist | kFileDlgOverwrite | kFileDlgMultiple);
    switch (request.mode) {
        case 1: return kFileDlgSave | kFileDlgOverwrite | options;
        // Overwrite and multiple selection are dropped for directories; of the options only the
        // demand for an existing one carries over.
        case 2: return kFileDlgDirectory | (options & kFileDlgMustExist);
        default: return kFileDlgOpen | kFileDlgMustExist | options;
    }
}

bool ChooseWithFileDlg(QWidget* parent, const FileChooserRequest& request, FileChooserResult& result) {
    std::int16_t scratch = 0;
    // A reference, so RunFileDlg() writes the checkbox state straight into the configuration.
    // Without a configuration it goes to the local variable and is forgotten.
    std::int16_t& options = App().config ? App().config->values().fileDialogOptions : scratch;
    std::string directory = request.directory;
    std::string file = request.file;
    const unsigned mode = FileDlgModeFor(request);
    if (!RunFileDlg(parent, directory, request.filter, file, mode, options)) return false;
    result.directory = directory;
    result.paths.clear();
    if (mode & kFileDlgMultiple) {
        // In the directory "/tmp/", the text "a.png,b.png" gives two paths, one for each name
        // resolved against that directory.
        for (const std::string& name : AllNames(file)) result.paths.push_back(ResolveTypedName(directory, name));
    } else {
        result.paths.push_back(file);
    }
    // Text without a usable name counts as no choice, although the directory has been filled in by
    // then.
    return !result.paths.empty();
}

// Hands back the choice alone; the directory the user ended in isn't reported. With multiple
// selection the caller receives the text of the name box and has to split it.
bool BrowseWithFileDlg(QWidget* parent, const std::string& directory, const std::string& filter,
                       const std::string& file, unsigned mode, std::string& chosen) {
    std::int16_t scratch = 0;
    std::int16_t& options = App().config ? App().config->values().fileDialogOptions : scratch;
    std::string dir = directory;
    std::string name = file;
    if (!RunFileDlg(parent, dir, filter, name, mode, options)) return false;
    chosen = name;
    return true;
}

// Returns the name as typed; newFolder() decides whether it is acceptable. The caller's string is
// written only when the dialog was confirmed with some text.
bool AskNewFolderName(QWidget* parent, std::string& name) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("IDD_KBN_NEWFOLDER"));
    dialog.setWindowTitle(QStringLiteral("New folder"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(QStringLiteral("Name of the new folder:"), &dialog);
    auto* edit = new QLineEdit(&dialog);
    edit->setObjectName(QStringLiteral("100"));
    edit->setMaxLength(512);
    edit->setMinimumWidth(FontScaled(260));
    label->setBuddy(edit);
    layout->addWidget(label);
    layout->addWidget(edit);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    // The box starts empty and emits no signal until something is typed, so the disabled state has
    // to be set here.
    ok->setEnabled(false);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
    cancel->setObjectName(QStringLiteral("2"));
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    QObject::connect(edit, &QLineEdit::textChanged, ok, [ok](const QString& t) { ok->setEnabled(!t.isEmpty()); });
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    dialog.adjustSize();
    CentreOnDesktop(&dialog);
    if (dialog.exec() != QDialog::Accepted || edit->text().isEmpty()) return false;
    name = FromQ(edit->text());
    return true;
}

}  // namespace sl::ui
