/*
 * Runs the project's main window: it builds the frame, routes commands from menus, toolbar, keys
 * and drops, and keeps the two views in step with the project. Most input ends in Command, which
 * either acts on the project or passes the command to the view with the focus. The views hold
 * order positions, so an operation that replaces or reorders entries clears them first or calls
 * RebuildViews afterwards. RebuildViews refreshes the folder view first, because its selection
 * decides what the document view lists.
 */
#include "ui/projwin/proj_win.h"

#include "app/cconfig.h"
#include "base/clog.h"
#include "base/csndmgr.h"
#include "base/paths.h"
#include "base/program_dir.h"
#include "app/tools.h"
#include "base/ui_services.h"
#include "site/check_project.h"
#include "site/import_dir.h"
#include "site/site_pages.h"
#include "project/cdoc.h"
#include "project/change_check.h"
#include "project/clean.h"
#include "project/export.h"
#include "project/project_ops.h"
#include "project/project_update.h"
#include "project/sample.h"
#include "project/upload_record_query.h"
#include "publish/cpreview.h"
#include "publish/cpublish.h"
#include "publish/cupload.h"
#include "publish/drain_share.h"
#include "publish/upload_query.h"
#include "base/file_kinds.h"
#include "ui/dialogs/entry_props.h"
#include "ui/dialogs/print_listing.h"
#include "ui/dialogs/project_stats.h"
#include "ui/dialogs/small_dialogs.h"
#include "ui/kit/frame_client.h"
#include "ui/kit/frame_commands.h"
#include "ui/kit/frame_placement.h"
#include "ui/kit/pictures.h"
#include "ui/kit/window_icon.h"
#include "ui/kit/screen_pixels.h"
#include "ui/kit/statbar.h"
#include "ui/kit/text.h"
#include "ui/kit/toolbar.h"
#include "ui/kit/vbar.h"
#include "ui/kit/windows_menu.h"
#include "ui/projwin/doc_view.h"
#include "ui/projwin/fold_view.h"
#include "ui/projwin/proj_commands.h"
#include "ui/projwin/proj_keys.h"
#include "ui/projwin/proj_menus.h"
#include "ui/prefs/preferences.h"
#include "ui/prefs/project_pages.h"
#include "ui/prefs/project_settings.h"
#include "site/import_site.h"
#include "ui/shell.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QIcon>
#include <QMenuBar>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPixmap>
#include <QPrinter>
#include <QScreen>
#include <QWindow>
#include <QTimer>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace sl::ui {

using namespace proj;

namespace {

// "imported.prj" in the project file's directory, or "imported2.prj",
// "imported3.prj" ... when that name is taken.
std::string NewProjectFileBeside(const std::string& projectFile) {
    const std::string dir = DirectoryPart(projectFile);
    std::string path = dir + "imported.prj";
    for (int n = 2; FileExists(path) && n < 1000; ++n) path = dir + "imported" + std::to_string(n) + ".prj";
    return path;
}

// Gaps separate the groups and the kImageEnd entry closes the table. The three style buttons form
// one radio group, and their commands must stay consecutive and in the order of the docViewStyle
// values, since UpdateToolbar and setStyle convert between the two by subtraction.
const ToolbarEntry kToolbar[] = {
    {0, 13, kNewProject, kButtonPush, "Create a new project file"},
    {1, 14, kOpenProject, kButtonPush, "Select and open a project file"},
    {kImageGap, 0, 0, 0, nullptr},
    {2, 15, kStyleThumbsDescriptions, kButtonRadio | kButtonGroupStart,
     "Display documents as thumbnails with descriptions"},
    {3, 16, kStyleThumbsOnly, kButtonRadio, "Display documents as thumbnails only"},
    {4, 17, kStyleDescriptions, kButtonRadio, "Display documents as descriptions only"},
    {kImageGap, 0, 0, 0, nullptr},
    {5, 18, kPreferences, kButtonPush, "Change application preferences (Colors, fonts, etc.)"},
    {kImageGap, 0, 0, 0, nullptr},
    {6, 19, kRefresh, kButtonPush, "Refresh project to update file sizes, download times & thumbnails"},
    {7, 20, kCheckProject, kButtonPush, "Check project for errors"},
    {8, 21, kUploadProject, kButtonPush, "Upload project to web server(s)"},
    {9, 22, kPublishProject, kButtonPush, "Publish project to publication directory(s)"},
    {kImageGap, 0, 0, 0, nullptr},
    {10, 23, kBrowseServer, kButtonPush, "Browse the web site on the server"},
    {11, 24, kBrowsePublished, kButtonPush, "Browse the web site from the publication directory"},
    {12, 25, kBrowseProject, kButtonPush, "Browse the web site from the project directory"},
    {kImageEnd, 0, 0, 0, nullptr},
};

// The buttons that make sense only with an open project; UpdateToolbar greys them together.
constexpr int kProjectButtons[] = {kRefresh,      kCheckProject,    kUploadProject, kPublishProject,
                                   kBrowseServer, kBrowsePublished, kBrowseProject};

QImage toolbarPicture() {
    const QString path = QString::fromStdString(ProgramDirectory()) + QStringLiteral("res/toolbar_project.png");
    QImage img;
    if (QFile::exists(path)) img.load(path);
    // Covers a file that exists but cannot be read as well as a missing one.
    if (img.isNull()) {
        // Without the shipped strip the buttons are plain grey faces.
        img = QImage(26 * 20, 20, QImage::Format_ARGB32_Premultiplied);
        img.fill(QColor(192, 192, 192));
    }
    return img;
}

QAction* findCommand(QMenu* menu, int command) {
    for (QAction* a : menu->actions()) {
        // Entries that open a submenu are passed over and their contents are not searched. A
        // command inside a submenu therefore has to be looked up in that submenu itself.
        if (a->menu()) continue;
        if (a->data().isValid() && a->data().toInt() == command) return a;
    }
    return nullptr;
}

void enable(QMenu* menu, int command, bool on) {
    // A command that the menu doesn't hold is ignored, so callers may pass one that sits
    // elsewhere.
    if (QAction* a = findCommand(menu, command)) a->setEnabled(on);
}

}  // namespace

