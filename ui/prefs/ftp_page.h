// The FTP page "IDD_FTP" ("FTP settings"): the setup name (106), host
// (100), user (101), password (102, masked), account (105), wait
// time-out (104) and the "Passive transfers" switch. The host takes the
// forms of HostAddress: a name, "name:port", "ftp://name:port/", "[v6]:port".
//
// Over the configuration's setups it edits them in place: "<New>" at the
// end of the list appends an "<Untitled>" setup, choosing another entry
// stores the shown fields first, and the current setup's index follows.
// Over a target it lists the configuration's setups, copies a chosen one
// whole into the fields, and OK stores the name and fields into the target.
#pragma once

#include "base/records.h"
#include "ui/dialogs/dialog_kit.h"
#include "ui/prefs/setup_choice.h"

#include <cstdint>
#include <vector>

class QCheckBox;
class QLineEdit;

namespace sl::ui {

class CFtpPage : public CKbnDialog {
    Q_OBJECT
public:
    // Edits the setups and the current index ("034").
    CFtpPage(QWidget* parent, std::vector<FtpSetup>& setups, std::int16_t& current);
    // Edits a target's setup, offering the configuration's setups.
    CFtpPage(QWidget* parent, FtpSetup& target, const std::vector<FtpSetup>& choices);

protected:
    void Ok() override;

private:
    void build();
    SetupChoice<FtpSetup>::Page choicePage();
    void showSetup(const FtpSetup& setup);
    bool storeFields(FtpSetup& setup) const;

    SetupChoice<FtpSetup> choice_;
    CSetupCombo* name_ = nullptr;
    QLineEdit *host_, *user_, *password_, *account_, *timeout_;
    QCheckBox* passive_ = nullptr;
    QLineEdit* keyFile_ = nullptr;
};

}  // namespace sl::ui
