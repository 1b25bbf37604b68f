#include "ui/prefs/ftp_page.h"

#include "ui/kit/text.h"
#include "ui/prefs/setup_combo.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace sl::ui {

namespace {
const char* const kNewEntry = "<New>";
}

CFtpPage::CFtpPage(QWidget* parent, std::vector<FtpSetup>& setups, std::int16_t& current)
    : CKbnDialog(parent, QStringLiteral("IDD_FTP"), QStringLiteral("FTP settings")), setups_(&setups),
      currentIndex_(&current) {
    build();
    if (*currentIndex_ < 0 || *currentIndex_ >= static_cast<int>(setups_->size())) *currentIndex_ = 0;
    refill();
    if (FtpSetup* s = this->current()) showSetup(*s);
    // The name box's text becomes the setup's name when the list drops down.
    name_->SetBeforePopup([this] {
        if (FtpSetup* s = this->current()) s->name.assignCut(FromQ(name_->currentText()));
        refill();
    });
    connect(name_, &QComboBox::activated, this, [this](int index) { chosen(index); });
}

CFtpPage::CFtpPage(QWidget* parent, FtpSetup& target, const std::vector<FtpSetup>& choices)
    : CKbnDialog(parent, QStringLiteral("IDD_FTP"), QStringLiteral("FTP settings")), target_(&target),
      choices_(&choices) {
    build();
    int selected = -1;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        name_->addItem(ToQ(choices[i].name.str()));
        if (selected < 0 && choices[i].name == target.name) selected = static_cast<int>(i);
    }
    name_->setCurrentIndex(selected);
    name_->setEditText(ToQ(target.name.str()));
    showSetup(target);
    connect(name_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(choices_->size())) {
            showSetup((*choices_)[static_cast<std::size_t>(index)]);
            name_->setEditText(ToQ((*choices_)[static_cast<std::size_t>(index)].name.str()));
        }
    });
}

void CFtpPage::build() {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    name_ = new CSetupCombo(this, 106);
    host_ = NumberedEdit(this, 100, 64);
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
    layout->addLayout(form);
    AddOkCancel(layout);
}

FtpSetup* CFtpPage::current() {
    if (target_) return target_;
    if (*currentIndex_ < 0 || *currentIndex_ >= static_cast<int>(setups_->size())) return nullptr;
    return &(*setups_)[static_cast<std::size_t>(*currentIndex_)];
}

void CFtpPage::refill() {
    QSignalBlocker block(name_);
    name_->clear();
    for (const FtpSetup& s : *setups_) name_->addItem(ToQ(s.name.str()));
    name_->addItem(QString::fromLatin1(kNewEntry));
    name_->setCurrentIndex(*currentIndex_ < static_cast<int>(setups_->size()) ? *currentIndex_ : -1);
}

void CFtpPage::showSetup(const FtpSetup& setup) {
    SetText(host_, setup.host.str());
    SetText(user_, setup.user.str());
    SetText(password_, setup.password.str());
    SetText(account_, setup.account.str());
    timeout_->setText(QString::number(setup.timeout));
}

bool CFtpPage::storeFields(FtpSetup& setup) const {
    FtpSetup next = setup;
    if (!StoreText(next.host, host_, "host name") || !StoreText(next.user, user_, "user ID") ||
        !StoreText(next.password, password_, "password") || !StoreText(next.account, account_, "account"))
        return false;
    next.timeout = NumberOf(timeout_);
    setup = next;
    return true;
}

void CFtpPage::chosen(int index) {
    if (FtpSetup* s = current()) storeFields(*s);
    if (index >= static_cast<int>(setups_->size())) {
        FtpSetup fresh;
        fresh.name = "<Untitled>";
        fresh.timeout = 30;
        setups_->push_back(fresh);
        index = static_cast<int>(setups_->size()) - 1;
    }
    *currentIndex_ = static_cast<std::int16_t>(index);
    refill();
    if (FtpSetup* s = current()) showSetup(*s);
}

void CFtpPage::Ok() {
    FtpSetup* s = current();
    if (s) {
        // The typed name is kept as well, so a rename is not lost when the
        // list was never opened.
        const std::string name = FromQ(name_->currentText());
        if (name != kNewEntry && !s->name.assign(name)) {
            ReportTooLong("setup name", 64);
            return;
        }
        if (!storeFields(*s)) return;
    }
    accept();
}

}  // namespace sl::ui
