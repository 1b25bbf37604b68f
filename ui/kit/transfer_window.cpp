/*
 * Shows the progress of a transfer in labels grouped by topic, with one icon of three, a status
 * line and a bar. The constructor builds the controls, files each value label in fields_ under its
 * TransferField, and disables the windows it was given; the destructor enables them again, so
 * their state is tied to this object's lifetime. The caller then pushes ready-made texts through
 * the setters. The button, Escape and the close box all end in cancel(), which hands the window to
 * TransferWindowCancel and does not close it itself.
 */
#include "ui/kit/transfer_window.h"

#include "net/connect_window.h"
#include "ui/kit/desktop.h"
#include "ui/kit/draw.h"
#include "ui/kit/font_scale.h"
#include "ui/kit/picture.h"
#include "ui/kit/pictures.h"
#include "ui/kit/project_bar.h"
#include "ui/kit/text.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace sl::ui {
namespace {

// The two arrays run in parallel, and icons_ uses the same index: kIcons[i] is the number callers
// pass, kPictures[i] the picture shown for it. A reordering must change both.
constexpr int kIcons[3] = {kTransferFtp, kTransferTelnet, kTransferUpload};
constexpr int kPictures[3] = {kPictureSessionFtp, kPictureSessionTelnet, kPictureSessionUpload};

struct FieldRow {
    TransferField field;
    const char* label;
    const char* name;
};

// The minimum width keeps short values from shrinking the column, and right alignment keeps the
// digits of changing numbers lined up at their end.
QLabel* valueLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setMinimumWidth(FontScaled(70));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return label;
}

}  // namespace

CTransferWinView::CTransferWinView(const std::string& title, const std::vector<QWidget*>& disabled, QWidget* owner)
    : QWidget(owner, Qt::Dialog) {
    setObjectName(QStringLiteral("IDD_HOST"));
    setWindowTitle(ToQ(title));
    setFont(SansTextFont(11));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, LightGrey());
    KeepDisabledTextReadable(pal);
    setPalette(pal);

    auto* top = new QHBoxLayout;
    // All three icons start hidden, so shownIcon() returns 0 until ShowIcon is given a known kind.
    for (int i = 0; i < 3; ++i) {
        icons_[i] = new CPicture(this, kPictures[i], false);
        icons_[i]->setObjectName(QString::number(kIcons[i]));
        icons_[i]->setFixedSize(32, 32);
        icons_[i]->hide();
        top->addWidget(icons_[i]);
    }
    status_ = new QLabel(QStringLiteral("Initializing"), this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setTextFormat(Qt::PlainText);
    QFont bold = font();
    bold.setBold(true);
    status_->setFont(bold);
    status_->setMinimumWidth(FontScaled(300));
    top->addSpacing(8);
    top->addWidget(status_, 1);

    // Builds one captioned box with a label and a value in each row, and registers the value for
    // SetField and field(). The wide form is for host and file names: it aligns left and asks for
    // 220 scaled pixels instead of 70.
    auto group = [this](const char* caption, std::initializer_list<FieldRow> rows, bool wide) {
        auto* box = new QGroupBox(QLatin1String(caption), this);
        auto* grid = new QGridLayout(box);
        grid->setContentsMargins(8, 6, 8, 6);
        grid->setVerticalSpacing(3);
        int row = 0;
        for (const FieldRow& r : rows) {
            grid->addWidget(new QLabel(QLatin1String(r.label), box), row, 0);
            QLabel* value = valueLabel(box, r.name);
            if (wide) {
                value->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
                value->setMinimumWidth(FontScaled(220));
            }
            grid->addWidget(value, row, 1);
            // Each field may stand in one row only; a second row for it would take over the entry,
            // and the first label would no longer be updated.
            fields_[r.field] = value;
            ++row;
        }
        return box;
    };
    QGroupBox* totals = group("Project",
                              {{TransferField::TotalFiles, "Total files", "totalFiles"},
                               {TransferField::TotalBytes, "Total bytes", "totalBytes"},
                               {TransferField::TotalTime, "Total time", "totalTime"}},
                              false);
    QGroupBox* remaining = group("Remaining",
                                 {{TransferField::FilesRemaining, "Files remaining", "filesRemaining"},
                                  {TransferField::BytesRemaining, "Bytes remaining", "bytesRemaining"},
                                  {TransferField::TimeRemaining, "Time remaining", "timeRemaining"}},
                                 false);
    QGroupBox* progress = group("Progress",
                                {{TransferField::ProjectPercent, "% complete", "projectPercent"},
                                 {TransferField::BitsPerSecond, "Bits/sec.", "bitsPerSecond"}},
                                false);
    QGroupBox* current = group("Current file",
                               {{TransferField::CurrentHost, "Host", "currentHost"},
                                {TransferField::CurrentFile, "File", "currentFile"},
                                {TransferField::CurrentSize, "Size", "currentSize"},
                                {TransferField::FilePercent, "% complete", "filePercent"}},
                               true);

    bar_ = new CProjectBar(this);
    bar_->setObjectName(QStringLiteral("projectBar"));
    bar_->setFixedHeight(FontScaled(16));
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("2"));
    connect(cancel_, &QPushButton::clicked, this, &CTransferWinView::cancel);

    auto* stats = new QHBoxLayout;
    stats->addWidget(totals);
    stats->addWidget(remaining);
    stats->addWidget(progress);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 10);
    layout->addLayout(top);
    layout->addLayout(stats);
    layout->addWidget(current);
    layout->addWidget(bar_);
    layout->addLayout(buttons);
    // The layout keeps the window at its size hint: it grows when a long file name widens a label,
    // and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Null entries are skipped. The rest are held as QPointer, which turns null when its widget is
    // destroyed, so the destructor can test them. It enables every survivor whatever its state was
    // before, so pass only windows that should be usable afterwards.
    for (QWidget* w : disabled) {
        if (!w) continue;
        w->setEnabled(false);
        disabled_.emplace_back(w);
    }
    // The size must be settled before centring, which works from it.
    adjustSize();
    CentreOnDesktop(this);
    show();
    raise();
}

