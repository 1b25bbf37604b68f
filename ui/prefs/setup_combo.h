// The setup name combo box of the FTP and Telnet pages: editable, and it
// tells its page before its list drops down.
#pragma once

#include <QComboBox>

#include <functional>

namespace sl::ui {

class CSetupCombo : public QComboBox {
    Q_OBJECT
public:
    CSetupCombo(QWidget* parent, int number);
    void SetBeforePopup(std::function<void()> hook) { beforePopup_ = std::move(hook); }
    void showPopup() override;

private:
    std::function<void()> beforePopup_;
};

}  // namespace sl::ui
