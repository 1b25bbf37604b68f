// The properties of a folder entry ("IDD_FOLDPROP": 100 description, 101
// home directory on the server, 102 publication directory on this PC, 103
// permissions) and of a file entry ("IDD_FILEPROP": 101 publication name,
// 102 server name, 103 permissions; 104 "Use dependancies", 105 "Always
// publish", 106 "Never publish"; 107 "Not before:" with its stepper 108 and
// text 109, 110 "Not after:" with 111 and 112).
#pragma once

#include "base/ui_services.h"
#include "project/cdoc_entry.h"
#include "ui/dialogs/dialog_kit.h"

#include <ctime>
#include <functional>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QScrollBar;

namespace sl::ui {

// Edits the fields in place; true when confirmed.
bool EditFolderFields(QWidget* owner, FolderFields& fields);
// The same for a folder entry: name = description, server name and path =
// the server directory with its ending "/", publication name = the
// publication directory with its ending "/", and the permissions.
bool EditFolderProperties(QWidget* owner, CDocEntry& entry);

// The first 16 characters of the time text ("Wed Jun 30 21:00").
std::string DateStepText(std::time_t t);
// The hour that `t` falls in.
std::time_t FullHour(std::time_t t);

class CFilePropDlg : public CKbnDialog {
    Q_OBJECT
public:
    using Clock = std::function<std::time_t()>;
    // `needsUpload` answers whether the upload record wants the entry sent
    // ("Use dependancies"); without one the entry's bit is kept.
    CFilePropDlg(QWidget* parent, CDocEntry& entry, std::function<bool(const CDocEntry&)> needsUpload,
                 Clock clock = nullptr);
    std::time_t notBefore() const { return dates_[0]; }
    std::time_t notAfter() const { return dates_[1]; }

protected:
    void Ok() override;

private:
    void switched(int which, bool on);
    void step(int which, int hours);
    void showDate(int which);
    void updateOk();
    std::time_t now() const { return clock_ ? clock_() : std::time(nullptr); }

    CDocEntry& entry_;
    std::function<bool(const CDocEntry&)> needsUpload_;
    Clock clock_;
    std::time_t dates_[2] = {0, 0};
    QLineEdit *publishName_, *serverName_, *perms_;
    QRadioButton* mode_[3];
    QCheckBox* on_[2];
    QScrollBar* stepper_[2];
    QLineEdit* text_[2];
};

bool EditFileProperties(QWidget* owner, CDocEntry& entry, std::function<bool(const CDocEntry&)> needsUpload);

}  // namespace sl::ui
