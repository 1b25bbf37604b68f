/*
 * Two modal editors for project entries, one for folders and one for files, both of which work on
 * a copy and touch the caller's entry only after the input is accepted. The folder editor is a
 * plain function that opens its dialog in a loop until the texts fit or the user gives up; the
 * file editor is a dialog class whose constructor loads the widgets and whose Ok() writes them
 * back. In the file dialog the two dates live in dates_, and the text boxes merely show them, so a
 * change of date goes to dates_ first and showDate() follows.
 */
#include "ui/dialogs/entry_props.h"

#include "base/paths.h"
#include "ui/kit/text.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace sl::ui {

// Returns false on cancel with fields unchanged. The widgets are filled before their signals are
// connected, and the four results are written together once the lengths have passed, so the caller
// never sees a half-changed set.
bool EditFolderFields(QWidget* owner, FolderFields& fields) {
    CKbnDialog dialog(owner, QStringLiteral("IDD_FOLDPROP"), QStringLiteral("Folder properties"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    QLineEdit* description = NumberedEdit(&dialog, 100, 260);
    QLineEdit* serverDir = NumberedEdit(&dialog, 101, 260);
    QLineEdit* publishDir = NumberedEdit(&dialog, 102, 260);
    QLineEdit* perms = DigitsEdit(&dialog, 103, 3);
    description->setMinimumWidth(300);
    form->addRow(BuddyLabel(&dialog, QStringLiteral("*Description:"), description), description);
    form->addRow(BuddyLabel(&dialog, QStringLiteral("Home directory on the server:"), serverDir), serverDir);
    form->addRow(BuddyLabel(&dialog, QStringLiteral("Publication directory on this PC:"), publishDir), publishDir);
    form->addRow(BuddyLabel(&dialog, QStringLiteral("*Access permissions:"), perms), perms);
    layout->addLayout(form);
    dialog.AddOkCancel(layout);
    SetText(description, fields.name);
    SetText(serverDir, fields.serverDir);
    SetText(publishDir, fields.publishDir);
    perms->setText(QString::number(fields.permissions));
    // OK needs a description, permissions and at least one of the two directories; a folder with
    // only a server directory, or only a publication directory, is accepted.
    auto update = [&] {
        dialog.okButton()->setEnabled(!description->text().isEmpty() && !perms->text().isEmpty() &&
                                      (!serverDir->text().isEmpty() || !publishDir->text().isEmpty()));
    };
    for (QLineEdit* e : {description, serverDir, publishDir, perms})
        QObject::connect(e, &QLineEdit::textChanged, &dialog, update);
    // The texts were set before the connections existed, so the button's first state has to be
    // worked out by hand.
    update();
    // A text that is too long is reported and the same dialog is run again, with its widgets still
    // holding what the user typed.
    for (;;) {
        if (dialog.exec() != QDialog::Accepted) return false;
        const std::string name = TextOf(description);
        // The ending is put on before the length check, so a directory is measured in the form in
        // which it will be stored.
        const std::string server = DirectoryEnding(TextOf(serverDir));
        const std::string publish = DirectoryEnding(TextOf(publishDir));
        // Texts that would not fit the entry's fields are refused here, where
        // the user can still change them.
        if (name.size() > CDocEntry::kMaxText)
            ReportTooLong("description", CDocEntry::kMaxText);
        else if (server.size() > CDocEntry::kMaxText)
            ReportTooLong("home directory on the server", CDocEntry::kMaxText);
        else if (publish.size() > CDocEntry::kMaxText)
            ReportTooLong("publication directory", CDocEntry::kMaxText);
        else {
            fields.name = name;
            fields.serverDir = server;
            fields.publishDir = publish;
            fields.permissions = NumberOf(perms);
            return true;
        }
    }
}

// The current values go through FolderFields into the dialog and back into a copy of the entry.
// The server directory is stored twice, as server name and as path, so the two stay equal. If a
// setter refuses its text the result is false and the entry keeps its old values, since the copy
// is assigned only after all four have succeeded.
bool EditFolderProperties(QWidget* owner, CDocEntry& entry) {
    FolderFields fields;
    fields.name = entry.name();
    fields.serverDir = entry.serverName();
    fields.publishDir = entry.publishName();
    fields.permissions = entry.permissions;
    if (!EditFolderFields(owner, fields)) return false;
    CDocEntry next = entry;
    if (!next.SetName(fields.name) || !next.SetServerName(fields.serverDir) || !next.SetPath(fields.serverDir) ||
        !next.SetPublishName(fields.publishDir))
        return false;
    next.permissions = static_cast<std::int16_t>(fields.permissions);
    entry = next;
    return true;
}

// With C locale names "Wed Jun 30 21:49:08 1993" becomes "Wed Jun 30 21:49": the date takes 11
// characters with its trailing space, the hour and minute 5. The cut is by position, so it relies
// on three-letter day and month names.
std::string DateStepText(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    char text[64];
    std::strftime(text, sizeof text, "%a %b %d %H:%M:%S %Y", &local);
    return std::string(text).substr(0, 16);
}

// Works on local time, so 21:49:08 gives 21:00:00 on the user's clock even where the zone is
// offset by half an hour. The daylight saving flag from localtime_r stays in the structure, which
// lets mktime tell apart the two equal hours when the clocks go back.
std::time_t FullHour(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    local.tm_min = 0;
    local.tm_sec = 0;
    return std::mktime(&local);
}

// Keeps a reference to the entry, which must therefore outlive the dialog. Everything is only read
// here; Ok() does the writing. The widgets are built first, then loaded, and the date switches and
// steppers are connected while building, which is why loading has to hold back the switches'
// signals.
CFilePropDlg::CFilePropDlg(QWidget* parent, CDocEntry& entry, std::function<bool(const CDocEntry&)> needsUpload,
                           Clock clock)
    : CKbnDialog(parent, QStringLiteral("IDD_FILEPROP"), QStringLiteral("File properties")),
      entry_(entry),
      needsUpload_(std::move(needsUpload)),
      clock_(std::move(clock)) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    publishName_ = NumberedEdit(this, 101, 260);
    serverName_ = NumberedEdit(this, 102, 260);
    perms_ = DigitsEdit(this, 103, 3);
    publishName_->setMinimumWidth(300);
    form->addRow(BuddyLabel(this, QStringLiteral("File name when published on this PC:"), publishName_), publishName_);
    form->addRow(BuddyLabel(this, QStringLiteral("File name when published to the server:"), serverName_), serverName_);
    form->addRow(BuddyLabel(this, QStringLiteral("*Access permissions:"), perms_), perms_);
    layout->addLayout(form);

    auto* how = new QGroupBox(QStringLiteral("How to publish"), this);
    auto* howLayout = new QVBoxLayout(how);
    const QString names[3] = {QStringLiteral("Use dependancies"), QStringLiteral("Always publish"),
                              QStringLiteral("Never publish")};
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        mode_[i] = NumberedRadio(how, 104 + i, names[i]);
        group->addButton(mode_[i]);
        howLayout->addWidget(mode_[i]);
    }
    layout->addWidget(how);

    auto* when = new QGroupBox(QStringLiteral("When to publish"), this);
    auto* grid = new QGridLayout(when);
    const QString labels[2] = {QStringLiteral("Not before:"), QStringLiteral("Not after:")};
    for (int i = 0; i < 2; ++i) {
        // Each row takes three numbers in turn for check box, stepper and text: 107, 108, 109 for
        // the first and 110, 111, 112 for the second.
        const int base = i == 0 ? 107 : 110;
        on_[i] = NumberedCheck(when, base, labels[i]);
        stepper_[i] = new QScrollBar(Qt::Vertical, when);
        stepper_[i]->setObjectName(QString::number(base + 1));
        // The bar rests in the middle; the upper arrow is one hour on, the
        // lower one an hour back, as on any spin control.
        stepper_[i]->setRange(0, 2);
        stepper_[i]->setValue(1);
        stepper_[i]->setPageStep(1);
        stepper_[i]->setFixedHeight(28);
        text_[i] = NumberedEdit(when, base + 2, 0);
        text_[i]->setReadOnly(true);
        grid->addWidget(on_[i], i, 0);
        grid->addWidget(text_[i], i, 1);
        grid->addWidget(stepper_[i], i, 2);
        connect(on_[i], &QCheckBox::toggled, this, [this, i](bool on) { switched(i, on); });
        // The upper arrow takes the bar from 1 to 0 and gives +1 hour, the lower one takes it to 2
        // and gives -1. Putting it back to 1 makes the next click count; left at 0, a second click
        // upwards would change nothing and send no signal. The blocker keeps that reset from being
        // announced as another change.
        connect(stepper_[i], &QScrollBar::valueChanged, this, [this, i](int value) {
            if (value == 1) return;
            step(i, value < 1 ? 1 : -1);
            QSignalBlocker block(stepper_[i]);
            stepper_[i]->setValue(1);
        });
    }
    layout->addWidget(when);
    AddOkCancel(layout);

    SetText(publishName_, entry.publishName());
    SetText(serverName_, entry.serverName());
    perms_->setText(QString::number(entry.permissions));
    // A stored mode above 2 has no radio button and is shown as the first one.
    mode_[entry.publishMode <= 2 ? entry.publishMode : 0]->setChecked(true);
    dates_[0] = entry.notBefore;
    dates_[1] = entry.notAfter;
    const bool enabled[2] = {entry.notBeforeOn, entry.notAfterOn};
    for (int i = 0; i < 2; ++i) {
        // Without the blocker, checking the box would call switched(), which gives a zero date the
        // current hour. Merely opening the dialog must not invent a date, so the stepper and the
        // text are set here directly.
        QSignalBlocker block(on_[i]);
        on_[i]->setChecked(enabled[i]);
        stepper_[i]->setEnabled(enabled[i]);
        showDate(i);
    }
    for (QLineEdit* e : {publishName_, serverName_, perms_})
        connect(e, &QLineEdit::textChanged, this, [this] { updateOk(); });
    updateOk();
}

