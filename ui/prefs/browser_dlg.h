// "Please select your web browser" ("IDD_BROWSER"): edits the program path
// of the web browser tool in the live configuration. OK is available while
// the path box is not empty and stores the path; Cancel changes nothing.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace sl {
class CConfig;
class UiServices;
}  // namespace sl

namespace sl::ui {

class CBrowserDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPathLimit = 260;

    CBrowserDlg(QWidget* owner, CConfig& config, UiServices& ui);

    QLineEdit* pathBox() const { return path_; }
    QPushButton* okButton() const { return ok_; }

    void accept() override;

private:
    void browse();
    void updateOk();
    CConfig& config_;
    UiServices& ui_;
    QLineEdit* path_;
    QPushButton* ok_;
};

// Shows the dialog; true when the user confirmed a path.
bool AskForWebBrowser(QWidget* owner, CConfig& config, UiServices& ui);

}  // namespace sl::ui
