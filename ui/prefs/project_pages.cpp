/*
 * Shows and checks the pages for a project's name and file, a target's name, its home page and its
 * CGI-BIN settings. Each constructor fills its fields from the record it was given and keeps a
 * reference to it, so the record must outlive the page. Ok checks the fields, brings paths into
 * their stored form and accepts only when the texts fit. The project and home page forms gather
 * their changes in a local copy first, so a refused field leaves the caller's record as it was.
 * The import source is one block of bytes holding two fixed fields, reached through the small
 * helpers at the top.
 */
#include "ui/prefs/project_pages.h"

#include "base/clog.h"
#include "base/paths.h"
#include "ui/kit/file_dlg.h"
#include "ui/kit/text.h"

#include <algorithm>
#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstring>
#include <unistd.h>

namespace sl::ui {

namespace {

// Size of one field in bytes: up to 260 of text and at least one zero. It is also the distance
// between the two fields, so changing it moves the URL.
constexpr std::size_t kSourceField = 261;

// Field 0 starts at byte 0 and field 1 at byte 261. strnlen stops at the end of the field, so a
// field without a closing zero does not run on into what follows.
std::string sourceField(const ProjectSettings& s, std::size_t which) {
    const char* p = s.importSource.bytes.data() + which * kSourceField;
    return std::string(p, strnlen(p, kSourceField));
}

// Refuses text of 261 bytes or more before touching the record; 260 bytes still leave room for the
// closing zero.
bool setSourceField(ProjectSettings& s, std::size_t which, const std::string& text) {
    if (text.size() >= kSourceField) return false;
    char* p = s.importSource.bytes.data() + which * kSourceField;
    // Clears the whole field first, so a shorter text leaves no tail of the previous one behind.
    std::memset(p, 0, kSourceField);
    std::copy_n(text.data(), text.size(), p);
    return true;
}

// The caller appends a file name directly, so the result has to end in a slash, as the fallback
// "/" does when the working directory cannot be read.
std::string currentDirectory() {
    char buffer[4096];
    if (!::getcwd(buffer, sizeof buffer)) return "/";
    return DirectoryEnding(buffer);
}

std::string projectFilter() {
    // The blank before the first "|" belongs to the filter's text.
    return std::string("Quillmore Siteloom") + " project files (*.prj) |*.prj|All files|*.*|";
}

// Pairs of shown text and pattern, each part closed by "|".
constexpr const char* kHtmlFilter = "HTML files (*.htm)|*.htm|All files|*.*|";

// The edit gets the stretch, so it takes the spare width and the button keeps its own. The row has
// no parent until the form layout it is added to takes it over.
QHBoxLayout* withButton(QLineEdit* edit, QPushButton* button) {
    auto* row = new QHBoxLayout;
    row->addWidget(edit, 1);
    row->addWidget(button);
    return row;
}

}  // namespace

std::string ImportDirectoryOf(const ProjectSettings& settings) { return sourceField(settings, 0); }
std::string ImportUrlOf(const ProjectSettings& settings) { return sourceField(settings, 1); }
bool SetImportDirectory(ProjectSettings& settings, const std::string& d) { return setSourceField(settings, 0, d); }
bool SetImportUrl(ProjectSettings& settings, const std::string& url) { return setSourceField(settings, 1, url); }

// With "/work/" as the working directory, "site.htm" becomes "/work/site.prj" and "site" gets the
// extension appended. "site.PRJ" keeps its spelling because the comparison ignores case. An empty
// text comes back empty instead of turning into a file called ".prj".
std::string CompleteProjectFileName(const std::string& typed) {
    std::string path = typed;
    if (path.empty()) return path;
    if (path[0] != '/') path = currentDirectory() + path;
    const std::string name = FileNamePart(path);
    // Taken from the name alone, so that a dot in a directory is not mistaken for an extension:
    // "/work/v1.2/site" has none and becomes "/work/v1.2/site.prj".
    const std::string ext = ExtensionPart(name);
    if (!EqualsNoCase(ext, ".prj")) path = path.substr(0, path.size() - ext.size()) + ".prj";
    return path;
}

// The mode picks the dialog's identity and whether there is a third field. For a new project
// source_ stays null, so code shared by the modes tests it before use.
CProjectNamePage::CProjectNamePage(QWidget* parent, ProjectSettings& settings, const std::string& openDirectory)
    : CKbnDialog(parent,
                 settings.mode == ProjectSettings::kDirectoryImport  ? QStringLiteral("IDD_IMPORTDIR")
                     : settings.mode == ProjectSettings::kSiteImport ? QStringLiteral("IDD_IMPORTSITE")
                                                                     : QStringLiteral("IDD_NEWPROJECT"),
                 QStringLiteral("Project")),
      settings_(settings),
      openDirectory_(openDirectory),
      mode_(settings.mode) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    name_ = NumberedEdit(this, 100, 260);
    file_ = NumberedEdit(this, 101, 260);
    auto* browse = NumberedButton(this, 102, QStringLiteral("Browse..."));
    form->addRow(BuddyLabel(this, QStringLiteral("*Project name:"), name_), name_);
    form->addRow(BuddyLabel(this, QStringLiteral("*Project file name:"), file_), withButton(file_, browse));
    if (mode_ == ProjectSettings::kDirectoryImport) {
        source_ = NumberedEdit(this, 103, 260);
        auto* browseDir = NumberedButton(this, 104, QStringLiteral("Browse..."));
        form->addRow(BuddyLabel(this, QStringLiteral("*Directory to import:"), source_),
                     withButton(source_, browseDir));
        SetText(source_, ImportDirectoryOf(settings));
        connect(browseDir, &QPushButton::clicked, this, [this] { browseDirectory(); });
    } else if (mode_ == ProjectSettings::kSiteImport) {
        source_ = NumberedEdit(this, 103, 260);
        source_->setPlaceholderText(QStringLiteral("http://... or https://..., a port after the host"));
        form->addRow(BuddyLabel(this, QStringLiteral("*Home page URL:"), source_), source_);
        SetText(source_, ImportUrlOf(settings));
    }
    layout->addLayout(form);
    AddOkCancel(layout);
    SetText(name_, settings.name.str());
    SetText(file_, settings.path.str());
    // Connected after the fields are filled, so filling them does not trigger updateOk; the call
    // at the end sets the button's first state once.
    for (QLineEdit* e : {name_, file_, source_})
        if (e) connect(e, &QLineEdit::textChanged, this, [this] { updateOk(); });
    connect(browse, &QPushButton::clicked, this, [this] { browseFile(); });
    updateOk();
}

