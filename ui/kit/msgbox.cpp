/*
 * Builds the message box in its constructor: picture and text side by side, the button centred
 * below. The text is measured before the layout is made, because its width decides whether the
 * label wraps. Only then is the box sized, fixed and centred, so a later change of text would not
 * pass through the width test again.
 */
#include "ui/kit/msgbox.h"

#include "ui/kit/desktop.h"
#include "ui/kit/draw.h"
#include "ui/kit/font_scale.h"
#include "ui/kit/picture.h"
#include "ui/kit/text.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace sl::ui {

// The result is never longer than the input, so the reserved space is enough. "a\r\nb\rc" becomes
// "a\nb\nc".
QString MessageLines(const std::string& text) {
    std::string lines;
    lines.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            lines.push_back('\n');
            // Skips the LF of a CR LF pair, which would otherwise give a second, empty line.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            lines.push_back(c);
        }
    }
    return ToQ(lines);
}

int CKbnMsgBox::PictureFor(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Stop: return 1002;
        case MessageIcon::Exclamation: return 1001;
        case MessageIcon::Information: return 1000;
    }
    return 1000;
}

CKbnMsgBox::CKbnMsgBox(QWidget* owner, MessageIcon icon, const std::string& title, const std::string& text)
    : QDialog(owner) {
    setObjectName(QStringLiteral("IDD_KBN_MSGBOX"));
    setWindowTitle(ToQ(title));
    QFont normal = SansTextFont(13);
    normal.setWeight(QFont::Normal);
    setFont(normal);

    picture_ = new CPicture(this, PictureFor(icon), true);
    picture_->setObjectName(QStringLiteral("1000"));
    text_ = new QLabel(MessageLines(text), this);
    text_->setObjectName(QStringLiteral("1001"));
    // Left to itself QLabel detects rich text, and a message containing tags would lose them from
    // view.
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(false);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text_->setMinimumWidth(FontScaled(180));
    // A text wider than most of the screen wraps at its spaces instead of
    // pushing the box off the screen.
    const int widest = QFontMetrics(font()).boundingRect(QRect(0, 0, 100000, 100000), 0, text_->text()).width();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // On a screen 1920 wide the text gets 1440 - 80 = 1360 pixels; a very narrow screen still
        // leaves the label its minimum width.
        const int room = std::max(FontScaled(180), screen->availableGeometry().width() * 3 / 4 - 80);
        if (widest > room) {
            text_->setWordWrap(true);
            text_->setFixedWidth(room);
        }
    }
    ok_ = new QPushButton(QStringLiteral("Ok"), this);
    ok_->setObjectName(QStringLiteral("1"));
    ok_->setDefault(true);
    ok_->setAutoDefault(true);
    ok_->setMinimumWidth(FontScaled(80));
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

    auto* row = new QHBoxLayout;
    row->addWidget(picture_, 0, Qt::AlignTop);
    row->addSpacing(12);
    row->addWidget(text_, 1, Qt::AlignVCenter);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 12);
    layout->addLayout(row);
    layout->addSpacing(12);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The size has to be settled before the box is centred.
    adjustSize();
    CentreOnDesktop(this);
    ok_->setFocus();
}

int CKbnMsgBox::pictureNumber() const { return picture_->pictureNumber(); }

QString CKbnMsgBox::text() const { return text_->text(); }

}  // namespace sl::ui
