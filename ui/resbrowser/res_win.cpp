/*
 * Frames the folder list and the file list with a toolbar, status bar, splitter and menus.
 * Selecting a folder passes its path through SelectFolder to the file list, whose change handler
 * then updates the status text and the buttons. Toolbar, menus and function keys all send a number
 * to Command, which calls the file list, changes a setting in the shared configuration or hands
 * the number to RunFrameCommand. UpdateToolbar and UpdateMenu derive their states afresh from the
 * selection, the project directory and the configuration. Closing hides the window; the destructor
 * stores its splitter and placement.
 */
#include "ui/resbrowser/res_win.h"

#include "app/cconfig.h"
#include "base/clog.h"
#include "base/ui_services.h"
#include "ui/kit/frame_client.h"
#include "ui/kit/frame_commands.h"
#include "ui/kit/frame_placement.h"
#include "ui/kit/screen_pixels.h"
#include "ui/kit/statbar.h"
#include "ui/kit/toolbar.h"
#include "ui/kit/vbar.h"
#include "ui/kit/windows_menu.h"
#include "ui/resbrowser/look.h"
#include "ui/resbrowser/rename_dlg.h"
#include "ui/resbrowser/res_doc.h"
#include "ui/resbrowser/res_fold.h"

#include <QAction>
#include <QCloseEvent>
#include "ui/kit/window_icon.h"

#include <QIcon>
#include <QKeySequence>
#include <QMenuBar>
#include <QPixmap>
#include <QShortcut>

