/*
 * Edits the file name, font face, colour and size of a generated site page. The colour is kept as
 * text throughout: the swatch button's own text holds it, its painting turns that text into a
 * colour, and the colour chooser writes a new text back. The dialog loads its widgets from the
 * settings it was given and writes them back in Ok(); SiteFileDialog() hands it a copy, so the
 * caller's settings follow only after acceptance.
 */
#include "ui/dialogs/site_file_dlg.h"

#include "base/paths.h"
#include "ui/kit/file_dlg.h"
#include "ui/kit/text.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QVBoxLayout>

#include <cstdio>

namespace sl::ui {

// Red 255, green 128 and blue 0 give "#FF8000". Transparency is not kept.
std::string ColourText(const QColor& c) {
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c.red(), c.green(), c.blue());
    return text;
}

// Reads either letter case and ignores whatever follows the seventh character. A character that is
// no hex digit counts as 0, so "#1G0000" gives a red of 16.
QColor ColourOfText(const std::string& text) {
    if (text.size() < 7 || text[0] != '#') return QColor(0, 0, 0);
    auto pair = [&](std::size_t at) {
        int value = 0;
        for (std::size_t i = at; i < at + 2; ++i) {
            const char c = AsciiLower(text[i]);
            value *= 16;
            if (c >= '0' && c <= '9')
                value += c - '0';
            else if (c >= 'a' && c <= 'f')
                value += c - 'a' + 10;
        }
        return value;
    };
    return QColor(pair(1), pair(3), pair(5));
}

CColourSwatch::CColourSwatch(QWidget* parent, int number) : QPushButton(parent) {
    setObjectName(QString::number(number));
    // Otherwise the swatch would become the dialog's default button on getting the focus, and
    // Enter would open the colour chooser.
    setAutoDefault(false);
    setFixedSize(48, 22);
}

// The style would draw the button's text, which here is the colour value, so it is cleared in the
// option only and text() stays intact. An empty text leaves the plain button face without a
// colour. The bevel comes first, as the fill and the focus frame lie on top of it; the fill leaves
// 2 pixels of it visible at the edge.
void CColourSwatch::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    p.drawControl(QStyle::CE_PushButtonBevel, option);
    if (!text().isEmpty()) p.fillRect(rect().adjusted(2, 2, -2, -2), ColourOfText(FromQ(text())));
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(1, 1, -1, -1);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

// The settings are held by reference and must outlive the dialog. The choosers change only the
// widgets, so cancelling after using them loses their choices.
CSiteFileDlg::CSiteFileDlg(QWidget* parent, SiteFileSettings& settings)
    : CKbnDialog(parent, QStringLiteral("IDD_SITEFILE"), QStringLiteral("Site contents file")), settings_(settings) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    file_ = NumberedEdit(this, 100, 255);
    auto* browse = NumberedButton(this, 101, QStringLiteral("Browse..."));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(browse);
    form->addRow(BuddyLabel(this, QStringLiteral("File name:"), file_), fileRow);
    face_ = NumberedEdit(this, 102, 255);
    auto* fontButton = NumberedButton(this, 103, QStringLiteral("Font..."));
    auto* faceRow = new QHBoxLayout;
    faceRow->addWidget(face_, 1);
    faceRow->addWidget(fontButton);
    form->addRow(BuddyLabel(this, QStringLiteral("Font face:"), face_), faceRow);
    colour_ = new CColourSwatch(this, 104);
    form->addRow(QStringLiteral("Font color:"), colour_);
    size_ = NumberedCombo(this, 105, false);
    for (int s = 7; s >= -7; --s) size_->addItem(QString::number(s));
    form->addRow(BuddyLabel(this, QStringLiteral("Font size:"), size_), size_);
    file_->setMinimumWidth(320);
    layout->addLayout(form);
    AddOkCancel(layout);

    SetText(file_, settings.file);
    SetText(face_, settings.face);
    colour_->setText(ToQ(settings.colour));
    // A size that is not in the list, such as an empty one or "+1", gives index -1 and leaves the
    // box without a selection; Ok() then stores an empty size.
    size_->setCurrentIndex(size_->findText(ToQ(settings.size)));
    file_->setFocus();
    file_->selectAll();

    connect(browse, &QPushButton::clicked, this, [this] {
        // The browser opens in the directory of the name already entered and proposes that name;
        // the field is changed only if a file was chosen.
        const std::string current = TextOf(file_);
        std::string chosen;
        if (BrowseWithFileDlg(this, DirectoryPart(current), "HTML files (*.htm)|*.htm|All files|*.*|",
                              FileNamePart(current), kFileDlgCreate | kFileDlgOverwrite, chosen))
            SetText(file_, chosen);
    });
    connect(fontButton, &QPushButton::clicked, this, [this] {
        QFontDialog dialog(this);
        dialog.setObjectName(QStringLiteral("FONT_CHOOSER"));
        dialog.setOption(QFontDialog::DontUseNativeDialog);
        if (dialog.exec() != QDialog::Accepted) return;
        // The chosen family is added at the end as a further choice: "Arial" and then Helvetica
        // give "Arial,Helvetica". To replace a face the user clears the field first. Size and
        // style from the chooser are not used.
        QString faces = face_->text();
        if (!faces.isEmpty()) faces += QLatin1Char(',');
        face_->setText(faces + dialog.selectedFont().family());
    });
    connect(colour_, &QPushButton::clicked, this, [this] {
        // An empty swatch opens the chooser on black, as ColourOfText() returns that for an empty
        // text.
        QColorDialog dialog(ColourOfText(FromQ(colour_->text())), this);
        dialog.setObjectName(QStringLiteral("COLOUR_CHOOSER"));
        dialog.setOption(QColorDialog::DontUseNativeDialog);
        if (dialog.exec() != QDialog::Accepted) return;
        colour_->setText(ToQ(ColourText(dialog.selectedColor())));
    });
}

// Both lengths are checked before anything is stored, so a refusal leaves the settings as they
// were and the dialog open. The lengths are those of the converted strings, counted in bytes.
void CSiteFileDlg::Ok() {
    const std::string file = TextOf(file_);
    const std::string face = TextOf(face_);
    if (file.size() > kMaxPath) return ReportTooLong("file name", kMaxPath);
    if (face.size() > 255) return ReportTooLong("font face", 255);
    settings_.file = file;
    settings_.face = face;
    settings_.colour = FromQ(colour_->text());
    settings_.size = size_->currentIndex() >= 0 ? FromQ(size_->currentText()) : std::string();
    accept();
}

// Ok() writes into the copy, which has to be declared before the dialog so that it outlives the
// reference held there.
bool SiteFileDialog(QWidget* owner, SiteFileSettings& settings) {
    SiteFileSettings copy = settings;
    CSiteFileDlg dialog(owner, copy);
    if (dialog.exec() != QDialog::Accepted) return false;
    settings = copy;
    return true;
}

}  // namespace sl::ui
