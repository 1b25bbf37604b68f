/*
 * Asks for a file name in a modal dialog with a single text field. Ask builds the dialog around
 * the caller's string, runs it, and writes the field's text back only after OK, so cancelling
 * leaves the string as it was. Apart from refusing an empty name the dialog checks nothing:
 * whether the name can be used is for the caller to decide.
 */
#include "ui/resbrowser/rename_dlg.h"

#include "ui/dialogs/dialog_kit.h"

#include "ui/kit/desktop.h"
#include "ui/kit/text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sl::ui {

CFileNameDlg::CFileNameDlg(QWidget* owner, const std::string& name) : QDialog(owner) {
    setObjectName(QStringLiteral("IDD_FILENAME"));
    setWindowTitle(QStringLiteral("Rename file"));
    auto* label = new QLabel(QStringLiteral("New name:"), this);
    edit_ = new QLineEdit(ToQ(name), this);
    edit_->setObjectName(QStringLiteral("100"));
    edit_->setMaxLength(260);
    // With everything selected, the first key typed replaces the whole old name, extension
    // included.
    edit_->selectAll();
    FitFieldToText(edit_);
    label->setBuddy(edit_);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("1"));
    ok_->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(edit_);
    layout->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) { ok_->setEnabled(!text.isEmpty()); });
    // The field got its text before textChanged was connected, so the button's first state has to
    // be set by hand.
    ok_->setEnabled(!edit_->text().isEmpty());
    setMinimumWidth(300);
    // The size the layout asks for: adjustSize() would hold a top-level
    // window to two thirds of the screen and cut a long name's box short.
    resize(sizeHint().expandedTo(minimumSizeHint()));
    CentreOnDesktop(this);
}

std::string CFileNameDlg::name() const { return FromQ(edit_->text()); }

bool CFileNameDlg::Ask(QWidget* owner, std::string& name) {
    CFileNameDlg dialog(owner, name);
    if (dialog.exec() != QDialog::Accepted) return false;
    name = dialog.name();
    return true;
}

}  // namespace sl::ui
