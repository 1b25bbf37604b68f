/*
 * Builds the FTP and Telnet connection dialogs and a one-field name dialog, without form files.
 * Each control's object name is its numeric id. The connection dialogs edit their own copy of a
 * setup: picking a stored setup replaces that copy, and leaving by a connecting button writes the
 * typed texts into it through storeText, which can refuse and keep the dialog open. The
 * configuration is only read here. CNameDialog takes its wording and length limit from a Form and
 * is normally run through Ask.
 */
#include "ui/session/session_dialogs.h"

#include "ui/dialogs/dialog_kit.h"

#include "app/cconfig.h"
#include "base/clog.h"
#include "ui/kit/host_forms.h"
#include "ui/kit/text.h"
#include "ui/shell.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sl::ui {
namespace {

QString number(int n) { return QString::number(n); }

QPushButton* button(QWidget* parent, const char* text, int id) {
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    b->setObjectName(number(id));
    // Push buttons in a QDialog are auto-default unless told otherwise, and a focused one would
    // then take Enter from the button chosen with setDefault.
    b->setAutoDefault(false);
    return b;
}

QLineEdit* field(QWidget* parent, int id, int limit) {
    auto* f = new QLineEdit(parent);
    f->setObjectName(number(id));
    // Limits the typing only; whether the converted text fits its fixed field is decided later by
    // storeText.
    f->setMaxLength(limit);
    return f;
}

// Stores a typed text in its fixed field; a text that does not fit is
// refused with a message naming the field and its limit.
template <std::size_t N>
bool storeText(FixedText<N>& target, const QString& text, const char* fieldName) {
    // The message gives N - 1 as the limit, so a FixedText<33> is reported as holding 32
    // characters.
    if (target.assign(FromQ(text))) return true;
    Log().Report(kLogWarning | kLogBox, "The %s may hold at most %d characters.", fieldName, static_cast<int>(N - 1));
    return false;
}

void showHelp(const char* page) {
    if (Shell().showHelpPage) Shell().showHelpPage(page);
}

}  // namespace

// ---- "IDD_FTPHOST"

