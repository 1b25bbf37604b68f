/*
 * Runs the message window: it reads the log file into a CLogView and offers reloading, resetting,
 * saving and a choice of level. Menus, toolbar and accelerators all send a number to Command,
 * which handles the window's own commands and passes the rest to RunFrameCommand. A reset or a new
 * level ends in Reload, so the list is always rebuilt from the file. The window's placement is
 * restored on construction and saved on destruction, since closing merely hides the window.
 */
#include "ui/session/log_win.h"

#include "app/cconfig.h"
#include "base/clog.h"
#include "base/log_reader.h"
#include "base/ui_services.h"
#include "base/file_kinds.h"
#include "ui/kit/frame_client.h"
#include "ui/kit/frame_commands.h"
#include "ui/kit/frame_placement.h"
#include "ui/kit/screen_pixels.h"
#include "ui/kit/pictures.h"
#include "ui/kit/window_icon.h"
#include "ui/kit/statbar.h"
#include "ui/kit/text.h"
#include "ui/kit/help_hint.h"
#include "ui/kit/toolbar.h"
#include "ui/kit/windows_menu.h"
#include "ui/session/log_view.h"
#include "ui/shell.h"

#include <QAction>
#include <QCloseEvent>
#include <QIcon>
#include <QMenuBar>
#include <QPixmap>

