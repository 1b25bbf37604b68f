/*
 * Calls the page's hook before Qt opens the list, so entries the hook rebuilds are the ones shown.
 */
#include "ui/prefs/setup_combo.h"

namespace sl::ui {

CSetupCombo::CSetupCombo(QWidget* parent, int number) : QComboBox(parent) {
    setObjectName(QString::number(number));
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMinimumWidth(200);
}

void CSetupCombo::showPopup() {
    if (beforePopup_) beforePopup_();
    QComboBox::showPopup();
}

}  // namespace sl::ui