// Keeps the OK button in step with the required fields. Ok relies on this state instead of testing
// the fields again.
void CProjectNamePage::updateOk() {
    bool filled = !name_->text().isEmpty() && !file_->text().isEmpty();
    if (source_) filled = filled && !source_->text().isEmpty();
    okButton()->setEnabled(filled);
}

// A directory typed as part of the project file wins over the one the page was opened with.
std::string CProjectNamePage::startDirectory() const {
    const std::string typed = TextOf(file_);
    if (HasDirectory(typed)) return DirectoryPart(typed);
    return openDirectory_;
}

void CProjectNamePage::browseFile() {
    std::string chosen;
    if (!BrowseWithFileDlg(this, startDirectory(), projectFilter(), FileNamePart(TextOf(file_)),
                           kFileDlgCreate | kFileDlgOverwrite, chosen))
        return;
    // Applies the same extension rule as CompleteProjectFileName at once, so the field already
    // shows the name that will be stored.
    const std::string ext = ExtensionPart(FileNamePart(chosen));
    if (!EqualsNoCase(ext, ".prj")) chosen = chosen.substr(0, chosen.size() - ext.size()) + ".prj";
    SetText(file_, chosen);
    if (mode_ == ProjectSettings::kDirectoryImport) {
        const std::string typed = TextOf(source_);
        // The import directory follows the project file only while it is blank or still the value
        // in settings_, which does not change before OK. A directory the user typed is therefore
        // kept.
        if (typed.empty() || typed == ImportDirectoryOf(settings_)) {
            std::string dir = DirectoryPart(chosen);
            // Shows the directory without its closing slash but leaves the root alone:
            // "/work/site.prj" gives "/work", while "/" stays "/". Ok passes the text through
            // DirectoryEnding before storing it.
            if (dir.size() > 1) dir.pop_back();
            SetText(source_, dir);
        }
    }
}

// The chooser opens where the project file lies, not in the directory already typed into source_.
void CProjectNamePage::browseDirectory() {
    std::string chosen;
    if (!BrowseWithFileDlg(this, startDirectory(), kHtmlFilter, std::string(), kFileDlgDirectory, chosen)) return;
    SetText(source_, chosen);
}

