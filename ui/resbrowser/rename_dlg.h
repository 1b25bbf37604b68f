// "IDD_FILENAME": asks a file's new name. The OK button (1) is enabled only
// while the name box (100) holds text.
#pragma once

#include <QDialog>

#include <string>

class QLineEdit;
class QPushButton;

namespace sl::ui {

class CFileNameDlg : public QDialog {
    Q_OBJECT
public:
    CFileNameDlg(QWidget* owner, const std::string& name);
    std::string name() const;
    QLineEdit* edit() const { return edit_; }
    QPushButton* ok() const { return ok_; }

    // Runs the dialog; on OK the name is replaced. False when cancelled.
    static bool Ask(QWidget* owner, std::string& name);

private:
    QLineEdit* edit_;
    QPushButton* ok_;
};

}  // namespace sl::ui