// At least one of the two names must be given, so a file may be published to one place only; the
// permissions may not be empty. Ok() relies on this state too.
void CFilePropDlg::updateOk() {
    okButton()->setEnabled((!publishName_->text().isEmpty() || !serverName_->text().isEmpty()) &&
                           !perms_->text().isEmpty());
}

// Switching off leaves dates_ alone, so switching on again brings back the same date.
void CFilePropDlg::switched(int which, bool on) {
    // A date starts, when first switched on, at the current full hour.
    if (on && dates_[which] == 0) dates_[which] = FullHour(now());
    stepper_[which]->setEnabled(on);
    showDate(which);
}

// The current full hour is the lowest date a step can reach. At 14:20 the floor is 14:00: from
// 15:00 a step back gives 14:00, and another stays there. A date from yesterday jumps to 14:00 on
// its first step, whichever arrow was used.
void CFilePropDlg::step(int which, int hours) {
    if (!on_[which]->isChecked()) return;
    const std::time_t floor = FullHour(now());
    std::time_t next = dates_[which] + hours * 3600;
    if (next < floor) next = floor;
    dates_[which] = next;
    showDate(which);
}

// An empty text means switched off or no date; the value in dates_ is not affected.
void CFilePropDlg::showDate(int which) {
    if (on_[which]->isChecked() && dates_[which] != 0)
        SetText(text_[which], DateStepText(dates_[which]));
    else
        text_[which]->clear();
}

