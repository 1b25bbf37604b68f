/*
 * Lets the user set the thumbnail size, style, colours and font, with a sample that shows each of
 * these choices at once. The page writes a choice into the configuration values and then calls
 * Redraw; the sample reads the same values, so the write has to come first. Ok reads the buttons
 * and boxes once more and stores them, which is the only point where the two check boxes reach the
 * values. The colour and font helpers translate between the stored numbers and what Qt draws with.
 */
#include "ui/prefs/thumbs_page.h"

#include "base/clog.h"
#include "ui/kit/draw.h"
#include "ui/kit/text.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace sl::ui {

namespace {
// In the order of the size buttons, largest first; the sample's size hint relies on the first
// entry being the largest.
constexpr int kHeights[3] = {90, 70, 40};
// The leading line break leaves the first line of the description blank.
const char* const kSampleText = "\nThis is the\nProject Font";
const char* const kSampleLine = "This is the Project Font";

// The sample picture: a small landscape, drawn to fit the box.
void drawSamplePicture(QPainter& p, const QRect& part) {
    // Leaves 4 pixels on each side of the shorter dimension but never goes below 8. A part of 80
    // by 86 gives a side of 72, placed 4 from the left and 7 from the top.
    const int side = std::max(8, std::min(part.width(), part.height()) - 8);
    QRect pic(part.left() + (part.width() - side) / 2, part.top() + (part.height() - side) / 2, side, side);
    p.save();
    p.fillRect(pic, QColor(120, 180, 255));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 220, 0));
    p.drawEllipse(QRectF(pic.left() + side * 0.62, pic.top() + side * 0.12, side * 0.22, side * 0.22));
    QPainterPath hill;
    // QRect's right and bottom name the last pixel inside, so one is added to reach the real edge
    // and leave no strip of sky under the hill.
    hill.moveTo(pic.left(), pic.bottom() + 1);
    hill.cubicTo(pic.left() + side * 0.3, pic.top() + side * 0.45, pic.left() + side * 0.6, pic.top() + side * 0.8,
                 pic.right() + 1, pic.top() + side * 0.55);
    hill.lineTo(pic.right() + 1, pic.bottom() + 1);
    hill.closeSubpath();
    p.setBrush(QColor(40, 150, 60));
    p.drawPath(hill);
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    // An outline drawn with a thin pen comes out one pixel wider and higher than its rectangle, so
    // it is shrunk to stay within the picture.
    p.drawRect(pic.adjusted(0, 0, -1, -1));
    p.restore();
}

}  // namespace

// Red sits in the lowest byte, then green, then blue: 0x00FF8040 gives red 64, green 128 and blue
// 255. The top byte is ignored.
QColor ColourFromRef(std::uint32_t value) {
    return QColor(static_cast<int>(value & 0xff), static_cast<int>((value >> 8) & 0xff),
                  static_cast<int>((value >> 16) & 0xff));
}

// The reverse of ColourFromRef. The top byte stays zero and the colour's alpha is dropped.
std::uint32_t RefFromColour(const QColor& c) {
    return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
        (static_cast<std::uint32_t>(c.blue()) << 16);
}

// The stored height is used as a point size, with 8 standing in for zero or less. The weight is
// held between 100 and 900, so an unset 0 becomes 100 and not a value Qt rejects.
QFont ListFontOf(const ListFontSpec& spec) {
    QFont font(ToQ(spec.face.str()));
    font.setPointSize(spec.height > 0 ? spec.height : 8);
    font.setWeight(static_cast<QFont::Weight>(std::clamp<int>(spec.weight, 100, 900)));
    return font;
}

CThumbSample::CThumbSample(QWidget* parent, const ConfigValues& values) : QWidget(parent), v_(values) {
    setObjectName(QStringLiteral("111"));
    // With a fixed policy the layout uses sizeHint as it is, so the hint must have room for every
    // size and style.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize CThumbSample::sizeHint() const {
    // Based on the largest size, 270 by 90, and not the current one, so switching sizes does not
    // move the dialog's layout.
    const QSize largest(kHeights[0] * 3, kHeights[0]);
    const QFontMetrics metrics(ListFontOf(v_.listFont));
    // The huge rectangle keeps the text from being limited by width; only its own line breaks
    // count.
    const QRect text = metrics.boundingRect(QRect(0, 0, 1 << 16, 1 << 16), Qt::AlignLeft | Qt::AlignTop,
                                            QString::fromLatin1(kSampleText));
    const QSize line(metrics.horizontalAdvance(QString::fromLatin1(kSampleLine)), metrics.height());
    // The text takes the right two thirds of a cell in the first style.
    const QSize forText(std::max(text.width() * 3 / 2, line.width()) + 24, text.height() + 16);
    return largest.expandedTo(forText) + QSize(30, 20);
}

