/*
 * Shows upload settings in a dialog and writes them back when the user presses OK. The constructor
 * builds the controls and fills them from the caller's values. Three further settings arrive as
 * optional pointers; where one is null its control is not created, and the null control pointer
 * later tells Ok() to leave that setting out. Ok() tests the suffix, the wait and the number of
 * connections in turn, and a refused value keeps the page open.
 */
#include "ui/prefs/upload_page.h"

#include "base/clog.h"
#include "base/settings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace sl::ui {

// The page keeps the reference and the pointers and writes through them in Ok(), so what they
// refer to must outlive it.
CUploadPage::CUploadPage(QWidget* parent, UploadSettings& settings, std::int16_t* deleteUnused,
                         std::int16_t* drainMilliseconds, std::int16_t* connections)
    : CKbnDialog(parent, QStringLiteral("IDD_UPLOAD"), QStringLiteral("Upload settings")),
      settings_(settings),
      deleteUnused_(deleteUnused),
      drainMilliseconds_(drainMilliseconds),
      connections_(connections) {
    auto* layout = new QVBoxLayout(this);
    auto* methods = new QGroupBox(QStringLiteral("Set access permissions using"), this);
    auto* methodLayout = new QVBoxLayout(methods);
    const QString names[3] = {QStringLiteral("&FTP (Fastest)"), QStringLiteral("&Telnet"),
                              QStringLiteral("&Don't set permissions")};
    auto* group = new QButtonGroup(this);
    // The index is also the stored value of permMethod: 0 for FTP, 1 for Telnet, 2 for leaving
    // permissions alone. Reordering the names would change the meaning of stored settings.
    for (int i = 0; i < 3; ++i) {
        method_[i] = NumberedRadio(methods, 100 + i, names[i]);
        group->addButton(method_[i], i);
        methodLayout->addWidget(method_[i]);
    }
    layout->addWidget(methods);

    auto* perms = new QGroupBox(QStringLiteral("Access permissions"), this);
    auto* permLayout = new QFormLayout(perms);
    dirPerm_ = DigitsEdit(perms, 103, 3);
    filePerm_ = DigitsEdit(perms, 104, 3);
    cgiPerm_ = DigitsEdit(perms, 105, 3);
    permLayout->addRow(QStringLiteral("Directories:"), dirPerm_);
    permLayout->addRow(QStringLiteral("HTTP files:"), filePerm_);
    permLayout->addRow(QStringLiteral("CGI-BIN files:"), cgiPerm_);
    layout->addWidget(perms);

    auto* stops = new QGroupBox(QStringLiteral("Stop upload if"), this);
    auto* stopLayout = new QVBoxLayout(stops);
    stopTransfer_ = NumberedCheck(stops, 106, QStringLiteral("File transfer fails"));
    stopPerm_ = NumberedCheck(stops, 107, QStringLiteral("Set access permissions fails"));
    stopLayout->addWidget(stopTransfer_);
    stopLayout->addWidget(stopPerm_);
    layout->addWidget(stops);

    auto* suffixBox = new QFormLayout;
    suffix_ = NumberedEdit(this, 108, 64);
    suffixBox->addRow(QStringLiteral("Append this to all file names"), suffix_);
    if (drainMilliseconds_) {
        drain_ = DigitsEdit(this, 110, 5);
        drain_->setToolTip(QStringLiteral("Milliseconds, 0 to %1; the default is %2")
                               .arg(kMostConfigDrainMilliseconds)
                               .arg(kDefaultDrainMilliseconds));
        suffixBox->addRow(QStringLiteral("Wait for the server to fall silent before each command (milliseconds)"),
                          drain_);
    }
    if (connections_) {
        connectionsEdit_ = DigitsEdit(this, 111, 2);
        connectionsEdit_->setToolTip(
            QStringLiteral("1 to %1; 1 sends one file after the other").arg(kMostUploadConnections));
        suffixBox->addRow(QStringLiteral("Connections to each server, each sending whole files"), connectionsEdit_);
    }
    layout->addLayout(suffixBox);
    if (deleteUnused_) {
        deleteBox_ =
            NumberedCheck(this, 109, QStringLiteral("Delete files on the server that the project no longer uses"));
        deleteBox_->setChecked(*deleteUnused_ != 0);
        layout->addWidget(deleteBox_);
    }
    AddOkCancel(layout);

    // A stored value outside 0 to 2, such as 3 or -1, selects FTP. Without this check it would
    // index past the three buttons.
    const int method = settings.permMethod >= 0 && settings.permMethod <= 2 ? settings.permMethod : 0;
    method_[method]->setChecked(true);
    // Permissions are shown in base 10, so their usual octal digits are held as a plain decimal
    // number: a stored 755 appears as 755, while a true octal 0755 would appear as 493.
    dirPerm_->setText(QString::number(settings.dirPerm));
    filePerm_->setText(QString::number(settings.filePerm));
    cgiPerm_->setText(QString::number(settings.cgiPerm));
    stopTransfer_->setChecked(settings.stopOnTransferError != 0);
    stopPerm_->setChecked(settings.stopOnPermError != 0);
    SetText(suffix_, settings.nameSuffix.str());
    // drain_ exists only if the pointer was given, so testing the control also covers the pointer.
    // The same holds for the connections below.
    if (drain_) drain_->setText(QString::number(*drainMilliseconds_));
    if (connectionsEdit_) connectionsEdit_->setText(QString::number(*connections_));
}

void CUploadPage::Ok() {
    if (!StoreText(settings_.nameSuffix, suffix_, "text appended to file names")) return;
    if (drain_) {
        // The range is tested on the int, before narrowing to 16 bits. Narrowed first, 70000 would
        // become 4464 and could pass as a valid wait. Zero is allowed and means no wait.
        const int drain = NumberOf(drain_);
        if (drain < 0 || drain > kMostConfigDrainMilliseconds) {
            Log().Report(kLogError | kLogBox, "The wait for the server to fall silent is from 0 to %d milliseconds.",
                         static_cast<int>(kMostConfigDrainMilliseconds));
            return;
        }
        *drainMilliseconds_ = static_cast<std::int16_t>(drain);
    }
    if (connectionsEdit_) {
        const int count = NumberOf(connectionsEdit_);
        // Unlike the wait, zero is refused here, since an upload needs at least one connection.
        if (count < 1 || count > kMostUploadConnections) {
            Log().Report(kLogError | kLogBox, "The connections to each server are from 1 to %d.",
                         static_cast<int>(kMostUploadConnections));
            return;
        }
        *connections_ = static_cast<std::int16_t>(count);
    }
    // The constructor checks one button, so a match is found and its index replaces even an
    // out-of-range stored method.
    for (int i = 0; i < 3; ++i)
        if (method_[i]->isChecked()) settings_.permMethod = static_cast<std::int16_t>(i);
    settings_.dirPerm = static_cast<std::int16_t>(NumberOf(dirPerm_));
    settings_.filePerm = static_cast<std::int16_t>(NumberOf(filePerm_));
    settings_.cgiPerm = static_cast<std::int16_t>(NumberOf(cgiPerm_));
    settings_.stopOnTransferError = stopTransfer_->isChecked() ? 1 : 0;
    settings_.stopOnPermError = stopPerm_->isChecked() ? 1 : 0;
    // The box was created only for a non-null pointer, which makes the write through it valid.
    if (deleteBox_) *deleteUnused_ = deleteBox_->isChecked() ? 1 : 0;
    accept();
}

}  // namespace sl::ui
