// The upload page "IDD_UPLOAD" ("Upload settings"): how permissions are set
// (100 FTP, 101 Telnet, 102 none), the permissions of directories (103),
// HTTP files (104) and CGI-BIN files (105), stopping when a transfer (106)
// or setting permissions (107) fails, and the text appended to file names
// (108). The same page edits a target's settings and the configuration's
// defaults; only OK stores the fields. Given the program's switch, the page
// also shows whether an upload deletes on the server the files the project
// no longer uses (109); given the configuration's drain, the wait for a
// server to fall silent before each command (110, milliseconds); given the
// configuration's connections, how many an upload opens to each server (111).
#pragma once

#include "base/records.h"

#include <cstdint>
#include "ui/dialogs/dialog_kit.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace sl::ui {

class CUploadPage : public CKbnDialog {
    Q_OBJECT
public:
    // With `deleteUnused`, `drainMilliseconds` and `connections`, the page
    // also edits those settings of the configuration.
    CUploadPage(QWidget* parent, UploadSettings& settings, std::int16_t* deleteUnused = nullptr,
                std::int16_t* drainMilliseconds = nullptr, std::int16_t* connections = nullptr);

protected:
    void Ok() override;

private:
    UploadSettings& settings_;
    QRadioButton* method_[3];
    QLineEdit *dirPerm_, *filePerm_, *cgiPerm_, *suffix_;
    QCheckBox *stopTransfer_, *stopPerm_;
    std::int16_t* deleteUnused_;
    QCheckBox* deleteBox_ = nullptr;
    std::int16_t* drainMilliseconds_ = nullptr;
    QLineEdit* drain_ = nullptr;
    std::int16_t* connections_ = nullptr;
    QLineEdit* connectionsEdit_ = nullptr;
};

}  // namespace sl::ui
