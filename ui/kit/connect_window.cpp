/*
 * Builds a small fixed-size window that reports the progress of a connection and shows itself as
 * soon as it is constructed. The connecting code drives it through ShowKind and the text setters,
 * while the button, Escape and the close box all end in cancel(), which hands the window to
 * ConnectWindowCancel.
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
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace sl::ui {
namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 150;
// Runs parallel to kPictures: the same index gives a kind and its icon, so both must keep one
// order.
constexpr int kKinds[3] = {kConnectTelnet, kConnectFtp, kConnectHttp};
constexpr int kPictures[3] = {kPictureSessionTelnet, kPictureSessionFtp, kPictureSessionHttp};

QLabel* textLine(QWidget* parent, const char* name, const QRect& geometry) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // Plain text keeps Qt from reading markup into host names or messages.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(geometry);
    return label;
}

}  // namespace

CConnectWinView::CConnectWinView(QWidget* owner) : QWidget(owner, Qt::Dialog) {
    setObjectName(QStringLiteral("IDD_CONNECT"));
    setWindowTitle(QLatin1String(kProductName));
    setFont(SansPixelFont(11));
    setFixedSize(kWidth, kHeight);
    // The three icons lie on the same spot, all hidden until ShowKind picks one.
    for (int i = 0; i < 3; ++i) {
        icons_[i] = new CPicture(this, kPictures[i], false);
        icons_[i]->setObjectName(QString::number(kKinds[i]));
        icons_[i]->setGeometry(14, 14, 32, 32);
        icons_[i]->hide();
    }
    title_ = textLine(this, "100", QRect(60, 14, kWidth - 74, 32));
    QFont bold = font();
    bold.setBold(true);
    title_->setFont(bold);
    title_->setText(QStringLiteral("Connecting to host"));
    line1_ = textLine(this, "101", QRect(14, 58, kWidth - 28, 18));
    line2_ = textLine(this, "102", QRect(14, 78, kWidth - 28, 18));
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("2"));
    cancel_->setGeometry((kWidth - 84) / 2, kHeight - 40, 84, 26);
    connect(cancel_, &QPushButton::clicked, this, &CConnectWinView::cancel);
    // Placed before show(), so the window does not appear elsewhere and then jump.
    CentreOnDesktop(this);
    show();
    raise();
}

void CConnectWinView::ShowKind(int kind) {
    // A kind not in the table hides all three icons.
    for (int i = 0; i < 3; ++i) icons_[i]->setVisible(kKinds[i] == kind);
}

int CConnectWinView::shownKind() const {
    // isHidden() tells an icon's own state, where isVisible() would also be false while the window
    // itself is not shown.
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
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CConnectWinView::closeEvent(QCloseEvent* event) {
    // Refusing the event keeps the window open, so the cancel message can still be read on it.
    event->ignore();
    cancel();
}

void CConnectWinView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), LightGrey());
}

}  // namespace sl::ui
