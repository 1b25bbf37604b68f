// The small dialogs of the FTP and Telnet windows: the FTP connection
// ("IDD_FTPHOST"), the Telnet connection ("IDD_TELNETHOST") and the one-line
// name dialogs ("IDD_DIRNAME", "IDD_FILENAME", "IDD_DOSFILENAME"). Each
// control carries its number as its object name.
#pragma once

#include "base/records.h"

#include <QDialog>

#include <string>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace sl {
class CConfig;
}

namespace sl::ui {

// Control numbers shared by the dialogs.
enum DialogControl : int {
    kDlgOk = 1,  // "Connect", "Auto", "OK"
    kDlgCancel = 2,
    kDlgManual = 3,  // the Telnet dialog's "Manual"
    kDlgHelp = 9,
    kDlgSetupName = 110,
    kDlgHost = 111,
    kDlgUser = 112,
    kDlgPassword = 113,
    kDlgAccount = 114,
    kDlgTimeout = 115,
    kDlgNameField = 120,
    kDlgNameText = 121,
};

class CFtpHostDialog : public QDialog {
    Q_OBJECT
public:
    // Shows the record's fields; the setup names come from the configuration.
    CFtpHostDialog(QWidget* parent, CConfig& config, const FtpSetup& setup);
    // The record with what the user typed (after Connect).
    const FtpSetup& setup() const { return setup_; }

private:
    void showSetup();
    void chooseSetup(int index);
    void store();

    CConfig& config_;
    FtpSetup setup_;
    QComboBox* name_;
    QLineEdit* host_;
    QLineEdit* user_;
    QLineEdit* password_;
    QLineEdit* account_;
    QLineEdit* timeout_;
    QPushButton* connect_;
};

class CTelnetHostDialog : public QDialog {
    Q_OBJECT
public:
    enum Result {
        kCancelled = 0,
        kAuto = 1,
        kManual = 2
    };
    CTelnetHostDialog(QWidget* parent, CConfig& config, const TelnetSetup& setup);
    const TelnetSetup& setup() const { return setup_; }

private:
    void chooseSetup(int index);
    void finishWith(int result);

    CConfig& config_;
    TelnetSetup setup_;
    QComboBox* name_;
    QLineEdit* host_;
    QPushButton* auto_;
};

// A dialog with one text field: OK is enabled while the field is not empty.
class CNameDialog : public QDialog {
    Q_OBJECT
public:
    struct Form {
        const char* objectName;  // "IDD_DIRNAME" ...
        const char* caption;
        const char* text;  // a line above the field, or null
        const char* label;  // the field's label
        int limit;
    };
    static const Form kDirectoryName;  // "Directory name"
    static const Form kRenameFile;  // "Rename file"
    static const Form kLocalFileName;  // "Specify a DOS file name"

    CNameDialog(QWidget* parent, const Form& form, const std::string& initial);
    std::string text() const;
    // Runs the dialog; true with the typed text after OK.
    static bool Ask(QWidget* parent, const Form& form, const std::string& initial, std::string& out);

private:
    QLineEdit* field_;
    QPushButton* ok_;
};

}  // namespace sl::ui