void CProjectNamePage::Ok() {
    if (!okButton()->isEnabled()) return;
    // Changes collect in this copy; each early return below drops them and keeps the page open
    // with settings_ untouched.
    ProjectSettings next = settings_;
    const std::string path = CompleteProjectFileName(TextOf(file_));
    if (!StoreText(next.name, name_, "project name")) return;
    if (!next.path.assign(path)) {
        ReportTooLong("project file name", kMaxPath);
        return;
    }
    // The directory is stored in its DirectoryEnding form, the URL exactly as typed. A new project
    // passes both branches and keeps the import source it had.
    if (mode_ == ProjectSettings::kDirectoryImport) {
        if (!SetImportDirectory(next, DirectoryEnding(TextOf(source_)))) {
            ReportTooLong("directory to import", kMaxPath);
            return;
        }
    } else if (mode_ == ProjectSettings::kSiteImport) {
        if (!SetImportUrl(next, TextOf(source_))) {
            ReportTooLong("home page URL", kMaxPath);
            return;
        }
    }
    settings_ = next;
    accept();
}

CEditTargetPage::CEditTargetPage(QWidget* parent, Target& target)
    : CKbnDialog(parent, QStringLiteral("IDD_EDITTARGET"), QStringLiteral("Target")), target_(target) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    name_ = NumberedEdit(this, 100, 260);
    form->addRow(BuddyLabel(this, QStringLiteral("*Target name:"), name_), name_);
    layout->addLayout(form);
    AddOkCancel(layout);
    SetText(name_, target.name.str());
    // Set by hand because the text was filled in before the signal below is connected.
    okButton()->setEnabled(!name_->text().isEmpty());
    connect(name_, &QLineEdit::textChanged, this, [this] { okButton()->setEnabled(!name_->text().isEmpty()); });
}

// Stores straight into the target without a copy, since there is only this one field; the page
// closes only when StoreText succeeds.
void CEditTargetPage::Ok() {
    if (name_->text().isEmpty()) return;
    if (!StoreText(target_.name, name_, "target name")) return;
    accept();
}

CHomePagePage::CHomePagePage(QWidget* parent, Target& target, const std::string& projectDirectory)
    : CKbnDialog(parent, QStringLiteral("IDD_HOMEPAGE"), QStringLiteral("Home page")),
      target_(target),
      projectDir_(projectDirectory) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    url_ = NumberedEdit(this, 104, 260);
    url_->setPlaceholderText(QStringLiteral("Type your web site's address here (http://...)"));
    remoteDir_ = NumberedEdit(this, 103, 260);
    publishDir_ = NumberedEdit(this, 105, 260);
    auto* browseDir = NumberedButton(this, 106, QStringLiteral("Browse..."));
    remoteHome_ = NumberedEdit(this, 100, 260);
    localHome_ = NumberedEdit(this, 101, 260);
    auto* browseHome = NumberedButton(this, 102, QStringLiteral("Browse..."));
    form->addRow(BuddyLabel(this, QStringLiteral("Web site URL:"), url_), url_);
    form->addRow(BuddyLabel(this, QStringLiteral("Home directory on the server:"), remoteDir_), remoteDir_);
    form->addRow(BuddyLabel(this, QStringLiteral("Publication directory on this PC:"), publishDir_),
                 withButton(publishDir_, browseDir));
    form->addRow(BuddyLabel(this, QStringLiteral("Home page file name on the server:"), remoteHome_), remoteHome_);
    form->addRow(BuddyLabel(this, QStringLiteral("*Home page file name on this PC:"), localHome_),
                 withButton(localHome_, browseHome));
    layout->addLayout(form);
    AddOkCancel(layout);

    SetText(url_, target.siteUrl.str());
    // The presets for blank fields appear only in the edits; the target receives them when OK
    // succeeds. The project directory must end in a slash here: "/work/site/" gives
    // "/work/site/publish/". Without a project directory the publication field stays blank.
    SetText(remoteDir_, target.remoteDir.str());
    SetText(publishDir_,
            target.publishDir.empty() && !projectDir_.empty() ? projectDir_ + "publish/" : target.publishDir.str());
    SetText(remoteHome_, target.homePageRemote.empty() ? std::string("index.html") : target.homePageRemote.str());
    SetText(localHome_, target.homePageLocal.empty() ? std::string("index.htm") : target.homePageLocal.str());
    okButton()->setEnabled(!localHome_->text().isEmpty());
    connect(localHome_, &QLineEdit::textChanged, this,
            [this] { okButton()->setEnabled(!localHome_->text().isEmpty()); });
    connect(browseHome, &QPushButton::clicked, this, [this] {
        std::string chosen;
        const std::string start = projectDir_;
        // The field may now show a full path; Ok cuts it down to the file name.
        if (BrowseWithFileDlg(this, start, kHtmlFilter, TextOf(localHome_), kFileDlgSelect | kFileDlgMustExist, chosen))
            SetText(localHome_, chosen);
    });
    connect(browseDir, &QPushButton::clicked, this, [this] {
        std::string chosen;
        std::string start = TextOf(publishDir_);
        // Falls back to the project directory when the typed one is blank or does not exist, so
        // the chooser starts somewhere real whenever a project is open.
        if (start.empty() || !DirectoryExists(start)) start = projectDir_;
        if (BrowseWithFileDlg(this, start, "All files|*.*|", std::string(), kFileDlgDirectory, chosen))
            SetText(publishDir_, chosen);
    });
}

