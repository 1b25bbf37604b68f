/*
 * Builds the image map editor's frame and keeps its controls in step with the map document, which
 * the view owns. Toolbar and toolbox clicks, menu items and function keys all end in Command,
 * which handles the file commands and the toolbox switch, offers other numbers to the shared frame
 * commands and passes the remainder to the view. The view answers through a change handler, and
 * the title, buttons and menu states are then read afresh from the document and the view, not
 * tracked here. The toolbox setting lives in the configuration, where layout, menu and Command
 * share it.
 */
#include "ui/mapedit/map_win.h"

#include "app/cconfig.h"
#include "base/clog.h"
#include "base/log_reader.h"
#include "base/paths.h"
#include "base/ui_services.h"
#include "mapfile/cmapfile.h"
#include "ui/kit/frame_client.h"
#include "ui/kit/frame_commands.h"
#include "ui/kit/frame_placement.h"
#include "ui/kit/screen_pixels.h"
#include "ui/kit/statbar.h"
#include "ui/kit/text.h"
#include "ui/kit/toolbar.h"
#include "ui/kit/windows_menu.h"
#include "ui/mapedit/map_dialogs.h"
#include "ui/mapedit/map_view.h"
#include "ui/mapedit/toolbox.h"
#include "ui/resbrowser/look.h"

#include <QAction>
#include <QCloseEvent>
#include "ui/kit/window_icon.h"

#include <QIcon>
#include <QKeySequence>
#include <QMenuBar>
#include <QMimeData>
#include <QPixmap>
#include <QShortcut>
#include <QUrl>

