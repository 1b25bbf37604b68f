/*
 * Builds a small frameless window that stays on top and reports on a running operation. The
 * constructor creates all controls, fixes the window's size, centres it and shows it; after that
 * the setters only change texts, the bar's progress, or whether the bar and the button are
 * visible. A click on the button goes through cancel(), which passes the request on and
 * acknowledges it in the second line, while the window itself stays open.
 */
#include "ui/kit/status_window.h"

#include "base/cancel.h"
#include "base/clog.h"
#include "ui/kit/desktop.h"
#include "ui/kit/draw.h"
#include "ui/kit/picture.h"
#include "ui/kit/pictures.h"
#include "ui/kit/progress_bar.h"
#include "ui/kit/text.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace sl::ui {
namespace {

// The lines show about this many characters of the window's font.
constexpr int kLineCharacters = 36;

QLabel* line(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // Plain text keeps a name that contains angle brackets or an ampersand from being read as
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

// A control that keeps its room in the layout while hidden, so showing it
// later does not move the others.
void keepRoomWhenHidden(QWidget* control) {
    QSizePolicy policy = control->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    control->setSizePolicy(policy);
}

}  // namespace

CStatusWinView::CStatusWinView(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("IDD_STATUS"));
    setWindowTitle(QLatin1String(kProductName));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, LightGrey());
    KeepDisabledTextReadable(pal);
    setPalette(pal);

    // The window follows the system font: its lines, bar and button are laid
    // out to that font's size once, and the window keeps that size.
    auto* icon = new CPicture(this, kPictureProgramIcon, false);
    title_ = line(this, "100");
    QFont bold = font();
    bold.setBold(true);
    title_->setFont(bold);
    title_->setText(QLatin1String(kProductName));
    title_->setWordWrap(true);
    line1_ = line(this, "101");
    line2_ = line(this, "102");
    const QFontMetrics metrics(font());
    // The first line sets the width for the window: with an average character width of 7 pixels it
    // asks for at least 36 * 7 = 252.
    line1_->setMinimumWidth(kLineCharacters * metrics.averageCharWidth());
    bar_ = new CProgressBarView(this);
    bar_->setObjectName(QStringLiteral("103"));
    // The bar grows with the font but never falls below 18 pixels: a font height of 16 gives 20,
    // one of 12 gives 18.
    bar_->setFixedHeight(std::max(18, metrics.height() + 4));
    keepRoomWhenHidden(bar_);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("2"));
    cancel_->setMinimumWidth(std::max(84, cancel_->sizeHint().width()));
    keepRoomWhenHidden(cancel_);
    cancel_->hide();
    connect(cancel_, &QPushButton::clicked, this, &CStatusWinView::cancel);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(10);
    heading->addWidget(icon, 0, Qt::AlignTop);
    heading->addWidget(title_, 1);
    auto* button = new QHBoxLayout;
    button->addStretch(1);
    button->addWidget(cancel_);
    button->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 14);
    layout->setSpacing(6);
    layout->addLayout(heading);
    layout->addSpacing(6);
    layout->addWidget(line1_);
    layout->addWidget(line2_);
    layout->addSpacing(4);
    layout->addWidget(bar_);
    layout->addSpacing(8);
    layout->addLayout(button);
    // The hint includes the hidden Cancel button only because that button keeps its room, so this
    // must come after keepRoomWhenHidden. A longer text set later does not widen the window. The
    // size also has to be settled before the window is centred.
    setFixedSize(layout->sizeHint());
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

// An empty text leaves the previous second line standing; it does not clear it.
void CStatusWinView::SetLine2(const std::string& text) {
    if (!text.empty()) line2_->setText(ToQ(text));
}

void CStatusWinView::SetProgress(long done, long total) { bar_->SetProgress(done, total); }
void CStatusWinView::ShowProgress(bool on) { bar_->setVisible(on); }
void CStatusWinView::ShowCancel(bool on) { cancel_->setVisible(on); }

// The acknowledgement stays only until the next SetLine2 with a text that is not empty.
void CStatusWinView::cancel() {
    RequestCancel();
    line2_->setText(QStringLiteral("Cancel request acknowledged"));
}

}  // namespace sl::ui
