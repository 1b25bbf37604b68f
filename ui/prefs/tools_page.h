// The tools page "IDD_TOOLS" ("Tool settings"): the tool list (100) sorted
// by name, the fields of the selected tool (103 to 113), "&New..." (101)
// and "De&lete" (102). It edits the copy's tool table in place; New and
// Delete change the copy at once.
#pragma once

#include "base/records.h"
#include "ui/dialogs/dialog_kit.h"

#include <vector>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace sl::ui {

class CToolsPage : public CKbnDialog {
    Q_OBJECT
public:
    CToolsPage(QWidget* parent, std::vector<ToolRecord>& tools);
    // The tool shown in the fields (-1 for none).
    int selectedTool() const { return selected_; }
    // Selects the tool with this table index.
    void SelectTool(int index);

protected:
    void Ok() override;

private:
    void refill(int select);
    void storeFields();
    void showFields();
    void newTool();
    void deleteTool();
    void browse();

    std::vector<ToolRecord>& tools_;
    int selected_ = -1;
    QListWidget* list_ = nullptr;
    QLineEdit *name_, *description_, *menuText_, *useFor_, *defaultFor_, *path_, *command_;
    QCheckBox *builtIn_, *newCopy_, *onMenu_;
    QPushButton *delete_, *browse_;
};

}  // namespace sl::ui