namespace sl::ui {
namespace {

const ToolbarEntry kToolbar[] = {
    {0, 3, CMapWin::kNew, kButtonPush, "Create a new map file"},
    {1, 4, CMapWin::kOpen, kButtonPush, "Select and open an existing map file"},
    {2, 5, CMapWin::kSave, kButtonPush, "Save the map file"},
    {kImageEnd, 0, 0, 0, nullptr},
};

// The command numbers are the view's own tool numbers, so UpdateTools finds the button to press by
// comparing them with the view's tool().
const ToolbarEntry kToolboxTable[] = {
    {0, 3, CMapView::kRectangle, kButtonRadio | kButtonGroupStart, "Rectangle tool"},
    {1, 4, CMapView::kCircle, kButtonRadio, "Circle tool"},
    {2, 5, CMapView::kPolygon, kButtonRadio, "Polygon tool"},
    {kImageEnd, 0, 0, 0, nullptr},
};

}  // namespace

// The order matters: the status bar exists before the two bars that receive it, and the view
// before anything that asks for the document, such as the menus' state, the title and the tools.
// The view keeps a reference to services_, so it must be given the member and not the
// constructor's argument, which has been moved from.
CMapWin::CMapWin(CConfig& config, UiServices& ui, MapEditorServices services)
    : config_(config), ui_(ui), services_(std::move(services)) {
    setObjectName(QStringLiteral("WC_MAPFRAME"));
    setWindowIcon(WindowIcon(QStringLiteral("mapedit"), ShippedIcon("mapedit", 32)));
    setAcceptDrops(true);
    client_ = new FrameClient(this);
    setCentralWidget(client_);
    status_ = new CStatBar(client_, CStatBar::kCoordinates);
    toolbar_ = new CToolbar(client_, ShippedPicture("toolbar_mapedit.png", 120, 20), kToolbar, status_);
    toolbox_ = new CToolbox(client_, ShippedPicture("toolbox_mapedit.png", 120, 20), kToolboxTable, 1, status_);
    toolbar_->SetLargePictures(LargeShippedPicture(QStringLiteral("toolbar_mapedit")));
    toolbox_->SetLargePictures(LargeShippedPicture(QStringLiteral("toolbox_mapedit")));
    view_ = new CMapView(client_, config_, ui_, services_);
    view_->SetStatusBar(status_);
    view_->SetChangeHandler([this] {
        UpdateTitle();
        UpdateTools();
    });
    // The view calls this for kProperties, and it drops that command while no picture is loaded,
    // so the dialog does not open on an empty editor.
    view_->SetPropertiesHandler([this] { properties(); });
    connect(toolbar_, &CToolbar::command, this, [this](int c) { Command(c); });
    connect(toolbar_, &CToolbar::refreshRequested, this, [this] { UpdateTools(); });
    connect(toolbox_, &CToolbox::command, this, [this](int c) { Command(c); });
    connect(toolbox_, &CToolbox::refreshRequested, this, [this] { UpdateTools(); });
    toolbox_->setVisible(config_.values().mapToolbox != 0);
    client_->SetLayoutHandler([this] { layoutClient(); });
    buildMenus();

    RestoreFramePlacement(this, config_, kToolMapEditor, QRect(110, 110, 480, 380));
    layoutClient();
    UpdateTitle();
    UpdateTools();
}

// Closing merely hides the window, so the placement is saved when the frame is destroyed.
CMapWin::~CMapWin() { savePlacement(); }

CMapFile& CMapWin::doc() const { return view_->doc(); }

// Without a project callback the callers get a default-constructed record and need no check of
// their own.
ProjectMapInfo CMapWin::project() const { return services_.project ? services_.project() : ProjectMapInfo(); }

void CMapWin::savePlacement() { SaveFramePlacement(this, config_, kToolMapEditor); }

void CMapWin::buildMenus() {
    auto add = [this](QMenu* menu, const QString& text, int command, const QKeySequence& keys = {}) {
        QAction* a = menu->addAction(text);
        // UpdateMenu recognises an item by this number; a separator carries none and reads as 0.
        a->setData(command);
        if (!keys.isEmpty()) a->setShortcut(keys);
        connect(a, &QAction::triggered, this, [this, command] { Command(command); });
        return a;
    };
    fileMenu_ = menuBar()->addMenu(QStringLiteral("&File"));
    add(fileMenu_, QStringLiteral("&New..."), kNew);
    add(fileMenu_, QStringLiteral("&Open...\tCtrl+O"), kOpen, QKeySequence(Qt::CTRL | Qt::Key_O));
    add(fileMenu_, QStringLiteral("&Save\tCtrl+S"), kSave, QKeySequence(Qt::CTRL | Qt::Key_S));
    fileMenu_->addSeparator();
    add(fileMenu_, QStringLiteral("E&xit Quillmore Siteloom"), kExit);

    // Enter and Del reach the view as keys; the items only show them.
    editMenu_ = menuBar()->addMenu(QStringLiteral("&Edit"));
    add(editMenu_, QStringLiteral("&Properties..."), CMapView::kProperties);
    add(editMenu_, QStringLiteral("&Modify URL...\tEnter"), CMapView::kModifyUrl);
    add(editMenu_, QStringLiteral("De&lete URL\tDel"), CMapView::kDeleteUrl);
    add(editMenu_, QStringLiteral("&Edit image..."), CMapView::kEditImage);

    optionsMenu_ = menuBar()->addMenu(QStringLiteral("&Options"));
    add(optionsMenu_, QStringLiteral("Show &toolbox"), kShowToolbox)->setCheckable(true);

    QMenu* windows = menuBar()->addMenu(QStringLiteral("&Windows"));
    BuildWindowsMenu(windows, [this](int c) { Command(c); });

    AddHelpMenu(menuBar(), [this](int c) { Command(c); });

    for (QMenu* menu : {fileMenu_, editMenu_, optionsMenu_})
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenu(menu); });
    // Shortcuts work while the menus are closed; Save checks its own state.
    connect(fileMenu_, &QMenu::aboutToHide, this, [this] {
        // A disabled action ignores its shortcut too. If the menu was opened on an unmodified map,
        // Save would stay disabled and Ctrl+S would do nothing after a later edit.
        for (QAction* a : fileMenu_->actions()) a->setEnabled(true);
    });

    // F1 to F9 send nine consecutive command numbers; F5, for example, has i = 4 and sends
    // kCommandFirstTool + 4. The lambda copies the number, since the loop's variables are gone
    // when the key is pressed.
    for (int i = 0; i < 9; ++i) {
        auto* key = new QShortcut(QKeySequence(Qt::Key_F1 + i), this);
        int command = kCommandFirstTool + i;
        connect(key, &QShortcut::activated, this, [this, command] { Command(command); });
    }
}