// The order of the steps matters: the client must be the central widget before the views are made,
// because CDocView takes it as its parent, and the status bar must exist before the toolbar, which
// is given a pointer to it. The final layout needs all of these parts.
CProjWin::CProjWin(CDoc& doc, CConfig& config, UiServices& ui, ProjWinLinks links)
    : doc_(doc), config_(config), ui_(ui), links_(std::move(links)) {
    setObjectName(QStringLiteral("WC_PROJECT"));
    setWindowIcon(WindowIcon(QStringLiteral("app"), ProgramPicture(kPictureProgramIcon)));
    UpdateTitle();

    client_ = new FrameClient(this);
    setCentralWidget(client_);
    status_ = new CStatBar(client_, CStatBar::kPlain);
    toolbar_ = new CToolbar(client_, toolbarPicture(), kToolbar, status_);
    toolbar_->SetLargePictures(LargeShippedPicture(QStringLiteral("toolbar_project")));
    // Starts the splitter where the destructor stored it in the configuration at the end of the
    // last run.
    vbar_ = new CVBar(client_, config_.values().projSplitter);
    fold_ = new CFoldView(*this);
    docs_ = new CDocView(*this);
    connect(toolbar_, &CToolbar::command, this, [this](int c) { Command(c); });
    connect(toolbar_, &CToolbar::refreshRequested, this, [this] { UpdateToolbar(); });
    connect(vbar_, &CVBar::moved, this, [this](int) { layoutClient(); });
    client_->SetLayoutHandler([this] { layoutClient(); });
    buildMenus();
    setAcceptDrops(true);

    const bool placed = RestoreFramePlacement(this, config_, kToolProjectManager);
    // The fallback area for a system that reports no primary screen.
    QRect area(0, 0, 800, 600);
    if (QScreen* screen = QApplication::primaryScreen()) area = screen->availableGeometry();
    // A first start fills the screen's free area (panels left clear), its
    // title bar and borders included.
    if (!placed) setGeometry(area);
    // The project window is on screen whatever state it was left in.
    if (!isVisible()) show();
    // The frame's margins are known only once the window is on screen, hence this second pass.
    // With a free area of 1920 x 1040 at 0,0 and margins of 1 at left, right and bottom and 30 at
    // the top, the client becomes 1918 x 1009 at 1,30.
    if (!placed) {
        const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
        setGeometry(area.marginsRemoved(frame));
    }
    layoutClient();
    UpdateToolbar();
    docs_->Remeasure();
    fold_->list()->setFocus();
    // Only a move to one of the two lists is recorded. When a menu or another widget takes the
    // focus, the flag keeps the list that had it last, which is what folderViewFocused falls back
    // on.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now == fold_->list())
            lastFocusFolder_ = true;
        else if (now == docs_->list())
            lastFocusFolder_ = false;
    });
}

CProjWin::~CProjWin() {
    config_.values().projSplitter = static_cast<std::int16_t>(vbar_->Left());
    // Saved before the window is hidden, so that the placement is taken while the window still
    // stands as the user left it.
    savePlacement();
    hide();
}

void CProjWin::savePlacement() { SaveFramePlacement(this, config_, kToolProjectManager); }

bool CProjWin::projectOpen() const { return doc_.IsOpen(); }

void CProjWin::UpdateTitle() {
    setWindowTitle(QStringLiteral("%1 project - %2").arg(QLatin1String(kProductName), ToQ(doc_.Title())));
}

void CProjWin::UpdateToolbar() {
    const bool open = projectOpen();
    // Called after key and mouse releases as well as after commands, so the buttons follow the
    // project's state without each operation having to report it.
    for (int c : kProjectButtons) toolbar_->SetEnabled(c, open);
    const int style = config_.values().docViewStyle;
    for (int c = kStyleThumbsDescriptions; c <= kStyleDescriptions; ++c)
        toolbar_->SetPressed(c, c - kStyleThumbsDescriptions == style);
}

void CProjWin::layoutClient() {
    toolbar_->Layout();
    status_->Layout();
    const int top = CToolbar::kHeight;
    // The toolbar and the status bar keep their fixed heights and the views share the rest. The
    // bounds at zero keep a very small window from giving negative sizes.
    const int height = std::max(0, client_->height() - CStatBar::Height() - top);
    const int split = vbar_->Left();
    fold_->setGeometry(0, top, std::max(0, split), height);
    vbar_->setGeometry(split, top, vbar_->Width(), height);
    // The document view takes what the splitter leaves. With a client 800 wide, the splitter at
    // 200 and a bar 4 wide, it starts at 204 and is 596 wide.
    const int right = split + vbar_->Width();
    docs_->setGeometry(right, top, std::max(0, client_->width() - right), height);
}

// Call this after a change that moves, adds or removes entries, since both views address entries
// by order position. The wait cursor stays until the method returns.
void CProjWin::RebuildViews() {
    WaitCursorScope wait(ui_);
    UpdateTitle();
    fold_->Rebuild();
    // Read after the folder view's rebuild, as the old position may by now belong to another
    // entry. A value of -1 means that no row is selected, and the document view is then emptied.
    const int pos = fold_->SelectedPosition();
    if (pos >= 0)
        docs_->ShowChildren(pos);
    else
        docs_->Clear();
    UpdateToolbar();
}

// Called before operations that replace the project's contents. A repaint in the middle of such an
// operation would otherwise look up old positions in the new entries.
void CProjWin::ClearViews() {
    fold_->Clear();
    docs_->Clear();
}

void CProjWin::ShowChildren(int position) {
    WaitCursorScope wait(ui_);
    docs_->ShowChildren(position);
}

void CProjWin::SetStatusText(const std::string& text) { status_->SetText(text); }

void CProjWin::RefreshSettings() {
    // New thumbnail or font settings change the row size, and the thumbnail height also sets the
    // box that pictures are looked up for. So the rows are measured again and the stored picture
    // facts are dropped.
    docs_->Remeasure();
    docs_->Repaint();
    fold_->list()->viewport()->update();
    UpdateToolbar();
}

