#include "ui/prefs/ftp_page.h"

#include "app/config_keys.h"
#include "base/clog.h"
#include "net/ftp_session.h"
#include "net/host_address.h"
#include "ui/kit/host_forms.h"
#include "ui/kit/text.h"
#include "ui/prefs/setup_combo.h"

#include <QCheckBox>
#include <cctype>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace sl::ui {

CFtpPage::CFtpPage(QWidget* parent, std::vector<FtpSetup>& setups, std::int16_t& current)
    : CKbnDialog(parent, QStringLiteral("IDD_FTP"), QStringLiteral("FTP settings")) {
    build();
    choice_.EditList(name_, choicePage(), setups, current);
}

CFtpPage::CFtpPage(QWidget* parent, FtpSetup& target, const std::vector<FtpSetup>& choices)
    : CKbnDialog(parent, QStringLiteral("IDD_FTP"), QStringLiteral("FTP settings")) {
    build();
    choice_.EditTarget(name_, choicePage(), target, choices);
}

// Gives SetupChoice its three ways into this page: show a setup, store the fields into one, and
// make a new one. The callbacks capture this, so they must not be called after the page is gone.
SetupChoice<FtpSetup>::Page CFtpPage::choicePage() {
    SetupChoice<FtpSetup>::Page page;
    page.show = [this](const FtpSetup& s) { showSetup(s); };
    page.store = [this](FtpSetup& s) { storeFields(s); };
    page.fresh = [] {
        // Only the name and a 30 second timeout are set; the other members keep the defaults of
        // FtpSetup.
        FtpSetup fresh;
        fresh.name = "<Untitled>";
        fresh.timeout = 30;
        return fresh;
    };
    return page;
}

void CFtpPage::build() {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    name_ = new CSetupCombo(this, 106);
    host_ = NumberedEdit(this, 100, 64);
    ShowFtpHostForms(host_);
    user_ = NumberedEdit(this, 101, 32);
    password_ = NumberedEdit(this, 102, 32);
    password_->setEchoMode(QLineEdit::Password);
    account_ = NumberedEdit(this, 105, 32);
    timeout_ = DigitsEdit(this, 104, 3);
    form->addRow(QStringLiteral("Setup name:"), name_);
    form->addRow(QStringLiteral("Host name/address:"), host_);
    form->addRow(QStringLiteral("User ID:"), user_);
    form->addRow(QStringLiteral("Password:"), password_);
    form->addRow(QStringLiteral("Account:"), account_);
    auto* timeoutRow = new QHBoxLayout;
    timeoutRow->addWidget(timeout_);
    timeoutRow->addWidget(new QLabel(QStringLiteral("seconds."), this));
    timeoutRow->addStretch(1);
    form->addRow(QStringLiteral("Wait timeout:"), timeoutRow);
    passive_ = new QCheckBox(QStringLiteral("Passive transfers"), this);
    passive_->setObjectName(QStringLiteral("passive"));
    passive_->setToolTip(
        QStringLiteral("Open each data connection from this computer to the server "
                       "(for servers behind a router or firewall)"));
    form->addRow(QString(), passive_);
    keyFile_ = new QLineEdit(this);
    keyFile_->setObjectName(QStringLiteral("keyFile"));
    keyFile_->setMaxLength(static_cast<int>(kKeyFileField - 1));
    keyFile_->setToolTip(
        QStringLiteral("The private key file for an sftp:// host; empty: ssh-agent when it runs, then the password"));
    form->addRow(QStringLiteral("SSH key file:"), keyFile_);
    layout->addLayout(form);
    AddOkCancel(layout);
}

void CFtpPage::showSetup(const FtpSetup& setup) {
    SetText(host_, setup.host.str());
    SetText(user_, setup.user.str());
    SetText(password_, setup.password.str());
    SetText(account_, setup.account.str());
    timeout_->setText(QString::number(setup.timeout));
    passive_->setChecked(setup.passive);
    SetText(keyFile_, setup.keyFile);
}

bool CFtpPage::storeFields(FtpSetup& setup) const {
    FtpSetup next = setup;
    if (!StoreText(next.host, host_, "host name") || !StoreText(next.user, user_, "user ID") ||
        !StoreText(next.password, password_, "password") || !StoreText(next.account, account_, "account"))
        return false;
    next.timeout = NumberOf(timeout_);
    next.passive = passive_->isChecked();
    next.keyFile = FromQ(keyFile_->text().trimmed());
    // The path is kept whole or not at all: cut, it would name another file.
    if (next.keyFile.size() >= kKeyFileField ||
        next.keyFile.find_first_of(std::string("\r\n\t\0", 4)) != std::string::npos) {
        Log().Report(kLogWarning | kLogBox, "%s", "The SSH key file path holds a line break or tab, or is too long.");
        return false;
    }
    // A host no session could reach is said so now, not at the next connect.
    HostAddress address;
    const HostParse parsed = ParseHostAddress(next.host.str(), kFtpPort, address);
    if (parsed != HostParse::Ok && parsed != HostParse::Empty) {
        std::string message = HostParseMessage(parsed, next.host.str());
        message[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(message[0])));
        Log().Report(kLogWarning | kLogBox, "%s.", message.c_str());
        return false;
    }
    setup = next;
    return true;
}

void CFtpPage::Ok() {
    // With no current setup there is nothing to store, and OK just closes the page.
    FtpSetup* s = choice_.Current();
    if (s) {
        // The typed name is kept as well, so a rename is not lost when the
        // list was never opened.
        const std::string name = FromQ(name_->currentText());
        // The text of the entry that adds a setup is not a name and is never stored as one. A name
        // that does not fit is reported and the page stays open.
        if (name != kNewSetupEntry && !s->name.assign(name)) {
            ReportTooLong("setup name", 64);
            return;
        }
        // Refused fields also keep the page open, with the typed text still in the boxes.
        if (!storeFields(*s)) return;
    }
    accept();
}

}  // namespace sl::ui
