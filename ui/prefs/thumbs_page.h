// The thumbnails page "IDD_THUMBS" ("Thumb settings"): size (100 large, 101
// medium, 102 small), view style (104, 105, 106), the colours (107, 108),
// the list font (109), auto-create (103) and a sample (111) redrawn after
// every change. Sizes, styles, colours and the font change the copy at once.
#pragma once

#include "app/cconfig.h"
#include "ui/dialogs/dialog_kit.h"

#include <QColor>
#include <QFont>
#include <QWidget>

class QCheckBox;
class QRadioButton;

namespace sl::ui {

QColor ColourFromRef(std::uint32_t value);  // 0x00BBGGRR
std::uint32_t RefFromColour(const QColor& colour);
QFont ListFontOf(const ListFontSpec& spec);

// The sample: a thumbnail cell as the project window draws it.
class CThumbSample : public QWidget {
    Q_OBJECT
public:
    CThumbSample(QWidget* parent, const ConfigValues& values);
    int redraws() const { return redraws_; }
    void Redraw();
    // Room for the largest cell, or for the sample text in the list font
    // when that needs more, with a margin around it.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const ConfigValues& v_;
    int redraws_ = 0;
};

class CThumbsPage : public CKbnDialog {
    Q_OBJECT
public:
    CThumbsPage(QWidget* parent, ConfigValues& values);
    CThumbSample* sample() const { return sample_; }

protected:
    void Ok() override;

private:
    void setSize(int height);
    void chooseColour(std::uint32_t& colour);
    void chooseFont();

    ConfigValues& v_;
    QRadioButton* size_[3];
    QRadioButton* style_[3];
    QCheckBox* autoCreate_ = nullptr;
    QCheckBox* deepCheck_ = nullptr;  // the check of the project goes deep
    CThumbSample* sample_ = nullptr;
};

}  // namespace sl::ui