void CProjWin::Exit() {
    // The map editor may refuse, for instance when the user wants to keep a changed map, and the
    // program then stays open.
    if (links_.confirmMapDiscard && !links_.confirmMapDiscard()) return;
    if (Shell().exitProgram)
        Shell().exitProgram();
    else
        QApplication::exit(0);
}

// Returns false even for an accelerator, so the event goes on to its receiver too. The command is
// posted rather than run here, which lets the key event finish before a command opens a dialog or
// rebuilds the views.
bool CProjWin::PreTranslate(QEvent* event) {
    if (event->type() == QEvent::KeyRelease || event->type() == QEvent::MouseButtonRelease) UpdateToolbar();
    if (event->type() != QEvent::KeyPress) return false;
    if (int command = ProjectAccelerator(static_cast<QKeyEvent*>(event))) PostCommand(command);
    return false;
}

void CProjWin::PostCommand(int command) {
    // The window is the timer's context object, so a command still waiting when the window is
    // destroyed is dropped.
    QTimer::singleShot(0, this, [this, command] { Command(command); });
}

void CProjWin::PassToFocusedView(int command) {
    // The folder view gets it while its list has the keyboard focus (or had
    // it when a menu took it), the document view otherwise.
    const bool folder = fold_->ListHasFocus() || focusWidget() == fold_->list();
    // The view is chosen now and captured, not when the timer fires, because the focus may have
    // moved by then.
    QTimer::singleShot(0, this, [this, command, folder] {
        if (folder)
            fold_->Command(command);
        else
            docs_->Command(command);
    });
}

void CProjWin::EditFile(const std::string& path) {
    if (links_.tools) links_.tools->EditFile(path);
}

void CProjWin::ViewFile(const std::string& path) {
    // Passes true where showViewer passes false, since a project file is still source and not a
    // finished page.
    if (links_.tools) links_.tools->ViewInBrowser(path, true);
}

void CProjWin::RunTool(int tool, const std::string& path) {
    if (links_.tools) links_.tools->RunTool(tool, path);
}

void CProjWin::WindowsCommand(int command) {
    if (Shell().windowsCommand) Shell().windowsCommand(command);
}

void CProjWin::DeleteEntry(int position, bool fromDisk) {
    // A copy, because the entry's path and kind are needed independently of what happens to the
    // project below.
    CDocEntry entry;
    if (!doc_.Get(position, entry)) return;
    if (fromDisk && !entry.path().empty()) {
        // Only a file is deleted; a directory stays where it is.
        if (::unlink(entry.path().c_str()) != 0 && errno != ENOENT) {
            Log().Report(kLogError | kLogBox, "%s:\r\n%s", entry.path().c_str(), std::strerror(errno));
            return;
        }
    }
    doc_.RemoveWithChildren(position);
    if (doc_.OrderLength() == 0) {
        // A project always keeps a target row to add things to.
        CDocEntry target;
        target.target = 0;
        target.level = 0;
        target.kind = kKindTarget;
        static_cast<void>(target.SetName("<New>"));  // always fits
        // An empty project always has room for it.
        static_cast<void>(doc_.Insert(-1, target));
    }
    RebuildViews();
}

// Returns true when the project was changed, which CDocView takes as its cue to repaint. Targets
// and folders have their own dialogs, and those two branches rebuild both views themselves.
bool CProjWin::EntryProperties(int position) {
    CDocEntry entry;
    if (!doc_.Get(position, entry)) return false;
    if (entry.kind == kKindTarget) return targetProperties(entry.target);
    if (entry.kind == kKindFolder) return folderProperties(position, entry);
    // Passed as a function, so the upload record is built only if the dialog asks for it.
    auto needsUpload = [this](const CDocEntry& e) { return uploadRecord().NeedsUpload(e); };
    if (!EditFileProperties(this, entry, needsUpload)) return false;
    // The dialog worked on a local copy, so the project sees the edits only here, after they were
    // confirmed.
    return doc_.Put(position, entry);
}

// The entry comes by value: edits stay in this copy until Put, and an early return leaves the
// project as it was.
bool CProjWin::folderProperties(int position, CDocEntry entry) {
    FolderFields fields;
    fields.name = entry.name();
    fields.serverDir = entry.serverName();
    fields.publishDir = entry.publishName();
    fields.permissions = entry.permissions;
    if (!ui_.EditFolderProperties(fields)) return false;
    // Kept before the setters below overwrite them, since FolderPropertiesChanged has to know what
    // the directories were called before.
    const std::string oldServer = entry.serverName();
    const std::string oldPublish = entry.publishName();
    // An empty directory means none and must stay empty, so it is not run through DirectoryEnding.
    const std::string server = fields.serverDir.empty() ? "" : DirectoryEnding(fields.serverDir);
    const std::string publish = fields.publishDir.empty() ? "" : DirectoryEnding(fields.publishDir);
    // A folder made in the program keeps its server directory as its path.
    const bool pathFollows = entry.path() == oldServer;
    // Each setter can refuse a value, such as one too long for its field. The first refusal ends
    // the command before Put, so a half-changed entry never reaches the project.
    if (!entry.SetName(fields.name) || !entry.SetServerName(server) || !entry.SetPublishName(publish) ||
        (pathFollows && !entry.SetPath(server)))
        return false;
    entry.permissions = static_cast<std::int16_t>(fields.permissions);
    if (!doc_.Put(position, entry)) return false;
    // Runs after Put, so that it works with the new directories in place and gets the old ones as
    // arguments.
    FolderPropertiesChanged(doc_, position, oldServer, oldPublish);
    RebuildViews();
    return true;
}

