/*
 * Answers the program's requests for message boxes, questions, choosers, progress windows and
 * cursors with Qt widgets. Boxes and dialogs take their parent from owner() and block until the
 * user closes them, while the window creators return at once after letting Qt handle pending
 * events. The wait cursor and the busy cursor each keep their own state, but both put entries on
 * the application's single stack of override cursors, so every entry set here has to be restored
 * exactly once. Notices about sessions and messages go to handlers installed from outside and are
 * dropped when none is set.
 */
#include "ui/kit/qt_ui_services.h"

#include "ui/kit/connect_window.h"
#include "ui/dialogs/entry_props.h"
#include "ui/dialogs/site_file_dlg.h"
#include "ui/dialogs/small_dialogs.h"
#include "ui/kit/msgbox.h"
#include "ui/kit/pictures.h"
#include "ui/kit/status_window.h"
#include "ui/kit/text.h"
#include "ui/kit/transfer_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

namespace sl::ui {

// Pieces are taken in pairs, name then patterns. "Web|*.htm;*.css|" splits into three pieces: the
// first two become "Web (*.htm *.css)" and the empty one after the last bar has no partner, so the
// loop ends before it.
QString QtFilterList(const std::string& filter) {
    QStringList parts = ToQ(filter).split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i].trimmed();
        QString patterns = parts[i + 1].trimmed();
        if (name.isEmpty() && patterns.isEmpty()) continue;
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Both values go into one arg call, so a "%2" inside the name is not taken for a place
        // marker.
        out << QStringLiteral("%1 (%2)").arg(name, patterns);
    }
    return out.join(QStringLiteral(";;"));
}

QtUiServices::QtUiServices() : busyEnd_(std::make_unique<QTimer>()) {
    busyEnd_->setSingleShot(true);
    busyEnd_->setInterval(400);
    // The callback holds a bare this, which is sound because the timer belongs to this object and
    // goes away with it.
    QObject::connect(busyEnd_.get(), &QTimer::timeout, [this] { endBusy(); });
}

// Override cursors belong to the application and would outlast this object, so both kinds are
// taken back here, however deeply the wait calls were nested.
QtUiServices::~QtUiServices() {
    endBusy();
    while (waitDepth_ > 0) WaitCursor(false);
}

// Clearing the flag first makes a repeated call harmless: the timer and the destructor may both
// come here, yet the cursor is restored once.
void QtUiServices::endBusy() {
    if (!busyShown_) return;
    busyShown_ = false;
    QApplication::restoreOverrideCursor();
}

// A modal widget comes first because it blocks input to the other windows, so a new box has to
// belong to it. The result may be null when no window is active and no owner was set.
QWidget* QtUiServices::owner() const {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* active = QApplication::activeWindow()) return active;
    return owner_;
}

void QtUiServices::MessageBox(MessageIcon icon, const std::string& title, const std::string& text) {
    CKbnMsgBox box(owner(), icon, title, text);
    box.exec();
}

void QtUiServices::Beep(MessageIcon) { QApplication::beep(); }

namespace {

Answer ask(QWidget* owner, const std::string& caption, const std::string& text, bool withCancel) {
    QMessageBox box(owner);
    box.setObjectName(withCancel ? QStringLiteral("QUESTION_YESNOCANCEL") : QStringLiteral("QUESTION_YESNO"));
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(ToQ(caption));
    box.setText(MessageLines(text));
    auto* yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
    yes->setObjectName(QStringLiteral("6"));
    auto* no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
    no->setObjectName(QStringLiteral("7"));
    QPushButton* cancel = nullptr;
    if (withCancel) {
        cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
        cancel->setObjectName(QStringLiteral("2"));
        // Escape, or closing the box, counts as Cancel here and as No in the two-button form, so
        // it never means Yes.
        box.setEscapeButton(cancel);
    } else {
        box.setEscapeButton(no);
    }
    box.setDefaultButton(yes);
    box.exec();
    if (box.clickedButton() == yes) return Answer::Yes;
    if (box.clickedButton() == no) return Answer::No;
    // Reached for Cancel, or when no button was recorded as clicked; both give the answer that
    // does not agree.
    return withCancel ? Answer::Cancel : Answer::No;
}

}  // namespace

Answer QtUiServices::AskYesNo(const std::string& caption, const std::string& text) {
    return ask(owner(), caption, text, false);
}

Answer QtUiServices::AskYesNoCancel(const std::string& caption, const std::string& text) {
    return ask(owner(), caption, text, true);
}

// The caller's secret changes only on OK, and an empty entry confirmed with OK still returns true.
// The local text is overwritten before it is released.
bool QtUiServices::AskSecret(const std::string& caption, const std::string& prompt, std::string& secret) {
    bool ok = false;
    QString typed = QInputDialog::getText(owner(), ToQ(caption), ToQ(prompt), QLineEdit::Password, QString(), &ok);
    if (ok) secret = FromQ(typed);
    typed.fill(QChar(u'\0'));
    return ok;
}

