// The program's message box "IDD_KBN_MSGBOX": a picture at the left (1000),
// the message text (1001) and the default button "Ok" (1).
#pragma once

#include "base/ui_services.h"

#include <QDialog>

#include <string>

class QLabel;
class QPushButton;

namespace sl::ui {

class CPicture;

class CKbnMsgBox : public QDialog {
    Q_OBJECT
public:
    CKbnMsgBox(QWidget* owner, MessageIcon icon, const std::string& title, const std::string& text);

    // The bitmap that belongs to the icon: 1002 stop, 1001 exclamation, 1000 information.
    static int PictureFor(MessageIcon icon);
    int pictureNumber() const;
    QString text() const;

private:
    CPicture* picture_;
    QLabel* text_;
    QPushButton* ok_;
};

// CR LF, lone CR and LF all become line breaks.
QString MessageLines(const std::string& text);

}  // namespace sl::ui