bool CProjWin::targetProperties(int slot) {
    // The slot comes from an entry in the project, so its range is checked before it is used as an
    // index.
    if (slot < 0 || slot >= doc_.TargetCount()) return false;
    ProjectSettings settings;
    settings.mode = ProjectSettings::kTargetProperties;
    settings.name = doc_.header().name;
    settings.path = doc_.FilePath();
    settings.target = doc_.GetTarget(slot);
    if (!EditProjectSettings(this, config_, settings, doc_.ProjectDirectory())) return false;
    // A full copy, taken before the next line overwrites the slot, so that TargetPropertiesChanged
    // can compare old and new.
    const Target old = doc_.GetTarget(slot);
    doc_.TargetAt(slot) = settings.target;
    TargetPropertiesChanged(doc_, slot, old);
    RebuildViews();
    return true;
}

// The two hooks let the dialog act on this window while its code knows nothing of the project.
// Thumbnails are remade only with a project open; new settings are applied here first and then
// announced through settingsChanged.
void CProjWin::preferences() {
    PreferencesHooks hooks;
    // A new thumbnail size makes every thumbnail again.
    hooks.rebuildThumbnails = [this](QWidget*) {
        if (projectOpen()) ThumbnailUpdate(doc_, kUpdateAllThumbnails);
    };
    hooks.refreshSettings = [this] {
        RefreshSettings();
        if (links_.settingsChanged) links_.settingsChanged();
    };
    OpenPreferences(this, config_, hooks);
}

void CProjWin::newProject() {
    ProjectSettings settings;
    settings.mode = ProjectSettings::kNewProject;
    settings.target.upload = config_.values().uploadDefaults;
    // The dialog comes before anything is cleared, so cancelling leaves the open project and its
    // views untouched.
    if (!EditProjectSettings(this, config_, settings, doc_.ProjectDirectory())) return;
    ClearViews();
    doc_.NewProject(settings);
    // Saved at once, so the new project exists as a file before the user starts to work in it.
    doc_.Save();
    RebuildViews();
}

void CProjWin::newTarget() {
    if (!projectOpen()) return;
    ProjectSettings settings;
    settings.mode = ProjectSettings::kTargetProperties;
    settings.name = doc_.header().name;
    settings.path = doc_.FilePath();
    // A new target starts with the configured upload defaults, while the name and path shown are
    // those of the open project.
    settings.target.upload = config_.values().uploadDefaults;
    if (!EditProjectSettings(this, config_, settings, doc_.ProjectDirectory())) return;
    doc_.NewTarget(settings);
    RebuildViews();
}

void CProjWin::UploadEntry(int position) {
    CDocEntry entry;
    if (!doc_.Get(position, entry)) return;
    // Uploads this single file, for the target that the entry belongs to, which need not be the
    // current target.
    CUpload upload(doc_, entry.target, entry.path(), entry.kind, ui_, links_.sound);
    setPorts(upload);
    const DrainShare drains;
    if (upload.IsValid()) upload.Run();
    drains.Report();
}

UploadRecordQuery& CProjWin::uploadRecord() {
    // The record belongs to the project file; another file, another record.
    if (!uploadRecord_ || uploadRecordOf_ != doc_.FilePath()) {
        uploadRecord_ = std::make_unique<UploadQueryFor<UploadRecordQuery>>(doc_, ui_);
        uploadRecordOf_ = doc_.FilePath();
    }
    return *uploadRecord_;
}

// Made at first use and then kept, so the choices made in the printer setup apply to a later print
// in the same run.
QPrinter& CProjWin::printer() {
    if (!printer_) printer_ = std::make_unique<QPrinter>();
    return *printer_;
}

void CProjWin::openRecent(int index) {
    const std::string path = config_.recent(index);
    // An empty path means that the slot is unused.
    if (path.empty()) return;
    WaitCursorScope wait(ui_);
    ClearViews();
    // A file that cannot be opened is reported; the views show what is open.
    static_cast<void>(doc_.Open(path));
    RebuildViews();
}

void CProjWin::setStyle(int style) {
    // Stored first, because the calls below read the style from the configuration.
    config_.values().docViewStyle = static_cast<std::int16_t>(style);
    UpdateToolbar();
    docs_->Remeasure();
    // Dropping the picture facts matters here: the descriptions style reads missing figures from
    // the picture file and the other styles don't, so facts gathered in another style could lack
    // them.
    docs_->Repaint();
}

// Flips between 0 for the folder view and 1 for the document view. The choice is kept apart from
// lastFocusFolder_, which follows the real focus, and Activated uses it to decide which list gets
// the focus.
void CProjWin::switchView() {
    remembered_ = remembered_ == 0 ? 1 : 0;
    if (remembered_ == 0)
        fold_->list()->setFocus(Qt::TabFocusReason);
    else
        docs_->list()->setFocus(Qt::TabFocusReason);
}

void CProjWin::helpPage(const char* page) {
    if (Shell().showHelpPage)
        Shell().showHelpPage(page);
    else if (links_.tools)
        links_.tools->ShowHelpPage(page);
}

void CProjWin::refresh() {
    // The update may alter the entries, so the views are emptied before it and filled again after
    // it. The sound comes last, when the new state is on screen.
    ClearViews();
    ProjectUpdate(doc_, kUpdateAllThumbnails, UpdateLog::StartNew);
    RebuildViews();
    playSound(kSoundRefreshComplete);
}

void CProjWin::playSound(SoundEventIndex event) {
    if (links_.sound) links_.sound->PlayEvent(event);
}

int CProjWin::targetEntryPosition() const {
    const int target = doc_.CurrentTargetIndex();
    for (int pos = 0; pos < doc_.OrderLength(); ++pos) {
        const CDocEntry* e = doc_.EntryAt(pos);
        // Free slots are skipped, as they are not live entries even if their old kind and target
        // still match.
        if (e && !e->freeSlot && e->kind == kKindTarget && e->target == target) return pos;
    }
    return -1;
}

void CProjWin::showViewer(const std::string& path) {
    // A generated page (site map, contents, index) is finished HTML: it is
    // shown as it is, not expanded into a copy first.
    if (links_.tools) links_.tools->ViewInBrowser(path, false);
}

void CProjWin::browseServer() {
    const std::string url = doc_.CurrentTarget().siteUrl.str();
    if (links_.tools) links_.tools->ViewInBrowser(url, false);
}