// An installed chooser replaces the Qt dialog entirely, and its result is returned unchanged.
// Otherwise mode 1 asks for a name to save under, which need not exist, mode 2 for a directory,
// and any other value for one existing file.
bool QtUiServices::ChooseFile(const FileChooserRequest& request, FileChooserResult& result) {
    if (chooser_) return chooser_(request, result);
    QFileDialog dialog(owner(), ToQ(request.title), ToQ(request.directory));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(QtFilterList(request.filter));
    if (!request.file.empty()) dialog.selectFile(ToQ(request.file));
    switch (request.mode) {
        case 1:
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            break;
        case 2:
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly);
            break;
        default: dialog.setFileMode(QFileDialog::ExistingFile); break;
    }
    if (dialog.exec() != QDialog::Accepted) return false;
    // Cancelling has returned by now, so the caller's earlier result survives a cancel.
    result.paths.clear();
    for (const QString& path : dialog.selectedFiles()) result.paths.push_back(FromQ(path));
    std::string dir = FromQ(dialog.directory().absolutePath());
    // The directory is handed back with a closing slash: "/home/site" becomes "/home/site/", while
    // the root "/" stays as it is.
    if (!dir.empty() && dir.back() != '/') dir += '/';
    result.directory = dir;
    return !result.paths.empty();
}

std::unique_ptr<StatusWindow> QtUiServices::CreateStatusWindow() {
    std::unique_ptr<StatusWindow> window = HoldWhileOpen(std::make_unique<CStatusWinView>(nullptr), operations_);
    // Lets the new window appear before the caller starts work that may not return to the event
    // loop for a while. Other pending events run here too, so handlers can be entered during the
    // call.
    QCoreApplication::processEvents();
    return window;
}

// Unlike the status and transfer windows, this one does not take the operation lock.
std::unique_ptr<ConnectWindow> QtUiServices::CreateConnectWindow() {
    auto window = std::make_unique<CConnectWinView>(nullptr);
    QCoreApplication::processEvents();
    return window;
}

std::unique_ptr<TransferWindow> QtUiServices::CreateTransferWindow(const std::string& title) {
    // With no provider set the list stays empty. It is fetched anew for each transfer window, so
    // it reflects the session windows of that moment.
    std::vector<QWidget*> disabled;
    if (sessionWindows_) disabled = sessionWindows_();
    std::unique_ptr<TransferWindow> window =
        HoldWhileOpen(std::make_unique<CTransferWinView>(title, std::move(disabled), nullptr), operations_);
    QCoreApplication::processEvents();
    return window;
}

void QtUiServices::PumpMessages() { QCoreApplication::processEvents(); }

void QtUiServices::WaitCursor(bool on) {
    // Nested operations each switch it on and off; the arrow returns when
    // the outermost one ends.
    if (on) {
        if (waitDepth_++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (waitDepth_ > 0) {
        // An "off" without a matching "on" is ignored at depth 0; restoring then could remove a
        // cursor set by someone else.
        if (--waitDepth_ == 0) QApplication::restoreOverrideCursor();
    }
}

void QtUiServices::BusyCursorStep(bool reset) {
    // The frame starts at -1, so a first step without reset shows frame 0; after 3 the cycle
    // returns to 0.
    busyFrame_ = reset ? 0 : (busyFrame_ + 1) % 4;
    if (busyShown_) {
        // Replaces the top entry instead of adding one, so a single restore in endBusy is enough
        // after many steps.
        QApplication::changeOverrideCursor(BusyCursorFrame(busyFrame_));
    } else {
        QApplication::setOverrideCursor(BusyCursorFrame(busyFrame_));
        busyShown_ = true;
    }
    // Starting a running timer begins its 400 milliseconds again, so the cursor goes only after a
    // pause that long, and only once events are processed.
    busyEnd_->start();
}

void QtUiServices::SessionStateChanged() {
    if (sessionState_) sessionState_();
}

void QtUiServices::ReloadMessages(bool forward) {
    if (messages_) messages_(forward);
}

Answer QtUiServices::AskCopyIntoProject(const std::string& path, int& policy) {
    const AskCopyAnswer answer = AskCopyToProject(owner(), path, policy);
    // The policy is written back even when the answer is No.
    policy = answer.policy;
    return answer.copy ? Answer::Yes : Answer::No;
}

bool QtUiServices::EditFolderProperties(FolderFields& fields) { return EditFolderFields(owner(), fields); }

// The qualified name is needed: inside the class the plain name finds this method, not the free
// function.
bool QtUiServices::SiteFileDialog(SitePageFields& fields) { return sl::ui::SiteFileDialog(owner(), fields); }

bool QtUiServices::ChooseFilesToClean(std::vector<std::string>& files, bool& backup) {
    std::vector<std::string> selected;
    if (!sl::ui::ChooseFilesToClean(owner(), files, selected, backup)) return false;
    // The list arrives as the candidates and leaves as the chosen ones, replaced only after the
    // dialog was accepted.
    files = std::move(selected);
    return true;
}

}  // namespace sl::ui
