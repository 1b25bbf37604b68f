// The audio page "IDD_AUDIO" ("Audio settings"): the seven sound events
// (100), the wave file of the selected one (102) with a browse button
// (103), "&Play" (101) and "Mute" (104).
#pragma once

#include "app/cconfig.h"
#include "ui/dialogs/dialog_kit.h"

#include <functional>
#include <string>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace sl::ui {

class CAudioPage : public CKbnDialog {
    Q_OBJECT
public:
    CAudioPage(QWidget* parent, ConfigValues& values);
    // Plays a file at once, whatever Mute says (the default is the
    // program's sound player).
    void SetPlayer(std::function<void(const std::string&)> player) { player_ = std::move(player); }

protected:
    void Ok() override;

private:
    void storePath();

    ConfigValues& v_;
    int selected_ = 0;
    std::function<void(const std::string&)> player_;
    QListWidget* list_ = nullptr;
    QLineEdit* path_ = nullptr;
    QPushButton* play_ = nullptr;
    QCheckBox* mute_ = nullptr;
};

}  // namespace sl::ui
