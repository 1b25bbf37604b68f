/*
 * Sizes itself to one line of text, moves left if it would pass the parent's right edge, and shows
 * itself at once, so creating the object is enough.
 */
#include "ui/kit/help_hint.h"

#include "ui/kit/draw.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace sl::ui {

CHelpHint::CHelpHint(QWidget* parent, int x, int y, const std::string& text) : QWidget(parent), text_(text) {
    setObjectName(QStringLiteral("KBN_HELPHINT"));
    // The button beneath keeps getting the mouse events.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(SansTextFont(12));
    QFontMetrics metrics(font());
    QSize extent = metrics.size(Qt::TextSingleLine, QString::fromStdString(text_));
    QSize size(extent.width() + 16, extent.height() + 8);
    // Keep the hint inside the frame when the button sits near its right edge.
    if (parent && x + size.width() > parent->width()) x = std::max(0, parent->width() - size.width());
    // Only x is corrected: a hint 100 wide asked for at 350 in a parent 400 wide lands at 300.
    setGeometry(x, y, size.width(), size.height());
    raise();
    show();
}

void CHelpHint::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(text_));
}

}  // namespace sl::ui