// Runs just before a menu opens, so changes to the map in between need not touch the items.
void CMapWin::UpdateMenu(QMenu* menu) {
    const bool loaded = doc().ImageLoaded();
    const bool selected = doc().selection() >= 0;
    for (QAction* a : menu->actions()) {
        switch (a->data().toInt()) {
            case kSave: a->setEnabled(doc().IsModified()); break;
            case CMapView::kProperties:
            case CMapView::kEditImage: a->setEnabled(loaded); break;
            case CMapView::kModifyUrl:
            case CMapView::kDeleteUrl: a->setEnabled(selected); break;
            case kShowToolbox: a->setChecked(config_.values().mapToolbox == 1); break;
            default: break;
        }
    }
}

// A map stored as "nav.map" adds " - Nav.map", followed by " [Modified]" when it has unsaved
// changes. Without a map path neither part appears, even if the document is modified.
void CMapWin::UpdateTitle() {
    QString title = QStringLiteral("%1 image map editor").arg(QLatin1String(kProductName));
    const std::string& mapPath = doc().record().mapPath;
    if (!mapPath.empty()) {
        std::string name = FileNamePart(mapPath);
        if (!name.empty()) name[0] = AsciiUpper(name[0]);
        title += QStringLiteral(" - ") + ToQ(name);
        if (doc().IsModified()) title += QStringLiteral(" [Modified]");
    }
    // This runs after many commands and view changes, so an unchanged title is not set again.
    if (windowTitle() != title) setWindowTitle(title);
}

void CMapWin::UpdateTools() {
    toolbar_->SetEnabled(kSave, doc().IsModified());
    const bool loaded = doc().ImageLoaded();
    for (int c : {CMapView::kRectangle, CMapView::kCircle, CMapView::kPolygon}) {
        toolbox_->SetEnabled(c, loaded);
        toolbox_->SetPressed(c, view_->tool() == c);
    }
}

// Without the toolbox the view starts at x = 1; with a toolbox 30 pixels wide it starts at 31,
// which leaves a one-pixel gap. Width and height are held at 0 or more, because a very small
// client area would make the subtractions negative.
void CMapWin::layoutClient() {
    toolbar_->Layout();
    status_->Layout();
    const int top = CToolbar::kHeight;
    const int height = std::max(0, client_->height() - CStatBar::Height() - top);
    int left = 1;
    if (config_.values().mapToolbox) {
        toolbox_->setGeometry(0, top, toolbox_->Width(), height);
        left = toolbox_->Width() + 1;
    }
    view_->setGeometry(left, top, std::max(0, client_->width() - left), height);
}

// A dropped file arrives here without passing through Command, so the title and tools are
// refreshed here as well.
void CMapWin::OpenFile(const std::string& path) {
    doc().OpenCompanions(path);
    view_->PictureChanged();
    UpdateTitle();
    UpdateTools();
}

bool CMapWin::ConfirmClose() { return doc().ConfirmDiscard(); }

void CMapWin::newMap() {
    const ProjectMapInfo info = project();
    if (!info.open)
        Log().Report(
            kLogWarning | kLogBox,
            "You do not have a project file open; %s will not be able to copy any files that you select to the "
            "project directory.",
            kProductName);
    // The dialog starts from a blank record that keeps just the current map's type.
    MapRecord empty;
    empty.mapType = doc().record().mapType;
    CMapFileDlg dialog(this, 1, empty, ui_, services_);
    if (dialog.exec() != QDialog::Accepted) return;
    // The old map is settled before the new record replaces it, so a save
    // goes to the old map's file.
    if (doc().ImageLoaded() && !doc().ConfirmDiscard()) return;
    // The user has saved or given up the old map by now, so its modified mark must not carry over
    // to the new one.
    doc().SetModified(false);
    MapRecord record = dialog.record();
    record.mapStart = 0;
    record.mapEnd = 0;
    record.mapItems.clear();
    doc().ClearShapes();
    doc().record() = record;
    doc().LoadPicture();
    // Cleared again after the shapes and picture have been replaced, so the new map starts
    // unmodified whatever those steps did to the flag.
    doc().SetModified(false);
    view_->PictureChanged();
}