void CProjWin::browsePublished() {
    // Publishes the current target first, so that the browser shows the present state of the
    // project. The browser is opened whatever the outcome of that run.
    publishAll(doc_.CurrentTargetIndex());
    const Target& t = doc_.CurrentTarget();
    if (links_.tools) links_.tools->ViewInBrowser(t.publishDir.str() + t.homePageLocal.str(), false);
}

void CProjWin::browseProject() {
    CPreview preview(doc_, doc_.CurrentTargetIndex(), ui_);
    // The browser comes up whatever the preview gave.
    preview.Run();
    if (links_.tools) links_.tools->ViewInBrowser(preview.HomePage(), false);
}

// A negative target uploads the whole project, any other value just that target. The inner block
// ends the upload object's life before the view is repainted.
void CProjWin::uploadAll(int target) {
    {
        std::unique_ptr<CUpload> upload = target < 0 ? std::make_unique<CUpload>(doc_, ui_, links_.sound)
                                                     : std::make_unique<CUpload>(doc_, target, ui_, links_.sound);
        setPorts(*upload);
        upload->SetDeleteUnused(config_.values().deleteUnused != 0);
        upload->SetConnections(config_.values().uploadConnections);
        const DrainShare drains;
        const bool sent = upload->IsValid() && upload->Run();
        drains.Report();
        // The upload time is set and saved only after a valid and successful run, so a failed
        // upload does not pass for a finished one.
        if (sent) {
            doc_.SetLastUploadTime(std::time(nullptr));
            doc_.Save();
        }
    }
    // Repaints after a failed run too, since the picture facts and entries may have changed on the
    // way.
    docs_->Repaint();
}

// With neither port set, the upload keeps its own. SetPorts takes both at once, so when just one
// is given the other is filled with its standard value: an FTP port of 2121 and no telnet port
// give 2121 and kTelnetPort.
void CProjWin::setPorts(CUpload& upload) const {
    if (links_.ftpPort > 0 || links_.telnetPort > 0)
        upload.SetPorts(links_.ftpPort > 0 ? links_.ftpPort : kFtpPort,
                        links_.telnetPort > 0 ? links_.telnetPort : kTelnetPort);
}

void CProjWin::publishAll(int target) {
    std::unique_ptr<CPublish> publish =
        target < 0 ? std::make_unique<CPublish>(doc_, ui_) : std::make_unique<CPublish>(doc_, target, ui_);
    // A successful run is saved to the project file; after a failed one the file is left as it is.
    if (publish->IsValid() && publish->Run()) doc_.Save();
}

void CProjWin::Command(int command) {
    // While a long operation runs its window is disabled and takes no commands.
    if (!isEnabled()) return;
    // The recent files occupy a range of commands, and the distance from its start is the index in
    // the configured list.
    if (command >= kFirstRecent && command <= kLastRecent) {
        openRecent(command - kFirstRecent);
        return;
    }
    switch (command) {
        case kNewProject: newProject(); return;
        case kOpenProject:
            static_cast<void>(doc_.Open());
            // Runs whatever Open returned, so the views match the project that is open now.
            RebuildViews();
            return;
        case kSaveProject: doc_.Save(); return;
        case kSaveProjectAs:
            if (doc_.SaveAs()) RebuildViews();
            return;
        case kImportDirectory: {
            ProjectSettings settings = PrefillImportSettings(doc_, ProjectSettings::kDirectoryImport);
            // The import makes a project of its own: its file is proposed
            // beside the open one, never the open project's file itself.
            // A proposal too long for the field leaves it empty for the user
            // to fill in, rather than holding the open project's file.
            if (!doc_.FilePath().empty() && !settings.path.assign(NewProjectFileBeside(doc_.FilePath())))
                settings.path.assignCut("");
            // Cancelling here leaves the present project and its views alone; the views are
            // cleared only once the import is sure to start.
            if (!EditProjectSettings(this, config_, settings, doc_.ProjectDirectory())) return;
            ClearViews();
            // Whatever the outcome (the import reports its own failures),
            // the views show the project as it now stands.
            (void)ImportDirectory(doc_, settings, ImportDirectoryOf(settings), links_.sound);
            RebuildViews();
            return;
        }
        case kImportWebSite: {
            ProjectSettings settings = PrefillSiteImportSettings(doc_);
            if (!EditProjectSettings(this, config_, settings, doc_.ProjectDirectory())) return;
            ClearViews();
            (void)ImportWebSite(doc_, settings, links_.sound);
            RebuildViews();
            return;
        }
        case kExportDirectory: ExportToDirectory(doc_); return;
        case kExportListing: ExportListing(doc_); return;
        case kPrint: PrintListing(this, doc_, ui_, &printer()); return;
        case kPrinterSetup: {
            QPageSetupDialog dialog(&printer(), this);
            dialog.exec();
            return;
        }
        case kExit: Exit(); return;
        case kView:
        case kEdit:
        case kUploadSelected:
        case kUpdateThumbnail:
        case kDelete:
        case kDeleteFromDisk:
        // These commands mean the selected entry, and each view has its own selection, so the view
        // with the focus carries them out.
        case kProperties: PassToFocusedView(command); return;
        case kNewTarget: newTarget(); return;
        case kAddFolder: {
            // A new folder goes below the current target's row, whichever row is selected in the
            // folder view.
            const int target = targetEntryPosition();
            if (target < 0 || !AddFolder(doc_, target)) return;
            RebuildViews();
            // RebuildViews listed the children of the selected row, which need not be the target.
            // This lists the target's children instead, so the new folder is in sight. Children
            // come after their container in the order, so the target's position still holds.
            ShowChildren(target);
            return;
        }
        case kAddDocuments:
            if (fold_->SelectedPosition() < 0) return;
            if (AddDocuments(doc_)) RebuildViews();
            return;
        case kAddFiles: {
            // Read before the files are added and used again below, so the document view ends up
            // showing the folder that received them.
            const int folder = fold_->SelectedPosition();
            if (folder < 0 || !AddFiles(doc_, folder)) return;
            RebuildViews();
            ShowChildren(folder);
            return;
        }
        case kUpdateAllThumbnails:
            ThumbnailUpdate(doc_, kUpdateAllThumbnails);
            docs_->Repaint();
            return;
        case kRefresh: refresh(); return;
        case kBrowseServer: browseServer(); return;
        case kBrowsePublished: browsePublished(); return;
        case kBrowseProject: browseProject(); return;
        case kUploadProject: uploadAll(-1); return;
        case kUploadTarget: uploadAll(doc_.CurrentTargetIndex()); return;
        case kPublishProject: publishAll(-1); return;
        case kPublishTarget: publishAll(doc_.CurrentTargetIndex()); return;
        // A temporary upload object that transfers nothing here; it only gives access to the
        // upload record.
        case kClearDependencies: CUpload(doc_, ui_, links_.sound).ClearRecord(); return;
        case kSetDependencies: CUpload(doc_, ui_, links_.sound).RecordAll(); return;
        case kNotePad: EditFile(config_.programDirectory() + "notepad.txt"); return;
        case kStatistics:
            if (projectOpen()) ShowProjectStatistics(this, doc_);
            return;
        case kCheckProject: CheckProject(doc_, ConfiguredCheckDepth(doc_.config().values())); return;
        case kCleanDirectory: CleanProjectDirectory(doc_); return;
        case kSiteMap:
        case kTableOfContents:
        case kSiteIndex: {
            PageViewer show = [this](const std::string& path) { showViewer(path); };
            const int made = command == kSiteMap ? CreateSiteMap(doc_, show)
                : command == kTableOfContents    ? CreateTableOfContents(doc_, show)
                                                 : CreateIndex(doc_, show);
            // The page makers return zero when nothing was created, and the views then need no
            // rebuild.
            if (made) RebuildViews();
            return;
        }
        case kPreferences: preferences(); return;
        case kProjectPreferences:
            if (projectOpen() && EditProjectProperties(this, doc_.header())) RebuildViews();
            return;
        case kStyleThumbsDescriptions:
        case kStyleThumbsOnly:
        // The first style command gives 0, the next 1 and the last 2, which are the values stored
        // in docViewStyle.
        case kStyleDescriptions: setStyle(command - kStyleThumbsDescriptions); return;
        case kSwitchView: switchView(); return;
        case kHelpSetup: helpPage("config.htm"); return;
        case kHelpProject: helpPage("project.htm"); return;
        case kSampleProject:
            ClearViews();
            OpenSampleProject(doc_);
            RebuildViews();
            return;
        // What is left are the commands shared by the program's windows, such as the help pages;
        // they are handled below the switch.
        default: break;
    }
    // The help pages go through helpPage(), which has a stand-in for a
    // build without the shell's help; Exit() was taken above.
    if (const char* page = FrameHelpPage(command, "projhelp.htm"))
        helpPage(page);
    else
        RunFrameCommand(command, "projhelp.htm");
}