namespace sl::ui {
namespace {

// The command numbers come back through CToolbar::command into Command; the kImageEnd row ends the
// table.
const ToolbarEntry kToolbar[] = {
    {0, 3, CLogWin::kReload, kButtonPush, "Reload the log file"},
    {1, 4, CLogWin::kSaveAs, kButtonPush, "Save the log file"},
    {2, 5, CLogWin::kReset, kButtonPush, "Reset the log file"},
    {kImageEnd, 0, 0, 0, nullptr},
};

// The level a menu command stores, and back.
int levelOf(int command) {
    // The levels stored are 0, 1 and 3: kLevelEverything (452) falls to the default and gives 3,
    // not 2.
    switch (command) {
        case CLogWin::kLevelWarnings: return 0;
        case CLogWin::kLevelStatus: return 1;
        default: return 3;
    }
}

// Any level besides 0 and 1 counts as everything, so a configured 2 ticks the same menu line as 3.
int commandOf(int level) {
    if (level == 0) return CLogWin::kLevelWarnings;
    if (level == 1) return CLogWin::kLevelStatus;
    return CLogWin::kLevelEverything;
}

}  // namespace

CLogWin::CLogWin(CConfig& config, UiServices& ui, std::function<std::string()> projectDirectory)
    : config_(config), ui_(ui), projectDirectory_(std::move(projectDirectory)) {
    setObjectName(QStringLiteral("WC_LOGFRAME"));
    setWindowTitle(QStringLiteral("%1 messages").arg(QLatin1String(kProductName)));
    setWindowIcon(WindowIcon(QStringLiteral("messages"), ProgramPicture(kPictureMessagesIcon)));
    setCursor(Qt::ArrowCursor);

    // The order matters: the bars and the view are children of client_, the toolbar is given the
    // status bar, and the layout handler uses all three.
    client_ = new FrameClient(this);
    setCentralWidget(client_);
    status_ = new CStatBar(client_, CStatBar::kPlain);
    toolbar_ = new CToolbar(client_, ProgramPicture(kPictureMessageToolbar), kToolbar, status_);
    toolbar_->SetLargePictures(LargeShippedPicture(QStringLiteral("toolbar_messages")));
    view_ = new CLogView(client_);
    connect(toolbar_, &CToolbar::command, this, [this](int c) { Command(c); });
    // Only an entry that names a file and has a position of 0 or more can be opened; for others a
    // double-click or Enter does nothing.
    view_->SetGoHandler([](const LogEntry& e) {
        if (!e.file.empty() && e.position >= 0 && Shell().openInEditor) Shell().openInEditor(e.file, e.position);
    });
    view_->SetHoverHandler([this] { status_->SetText(""); });
    client_->SetLayoutHandler([this] { layoutClient(); });
    buildMenus();

    RestoreFramePlacement(this, config_, kToolMessages, QRect(50, 50, 480, 380));
    // Comes last because it fills view_, which must exist by then.
    Reload();
}

// The QMainWindow part is still alive in this body, so its geometry can still be read.
CLogWin::~CLogWin() { savePlacement(); }

// The name is appended without a separator, so programDirectory() has to end with one.
std::string CLogWin::logPath() const { return config_.programDirectory() + "korbinet.log"; }

void CLogWin::savePlacement() { SaveFramePlacement(this, config_, kToolMessages); }

void CLogWin::buildMenus() {
    // The keys in the menu texts are the accelerator table's: the message
    // loop translates them, not the menus.
    auto add = [this](QMenu* menu, const QString& text, int command) {
        QAction* a = menu->addAction(text);
        // The number kept with the action lets the View menu find the line to tick.
        a->setData(command);
        connect(a, &QAction::triggered, this, [this, command] { Command(command); });
        return a;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    add(file, QStringLiteral("&Reload messages\tCtrl+R"), kReload);
    add(file, QStringLiteral("Rese&t log file"), kReset);
    add(file, QStringLiteral("Save log file &as..."), kSaveAs);
    file->addSeparator();
    add(file, QStringLiteral("E&xit Quillmore Siteloom"), kExit);

    viewMenu_ = menuBar()->addMenu(QStringLiteral("&View"));
    for (int c : {kLevelWarnings, kLevelStatus, kLevelEverything}) {
        const char* text = c == kLevelWarnings ? "Level &1 - Warning + error messages"
            : c == kLevelStatus                ? "Level &2 - Warning + error + status messages"
                                               : "Level &3 - A ludicrous amount of information";
        add(viewMenu_, QLatin1String(text), c)->setCheckable(true);
    }
    // The ticks are worked out afresh at each opening, because setLevel does not touch the actions
    // and a click toggles a checkable action by itself. Choosing the level already in force would
    // otherwise leave it unticked.
    connect(viewMenu_, &QMenu::aboutToShow, this, [this] {
        int current = commandOf(config_.values().messageLevel);
        for (QAction* a : viewMenu_->actions()) a->setChecked(a->data().toInt() == current);
    });

    QMenu* windows = menuBar()->addMenu(QStringLiteral("&Windows"));
    BuildWindowsMenu(windows, [this](int c) { Command(c); });

    AddHelpMenu(menuBar(), [this](int c) { Command(c); });

    // "LogMenu": Ctrl+R reloads; F1 to F9 bring up the tools 1005 to 1013.
    accelerators_.Add(Qt::Key_R, Qt::ControlModifier, kReload);
    // Qt numbers the function keys consecutively, so i = 8 pairs F9 with kCommandFirstTool + 8.
    // Command has no case for these numbers and hands them to RunFrameCommand.
    for (int i = 0; i < 9; ++i) accelerators_.Add(Qt::Key_F1 + i, Qt::NoModifier, kCommandFirstTool + i);
}

bool CLogWin::PreTranslate(QEvent* event) {
    // The message window's buttons are always available; a release still
    // redraws them, as the frames' toolbars do.
    if (IsKeyOrLeftButtonRelease(event)) toolbar_->update();
    return accelerators_.Translate(event, [this](int c) { Command(c); });
}

void CLogWin::layoutClient() {
    toolbar_->Layout();
    status_->Layout();
    int top = CToolbar::kHeight;
    int bottom = client_->height() - CStatBar::Height();
    // The view takes what lies between the two bars; the lower limit of 0 prevents a negative
    // height when the window is shorter than the bars together.
    view_->setGeometry(0, top, client_->width(), std::max(0, bottom - top));
}

void CLogWin::Reload() {
    WaitCursorScope wait(ui_);
    std::vector<LogEntry> entries;
    // Emptied before reading, so a failed read leaves an empty list and not the old messages.
    view_->SetEntries({});
    const std::string path = logPath();
    // The level is applied while reading, which is why a change of level needs a new read and not
    // just a repaint.
    if (!ReadLogFile(path, config_.values().messageLevel, entries)) {
        Log().Report(kLogError | kLogBox, "%s\r\n\"%s\"", "Unable to create file", path.c_str());
        return;
    }
    view_->SetEntries(std::move(entries));
}

void CLogWin::setLevel(int level) {
    config_.values().messageLevel = static_cast<std::int16_t>(level);
    Reload();
}

void CLogWin::saveAs() {
    FileChooserRequest request;
    request.title = "Save log file as";
    request.directory = projectDirectory_ ? projectDirectory_() : std::string();
    // Without a project, or without a callback, the chooser starts in the program's directory.
    if (request.directory.empty()) request.directory = config_.programDirectory();
    request.filter = "Log files (*.log)|*.log|All files|*.*|";
    request.file = "korbinet.log";
    request.mode = 1;
    FileChooserResult result;
    // Cancelling ends here, before the wait cursor appears.
    if (!ui_.ChooseFile(request, result) || result.paths.empty()) return;
    WaitCursorScope wait(ui_);
    // Copies the file on disk, so the saved log holds all its messages whatever level the list
    // shows.
    if (!CopyFile(logPath(), result.paths.front()))
        Log().Report(kLogError | kLogBox, "File: %s %s", result.paths.front().c_str(), "Unable to copy file");
}

void CLogWin::Command(int command) {
    // While a long operation runs its window is disabled and takes no commands.
    if (!isEnabled()) return;
    switch (command) {
        case kReload: Reload(); return;
        case kReset:
            Log().StartNew(kVersionBanner);
            // The list still holds the old log's entries until it is read again.
            Reload();
            return;
        case kSaveAs: saveAs(); return;
        case kLevelWarnings:
        case kLevelStatus:
        case kLevelEverything: setLevel(levelOf(command)); return;
        // Exit, the help commands, the Windows menu and the tool keys arrive here.
        default: RunFrameCommand(command, "msghelp.htm"); return;
    }
}

void CLogWin::BringForward() {
    // show() alone would leave a minimised window minimised.
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void CLogWin::closeEvent(QCloseEvent* event) {
    // Closing only hides the message window; the program ends from the main window.
    event->ignore();
    hide();
    // Set through SetClosesProgram when this is the main window; the close event stays ignored and
    // the shell ends the program.
    if (closesProgram_ && Shell().exitProgram) Shell().exitProgram();
}

}  // namespace sl::ui