CFtpHostDialog::CFtpHostDialog(QWidget* parent, CConfig& config, const FtpSetup& setup)
    : QDialog(parent), config_(config), setup_(setup) {
    setObjectName(QStringLiteral("IDD_FTPHOST"));
    setWindowTitle(QStringLiteral("FTP connection"));
    auto* form = new QFormLayout;
    name_ = new QComboBox(this);
    name_->setObjectName(number(kDlgSetupName));
    name_->setEditable(true);
    name_->lineEdit()->setMaxLength(64);
    // Items are added in the configuration's order, so a combo index is also the setup's index,
    // which chooseSetup relies on.
    for (int i = 0; i < config_.ftpSetupCount(); ++i) name_->addItem(ToQ(config_.ftpSetup(i).name.str()));
    host_ = field(this, kDlgHost, 64);
    ShowFtpHostForms(host_);
    user_ = field(this, kDlgUser, 32);
    password_ = field(this, kDlgPassword, 32);
    password_->setEchoMode(QLineEdit::Password);
    account_ = field(this, kDlgAccount, 32);
    account_->setEchoMode(QLineEdit::Password);
    timeout_ = field(this, kDlgTimeout, 3);
    // Three digits at most, 0 to 999; the validator belongs to the field and goes with it.
    timeout_->setValidator(new QIntValidator(0, 999, timeout_));
    form->addRow(QStringLiteral("Setup name:"), name_);
    form->addRow(QStringLiteral("Host name/address:"), host_);
    form->addRow(QStringLiteral("User ID:"), user_);
    form->addRow(QStringLiteral("Password:"), password_);
    form->addRow(QStringLiteral("Account:"), account_);
    form->addRow(QStringLiteral("Wait time-out:"), timeout_);

    connect_ = button(this, "Connect", kDlgOk);
    connect_->setDefault(true);
    auto* cancel = button(this, "Cancel", kDlgCancel);
    auto* help = button(this, "Help", kDlgHelp);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(connect_);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    const int current = config_.values().currentFtp;
    // The configured index may be -1 or past the end, and then no item is picked.
    if (current >= 0 && current < name_->count()) name_->setCurrentIndex(current);
    // Must follow setCurrentIndex, which puts the stored item's name in the edit field; the name
    // of the setup passed in has to win.
    name_->setEditText(ToQ(setup_.name.str()));
    showSetup();
    // activated comes from the user's choice only, so setCurrentIndex above could not replace the
    // setup passed in.
    connect(name_, qOverload<int>(&QComboBox::activated), this, [this](int i) { chooseSetup(i); });
    connect(host_, &QLineEdit::textChanged, this, [this](const QString& t) { connect_->setEnabled(!t.isEmpty()); });
    connect(connect_, &QPushButton::clicked, this, [this] { store(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { showHelp("project.htm#ftp"); });
}

// Fills the fields from setup_ except the name, which the callers set themselves.
void CFtpHostDialog::showSetup() {
    host_->setText(ToQ(setup_.host.str()));
    user_->setText(ToQ(setup_.user.str()));
    password_->setText(ToQ(setup_.password.str()));
    account_->setText(ToQ(setup_.account.str()));
    timeout_->setText(number(setup_.timeout));
    // Set directly because the first call comes before textChanged is connected.
    connect_->setEnabled(!host_->text().isEmpty());
}

void CFtpHostDialog::chooseSetup(int index) {
    // Enter in an editable combo box can append the typed name as a new item. With 3 stored setups
    // that item has index 3, matches no setup and is ignored, so the typed fields stay.
    if (index < 0 || index >= config_.ftpSetupCount()) return;
    // Takes over the whole setup, dropping whatever was typed for the previous one.
    setup_ = config_.ftpSetup(index);
    name_->setEditText(ToQ(setup_.name.str()));
    showSetup();
}

void CFtpHostDialog::store() {
    // The texts go into a copy, so a refusal halfway leaves setup_ as it was. Starting from setup_
    // keeps any members the dialog does not show.
    FtpSetup s = setup_;
    // The chain stops at the first text that does not fit, so the user sees one message at a time.
    if (!storeText(s.name, name_->currentText(), "setup name") || !storeText(s.host, host_->text(), "host name") ||
        !storeText(s.user, user_->text(), "user ID") || !storeText(s.password, password_->text(), "password") ||
        !storeText(s.account, account_->text(), "account"))
        return;
    // An empty field becomes 0.
    s.timeout = timeout_->text().toInt();
    setup_ = s;
    accept();
}

// ---- "IDD_TELNETHOST"

CTelnetHostDialog::CTelnetHostDialog(QWidget* parent, CConfig& config, const TelnetSetup& setup)
    : QDialog(parent), config_(config), setup_(setup) {
    setObjectName(QStringLiteral("IDD_TELNETHOST"));
    setWindowTitle(QStringLiteral("Telnet connection"));
    auto* form = new QFormLayout;
    name_ = new QComboBox(this);
    // Not editable, unlike the FTP dialog's box: a setup can be picked here but not named.
    name_->setObjectName(number(kDlgSetupName));
    for (int i = 0; i < config_.telnetSetupCount(); ++i) name_->addItem(ToQ(config_.telnetSetup(i).name.str()));
    host_ = field(this, kDlgHost, 64);
    form->addRow(QStringLiteral("Setup name:"), name_);
    form->addRow(QStringLiteral("*Host name/address:"), host_);

    auto_ = button(this, "Auto", kDlgOk);
    auto_->setDefault(true);
    auto* manual = button(this, "Manual", kDlgManual);
    auto* cancel = button(this, "Cancel", kDlgCancel);
    auto* help = button(this, "Help", kDlgHelp);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {auto_, manual, cancel, help}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    const int current = config_.values().currentTelnet;
    if (current >= 0 && current < name_->count()) name_->setCurrentIndex(current);
    host_->setText(ToQ(setup_.host.str()));
    // The host is selected and focused so that typing replaces it at once.
    host_->selectAll();
    host_->setFocus();
    // Only Auto depends on a host name; Manual stays enabled when the field is empty. The signal
    // that keeps this up to date is connected below, after the first text is set.
    auto_->setEnabled(!host_->text().isEmpty());
    connect(name_, qOverload<int>(&QComboBox::activated), this, [this](int i) { chooseSetup(i); });
    connect(host_, &QLineEdit::textChanged, this, [this](const QString& t) { auto_->setEnabled(!t.isEmpty()); });
    // Both buttons store the host and differ only in the result code, which tells the caller how
    // to connect.
    connect(auto_, &QPushButton::clicked, this, [this] { finishWith(kAuto); });
    connect(manual, &QPushButton::clicked, this, [this] { finishWith(kManual); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { showHelp("project.htm#telnet"); });
}

void CTelnetHostDialog::chooseSetup(int index) {
    if (index < 0 || index >= config_.telnetSetupCount()) return;
    setup_ = config_.telnetSetup(index);  // the whole setup, its script included
    // Changing the text fires textChanged, which also updates the Auto button.
    host_->setText(ToQ(setup_.host.str()));
}

void CTelnetHostDialog::finishWith(int result) {
    // A host that does not fit keeps the dialog open; done() is reached only with the text stored.
    if (!storeText(setup_.host, host_->text(), "host name")) return;
    done(result);
}

// ---- the name dialogs

const CNameDialog::Form CNameDialog::kDirectoryName = {"IDD_DIRNAME", "Directory name", nullptr,
                                                       "Directory name:", 260};
// The null member means no explanatory text above the field; the last number is the field's
// maximum length.
const CNameDialog::Form CNameDialog::kRenameFile = {"IDD_FILENAME", "Rename file", nullptr, "New name:", 260};
const CNameDialog::Form CNameDialog::kLocalFileName = {
    "IDD_DOSFILENAME", "Specify a DOS file name",
    "This file does not have a valid DOS filename. Please rename the file:", "New name:", 512};

CNameDialog::CNameDialog(QWidget* parent, const Form& form, const std::string& initial) : QDialog(parent) {
    setObjectName(QLatin1String(form.objectName));
    setWindowTitle(QLatin1String(form.caption));
    auto* layout = new QVBoxLayout(this);
    // Only kLocalFileName has such a text; the other forms start with the field's label.
    if (form.text) {
        auto* text = new QLabel(QLatin1String(form.text), this);
        text->setObjectName(number(kDlgNameText));
        text->setWordWrap(true);
        layout->addWidget(text);
    }
    layout->addWidget(new QLabel(QLatin1String(form.label), this));
    field_ = field(this, kDlgNameField, form.limit);
    field_->setText(ToQ(initial));
    // The initial name is selected, so typing replaces it while an arrow key lets the user edit
    // it.
    field_->selectAll();
    // The box is as wide as the directory or name it shows.
    FitFieldToText(field_);
    layout->addWidget(field_);
    ok_ = button(this, "OK", kDlgOk);
    ok_->setDefault(true);
    auto* cancel = button(this, "Cancel", kDlgCancel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // The initial text was set before textChanged was connected, so the first state is worked out
    // by hand.
    ok_->setEnabled(!field_->text().isEmpty());
    connect(field_, &QLineEdit::textChanged, this, [this](const QString& t) { ok_->setEnabled(!t.isEmpty()); });
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::string CNameDialog::text() const { return FromQ(field_->text()); }

// Runs the dialog modally and returns true only for OK with a non-empty name. On Cancel, out keeps
// its old value, so callers should look at the result before using it.
bool CNameDialog::Ask(QWidget* parent, const Form& form, const std::string& initial, std::string& out) {
    CNameDialog dialog(parent, form, initial);
    if (dialog.exec() != QDialog::Accepted) return false;
    out = dialog.text();
    return !out.empty();
}

}  // namespace sl::ui