void CThumbSample::Redraw() {
    ++redraws_;
    // A new list font may need another size.
    updateGeometry();
    repaint();
}

void CThumbSample::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), LightGrey());
    const int h = v_.thumbHeight;
    const int style = v_.docViewStyle;
    // The width is three times the height, so a third of it makes a square cell when only the
    // picture is shown: 270 gives 90.
    const int w = style == 1 ? v_.thumbWidth / 3 : v_.thumbWidth;
    QRect box((width() - w) / 2, (height() - h) / 2, w, h);
    p.fillRect(box, ColourFromRef(v_.backColour));
    QRect inside = DrawEdge(p, box, Edge::Raised);
    const QColor text = ColourFromRef(v_.textColour);
    const QFont font = ListFontOf(v_.listFont);
    if (style == 0) {
        QRect thumbPart(inside.left(), inside.top(), inside.width() / 3, inside.height());
        drawSamplePicture(p, thumbPart);
        // The text gets what is left after the rounded third, so no column is lost: 266 splits
        // into 88 and 178.
        QRect textPart(inside.left() + inside.width() / 3, inside.top(), inside.width() - inside.width() / 3,
                       inside.height());
        textPart.adjust(4, 4, -4, -4);
        QRect well = DrawEdge(p, textPart, Edge::SunkenOuter);
        well.adjust(2, 2, -2, -2);
        p.setPen(text);
        p.setFont(font);
        p.drawText(well, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, QString::fromLatin1(kSampleText));
    } else if (style == 1) {
        drawSamplePicture(p, inside);
    } else {
        // Also catches a style value outside 0 to 2, which would otherwise leave the cell empty.
        p.setPen(text);
        p.setFont(font);
        p.drawText(inside, Qt::AlignCenter, QString::fromLatin1(kSampleLine));
    }
}

CThumbsPage::CThumbsPage(QWidget* parent, ConfigValues& values)
    : CKbnDialog(parent, QStringLiteral("IDD_THUMBS"), QStringLiteral("Thumb settings")), v_(values) {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    auto* sizes = new QGroupBox(QStringLiteral("Size"), this);
    auto* sizeLayout = new QVBoxLayout(sizes);
    const QString sizeNames[3] = {QStringLiteral("&Large (90 pixels high)"), QStringLiteral("&Medium (70 pixels high)"),
                                  QStringLiteral("&Small (40 pixels high)")};
    auto* sizeGroup = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        size_[i] = NumberedRadio(sizes, 100 + i, sizeNames[i]);
        sizeGroup->addButton(size_[i]);
        sizeLayout->addWidget(size_[i]);
        const int height = kHeights[i];
        // The clicked signal comes from the user and not from setChecked, so presetting the
        // buttons below does not write values or redraw. The height is captured by value because
        // the loop moves on.
        connect(size_[i], &QRadioButton::clicked, this, [this, height] { setSize(height); });
    }
    top->addWidget(sizes, 0, 0);
    auto* styles = new QGroupBox(QStringLiteral("Style"), this);
    auto* styleLayout = new QVBoxLayout(styles);
    const QString styleNames[3] = {QStringLiteral("Thumbs &+ descriptions"), QStringLiteral("&Thumbs only"),
                                   QStringLiteral("&Descriptions only")};
    auto* styleGroup = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        style_[i] = NumberedRadio(styles, 104 + i, styleNames[i]);
        styleGroup->addButton(style_[i]);
        styleLayout->addWidget(style_[i]);
        connect(style_[i], &QRadioButton::clicked, this, [this, i] {
            v_.docViewStyle = static_cast<std::int16_t>(i);
            sample_->Redraw();
        });
    }
    top->addWidget(styles, 0, 1);
    auto* buttons = new QVBoxLayout;
    auto* fore = NumberedButton(this, 107, QStringLiteral("&Foreground color..."));
    auto* back = NumberedButton(this, 108, QStringLiteral("&Background color..."));
    auto* font = NumberedButton(this, 109, QStringLiteral("Fon&t..."));
    buttons->addWidget(fore);
    buttons->addWidget(back);
    buttons->addWidget(font);
    buttons->addStretch(1);
    top->addLayout(buttons, 0, 2);
    layout->addLayout(top);
    autoCreate_ = NumberedCheck(this, 103, QStringLiteral("&Auto-create thumbnails when adding HTML files"));
    layout->addWidget(autoCreate_);
    deepCheck_ =
        NumberedCheck(this, 112, QStringLiteral("&Check project: verify folders, \"/\" paths, anchors and image maps"));
    layout->addWidget(deepCheck_);
    sample_ = new CThumbSample(this, v_);
    layout->addWidget(sample_, 0, Qt::AlignHCenter);
    AddOkCancel(layout);

    // A stored height other than 90, 70 or 40 leaves all three buttons unchecked, and Ok then
    // keeps that height.
    for (int i = 0; i < 3; ++i)
        if (v_.thumbHeight == kHeights[i]) size_[i]->setChecked(true);
    if (v_.docViewStyle >= 0 && v_.docViewStyle <= 2) style_[v_.docViewStyle]->setChecked(true);
    autoCreate_->setChecked(v_.autoThumbnails != 0);
    deepCheck_->setChecked(v_.deepCheck != 0);
    connect(fore, &QPushButton::clicked, this, [this] { chooseColour(v_.textColour); });
    connect(back, &QPushButton::clicked, this, [this] { chooseColour(v_.backColour); });
    connect(font, &QPushButton::clicked, this, [this] { chooseFont(); });
    Log().Report(kLogDetail, "WM_INITDIALOG: %d", v_.thumbWidth);
}