namespace sl::ui {
namespace {

// The third value is the command number: the toolbar reports it to Command, and UpdateToolbar uses
// it to find the button. The three style buttons form one radio group, opened by the entry with
// kButtonGroupStart.
const ToolbarEntry kToolbar[] = {
    {0, 6, CResWin::kCopyToProject, kButtonPush, "Copy the selected file to the project directory"},
    {kImageGap, 0, 0, 0, nullptr},
    {1, 7, CResWin::kEdit, kButtonPush, "Edit the current file"},
    {kImageGap, 0, 0, 0, nullptr},
    {2, 8, CResWin::kUpdateThumbnails, kButtonPush, "Update thumbnails for graphics files"},
    {kImageGap, 0, 0, 0, nullptr},
    {3, 9, CResWin::kStyleBoth, kButtonRadio | kButtonGroupStart, "Display documents as thumbnails with descriptions"},
    {4, 10, CResWin::kStyleThumbnails, kButtonRadio, "Display documents as thumbnails only"},
    {5, 11, CResWin::kStyleDescriptions, kButtonRadio, "Display documents as descriptions only"},
    {kImageEnd, 0, 0, 0, nullptr},
};

}  // namespace

// The order matters: client_ is the parent of the other parts, the toolbar is given the status
// bar, and layoutClient and UpdateToolbar use parts that must exist by then. The projectDirectory
// parameter has been moved from, so the body has to use projectDirectory_.
CResWin::CResWin(CConfig& config, UiServices& ui, std::function<std::string()> projectDirectory,
                 const std::vector<MountedVolume>& volumes)
    : config_(config), ui_(ui), projectDirectory_(std::move(projectDirectory)) {
    setObjectName(QStringLiteral("WC_RESOURCE"));
    setWindowTitle(QStringLiteral("%1 multimedia resource browser").arg(QLatin1String(kProductName)));
    setWindowIcon(WindowIcon(QStringLiteral("resbrowser"), ShippedIcon("resbrowser", 32)));

    client_ = new FrameClient(this);
    setCentralWidget(client_);
    status_ = new CStatBar(client_, CStatBar::kPlain);
    toolbar_ = new CToolbar(client_, ShippedPicture("toolbar_resbrowser.png", 240, 20), kToolbar, status_);
    toolbar_->SetLargePictures(LargeShippedPicture(QStringLiteral("toolbar_resbrowser")));
    folders_ = new CResFold(client_, config_, ui_, volumes);
    bar_ = new CVBar(client_, config_.values().resSplitter);
    files_ = new CResDoc(client_, config_, ui_, projectDirectory_);
    files_->SetNameAsker([](QWidget* owner, std::string& name) { return CFileNameDlg::Ask(owner, name); });

    connect(toolbar_, &CToolbar::command, this, [this](int c) { Command(c); });
    connect(toolbar_, &CToolbar::refreshRequested, this, [this] { UpdateToolbar(); });
    connect(bar_, &CVBar::moved, this, [this](int) { layoutClient(); });
    folders_->SetSelectHandler([this](const std::string& path) { SelectFolder(path); });
    // Runs after the selection or the list changes, so the buttons that need a selected file
    // follow it at once.
    files_->SetChangeHandler([this] {
        status_->SetText(files_->SelectedPath());
        UpdateToolbar();
    });
    // Set only after all the parts are created, because layoutClient uses every one of them.
    client_->SetLayoutHandler([this] { layoutClient(); });
    buildMenus();

    RestoreFramePlacement(this, config_, kToolResourceBrowser, QRect(90, 90, 480, 380));
    layoutClient();
    UpdateToolbar();
}

// The child widgets are destroyed after this body has run, so bar_ can still be asked for its
// position. The configuration must outlive the window.
CResWin::~CResWin() {
    config_.values().resSplitter = static_cast<std::int16_t>(bar_->Left());
    savePlacement();
}

// Asks the callback each time, so a change of project shows at the next update. An empty result,
// also given when there is no callback, disables copying to the project.
std::string CResWin::projectDirectory() const { return projectDirectory_ ? projectDirectory_() : std::string(); }

void CResWin::savePlacement() { SaveFramePlacement(this, config_, kToolResourceBrowser); }

void CResWin::buildMenus() {
    // The number stored as the action's data is what UpdateMenu later switches on. The text after
    // a tab is only displayed; the working shortcuts are those passed in keys, so the two must be
    // kept in step.
    auto add = [this](QMenu* menu, const QString& text, int command, const QList<QKeySequence>& keys = {}) {
        QAction* a = menu->addAction(text);
        a->setData(command);
        if (!keys.isEmpty()) a->setShortcuts(keys);
        connect(a, &QAction::triggered, this, [this, command] { Command(command); });
        return a;
    };
    fileMenu_ = menuBar()->addMenu(QStringLiteral("&File"));
    add(fileMenu_, QStringLiteral("&Copy to project directory\tCtrl+C"), kCopyToProject,
        {QKeySequence(Qt::CTRL | Qt::Key_C)});
    // Qt has separate codes for the main Return key and the Enter key of the number pad, so both
    // are listed.
    add(fileMenu_, QStringLiteral("&Edit\tEnter"), kEdit, {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    add(fileMenu_, QStringLiteral("&Delete\tDelete"), kDelete, {QKeySequence(Qt::Key_Delete)});
    add(fileMenu_, QStringLiteral("&Rename"), kRename);
    add(fileMenu_, QStringLiteral("&Update thumbnail"), kUpdateThumbnail);
    fileMenu_->addSeparator();
    add(fileMenu_, QStringLiteral("E&xit Quillmore Siteloom"), kExit);

    viewMenu_ = menuBar()->addMenu(QStringLiteral("&View"));
    add(viewMenu_, QStringLiteral("&Update thumbnails"), kUpdateThumbnails);
    add(viewMenu_, QStringLiteral("&Refresh"), kRefresh);

    optionsMenu_ = menuBar()->addMenu(QStringLiteral("&Options"));
    QMenu* styles = optionsMenu_->addMenu(QStringLiteral("&View"));
    add(styles, QStringLiteral("Thumbnails &+ descriptions"), kStyleBoth)->setCheckable(true);
    add(styles, QStringLiteral("&Thumbnails only"), kStyleThumbnails)->setCheckable(true);
    add(styles, QStringLiteral("&Descriptions only"), kStyleDescriptions)->setCheckable(true);
    add(optionsMenu_, QStringLiteral("&Show only resource files"), kOnlyResources)->setCheckable(true);

    QMenu* windows = menuBar()->addMenu(QStringLiteral("&Windows"));
    BuildWindowsMenu(windows, [this](int c) { Command(c); });

    AddHelpMenu(menuBar(), [this](int c) { Command(c); });

    // The style submenu is listed by itself because UpdateMenu visits only a menu's direct
    // actions, not those of its submenus.
    for (QMenu* menu : {fileMenu_, viewMenu_, optionsMenu_, styles})
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            UpdateToolbar();
            UpdateMenu(menu);
        });
    // Shortcuts stay live while the menus are closed: enable everything
    // again once a menu has gone, the commands check their own conditions.
    for (QMenu* menu : {fileMenu_, viewMenu_})
        connect(menu, &QMenu::aboutToHide, this, [menu] {
            for (QAction* a : menu->actions()) a->setEnabled(true);
        });

    // F1 to F9 bring up the user tools 1005 to 1013.
    for (int i = 0; i < 9; ++i) {
        // Qt numbers its function keys consecutively, so Key_F1 + 2 is F3.
        auto* key = new QShortcut(QKeySequence(Qt::Key_F1 + i), this);
        int command = kCommandFirstTool + i;
        connect(key, &QShortcut::activated, this, [this, command] { Command(command); });
    }
}

// Sets the states for the moment the menu opens. Separators and submenu titles carry no data and
// read as 0, so the command numbers handled here must not be 0. Actions without a case, such as
// Refresh, keep their state.
void CResWin::UpdateMenu(QMenu* menu) {
    const bool selected = files_->hasSelection();
    const bool project = !projectDirectory().empty();
    // resViewStyle counts from 0, so the three style commands must be consecutive and in the order
    // both, thumbnails, descriptions. A stored 1 gives kStyleThumbnails.
    const int style = kStyleBoth + config_.values().resViewStyle;
    for (QAction* a : menu->actions()) {
        switch (a->data().toInt()) {
            case kCopyToProject: a->setEnabled(selected && project); break;
            case kEdit:
            case kDelete:
            case kRename:
            case kUpdateThumbnail: a->setEnabled(selected); break;
            case kUpdateThumbnails: a->setEnabled(files_->fileCount() > 0); break;
            case kStyleBoth:
            case kStyleThumbnails:
            case kStyleDescriptions: a->setChecked(a->data().toInt() == style); break;
            case kOnlyResources: a->setChecked(config_.values().resOnlyResources != 0); break;
            default: break;
        }
    }
}

// Recomputes every button from current state, so it can be called after any change without knowing
// what changed. A style outside 0 to 2 leaves all three style buttons up.
void CResWin::UpdateToolbar() {
    const bool selected = files_->hasSelection();
    toolbar_->SetEnabled(kCopyToProject, selected && !projectDirectory().empty());
    toolbar_->SetEnabled(kEdit, selected);
    toolbar_->SetEnabled(kUpdateThumbnails, files_->fileCount() > 0);
    const int style = config_.values().resViewStyle;
    toolbar_->SetPressed(kStyleBoth, style == 0);
    toolbar_->SetPressed(kStyleThumbnails, style == 1);
    toolbar_->SetPressed(kStyleDescriptions, style == 2);
}

// The splitter's own position decides the division. With a client 480 wide, the bar at 160 and a
// bar width of 5, the folders get 160 pixels and the files start at 165 with 315. The limits at 0
// keep sizes from going negative in a small window.
void CResWin::layoutClient() {
    toolbar_->Layout();
    status_->Layout();
    const int top = CToolbar::kHeight;
    const int height = std::max(0, client_->height() - CStatBar::Height() - top);
    const int split = bar_->Left();
    folders_->setGeometry(0, top, std::max(0, split), height);
    bar_->setGeometry(split, top, bar_->Width(), height);
    const int right = split + bar_->Width();
    files_->setGeometry(right, top, std::max(0, client_->width() - right), height);
}

// Choosing the listed folder again does not read it again. Refresh and the filter command
// therefore call the file list directly with force set.
void CResWin::SelectFolder(const std::string& path) {
    if (files_->hasFolder() && files_->folder() == path) return;
    files_->SelectFolder(path);
    UpdateToolbar();
}

void CResWin::RefreshSettings() {
    files_->RefreshSettings();
    folders_->RefreshSettings();
    UpdateToolbar();
}

// The same numbers arrive from toolbar, menus and shortcuts. Menu shortcuts can arrive with
// nothing selected, so a state shown by a button or menu entry must not be relied on here.
void CResWin::Command(int command) {
    // While a long operation runs its window is disabled and takes no commands.
    if (!isEnabled()) return;
    switch (command) {
        case kCopyToProject:
        case kEdit:
        case kDelete:
        case kRename:
        case kUpdateThumbnail: files_->Command(command); break;
        case kUpdateThumbnails: files_->UpdateThumbnails(); break;
        case kRefresh:
            // folder() returns a reference to the file list's own string, so SelectFolder is
            // passed its own member and must not alter it before it has finished with path.
            if (files_->hasFolder()) files_->SelectFolder(files_->folder(), true);
            break;
        case kOnlyResources:
            // Any value other than 0 turns into 0. The folder stays the same, so the list is
            // rebuilt with the new filter only because force is set.
            config_.values().resOnlyResources = config_.values().resOnlyResources ? 0 : 1;
            if (files_->hasFolder()) files_->SelectFolder(files_->folder(), true);
            break;
        case kStyleBoth:
        case kStyleThumbnails:
        case kStyleDescriptions:
            // Stored first because the calls below depend on the new style. The files stay the
            // same, so only the rows are refreshed and the folder is not read again.
            config_.values().resViewStyle = static_cast<std::int16_t>(command - kStyleBoth);
            UpdateToolbar();
            files_->RefreshSettings();
            break;
        // Takes kExit and every other number without a case, and returns without the toolbar
        // update below.
        default: RunFrameCommand(command, "reshelp.htm"); return;
    }
    UpdateToolbar();
}

// The window object stays alive with its lists, selection and splitter position, so showing it
// again continues where it was.
void CResWin::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
}

void CResWin::changeEvent(QEvent* event) {
    // The event comes on both gaining and losing activation; only gaining it matters here. The
    // project directory may have changed while another window was in use, which affects the copy
    // button.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) UpdateToolbar();
    QMainWindow::changeEvent(event);
}

}  // namespace sl::ui