void CProjWin::ChangeCheckNow() {
    // A project that was never given a file is skipped: there is nothing on disk to compare it
    // with.
    if (!projectOpen() || doc_.FilePath().empty()) return;
    if (!ChangeCheck(doc_, uploadRecord())) return;
    ClearViews();
    // Unlike refresh(), this fills in just the missing thumbnails and continues the existing log,
    // since it can run each time the window is activated.
    ProjectUpdate(doc_, kUpdateMissingThumbnails, UpdateLog::Continue);
    RebuildViews();
}

void CProjWin::Activated() {
    // The check can open a dialog, and closing that activates this window again. The flag keeps
    // such a second activation from starting another check inside the first.
    if (activating_) return;
    activating_ = true;
    ChangeCheckNow();
    if (remembered_ == 0)
        fold_->list()->setFocus(Qt::ActiveWindowFocusReason);
    else
        docs_->list()->setFocus(Qt::ActiveWindowFocusReason);
    activating_ = false;
}

void CProjWin::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        // Put off until the event loop runs again, so the activation is complete before the check
        // may open a dialog or move the focus. The test above lets through only the change to
        // active, not the loss of activation.
        QTimer::singleShot(0, this, [this] { Activated(); });
    }
}

void CProjWin::closeEvent(QCloseEvent* event) {
    // Closing the main window is Exit; the program decides when it goes.
    event->ignore();
    Exit();
}

void CProjWin::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CProjWin::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    // Dragging was accepted for URLs of any sort, so the drop has to filter: only the first one
    // counts, and only if it is a local file. The rest of the list is ignored.
    if (urls.isEmpty() || !urls.front().isLocalFile()) return;
    const std::string first = FromQ(urls.front().toLocalFile());
    if (doc_.Open(first)) RebuildViews();
}

// ---- menus ----