// Keeps the width at three times the height, which the sample's layout counts on: 90 gives 270, 70
// gives 210, 40 gives 120.
void CThumbsPage::setSize(int height) {
    const bool medium = height == 70;
    v_.thumbHeight = static_cast<std::int16_t>(height);
    v_.thumbWidth = static_cast<std::int16_t>(height * 3);
    if (medium) Log().Report(kLogDetail, "->DID_THUMBS_MEDIUM: %d", v_.thumbWidth);
    sample_->Redraw();
    if (medium) Log().Report(kLogDetail, "<-DID_THUMBS_MEDIUM: %d", v_.thumbWidth);
}

// Works on whichever colour the caller passes by reference, text or background; a cancelled
// chooser leaves it alone.
void CThumbsPage::chooseColour(std::uint32_t& colour) {
    QColorDialog dialog(ColourFromRef(colour), this);
    dialog.setObjectName(QStringLiteral("COLOUR_CHOOSER"));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    // Qt shares the custom colours among all its colour dialogs, so they are reset to white each
    // time and none carry over from an earlier choice.
    for (int i = 0; i < QColorDialog::customCount(); ++i) QColorDialog::setCustomColor(i, Qt::white);
    if (dialog.exec() != QDialog::Accepted) return;
    colour = RefFromColour(dialog.selectedColor());
    sample_->Redraw();
}

void CThumbsPage::chooseFont() {
    QFontDialog dialog(ListFontOf(v_.listFont), this);
    dialog.setObjectName(QStringLiteral("FONT_CHOOSER"));
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted) return;
    const QFont f = dialog.selectedFont();
    ListFontSpec spec;
    // Qt reports -1 points for a font sized in pixels, so such a font is stored as 8.
    spec.height = static_cast<std::int16_t>(f.pointSize() > 0 ? f.pointSize() : 8);
    spec.weight = static_cast<std::int16_t>(f.weight());
    // The new font is put together in a separate record, so a family name that does not fit leaves
    // the current font whole.
    if (!spec.face.assign(FromQ(f.family()))) {
        ReportTooLong("font name", 32);
        return;
    }
    v_.listFont = spec;
    sample_->Redraw();
}

// Each group is stored only if one of its buttons is checked; otherwise the value that came in
// stays.
void CThumbsPage::Ok() {
    for (int i = 0; i < 3; ++i)
        if (size_[i]->isChecked()) {
            v_.thumbHeight = static_cast<std::int16_t>(kHeights[i]);
            v_.thumbWidth = static_cast<std::int16_t>(kHeights[i] * 3);
        }
    for (int i = 0; i < 3; ++i)
        if (style_[i]->isChecked()) v_.docViewStyle = static_cast<std::int16_t>(i);
    v_.autoThumbnails = autoCreate_->isChecked() ? 1 : 0;
    v_.deepCheck = deepCheck_->isChecked() ? 1 : 0;
    accept();
}

}  // namespace sl::ui
