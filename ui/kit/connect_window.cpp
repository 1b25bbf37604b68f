/*
 * Builds the window that reports a connection attempt and passes the user's wish to stop back to
 * the connection code. The constructor creates, sizes, centres and shows it in one go; afterwards
 * the caller only swaps the icon and the texts. The button, Escape and the close box all lead to
 * cancel(), which hands over to ConnectWindowCancel. None of them closes or deletes the window
 * here.
 */
#include "ui/kit/connect_window.h"

#include "base/clog.h"
#include "net/connect_window.h"
#include "ui/kit/desktop.h"
#include "ui/kit/draw.h"
#include "ui/kit/picture.h"
#include "ui/kit/pictures.h"
#include "ui/kit/text.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace sl::ui {
namespace {

// The lines show about this many characters of the window's font.
constexpr int kLineCharacters = 44;
constexpr int kIconSide = 32;
// kKinds, kPictures and icons_ run in parallel: index i means the same session kind in all three,
// so a change of order must be made in both tables.
constexpr int kKinds[3] = {kConnectTelnet, kConnectFtp, kConnectHttp};
constexpr int kPictures[3] = {kPictureSessionTelnet, kPictureSessionFtp, kPictureSessionHttp};

QLabel* textLine(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // Plain text keeps Qt from reading a message that contains angle brackets as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

CConnectWinView::CConnectWinView(QWidget* owner) : QWidget(owner, Qt::Dialog) {
    setObjectName(QStringLiteral("IDD_CONNECT"));
    setWindowTitle(QLatin1String(kProductName));
    // Laid out to the system font once; the window keeps that size. The
    // three icons share one place, where one at a time is shown.
    auto* heading = new QGridLayout;
    heading->setHorizontalSpacing(14);
    // All icons are hidden when the size is worked out, and hidden widgets take no room in a
    // layout. The reserved 32 pixels keep the icon's place.
    heading->setColumnMinimumWidth(0, kIconSide);
    heading->setRowMinimumHeight(0, kIconSide);
    for (int i = 0; i < 3; ++i) {
        icons_[i] = new CPicture(this, kPictures[i], false);
        icons_[i]->setObjectName(QString::number(kKinds[i]));
        icons_[i]->hide();
        heading->addWidget(icons_[i], 0, 0, Qt::AlignCenter);
    }
    title_ = textLine(this, "100");
    QFont bold = font();
    bold.setBold(true);
    title_->setFont(bold);
    title_->setText(QStringLiteral("Connecting to host"));
    title_->setWordWrap(true);
    heading->addWidget(title_, 0, 1);
    heading->setColumnStretch(1, 1);
    line1_ = textLine(this, "101");
    line2_ = textLine(this, "102");
    // The status lines are still empty at this point, so this minimum gives the window its width:
    // with an average character of 7 pixels, 44 * 7 = 308.
    line1_->setMinimumWidth(kLineCharacters * QFontMetrics(font()).averageCharWidth());
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("2"));
    // At least 84 pixels, but wider when the font needs it: a hint of 75 gives 84, a hint of 96
    // stays 96.
    cancel_->setMinimumWidth(std::max(84, cancel_->sizeHint().width()));
    connect(cancel_, &QPushButton::clicked, this, &CConnectWinView::cancel);

    auto* button = new QHBoxLayout;
    button->addStretch(1);
    button->addWidget(cancel_);
    button->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 12);
    layout->setSpacing(6);
    layout->addLayout(heading);
    layout->addSpacing(6);
    layout->addWidget(line1_);
    layout->addWidget(line2_);
    layout->addSpacing(8);
    layout->addLayout(button);
    setFixedSize(layout->sizeHint());
    // Centring depends on the final size, so it follows setFixedSize() and comes before the window
    // is shown.
    CentreOnDesktop(this);
    show();
    raise();
}

void CConnectWinView::ShowKind(int kind) {
    // A kind outside the table hides all three icons, and shownKind() then answers 0.
    for (int i = 0; i < 3; ++i) icons_[i]->setVisible(kKinds[i] == kind);
}

int CConnectWinView::shownKind() const {
    // isHidden() asks about the icon's own flag. isVisible() would also be false whenever the
    // window itself is not on screen.
    for (int i = 0; i < 3; ++i)
        if (!icons_[i]->isHidden()) return kKinds[i];
    return 0;
}

void CConnectWinView::SetTitle(const std::string& text) { title_->setText(ToQ(text)); }
void CConnectWinView::SetLine1(const std::string& text) { line1_->setText(ToQ(text)); }
void CConnectWinView::SetLine2(const std::string& text) { line2_->setText(ToQ(text)); }
QString CConnectWinView::title() const { return title_->text(); }
QString CConnectWinView::line1() const { return line1_->text(); }
QString CConnectWinView::line2() const { return line2_->text(); }

void CConnectWinView::cancel() { ConnectWindowCancel(*this); }

void CConnectWinView::keyPressEvent(QKeyEvent* event) {
    // A plain QWidget, unlike QDialog, gives Escape no meaning of its own, so it is handled here.
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CConnectWinView::closeEvent(QCloseEvent* event) {
    // Refusing the event keeps the window open, so the connection code can go on writing to it
    // while the cancel takes effect.
    event->ignore();
    cancel();
}

void CConnectWinView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), LightGrey());
}

}  // namespace sl::ui
