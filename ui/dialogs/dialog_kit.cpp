/*
 * Builds dialogs from small factory functions that give each control its number as objectName, so
 * code and tests can find it with findChild. The dialog base class adds the caption, the centring
 * and the OK and Cancel row, while the text helpers convert between Qt strings and std::string.
 * Yes/No questions and length warnings go through the program's own services where these are used.
 */
#include "ui/dialogs/dialog_kit.h"

#include "base/clog.h"
#include "app/registry.h"
#include "base/ui_services.h"
#include "ui/kit/desktop.h"
#include "ui/kit/text.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>

namespace sl::ui {

CKbnDialog::CKbnDialog(QWidget* parent, const QString& templateName, const QString& caption) : QDialog(parent) {
    // The template name is also what identifies an open dialog from outside, as WhenModal does in
    // the tests.
    setObjectName(templateName);
    setWindowTitle(caption);
}

void CKbnDialog::AddOkCancel(QBoxLayout* layout, const QString& okText, const QString& cancelText) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    ok_ = NumberedButton(this, 1, okText);
    // NumberedButton turned auto-default off, so focus on Cancel does not take over the default
    // and Enter stays with OK.
    ok_->setDefault(true);
    auto* cancel = NumberedButton(this, 2, cancelText);
    row->addWidget(ok_);
    row->addWidget(cancel);
    layout->addLayout(row);
    // The lambda calls Ok() virtually, so a derived dialog's field checks run before anything is
    // accepted.
    connect(ok_, &QPushButton::clicked, this, [this] { Ok(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CKbnDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // dialog; skipping them leaves it where the user moved it.
    if (!event->spontaneous()) CentreOnDesktop(this);
}

QLineEdit* NumberedEdit(QWidget* parent, int number, int maxLength) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(number));
    // With 0 or less, Qt's own default limit stays in force.
    if (maxLength > 0) edit->setMaxLength(maxLength);
    return edit;
}

// Takes the larger of the two widths, capped at 70 percent of the screen. With an average
// character of 7 pixels, 40 characters need 280; a text of 500 pixels needs 516, so 516 wins. On a
// screen 1920 wide the cap is 1344. Without a screen the cap is 800.
void FitFieldToText(QLineEdit* field, int chars) {
    const QFontMetrics metrics(field->font());
    int room = 800;
    if (const QScreen* screen = field->screen()) room = screen->availableGeometry().width() * 7 / 10;
    // The frame and the text margins of the box.
    const int wanted = std::max(metrics.averageCharWidth() * chars, metrics.horizontalAdvance(field->text()) + 16);
    field->setMinimumWidth(std::min(wanted, room));
}

QLineEdit* DigitsEdit(QWidget* parent, int number, int digits) {
    QLineEdit* edit = NumberedEdit(parent, number, digits);
    // For 3 digits the pattern is [0-9]{0,3}, which also accepts an empty box. The box owns the
    // validator.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(digits)), edit));
    // Leaves room for two more digits than allowed: with 3 digits of 8 pixels, 5 * 8 + 12 = 52.
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (digits + 2) + 12);
    return edit;
}

QPushButton* NumberedButton(QWidget* parent, int number, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::number(number));
    b->setAutoDefault(false);
    return b;
}

QRadioButton* NumberedRadio(QWidget* parent, int number, const QString& text) {
    auto* b = new QRadioButton(text, parent);
    b->setObjectName(QString::number(number));
    return b;
}

QCheckBox* NumberedCheck(QWidget* parent, int number, const QString& text) {
    auto* b = new QCheckBox(text, parent);
    b->setObjectName(QString::number(number));
    return b;
}

QComboBox* NumberedCombo(QWidget* parent, int number, bool editable) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::number(number));
    c->setEditable(editable);
    // Otherwise Enter would add the typed text to the list.
    if (editable) c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

QLabel* BuddyLabel(QWidget* parent, const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    // An ampersand in the label's text marks a shortcut key that moves the focus to the buddy.
    label->setBuddy(buddy);
    return label;
}

std::string TextOf(const QLineEdit* edit) { return FromQ(edit->text()); }
void SetText(QLineEdit* edit, const std::string& text) { edit->setText(ToQ(text)); }
// A number too large for int also gives 0, as toInt does on failure.
int NumberOf(const QLineEdit* edit) { return edit->text().toInt(); }

// The parent matters only for the fallback box; UiServices is not given it.
bool AskYesNoQuestion(QWidget* parent, const std::string& caption, const std::string& text) {
    if (App().ui) return App().ui->AskYesNo(caption, text) == Answer::Yes;
    QMessageBox box(parent);
    box.setObjectName(QStringLiteral("QUESTION_YESNO"));
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(ToQ(caption));
    box.setText(ToQ(text));
    auto* yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
    yes->setObjectName(QStringLiteral("6"));
    auto* no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
    no->setObjectName(QStringLiteral("7"));
    box.setDefaultButton(yes);
    // Escape counts as No, so dismissing the box returns false, while Enter takes the default Yes.
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

// StoreText passes N - 1 as the limit, so a FixedText<64> field reports 63.
void ReportTooLong(const char* field, std::size_t limit) {
    Log().Report(kLogWarning | kLogBox, "The %s takes at most %zu characters.", field, limit);
}

}  // namespace sl::ui
