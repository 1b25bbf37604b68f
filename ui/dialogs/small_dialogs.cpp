/*
 * Three short modal dialogs built on the stack: a question about copying a file into the project,
 * a choice of unreferenced files to delete, and the project's name. Each fills its widgets, runs,
 * and reads them back only after an answer that confirms. The functions only collect the answers;
 * copying and deleting are left to the caller.
 */
#include "ui/dialogs/small_dialogs.h"

#include "project/project_file.h"
#include "ui/dialogs/dialog_kit.h"
#include "ui/kit/text.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace sl::ui {

// Both Yes and No bring back the chosen policy, so "Never copy" can be confirmed with No. Closing
// the dialog in another way returns the policy that was passed in. Only Yes sets the copy flag;
// otherwise the answer keeps its initial value.
AskCopyAnswer AskCopyToProject(QWidget* owner, const std::string& path, int policy) {
    CKbnDialog dialog(owner, QStringLiteral("IDD_ASKCOPY"), QStringLiteral("Copy file to project directory"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QLabel(QStringLiteral("Copy %1 to project directory?").arg(ToQ(path)), &dialog);
    text->setObjectName(QStringLiteral("100"));
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* when = new QGroupBox(QStringLiteral("When to copy"), &dialog);
    auto* whenLayout = new QVBoxLayout(when);
    const QString names[3] = {QStringLiteral("Show this dialog each time"), QStringLiteral("Always copy"),
                              QStringLiteral("Never copy")};
    QRadioButton* radios[3];
    auto* group = new QButtonGroup(&dialog);
    for (int i = 0; i < 3; ++i) {
        radios[i] = NumberedRadio(when, 101 + i, names[i]);
        // The ids 0 to 2 are the policy values themselves, which checkedId() gives back at the
        // end.
        group->addButton(radios[i], i);
        whenLayout->addWidget(radios[i]);
    }
    // A policy outside 0 to 2 is shown as the first choice, yet is returned as it came if the
    // dialog is closed without an answer.
    radios[policy >= 0 && policy <= 2 ? policy : 0]->setChecked(true);
    layout->addWidget(when);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* yes = NumberedButton(&dialog, 6, QStringLiteral("Yes"));
    auto* no = NumberedButton(&dialog, 7, QStringLiteral("No"));
    yes->setDefault(true);
    row->addWidget(yes);
    row->addWidget(no);
    layout->addLayout(row);
    AskCopyAnswer answer;
    answer.policy = policy;
    // No and closing the window both end in a rejected dialog, so the result of exec() cannot tell
    // them apart; this flag does.
    bool answered = false;
    QObject::connect(yes, &QPushButton::clicked, &dialog, [&] {
        answered = true;
        answer.copy = true;
        dialog.accept();
    });
    QObject::connect(no, &QPushButton::clicked, &dialog, [&] {
        answered = true;
        dialog.reject();
    });
    yes->setFocus();
    dialog.exec();
    if (answered) answer.policy = group->checkedId();
    return answer;
}

// Returns false on cancel and leaves both selected and backup as they were. On confirmation
// selected is emptied first, so it holds just this choice, in the order of files.
bool ChooseFilesToClean(QWidget* owner, const std::vector<std::string>& files, std::vector<std::string>& selected,
                        bool& backup) {
    CKbnDialog dialog(owner, QStringLiteral("IDD_CLEAN"), QStringLiteral("Files to be deleted"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(
        new QLabel(QStringLiteral("The following files are not referenced within this project:"), &dialog));
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("100"));
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    list->setMinimumSize(360, 200);
    // The rows must stay in the order of files, because the selection is later read back by row
    // number.
    for (const std::string& f : files) new QListWidgetItem(ToQ(f), list);
    // Everything starts out marked, so the user takes out what should stay. This happens before
    // the signal is connected, hence the direct call of update() below.
    list->selectAll();
    layout->addWidget(list);
    auto* keep = NumberedCheck(&dialog, 101, QStringLiteral("Back up files before deleting"));
    keep->setChecked(backup);
    layout->addWidget(keep);
    dialog.AddOkCancel(layout, QStringLiteral("Delete"));
    // Delete means nothing without a file to delete.
    auto update = [&] { dialog.okButton()->setEnabled(!list->selectedItems().isEmpty()); };
    QObject::connect(list, &QListWidget::itemSelectionChanged, &dialog, update);
    update();
    if (dialog.exec() != QDialog::Accepted) return false;
    selected.clear();
    // The path is taken from files and not from the row's text, so it reaches the caller exactly
    // as given, without a conversion to display text and back.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected()) selected.push_back(files[static_cast<std::size_t>(i)]);
    backup = keep->isChecked();
    return true;
}

// An empty name cannot be confirmed. If StoreText() refuses the name, the loop opens the same
// dialog again with the typed text still in it, and only cancelling ends it without a stored name.
bool EditProjectProperties(QWidget* owner, ProjectHeader& header) {
    CKbnDialog dialog(owner, QStringLiteral("IDD_PROJPROP"), QStringLiteral("Project properties"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    QLineEdit* name = NumberedEdit(&dialog, 100, 260);
    name->setMinimumWidth(300);
    form->addRow(BuddyLabel(&dialog, QStringLiteral("Project name:"), name), name);
    layout->addLayout(form);
    dialog.AddOkCancel(layout);
    SetText(name, header.name.str());
    // Tests for an empty text only; a name made of spaces enables the button.
    auto update = [&] { dialog.okButton()->setEnabled(!name->text().isEmpty()); };
    QObject::connect(name, &QLineEdit::textChanged, &dialog, update);
    update();
    for (;;) {
        if (dialog.exec() != QDialog::Accepted) return false;
        if (StoreText(header.name, name, "project name")) return true;
    }
}

}  // namespace sl::ui
