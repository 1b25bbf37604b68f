/*
 * Edits Telnet setups, either a whole list of them in place or the single setup of a target. Both
 * constructors build the same controls and then hand the name box to choice_, which calls back
 * into the page to show a setup, store the fields or make a fresh one. In list mode, switching to
 * another entry stores the fields of the one being left, without waiting for Ok. Ok stores the
 * fields, this time with the name, into whichever setup is current.
 */
#include "ui/prefs/telnet_page.h"

#include "ui/kit/text.h"
#include "ui/prefs/setup_combo.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace sl::ui {

CTelnetPage::CTelnetPage(QWidget* parent, std::vector<TelnetSetup>& setups, std::int16_t& current)
    : CKbnDialog(parent, QStringLiteral("IDD_TELNET"), QStringLiteral("Telnet settings")) {
    // The controls must exist first: the choice fills the name box at once and shows the current
    // setup in the fields.
    build();
    choice_.EditList(name_, choicePage(), setups, current);
}

CTelnetPage::CTelnetPage(QWidget* parent, TelnetSetup& target, const std::vector<TelnetSetup>& choices, int permMethod)
    : CKbnDialog(parent, QStringLiteral("IDD_TELNET"), QStringLiteral("Telnet settings")),
      needFields_(permMethod == 1) {
    build();
    choice_.EditTarget(name_, choicePage(), target, choices);
    // Needed besides the textChanged signals, which stay silent when a field is set to the text it
    // already has, as with an empty setup shown in empty fields.
    updateOk();
}

SetupChoice<TelnetSetup>::Page CTelnetPage::choicePage() {
    SetupChoice<TelnetSetup>::Page page;
    page.show = [this](const TelnetSetup& s) { showSetup(s); };
    // The name is left out because it was already taken when the list dropped down; by now the box
    // shows the chosen entry's name, which would overwrite that of the setup being left.
    page.store = [this](TelnetSetup& s) { storeFields(s, false); };
    // A fresh setup already has a prompt character and a timeout, leaving the host to be filled
    // in.
    page.fresh = [] {
        TelnetSetup fresh;
        fresh.name = "<Untitled>";
        fresh.timeout = 30;
        fresh.promptChar = '%';
        return fresh;
    };
    return page;
}

void CTelnetPage::build() {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    name_ = new CSetupCombo(this, 151);
    host_ = NumberedEdit(this, 100, 64);
    form->addRow(QStringLiteral("Setup name:"), name_);
    form->addRow(QStringLiteral("Host name/address:"), host_);
    layout->addLayout(form);

    auto* script = new QGroupBox(QStringLiteral("Log-on script"), this);
    auto* grid = new QGridLayout(script);
    grid->setVerticalSpacing(1);
    // Each step takes four control numbers: step 0 has 101 to 104, step 1 has 105 to 108. A
    // thirteenth step would start at 149, the number of the timeout field.
    for (int k = 0; k < TelnetSetup::kSteps; ++k) {
        // Each step needs its own group; otherwise all the radio buttons in the box would exclude
        // one another across the steps.
        auto* group = new QButtonGroup(this);
        wait_[k] = NumberedRadio(script, 101 + 4 * k, QStringLiteral("Wait for"));
        send_[k] = NumberedRadio(script, 102 + 4 * k, QStringLiteral("Send"));
        group->addButton(wait_[k]);
        group->addButton(send_[k]);
        text_[k] = NumberedEdit(script, 103 + 4 * k, 32);
        cr_[k] = NumberedCheck(script, 104 + 4 * k, QStringLiteral("CR"));
        grid->addWidget(wait_[k], k, 0);
        grid->addWidget(send_[k], k, 1);
        grid->addWidget(text_[k], k, 2);
        grid->addWidget(cr_[k], k, 3);
    }
    layout->addWidget(script);

    auto* tail = new QFormLayout;
    prompt_ = NumberedEdit(this, 150, 1);
    prompt_->setMaximumWidth(40);
    timeout_ = DigitsEdit(this, 149, 3);
    tail->addRow(QStringLiteral("*Prompt character:"), prompt_);
    auto* timeoutRow = new QHBoxLayout;
    timeoutRow->addWidget(timeout_);
    timeoutRow->addWidget(new QLabel(QStringLiteral("seconds."), this));
    timeoutRow->addStretch(1);
    tail->addRow(QStringLiteral("*Wait timeout:"), timeoutRow);
    layout->addLayout(tail);
    AddOkCancel(layout);
    for (QLineEdit* e : {host_, prompt_, timeout_}) connect(e, &QLineEdit::textChanged, this, [this] { updateOk(); });
}

// Blank fields block OK only when needFields_ is set, which the target constructor does for
// permission method 1.
void CTelnetPage::updateOk() {
    if (!needFields_) {
        okButton()->setEnabled(true);
        return;
    }
    okButton()->setEnabled(!host_->text().isEmpty() && !prompt_->text().isEmpty() && !timeout_->text().isEmpty());
}

// Every script step is rewritten, so nothing of the setup shown before remains. An action other
// than 1 appears as "Wait for". The name box is left to choice_.
void CTelnetPage::showSetup(const TelnetSetup& setup) {
    SetText(host_, setup.host.str());
    for (int k = 0; k < TelnetSetup::kSteps; ++k) {
        const TelnetScriptStep& step = setup.steps[k];
        (step.action == 1 ? send_[k] : wait_[k])->setChecked(true);
        SetText(text_[k], step.text.str());
        cr_[k]->setChecked(step.sendCr != 0);
    }
    // A zero prompt character means none and must show as an empty field, not as a string holding
    // a zero character.
    prompt_->setText(setup.promptChar ? QString(QLatin1Char(setup.promptChar)) : QString());
    timeout_->setText(QString::number(setup.timeout));
}

// The fields are gathered in a copy, so a text that does not fit returns false with the setup
// unchanged.
bool CTelnetPage::storeFields(TelnetSetup& setup, bool withName) const {
    TelnetSetup next = setup;
    if (withName) {
        const std::string name = FromQ(name_->currentText());
        // "<New>" is the list's own entry for adding a setup, so it is not accepted as a name; the
        // setup keeps its old one and the other fields are still stored.
        if (name != kNewSetupEntry && !next.name.assign(name)) {
            ReportTooLong("setup name", 64);
            return false;
        }
    }
    if (!StoreText(next.host, host_, "host name")) return false;
    for (int k = 0; k < TelnetSetup::kSteps; ++k) {
        TelnetScriptStep& step = next.steps[k];
        step.action = send_[k]->isChecked() ? 1 : 0;
        step.sendCr = cr_[k]->isChecked() ? 1 : 0;
        if (!StoreText(step.text, text_[k], "script text")) return false;
    }
    const std::string prompt = TextOf(prompt_);
    next.promptChar = prompt.empty() ? '\0' : prompt[0];
    next.timeout = NumberOf(timeout_);
    setup = next;
    return true;
}

// An empty setup list has no current setup, and the page then closes without storing. A failed
// store keeps the page open.
void CTelnetPage::Ok() {
    if (TelnetSetup* s = choice_.Current())
        if (!storeFields(*s, true)) return;
    accept();
}

}  // namespace sl::ui