void CProjWin::buildMenus() {
    // Keys named after a tab in the texts below are for display. The key presses themselves are
    // turned into commands by ProjectAccelerator, so a changed key must be changed in both places.
    Send send = [this](int c) { Command(c); };
    // Connects a menu to PrepareMenu, which sets its entries just before it opens. A menu not
    // passed through here keeps its entries as they were built.
    auto popup = [this](QMenu* menu) {
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { PrepareMenu(menu); });
        return menu;
    };

    fileMenu_ = popup(menuBar()->addMenu(QStringLiteral("&File")));
    AddCommand(fileMenu_, QStringLiteral("&New project file"), kNewProject, send);
    AddCommand(fileMenu_, QStringLiteral("&Open project file...\tCtrl+O"), kOpenProject, send);
    AddCommand(fileMenu_, QStringLiteral("&Save project file\tCtrl+S"), kSaveProject, send);
    AddCommand(fileMenu_, QStringLiteral("Save project file &as..."), kSaveProjectAs, send);
    fileMenu_->addSeparator();
    // Not passed through popup: an import makes a project of its own and so needs no open one.
    QMenu* import = fileMenu_->addMenu(QStringLiteral("&Import"));
    AddCommand(import, QStringLiteral("&Directory as new project file..."), kImportDirectory, send);
    AddCommand(import, QStringLiteral("&Web site as new project file..."), kImportWebSite, send);
    exportMenu_ = popup(fileMenu_->addMenu(QStringLiteral("&Export")));
    AddCommand(exportMenu_, QStringLiteral("Project to &directory..."), kExportDirectory, send);
    AddCommand(exportMenu_, QStringLiteral("Project file names to listing file..."), kExportListing, send);
    fileMenu_->addSeparator();
    AddCommand(fileMenu_, QStringLiteral("&Print"), kPrint, send);
    AddCommand(fileMenu_, QStringLiteral("P&rinter setup..."), kPrinterSetup, send);
    fileMenu_->addSeparator();
    AddCommand(fileMenu_, QStringLiteral("E&xit Quillmore Siteloom"), kExit, send);

    projectMenu_ = popup(menuBar()->addMenu(QStringLiteral("&Project")));
    AddCommand(projectMenu_, QStringLiteral("&View selected file\tCtrl+B"), kView, send);
    AddCommand(projectMenu_, QStringLiteral("&Edit selected file\tEnter"), kEdit, send);
    AddCommand(projectMenu_, QStringLiteral("&Upload selected file"), kUploadSelected, send);
    AddCommand(projectMenu_, QStringLiteral("Update &selected thumbnail"), kUpdateThumbnail, send);
    projectMenu_->addSeparator();
    addMenu_ = popup(projectMenu_->addMenu(QStringLiteral("&Add")));
    AddCommand(addMenu_, QStringLiteral("New &publication target to project..."), kNewTarget, send);
    AddCommand(addMenu_, QStringLiteral("New &folder to publication target..."), kAddFolder, send);
    AddCommand(addMenu_, QStringLiteral("New &HTML document to publication target..."), kAddDocuments, send);
    AddCommand(addMenu_, QStringLiteral("New f&ile to folder...\tCtrl+Ins"), kAddFiles, send);
    deleteMenu_ = popup(projectMenu_->addMenu(QStringLiteral("&Delete")));
    AddCommand(deleteMenu_, QStringLiteral("&Selected item from project\tDel"), kDelete, send);
    AddCommand(deleteMenu_, QStringLiteral("Selected item from project and &disk\tCtrl+Del"), kDeleteFromDisk, send);
    projectMenu_->addSeparator();
    AddCommand(projectMenu_, QStringLiteral("Update a&ll thumbnails"), kUpdateAllThumbnails, send);
    AddCommand(projectMenu_, QStringLiteral("&Refresh project\tCtrl+R"), kRefresh, send);
    projectMenu_->addSeparator();
    publishMenu_ = popup(projectMenu_->addMenu(QStringLiteral("P&ublish")));
    AddCommand(publishMenu_, QStringLiteral("&Upload project to server(s)\tCtrl+U"), kUploadProject, send);
    AddCommand(publishMenu_, QStringLiteral("&Publish project to publication directory(s)"), kPublishProject, send);
    publishMenu_->addSeparator();
    AddCommand(publishMenu_, QStringLiteral("&Clear all file dependancies"), kClearDependencies, send);
    AddCommand(publishMenu_, QStringLiteral("&Set all file dependancies"), kSetDependencies, send);
    browseMenu_ = popup(projectMenu_->addMenu(QStringLiteral("&Browse")));
    AddCommand(browseMenu_, QStringLiteral("Web site on &server"), kBrowseServer, send);
    AddCommand(browseMenu_, QStringLiteral("Web site from &publication directory"), kBrowsePublished, send);
    AddCommand(browseMenu_, QStringLiteral("Web site from p&roject directory"), kBrowseProject, send);

    toolsMenu_ = popup(menuBar()->addMenu(QStringLiteral("&Tools")));
    AddCommand(toolsMenu_, QStringLiteral("&Note pad"), kNotePad, send);
    AddCommand(toolsMenu_, QStringLiteral("&Project statistics\tF11"), kStatistics, send);
    AddCommand(toolsMenu_, QStringLiteral("&Check project for errors\tF10"), kCheckProject, send);
    AddCommand(toolsMenu_, QStringLiteral("C&lean project directory"), kCleanDirectory, send);
    toolsMenu_->addSeparator();
    AddCommand(toolsMenu_, QStringLiteral("Create &site map"), kSiteMap, send);
    AddCommand(toolsMenu_, QStringLiteral("Create &table of contents"), kTableOfContents, send);
    AddCommand(toolsMenu_, QStringLiteral("Create &index"), kSiteIndex, send);

    optionsMenu_ = popup(menuBar()->addMenu(QStringLiteral("&Options")));
    AddCommand(optionsMenu_, QStringLiteral("&Quillmore Siteloom preferences..."), kPreferences, send);
    AddCommand(optionsMenu_, QStringLiteral("&Project preferences..."), kProjectPreferences, send);
    viewStyleMenu_ = popup(optionsMenu_->addMenu(QStringLiteral("&View")));
    // The three style entries are checkable; which of them is ticked is worked out when the menu
    // opens.
    AddCommand(viewStyleMenu_, QStringLiteral("Thumbnails &+ descriptions"), kStyleThumbsDescriptions, send)
        ->setCheckable(true);
    AddCommand(viewStyleMenu_, QStringLiteral("&Thumbnails only"), kStyleThumbsOnly, send)->setCheckable(true);
    AddCommand(viewStyleMenu_, QStringLiteral("&Descriptions only"), kStyleDescriptions, send)->setCheckable(true);

    QMenu* windows = menuBar()->addMenu(QStringLiteral("&Windows"));
    BuildWindowsMenu(windows, [this](int c) { Command(c); });

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    AddHelpPageItems(help, send);
    help->addSeparator();
    AddCommand(help, QStringLiteral("Setting up &Quillmore Siteloom"), kHelpSetup, send);
    AddCommand(help, QStringLiteral("Setting up a &project"), kHelpProject, send);
    AddCommand(help, QStringLiteral("&Load sample project"), kSampleProject, send);
    help->addSeparator();
    AddCommand(help, QStringLiteral("A&bout..."), kAbout, send);
}