// The checks run from the general to the particular: a local home page, then at least one
// destination, then what a server destination needs in addition. A publication directory alone
// passes without a URL or server page name.
void CHomePagePage::Ok() {
    if (localHome_->text().isEmpty()) return;
    const std::string remoteDir = TextOf(remoteDir_);
    const std::string publishDir = TextOf(publishDir_);
    if (remoteDir.empty() && publishDir.empty()) {
        Log().Report(kLogWarning | kLogBox,
                     "In order to publish this target you must\nspecify either the home directory\non the server or "
                     "the publication\ndirectory on this PC.");
        return;
    }
    if (!remoteDir.empty() && (url_->text().isEmpty() || remoteHome_->text().isEmpty())) {
        Log().Report(kLogWarning | kLogBox,
                     "In order to publish this target to a\n server you must specify the URL\nand home page name on "
                     "the\nserver in addition to the home directory\non the server.");
        return;
    }
    // Both directories get their ending before the comparison, so "/work/site" and "/work/site/"
    // count as the same place.
    const std::string remote = DirectoryEnding(remoteDir);
    const std::string publish = DirectoryEnding(publishDir);
    if (!publish.empty() && !projectDir_.empty() && EqualsNoCase(publish, DirectoryEnding(projectDir_))) {
        Log().Report(kLogWarning,
                     "The publication directory cannot be the same\nas the project directory; please\nselect another "
                     "directory.");
        // Empties the refused entry and puts the cursor there, leaving the other fields as typed
        // for another try.
        publishDir_->clear();
        publishDir_->setFocus();
        return;
    }
    // The assignments below can fail one by one, so they go into a copy and reach the target
    // together.
    Target next = target_;
    if (!StoreText(next.siteUrl, url_, "web site URL") ||
        !StoreText(next.homePageRemote, remoteHome_, "home page name"))
        return;
    if (!next.remoteDir.assign(remote)) return ReportTooLong("home directory on the server", kMaxPath);
    if (!next.publishDir.assign(publish)) return ReportTooLong("publication directory", kMaxPath);
    // The local home page is kept as its file name alone.
    if (!next.homePageLocal.assign(FileNamePart(TextOf(localHome_))))
        return ReportTooLong("home page file name on this PC", kMaxPath);
    target_ = next;
    accept();
}

CCgiBinPage::CCgiBinPage(QWidget* parent, Target& target)
    : CKbnDialog(parent, QStringLiteral("IDD_CGIBIN"), QStringLiteral("CGI-BIN")), target_(target) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    cgiDir_ = NumberedEdit(this, 100, 260);
    form->addRow(BuddyLabel(this, QStringLiteral("CGI-BIN directory on the server:"), cgiDir_), cgiDir_);
    layout->addLayout(form);
    auto* types = new QGroupBox(QStringLiteral("Default image map type"), this);
    auto* typeLayout = new QVBoxLayout(types);
    // The position is the stored value: 0 for NCSA, 1 for CERN, 2 for client-side. Reordering the
    // names would change the meaning of saved targets.
    const QString names[3] = {QStringLiteral("NCSA"), QStringLiteral("CERN"), QStringLiteral("Client-side")};
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        type_[i] = NumberedRadio(types, 101 + i, names[i]);
        group->addButton(type_[i]);
        typeLayout->addWidget(type_[i]);
    }
    layout->addWidget(types);
    AddOkCancel(layout);
    SetText(cgiDir_, target.cgiDir.str());
    // A map type outside 0 to 2 selects the first button instead of indexing past the array, so
    // one button is checked from the start; a stored 5 shows as NCSA and OK then writes 0.
    type_[target.mapType >= 0 && target.mapType <= 2 ? target.mapType : 0]->setChecked(true);
}

void CCgiBinPage::Ok() {
    // Comes first so that a directory that does not fit returns before the map type is changed.
    if (!target_.cgiDir.assign(DirectoryEnding(TextOf(cgiDir_)))) return ReportTooLong("CGI-BIN directory", kMaxPath);
    for (int i = 0; i < 3; ++i)
        if (type_[i]->isChecked()) target_.mapType = static_cast<std::int16_t>(i);
    accept();
}

}  // namespace sl::ui
