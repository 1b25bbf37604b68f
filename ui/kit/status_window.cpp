#include "ui/kit/status_window.h"

#include "base/cancel.h"
#include "base/clog.h"
#include "ui/kit/desktop.h"
#include "ui/kit/draw.h"
#include "ui/kit/picture.h"
#include "ui/kit/pictures.h"
#include "ui/kit/progress_bar.h"
#include "ui/kit/text.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace sl::ui {
namespace {

// 151 x 115 dialog units of an 8-point "MS Sans Serif" dialog.
constexpr int kWidth = 227;
constexpr int kHeight = 187;

QLabel* line(QWidget* parent, const char* name, const QRect& geometry) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

}  // namespace

CStatusWinView::CStatusWinView(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("IDD_STATUS"));
    setWindowTitle(QLatin1String(kProductName));
    setFont(SansPixelFont(11));
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, LightGrey());
    KeepDisabledTextReadable(pal);
    setPalette(pal);

    auto* icon = new CPicture(this, kPictureProgramIcon, false);
    icon->move(12, 12);
    title_ = line(this, "100", QRect(54, 14, kWidth - 66, 28));
    QFont bold = font();
    bold.setBold(true);
    title_->setFont(bold);
    title_->setText(QLatin1String(kProductName));
    line1_ = line(this, "101", QRect(12, 56, kWidth - 24, 20));
    line2_ = line(this, "102", QRect(12, 80, kWidth - 24, 20));
    bar_ = new CProgressBarView(this);
    bar_->setObjectName(QStringLiteral("103"));
    bar_->setGeometry(12, 108, kWidth - 24, 18);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("2"));
    cancel_->setGeometry((kWidth - 84) / 2, kHeight - 44, 84, 28);
    cancel_->hide();
    connect(cancel_, &QPushButton::clicked, this, &CStatusWinView::cancel);
    CentreOnDesktop(this);
    show();
    raise();
}

void CStatusWinView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), LightGrey());
    DrawEdge(p, rect(), Edge::Raised);
}

void CStatusWinView::SetTitle(const std::string& text) { title_->setText(ToQ(text)); }
void CStatusWinView::SetLine1(const std::string& text) { line1_->setText(ToQ(text)); }

void CStatusWinView::SetLine2(const std::string& text) {
    if (!text.empty()) line2_->setText(ToQ(text));
}

void CStatusWinView::SetProgress(long done, long total) { bar_->SetProgress(done, total); }
void CStatusWinView::ShowProgress(bool on) { bar_->setVisible(on); }
void CStatusWinView::ShowCancel(bool on) { cancel_->setVisible(on); }

void CStatusWinView::cancel() {
    RequestCancel();
    line2_->setText(QStringLiteral("Cancel request acknowledged"));
}

}  // namespace sl::ui
