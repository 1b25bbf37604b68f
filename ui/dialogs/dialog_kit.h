// Building blocks of the program's dialogs: every control carries its
// number as its objectName, dialogs centre themselves on the desktop when
// they open, and the common OK and Cancel row.
#pragma once

#include "base/bytes.h"

#include <QDialog>
#include <QLabel>
#include <QString>

#include <string>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace sl::ui {

// A dialog named after its template, with its caption, centred on the
// desktop every time it is shown.
class CKbnDialog : public QDialog {
    Q_OBJECT
public:
    CKbnDialog(QWidget* parent, const QString& templateName, const QString& caption);

    // Adds the OK (1) and Cancel (2) buttons at the bottom-right of the layout;
    // OK runs Ok(), Cancel rejects.
    void AddOkCancel(QBoxLayout* layout, const QString& okText = QStringLiteral("OK"),
                     const QString& cancelText = QStringLiteral("Cancel"));
    QPushButton* okButton() const { return ok_; }

protected:
    void showEvent(QShowEvent* event) override;
    // Confirms; a dialog that checks its fields overrides it and stays open
    // when they are wrong.
    virtual void Ok() { accept(); }

private:
    QPushButton* ok_ = nullptr;
};

QLineEdit* NumberedEdit(QWidget* parent, int number, int maxLength);
// Widens a text box to show its text whole (and at least `chars` average
// characters of its font), within most of the screen's width.
void FitFieldToText(QLineEdit* field, int chars = 40);
// A box for at most `digits` decimal digits.
QLineEdit* DigitsEdit(QWidget* parent, int number, int digits);
QPushButton* NumberedButton(QWidget* parent, int number, const QString& text);
QRadioButton* NumberedRadio(QWidget* parent, int number, const QString& text);
QCheckBox* NumberedCheck(QWidget* parent, int number, const QString& text);
QComboBox* NumberedCombo(QWidget* parent, int number, bool editable);
QLabel* BuddyLabel(QWidget* parent, const QString& text, QWidget* buddy);

std::string TextOf(const QLineEdit* edit);
void SetText(QLineEdit* edit, const std::string& text);
// The number in a digits box (0 when empty).
int NumberOf(const QLineEdit* edit);

// A Yes/No question through the running program's UiServices (its question
// box), or a box of the same kind when none is installed. True for Yes.
bool AskYesNoQuestion(QWidget* parent, const std::string& caption, const std::string& text);

// Reports, as a message box, that a field's text is longer than its record holds.
void ReportTooLong(const char* field, std::size_t limit);
// Stores a box's text into a fixed field; a text that does not fit is
// refused with a message naming the field, and false is returned.
template <std::size_t N>
bool StoreText(FixedText<N>& field, const QLineEdit* edit, const char* name) {
    if (field.assign(TextOf(edit))) return true;
    ReportTooLong(name, N - 1);
    return false;
}

}  // namespace sl::ui
