// The project settings dialog ("IDD_CFG" over "PRJ_BG.BMP", "PRJ_FG.BMP"
// and "PRJ.MAP"): a new project (mode 0, "New project"), the current
// target's properties (mode 1, "Target properties") and the two imports
// (modes 2 and 3). It edits a copy of the settings record and hands it back
// only when OK finds the required fields filled.
#pragma once

#include "project/cdoc.h"
#include "ui/prefs/cimage_map.h"

#include <string>

namespace sl {
class CConfig;
}

namespace sl::ui {

class CProjectSettingsDlg : public CNavigatorDlg {
    Q_OBJECT
public:
    // `projectDirectory` is the open project's directory (for the publication
    // directory's preset and check); the configuration gives the FTP and
    // Telnet setups and the open-project directory.
    CProjectSettingsDlg(QWidget* parent, const CConfig& config, const ProjectSettings& settings,
                        const std::string& projectDirectory);
    ProjectSettings& copy() { return copy_; }
    void OpenPage(int command);
    // The section whose required fields are blank ("" when none is).
    std::string MissingSection() const;

protected:
    void Ok() override;

private:
    const CConfig& config_;
    ProjectSettings copy_;
    std::string projectDir_;
};

// True when confirmed; `settings` then holds the edited record.
bool EditProjectSettings(QWidget* owner, const CConfig& config, ProjectSettings& settings,
                         const std::string& projectDirectory);

}  // namespace sl::ui
