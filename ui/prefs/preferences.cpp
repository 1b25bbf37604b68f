/*
 * Runs the preferences navigator: a command number from the picture opens one page modally on a
 * working copy of the configuration. Pages write into that copy, so a later page sees what an
 * earlier one changed. Ok moves the copy into the live configuration, passes on the drain time and
 * the error sound, saves, and then calls the hooks that are set.
 */
#include "ui/prefs/preferences.h"

#include "net/net_settings.h"

#include "base/clog.h"
#include "base/paths.h"
#include "ui/prefs/audio_page.h"
#include "ui/prefs/ftp_page.h"
#include "ui/prefs/telnet_page.h"
#include "ui/prefs/thumbs_page.h"
#include "ui/prefs/tools_page.h"
#include "ui/prefs/upload_page.h"

#include <new>

namespace sl::ui {

CPreferencesDlg::CPreferencesDlg(QWidget* parent, CConfig& config, PreferencesHooks hooks)
    : CNavigatorDlg(parent, QStringLiteral("Preferences"), "CFG_BG.BMP", "CFG_FG.BMP", "CFG.MAP"),
      config_(config),
      hooks_(std::move(hooks)),
      copy_(config.values()) {
    SetPageHandler([this](int command) { OpenPage(command); });
}

void CPreferencesDlg::OpenPage(int command) {
    switch (command) {
        case 100: CToolsPage(this, copy_.tools).exec(); break;
        case 101: CThumbsPage(this, copy_).exec(); break;
        case 102: CAudioPage(this, copy_).exec(); break;
        case 103:
            CUploadPage(this, copy_.uploadDefaults, &copy_.deleteUnused, &copy_.drainMilliseconds,
                        &copy_.uploadConnections)
                .exec();
            break;
        case 104: CFtpPage(this, copy_.ftpSetups, copy_.currentFtp).exec(); break;
        case 105: CTelnetPage(this, copy_.telnetSetups, copy_.currentTelnet).exec(); break;
        default: break;
    }
}

void CPreferencesDlg::Ok() {
    // Compared before the assignment below; after it both heights would be equal and the
    // thumbnails would not be rebuilt.
    const bool heightChanged = copy_.thumbHeight != config_.values().thumbHeight;
    config_.values() = copy_;
    SetDrainMilliseconds(copy_.drainMilliseconds);
    Log().SetSounds(copy_.soundsOff != 0, copy_.sounds[kSoundError].file.str());
    // A failed save is reported in a box; the settings stay in effect until the next one.
    (void)config_.Save();
    // Runs once the live values hold the new height. Going from 90 to 70 calls both hooks; an
    // unchanged height calls only the refresh.
    if (heightChanged && hooks_.rebuildThumbnails) hooks_.rebuildThumbnails(parentWidget());
    if (hooks_.refreshSettings) hooks_.refreshSettings();
    accept();
}

// False stands for Cancel as well as for running out of memory.
bool OpenPreferences(QWidget* owner, CConfig& config, PreferencesHooks hooks) {
    try {
        CPreferencesDlg dialog(owner, config, std::move(hooks));
        return dialog.exec() == QDialog::Accepted;
    } catch (const std::bad_alloc&) {
        Log().Report(kLogError | kLogBox, "Memory allocation error");
        return false;
    }
}

}  // namespace sl::ui