void CMapWin::openMap() {
    const ProjectMapInfo info = project();
    FileChooserRequest request;
    request.title = "Open image map";
    const std::string& current = doc().record().mapPath;
    // Browsing starts beside the open map, or in the project's directory when the map has no path
    // yet.
    request.directory = current.empty() ? info.directory : DirectoryPart(current);
    request.filter = info.mapType == 2 ? "HTML files (*.htm)|*.htm|Image map files (*.map)|*.map|All files|*.*|"
                                       : "Image map files (*.map)|*.map|HTML files (*.htm)|*.htm|All files|*.*|";
    request.mode = 0;
    FileChooserResult result;
    if (!ui_.ChooseFile(request, result) || result.paths.empty()) return;
    doc().OpenMapFile(result.paths.front());
    view_->PictureChanged();
}

// The dialog works on its own copy, so cancelling leaves the document alone. After OK just the
// default URL, its description and the map type are copied back; paths, name and shapes stay as
// they were. The map counts as modified even if the values are the same.
void CMapWin::properties() {
    CMapFileDlg dialog(this, 2, doc().record(), ui_, services_);
    if (dialog.exec() != QDialog::Accepted) return;
    MapRecord& record = doc().record();
    record.defaultUrl = dialog.record().defaultUrl;
    record.defaultDescription = dialog.record().defaultDescription;
    record.mapType = dialog.record().mapType;
    doc().SetModified(true);
    UpdateTitle();
}

void CMapWin::save() {
    // The check before writing names what stops the save in the log; the
    // lines it added are what the box says.
    std::vector<LogEntry> before, after;
    // This count must be taken before SaveMap writes to the log. With 12 entries before and 14
    // after, entries 12 and 13, counted from 0, become the reasons in the box.
    const bool logged = ReadLogFile(Log().path(), 0, before);
    if (doc().SaveMap()) return;
    std::string reasons;
    if (logged && ReadLogFile(Log().path(), 0, after) && after.size() > before.size())
        for (std::size_t i = before.size(); i < after.size(); ++i) reasons += "\n" + after[i].text;
    // Used when the log could not be read or gained no lines, so the box still names the file.
    if (reasons.empty()) reasons = "\nThe file \"" + doc().record().mapPath + "\" could not be written.";
    ui_.MessageBox(MessageIcon::Stop, std::string(kProductName) + " image map editor",
                   "The map was not saved:" + reasons);
}

void CMapWin::Command(int command) {
    // While a long operation runs its window is disabled and takes no commands.
    if (!isEnabled()) return;
    switch (command) {
        case kNew: newMap(); break;
        case kOpen: openMap(); break;
        case kSave:
            if (doc().IsModified()) save();
            break;
        case kShowToolbox:
            config_.values().mapToolbox = config_.values().mapToolbox ? 0 : 1;
            toolbox_->setVisible(config_.values().mapToolbox != 0);
            // Showing or hiding the toolbox does not move the view; the layout gives it the freed
            // strip or takes the strip back.
            layoutClient();
            break;
        default:
            // The shared commands work with or without a picture loaded; the
            // rest belong to the view.
            if (RunFrameCommand(command, "maphelp.htm")) return;
            view_->Command(command);
            break;
    }
    UpdateTitle();
    UpdateTools();
}

// The close is refused and the window hidden, so the document, with any unsaved changes, stays in
// memory and no question is asked here.
void CMapWin::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
}

// Web links also count as URLs and pass this test; dropEvent sorts out the local files.
void CMapWin::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

// Opens the first local file and ignores the others: a web link followed by two files opens the
// first of the two.
void CMapWin::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) continue;
        event->acceptProposedAction();
        OpenFile(FromQ(url.toLocalFile()));
        return;
    }
}

}  // namespace sl::ui
