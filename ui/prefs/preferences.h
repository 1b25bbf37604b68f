// The preferences: a picture navigator over "CFG_BG.BMP", "CFG_FG.BMP" and
// "CFG.MAP" leading to six pages that edit a copy of the configuration.
// Only the navigator's OK hands the copy back (and saves it); Cancel throws
// the copy away, whatever the pages changed.
#pragma once

#include "app/cconfig.h"
#include "ui/prefs/cimage_map.h"

#include <functional>

namespace sl::ui {

struct PreferencesHooks {
    // The open project's thumbnail update (mode 1), run when the thumbnail
    // height changed.
    std::function<void(QWidget* owner)> rebuildThumbnails;
    // The project window and the resource browser redraw with the new
    // settings (and make their list font again).
    std::function<void()> refreshSettings;
};

class CPreferencesDlg : public CNavigatorDlg {
    Q_OBJECT
public:
    CPreferencesDlg(QWidget* parent, CConfig& config, PreferencesHooks hooks);
    // The copy the pages edit.
    ConfigValues& copy() { return copy_; }
    // Opens page 100 to 105 as a modal dialog over the navigator.
    void OpenPage(int command);

protected:
    void Ok() override;

private:
    CConfig& config_;
    PreferencesHooks hooks_;
    ConfigValues copy_;
};

// Command 170 of the project window. True when the user confirmed.
bool OpenPreferences(QWidget* owner, CConfig& config, PreferencesHooks hooks = {});

}  // namespace sl::ui
