// The small dialogs the project's operations open:
//   IDD_ASKCOPY  "Copy file to project directory": 100 the question, under
//                "When to copy" 101 "Show this dialog each time", 102
//                "Always copy", 103 "Never copy"; 6 Yes (focused), 7 No.
//   IDD_CLEAN    "Files to be deleted": 100 the unreferenced files (all
//                selected), 101 "Back up files before deleting", 1 Delete,
//                2 Cancel.
//   IDD_PROJPROP the project name (100); OK while it is not empty.
#pragma once

#include <string>
#include <vector>

class QWidget;

namespace sl {
struct ProjectHeader;
}

namespace sl::ui {

struct AskCopyAnswer {
    bool copy = false;  // Yes was pressed
    int policy = 0;  // the chosen radio button: 0 ask, 1 always, 2 never
};
// `policy` presets the radio buttons. Closing the box without Yes or No
// answers No and keeps the policy.
AskCopyAnswer AskCopyToProject(QWidget* owner, const std::string& path, int policy);

// The files that the user left selected; false when cancelled.
bool ChooseFilesToClean(QWidget* owner, const std::vector<std::string>& files, std::vector<std::string>& selected,
                        bool& backup);

// Edits the project's name in place; true when confirmed.
bool EditProjectProperties(QWidget* owner, ProjectHeader& header);

}  // namespace sl::ui
