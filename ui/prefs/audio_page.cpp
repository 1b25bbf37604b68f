#include "ui/prefs/audio_page.h"

#include "base/csndmgr.h"
#include "base/paths.h"
#include "base/program_dir.h"
#include "app/registry.h"
#include "platform/sound_output.h"
#include "ui/kit/draw.h"
#include "ui/kit/font_scale.h"
#include "ui/kit/file_dlg.h"
#include "ui/kit/text.h"

#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace sl::ui {

namespace {

// Keeps the wave file's name in the item next to its display text; Qt leaves roles from
// Qt::UserRole upwards to the application.
constexpr int kFileRole = Qt::UserRole + 1;

// The image is made on the first call and kept in a static, so painting the rows does not read the
// disk again. The result is never null, because a drawn picture stands in for the file.
QImage speakerIcon() {
    static QImage icon;
    if (icon.isNull()) {
        // The two parts are joined without a separator, so this relies on ProgramDirectory()
        // ending in one.
        const QString path = ToQ(ProgramDirectory()) + QStringLiteral("res/icon_speaker_16.png");
        if (QFile::exists(path)) icon = QImage(path);
        // Reached both when the file is absent and when it cannot be decoded; a black box and cone
        // on a transparent ground are drawn instead.
        if (icon.isNull()) {
            icon = QImage(16, 16, QImage::Format_ARGB32_Premultiplied);
            icon.fill(Qt::transparent);
            QPainter p(&icon);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            p.drawRect(2, 6, 4, 4);
            p.drawPolygon(QPolygon({QPoint(6, 6), QPoint(11, 2), QPoint(11, 14), QPoint(6, 10)}));
        }
    }
    return icon;
}

// A row holds the 16-pixel speaker and a line of text.
int soundRowHeight() { return std::max(18, QFontMetrics(SansTextFont(11)).height() + 2); }

// A row: the speaker, the event's name 21 pixels from the left and, 32
// average character widths further right, its wave file's name.
class SoundRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return QSize(option.rect.width(), soundRowHeight());
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& pal = option.palette;
        p->fillRect(option.rect, selected ? pal.highlight() : pal.base());
        p->drawImage(option.rect.left() + 2, option.rect.top() + (option.rect.height() - 16) / 2, speakerIcon());
        p->setPen(selected ? pal.highlightedText().color() : pal.text().color());
        const QFont font = SansTextFont(11);
        p->setFont(font);
        QRect r = option.rect.adjusted(21, 0, 0, 0);
        p->drawText(r, Qt::AlignVCenter | Qt::AlignLeft, index.data(Qt::DisplayRole).toString());
        r.setLeft(option.rect.left() + 21 + 32 * QFontMetrics(font).averageCharWidth());
        p->drawText(r, Qt::AlignVCenter | Qt::AlignLeft, index.data(kFileRole).toString());
    }
};

}  // namespace

CAudioPage::CAudioPage(QWidget* parent, ConfigValues& values)
    : CKbnDialog(parent, QStringLiteral("IDD_AUDIO"), QStringLiteral("Audio settings")), v_(values) {
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(QStringLiteral("&Sounds"), this);
    layout->addWidget(caption);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("100"));
    // The caption's mnemonic moves the focus to the list (and is not shown as text).
    caption->setBuddy(list_);
    list_->setItemDelegate(new SoundRowDelegate(list_));
    list_->setMinimumSize(FontScaled(420), 7 * soundRowHeight() + 6);
    layout->addWidget(list_);
    for (const SoundEvent& e : v_.sounds) {
        auto* item = new QListWidgetItem(ToQ(e.name.str()), list_);
        item->setData(kFileRole, ToQ(FileNamePart(e.file.str())));
    }
    auto* pathRow = new QHBoxLayout;
    path_ = NumberedEdit(this, 102, 260);
    auto* browse = NumberedButton(this, 103, QStringLiteral("Browse..."));
    pathRow->addWidget(BuddyLabel(this, QStringLiteral("WAV file path"), path_));
    pathRow->addWidget(path_, 1);
    pathRow->addWidget(browse);
    layout->addLayout(pathRow);
    auto* row = new QHBoxLayout;
    play_ = NumberedButton(this, 101, QStringLiteral("&Play"));
    mute_ = NumberedCheck(this, 104, QStringLiteral("Mute"));
    row->addWidget(play_);
    row->addWidget(mute_);
    row->addStretch(1);
    layout->addLayout(row);
    AddOkCancel(layout);

    mute_->setChecked(v_.soundsOff != 0);
    list_->setCurrentRow(0);
    SetText(path_, v_.sounds[0].file.str());
    play_->setEnabled(!path_->text().isEmpty());
    connect(path_, &QLineEdit::textChanged, this, [this] { play_->setEnabled(!path_->text().isEmpty()); });
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0 || row >= kSoundEvents) return;
        storePath();
        selected_ = row;
        SetText(path_, v_.sounds[static_cast<std::size_t>(row)].file.str());
    });
    connect(play_, &QPushButton::clicked, this, [this] {
        const std::string file = TextOf(path_);
        if (file.empty()) return;
        if (player_)
            player_(file);
        else if (App().sound)
            App().sound->Play(file);
        else
            SystemSoundOutput().Play(file);
    });
    connect(browse, &QPushButton::clicked, this, [this] {
        const std::string current = TextOf(path_);
        const std::string start = current.empty() ? std::string("/") : DirectoryPart(current);
        std::string chosen;
        if (BrowseWithFileDlg(this, start, "Wave Files (*.wav)|*.wav|All files|*.*|", current,
                              kFileDlgOpen | kFileDlgMustExist, chosen))
            SetText(path_, chosen);
    });
}

// When StoreText refuses the text, the file name shown in the list row is left as it was.
void CAudioPage::storePath() {
    SoundEvent& e = v_.sounds[static_cast<std::size_t>(selected_)];
    if (!StoreText(e.file, path_, "wave file path")) return;
    if (QListWidgetItem* item = list_->item(selected_)) item->setData(kFileRole, ToQ(FileNamePart(e.file.str())));
}

// Repeats the store instead of calling storePath(), which gives no result: a refused path must
// keep the page open and leave soundsOff unchanged.
void CAudioPage::Ok() {
    SoundEvent& e = v_.sounds[static_cast<std::size_t>(selected_)];
    if (!StoreText(e.file, path_, "wave file path")) return;
    v_.soundsOff = mute_->isChecked() ? 1 : 0;
    accept();
}

}  // namespace sl::ui