CTransferWinView::~CTransferWinView() {
    // The windows that may have gone meanwhile are skipped.
    for (const QPointer<QWidget>& w : disabled_)
        if (w) w->setEnabled(true);
}

// The kind is checked before any icon changes, so an unknown number leaves the present icon
// standing instead of hiding all three.
void CTransferWinView::ShowIcon(int kind) {
    bool known = false;
    for (int k : kIcons) known = known || k == kind;
    if (!known) return;
    for (int i = 0; i < 3; ++i) icons_[i]->setVisible(kIcons[i] == kind);
}

// isHidden() reports an icon's own flag, whereas isVisible() would also be false whenever the
// window itself is not shown.
int CTransferWinView::shownIcon() const {
    for (int i = 0; i < 3; ++i)
        if (!icons_[i]->isHidden()) return kIcons[i];
    return 0;
}

void CTransferWinView::SetStatus(const std::string& text) { status_->setText(ToQ(text)); }
QString CTransferWinView::status() const { return status_->text(); }

// A field without a label in the groups is ignored here, and field() returns a null string for it.
void CTransferWinView::SetField(TransferField field, const std::string& text) {
    auto it = fields_.find(field);
    if (it != fields_.end()) it->second->setText(ToQ(text));
}

QString CTransferWinView::field(TransferField field) const {
    auto it = fields_.find(field);
    return it == fields_.end() ? QString() : it->second->text();
}

// The total comes first here, unlike CStatusWinView::SetProgress, which takes the done part first.
void CTransferWinView::SetProjectBar(long total, long done) { bar_->Draw(total, done); }

void CTransferWinView::cancel() { TransferWindowCancel(*this); }

// Escape is used up here; other keys go on to QWidget.
void CTransferWinView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Ignoring the event keeps the window open, so the object and the disabled windows stay as they
// are until its owner destroys it.
void CTransferWinView::closeEvent(QCloseEvent* event) {
    // The window belongs to the upload: closing it asks to cancel.
    event->ignore();
    cancel();
}

void CTransferWinView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), LightGrey());
}

}  // namespace sl::ui
