/*
 * Runs the navigator that opens the project pages as modal dialogs over one shared copy of the
 * settings. A page confirmed with its own OK writes into that copy, so pages opened later see its
 * values. The navigator's OK looks for a required section still blank and stays open while there
 * is one; the caller's record is replaced only after the navigator has been accepted.
 */
#include "ui/prefs/project_settings.h"

#include "app/cconfig.h"
#include "base/clog.h"
#include "base/paths.h"
#include "ui/prefs/ftp_page.h"
#include "ui/prefs/project_pages.h"
#include "ui/prefs/telnet_page.h"
#include "ui/prefs/upload_page.h"

#include <new>

namespace sl::ui {

namespace {

QString captionFor(int mode) {
    switch (mode) {
        case ProjectSettings::kTargetProperties: return QStringLiteral("Target properties");
        case ProjectSettings::kDirectoryImport: return QStringLiteral("Import directory");
        case ProjectSettings::kSiteImport: return QStringLiteral("Import web site");
        default: return QStringLiteral("New project");
    }
}

}  // namespace

// The settings are copied, but the configuration is kept by reference and has to outlive the
// dialog.
CProjectSettingsDlg::CProjectSettingsDlg(QWidget* parent, const CConfig& config, const ProjectSettings& settings,
                                         const std::string& projectDirectory)
    : CNavigatorDlg(parent, captionFor(settings.mode), "PRJ_BG.BMP", "PRJ_FG.BMP", "PRJ.MAP", Frame::Captioned),
      config_(config),
      copy_(settings),
      projectDir_(projectDirectory) {
    SetPageHandler([this](int command) { OpenPage(command); });
}

void CProjectSettingsDlg::OpenPage(int command) {
    Target& t = copy_.target;
    const ConfigValues& v = config_.values();
    switch (command) {
        case 100:
            // Target properties offer only the target's name on this page; the project's name and
            // file can be edited in the other modes.
            if (copy_.mode == ProjectSettings::kTargetProperties)
                CEditTargetPage(this, t).exec();
            else
                CProjectNamePage(this, copy_, v.openDirectory.str()).exec();
            break;
        case 101: {
            // A new project's directory is that of its file.
            std::string dir = projectDir_;
            // With /home/a/site.prj stored by the project page this gives /home/a/. Until a path
            // is stored, the directory passed to the constructor serves.
            if (copy_.mode != ProjectSettings::kTargetProperties && !copy_.path.empty())
                dir = DirectoryPart(copy_.path.str());
            CHomePagePage(this, t, dir).exec();
            break;
        }
        case 102: CCgiBinPage(this, t).exec(); break;
        case 103: CUploadPage(this, t.upload).exec(); break;
        case 104: CFtpPage(this, t.ftp, v.ftpSetups).exec(); break;
        // The permission method is read from the copy at this moment, so a choice just confirmed
        // on the upload page decides whether the Telnet fields are required.
        case 105: CTelnetPage(this, t.telnet, v.telnetSetups, t.upload.permMethod).exec(); break;
        default: break;
    }
}

// Sections are tested in a fixed order and only the first blank one is named, so several gaps come
// up one at a time.
std::string CProjectSettingsDlg::MissingSection() const {
    if (copy_.name.empty() || copy_.path.empty()) return "Project";
    if (copy_.target.homePageLocal.empty()) return "HomePage";
    // Telnet data matters only with permission method 1; a timeout of 0 then counts as blank.
    if (copy_.target.upload.permMethod == 1 && (copy_.target.telnet.host.empty() || copy_.target.telnet.timeout == 0))
        return "Telnet";
    return std::string();
}

void CProjectSettingsDlg::Ok() {
    const std::string missing = MissingSection();
    if (!missing.empty()) {
        Log().Report(kLogWarning | kLogBox,
                     "You have left one or more required fields blank in the\n%s section of the project dialog "
                     "(required fields\nare those that are marked with an asterisk). Your project\ncannot be saved "
                     "until all of the required fields have been\ncompleted.",
                     missing.c_str());
        return;
    }
    accept();
}

// Cancelling leaves the caller's record as it was. Running out of memory is reported and then ends
// like a cancel.
bool EditProjectSettings(QWidget* owner, const CConfig& config, ProjectSettings& settings,
                         const std::string& projectDirectory) {
    try {
        CProjectSettingsDlg dialog(owner, config, settings, projectDirectory);
        if (dialog.exec() != QDialog::Accepted) return false;
        settings = dialog.copy();
        return true;
    } catch (const std::bad_alloc&) {
        Log().Report(kLogError | kLogBox, "Memory allocation error");
        return false;
    }
}

}  // namespace sl::ui
