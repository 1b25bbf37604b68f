// The pages of the project settings dialog that belong to it alone: the
// project name and file (for a new project and the two imports), the
// target's name, the home page and the CGI-BIN settings.
//
// Controls by number:
//   IDD_NEWPROJECT  100 project name, 101 file name, 102 browse
//   IDD_IMPORTDIR   as above, 103 directory to import, 104 browse
//   IDD_IMPORTSITE  as above, 103 home page URL
//   IDD_EDITTARGET  100 target name
//   IDD_HOMEPAGE    104 URL, 103 server home directory, 105 publication
//                   directory, 106 browse, 100 server home page, 101 local
//                   home page, 102 browse
//   IDD_CGIBIN      100 CGI-BIN directory, 101 NCSA, 102 CERN, 103 client-side
#pragma once

#include "project/cdoc.h"
#include "ui/dialogs/dialog_kit.h"

#include <string>

class QLineEdit;
class QRadioButton;

namespace sl::ui {

// The two fields of the import source: the directory to import first, the
// home page URL second, 261 bytes each.
std::string ImportDirectoryOf(const ProjectSettings& settings);
std::string ImportUrlOf(const ProjectSettings& settings);
bool SetImportDirectory(ProjectSettings& settings, const std::string& directory);
bool SetImportUrl(ProjectSettings& settings, const std::string& url);

// The project file as OK completes it: a name without a directory goes into
// the current working directory, and the extension becomes ".prj".
std::string CompleteProjectFileName(const std::string& typed);

// The project name and file page; `mode` picks IDD_NEWPROJECT (0),
// IDD_IMPORTDIR (2) or IDD_IMPORTSITE (3).
class CProjectNamePage : public CKbnDialog {
    Q_OBJECT
public:
    CProjectNamePage(QWidget* parent, ProjectSettings& settings, const std::string& openDirectory);

protected:
    void Ok() override;

private:
    void updateOk();
    void browseFile();
    void browseDirectory();
    std::string startDirectory() const;

    ProjectSettings& settings_;
    std::string openDirectory_;
    int mode_;
    QLineEdit *name_, *file_, *source_ = nullptr;
};

class CEditTargetPage : public CKbnDialog {
    Q_OBJECT
public:
    CEditTargetPage(QWidget* parent, Target& target);

protected:
    void Ok() override;

private:
    Target& target_;
    QLineEdit* name_;
};

class CHomePagePage : public CKbnDialog {
    Q_OBJECT
public:
    CHomePagePage(QWidget* parent, Target& target, const std::string& projectDirectory);

protected:
    void Ok() override;

private:
    Target& target_;
    std::string projectDir_;
    QLineEdit *url_, *remoteDir_, *publishDir_, *remoteHome_, *localHome_;
};

class CCgiBinPage : public CKbnDialog {
    Q_OBJECT
public:
    CCgiBinPage(QWidget* parent, Target& target);

protected:
    void Ok() override;

private:
    Target& target_;
    QLineEdit* cgiDir_;
    QRadioButton* type_[3];
};

}  // namespace sl::ui
