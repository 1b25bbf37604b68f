// The Telnet page "IDD_TELNET" ("Telnet settings"): the setup name (151),
// host (100), twelve script rows (row k: "Wait for" 101 + 4k, "Send"
// 102 + 4k, the text 103 + 4k, "CR" 104 + 4k), the prompt character (150)
// and the wait time-out (149). Over the configuration's setups it edits
// them in place as the FTP page does; over a target it copies a chosen
// setup whole, and while the target's permissions go by Telnet OK needs the
// host, prompt character and time-out.
#pragma once

#include "base/records.h"
#include "ui/dialogs/dialog_kit.h"
#include "ui/prefs/setup_choice.h"

#include <cstdint>
#include <vector>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace sl::ui {

class CTelnetPage : public CKbnDialog {
    Q_OBJECT
public:
    CTelnetPage(QWidget* parent, std::vector<TelnetSetup>& setups, std::int16_t& current);
    // `permMethod` is the target's permission method (1 = Telnet).
    CTelnetPage(QWidget* parent, TelnetSetup& target, const std::vector<TelnetSetup>& choices, int permMethod);

protected:
    void Ok() override;

private:
    void build();
    SetupChoice<TelnetSetup>::Page choicePage();
    void showSetup(const TelnetSetup& setup);
    bool storeFields(TelnetSetup& setup, bool withName) const;
    void updateOk();

    SetupChoice<TelnetSetup> choice_;
    bool needFields_ = false;
    CSetupCombo* name_ = nullptr;
    QLineEdit *host_, *prompt_, *timeout_;
    QRadioButton* wait_[TelnetSetup::kSteps];
    QRadioButton* send_[TelnetSetup::kSteps];
    QLineEdit* text_[TelnetSetup::kSteps];
    QCheckBox* cr_[TelnetSetup::kSteps];
};

}  // namespace sl::ui