// Runs for one menu at a time, as it is about to show, and tells the menus apart by pointer.
// Submenus get a call of their own, so a menu's branch need not reach down into them.
void CProjWin::PrepareMenu(QMenu* menu) {
    const bool open = projectOpen();
    if (menu == fileMenu_) {
        prepareFileMenu();
    } else if (menu == exportMenu_) {
        enable(menu, kExportDirectory, open);
        enable(menu, kExportListing, open);
    } else if (menu == viewStyleMenu_) {
        const int style = config_.values().docViewStyle;
        for (QAction* a : menu->actions()) a->setChecked(a->data().toInt() - kStyleThumbsDescriptions == style);
    } else if (menu == optionsMenu_) {
        enable(menu, kProjectPreferences, open);
    } else if (menu == projectMenu_) {
        prepareProjectMenu();
    } else if (menu == deleteMenu_) {
        prepareDeleteMenu();
    } else if (menu == addMenu_) {
        prepareAddMenu();
    } else if (menu == publishMenu_) {
        for (int c : {kClearDependencies, kSetDependencies, kUploadProject, kPublishProject}) enable(menu, c, open);
    } else if (menu == browseMenu_) {
        for (int c : {kBrowseServer, kBrowsePublished, kBrowseProject}) enable(menu, c, open);
    } else if (menu == toolsMenu_) {
        for (int c : {kStatistics, kCheckProject, kCleanDirectory, kSiteMap, kTableOfContents, kSiteIndex})
            enable(menu, c, open);
        enable(menu, kNotePad, true);
    }
}

void CProjWin::prepareFileMenu() {
    QMenu* menu = fileMenu_;
    // actions() returns its own list, so entries can be removed from the menu while the loop goes
    // on. The old recent files are taken out first, or they would pile up each time the menu
    // opens.
    for (QAction* a : menu->actions()) {
        const int c = a->data().isValid() ? a->data().toInt() : 0;
        if (c >= kFirstRecent && c <= kLastRecent) {
            menu->removeAction(a);
            // removeAction only takes the entry out of the menu; the object is deleted later, from
            // the event loop.
            a->deleteLater();
        }
    }
    for (int i = 0; i < kRecentProjects; ++i) {
        const std::string path = config_.recent(i);
        // The list is filled from the front, so the first empty slot ends it.
        if (path.empty()) break;
        // The first file appears as "1." with the command kFirstRecent, the second as "2." with
        // the next command. The path is filled in last, so a percent sign in a file name is not
        // taken for a placeholder.
        AddCommand(menu, QStringLiteral("&%1. %2").arg(i + 1).arg(ToQ(path)), kFirstRecent + i,
                   [this](int c) { Command(c); });
    }
    const bool open = projectOpen();
    for (int c : {kSaveProject, kSaveProjectAs, kPrint, kExportDirectory, kExportListing}) enable(menu, c, open);
    // The submenu can be opened without a project too; the two lines below grey its entries
    // instead.
    exportMenu_->menuAction()->setEnabled(true);
    enable(exportMenu_, kExportDirectory, open);
    enable(exportMenu_, kExportListing, open);
}

// Used by the menus to choose which view's selection decides what is enabled.
bool CProjWin::folderViewFocused() const {
    // While no list holds the focus (none yet, or the menu bar took the
    // keys) the view is the one that last had it.
    const QWidget* focused = focusWidget();
    if (focused == fold_->list()) return true;
    if (focused == docs_->list()) return false;
    return lastFocusFolder_;
}

void CProjWin::prepareProjectMenu() {
    QMenu* menu = projectMenu_;
    const bool open = projectOpen();
    enable(menu, kRefresh, open);
    enable(menu, kUpdateAllThumbnails, open);
    if (folderViewFocused()) {
        // In the folder view only a document row stands for a file; targets and folders can't be
        // edited, viewed or uploaded from here.
        const bool document = fold_->SelectedKind() == kKindDocument;
        enable(menu, kUpdateThumbnail, false);
        for (int c : {kEdit, kView, kUploadSelected}) enable(menu, c, document);
    } else {
        const int pos = docs_->SelectedPosition();
        const CDocEntry* e = pos >= 0 ? doc_.EntryAt(pos) : nullptr;
        // Without a selected entry all four are greyed. A link can be viewed but not edited or
        // uploaded, and only a picture has a thumbnail to update.
        enable(menu, kUpdateThumbnail, e && e->kind == kKindImage);
        enable(menu, kEdit, e && e->kind != kKindUrl);
        enable(menu, kUploadSelected, e && e->kind != kKindUrl);
        enable(menu, kView, e != nullptr);
    }
}

void CProjWin::prepareDeleteMenu() {
    if (folderViewFocused()) {
        // Any selected row can leave the project, but only a document row has a file of its own to
        // delete from the disk.
        enable(deleteMenu_, kDelete, fold_->SelectedPosition() >= 0);
        enable(deleteMenu_, kDeleteFromDisk, fold_->SelectedKind() == kKindDocument);
    } else {
        const int pos = docs_->SelectedPosition();
        const CDocEntry* e = pos >= 0 ? doc_.EntryAt(pos) : nullptr;
        // A link is not offered for deletion in either form, and neither is an empty selection.
        const bool ok = e && e->kind != kKindUrl;
        enable(deleteMenu_, kDelete, ok);
        enable(deleteMenu_, kDeleteFromDisk, ok);
    }
}

void CProjWin::prepareAddMenu() {
    // The entries follow the folder view's selected row wherever the focus
    // is; with the document view focused no file goes into a folder.
    const int kind = fold_->SelectedKind();
    // Folders and documents are added to a target and files to a folder, so at most one of the two
    // groups is enabled at a time. With no row selected, the kind should match neither.
    enable(addMenu_, kAddFolder, kind == kKindTarget);
    enable(addMenu_, kAddDocuments, kind == kKindTarget);
    enable(addMenu_, kAddFiles, kind == kKindFolder && focusWidget() != docs_->list());
}

}  // namespace sl::ui
