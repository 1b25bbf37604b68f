// The site file dialog "IDD_SITEFILE" ("Site contents file") of the site
// index, table of contents and site map: 100 the page's file name, 101
// browse, 102 the font face (a list such as "Arial,Helvetica"), 103 the
// font chooser, 104 the colour swatch, 105 the font size.
#pragma once

#include "base/ui_services.h"
#include "ui/dialogs/dialog_kit.h"

#include <QColor>
#include <QPushButton>

#include <string>

class QComboBox;
class QLineEdit;

namespace sl::ui {

// File (at most 260 characters), face (at most 255), size and colour.
using SiteFileSettings = SitePageFields;

// "#%02X%02X%02X"; and back: a text that does not start with "#" or is
// shorter than 7 characters gives black.
std::string ColourText(const QColor& colour);
QColor ColourOfText(const std::string& text);

// The swatch: a button painted with the colour its text names.
class CColourSwatch : public QPushButton {
    Q_OBJECT
public:
    CColourSwatch(QWidget* parent, int number);

protected:
    void paintEvent(QPaintEvent*) override;
};

class CSiteFileDlg : public CKbnDialog {
    Q_OBJECT
public:
    CSiteFileDlg(QWidget* parent, SiteFileSettings& settings);

protected:
    void Ok() override;

private:
    SiteFileSettings& settings_;
    QLineEdit *file_, *face_;
    CColourSwatch* colour_;
    QComboBox* size_;
};

// True when confirmed; the settings are changed only then.
bool SiteFileDialog(QWidget* owner, SiteFileSettings& settings);

}  // namespace sl::ui