// The button's state is checked again, so a call that comes by another way than the button obeys
// the same rule. If a setter refuses a name the dialog stays open and the entry is unchanged.
void CFilePropDlg::Ok() {
    if (!okButton()->isEnabled()) return;
    CDocEntry next = entry_;
    if (!next.SetPublishName(TextOf(publishName_)) || !next.SetServerName(TextOf(serverName_))) return;
    next.permissions = static_cast<std::int16_t>(NumberOf(perms_));
    // The dates are stored even when their boxes are off, so a switched-off date is still there
    // the next time the dialog opens.
    next.notBefore = static_cast<std::int32_t>(dates_[0]);
    next.notAfter = static_cast<std::int32_t>(dates_[1]);
    next.notBeforeOn = on_[0]->isChecked();
    next.notAfterOn = on_[1]->isChecked();
    int mode = 0;
    for (int i = 0; i < 3; ++i)
        if (mode_[i]->isChecked()) mode = i;
    next.publishMode = static_cast<std::uint8_t>(mode);
    // The two fixed modes decide the bit themselves. For the remaining one needsUpload_ gets the
    // edited copy, so its answer rests on the new names and dates and not on the old ones.
    if (mode == kPublishAlways)
        next.needsPublish = true;
    else if (mode == kPublishNever)
        next.needsPublish = false;
    else if (needsUpload_)
        next.needsPublish = needsUpload_(next);
    entry_ = next;
    accept();
}

// No clock is passed, so the dialog reads the system time. The entry is changed by Ok() before
// exec() returns.
bool EditFileProperties(QWidget* owner, CDocEntry& entry, std::function<bool(const CDocEntry&)> needsUpload) {
    CFilePropDlg dialog(owner, entry, std::move(needsUpload));
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace sl::ui
