/*
 * Builds the two-pane FTP view and carries out its commands over one session with the host. Button
 * clicks and list activations go through run, which drops a command that arrives while another is
 * working and refreshes the buttons afterwards. The copy and remote commands work on the lists'
 * selections or a typed name, report on the status line and list again what they may have changed.
 * An empty local directory stands for the drive level and an empty remote one for a directory not
 * yet known, and the buttons and copy commands depend on both.
 */
#include "ui/session/ftp_view.h"

#include "app/cconfig.h"
#include "base/csndmgr.h"
#include "base/paths.h"
#include "app/registry.h"
#include "net/connect_window.h"
#include "project/cdoc.h"
#include "ui/kit/text.h"
#include "ui/session/dir_list.h"
#include "ui/session/ftp_dir_list.h"
#include "ui/session/session_dialogs.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <ctime>
#include <limits.h>

namespace sl::ui {
namespace {

// Gives null both when there is no project and when it is not open, so callers need one test
// before they fall back to the configuration or to "/".
const CDoc* openProject() {
    const CDoc* doc = App().project;
    return doc && doc->IsOpen() ? doc : nullptr;
}

// The control number in decimal becomes the object name, such as "102", and button() finds the
// widget by it. The numbers must therefore stay unique within the view.
QPushButton* makeButton(QWidget* parent, const char* text, int control) {
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    b->setObjectName(QString::number(control));
    b->setAutoDefault(false);
    return b;
}

// A caption keeps its active colours while a transfer disables the window,
// so the directories and pane titles stay readable; the controls inside a
// pane keep the ordinary greyed look.
void keepCaptionReadable(QWidget* caption) {
    // Taken before the change, so that the children can be given the unaltered colours below.
    const QPalette ordinary = caption->palette();
    QPalette readable = ordinary;
    // A label has nothing to work, so it keeps every active colour (its
    // sunken panel included); a pane only its title's.
    const bool whole = qobject_cast<QLabel*>(caption) != nullptr;
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        if (whole || r == QPalette::WindowText || r == QPalette::Text)
            readable.setColor(QPalette::Disabled, r, ordinary.color(QPalette::Active, r));
    }
    caption->setPalette(readable);
    QPalette own = ordinary;
    // A full resolve mask marks each colour as set explicitly, so the child does not inherit the
    // caption's altered disabled colours. Only children that exist at the time of the call are
    // reached, so a pane must be filled first. Labels are passed over because makeDirectoryText
    // has already prepared theirs.
    own.setResolveMask(~QPalette::ResolveMask(0));
    for (QWidget* child : caption->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!qobject_cast<QLabel*>(child)) child->setPalette(own);
}

QLabel* makeDirectoryText(QWidget* parent, int control) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::number(control));
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Plain text keeps a directory name with characters such as "<" from being read as markup. The
    // small minimum width below lets a long path be cut off instead of widening the pane.
    l->setTextFormat(Qt::PlainText);
    l->setMinimumWidth(10);
    keepCaptionReadable(l);
    return l;
}

// A local file name must be a plain name of at most NAME_MAX bytes before
// it reaches the disk.
bool validLocalName(const std::string& name) { return IsPlainFileName(name) && name.size() <= NAME_MAX; }

}  // namespace

CFTPView::CFTPView(QWidget* parent, CConfig& config, UiServices& ui)
    : QWidget(parent), config_(config), sessionUi_(ui) {
    setObjectName(QStringLiteral("IDD_FTPVIEW"));
    setMouseTracking(true);
    sessionUi_.SetStateHandler([this] {
        UpdateButtons();
        if (state_) state_();
    });
    // The session comes before the remote list, which keeps a reference to it, and before anything
    // that reaches UpdateButtons past its first test, since that asks the session for its state.
    host_ = std::make_unique<CHost>(sessionUi_);
    defaultSettings_ = config_.values().uploadDefaults;

    local_ = new CDirList(this, sessionUi_);
    remote_ = new CFTPDirList(this, *host_);
    localDir_ = makeDirectoryText(this, kLocalDirectory);
    remoteDir_ = makeDirectoryText(this, kRemoteDirectory);
    for (CFileList* list : {static_cast<CFileList*>(local_), static_cast<CFileList*>(remote_)}) {
        list->SetSelectionHandler([this] { UpdateButtons(); });
        list->SetHoverHandler([this] { emit hovered(); });
        list->SetFilledHandler([this] {
            showDirectories();
            UpdateButtons();
        });
    }
    // Activating a row counts as moving the local list, even when the row is a file, and from then
    // on ShowProjectDirectory leaves the list alone.
    local_->SetActivateHandler([this](int row) {
        run([this, row] {
            localMoved_ = true;
            local_->Activate(row);
            showDirectories();
        });
    });
    remote_->SetActivateHandler([this](int row) { run([this, row] { remoteActivate(row); }); });
    remote_->SetListedHandler([this] { playListed(); });

    // Builds one pane: directory line, list and five buttons numbered upwards from first. The
    // order of the names must match the Control enum: with first = 102, "Delete" is i = 3, gets
    // number 105 and lands in row 1, column 0 of the grid. The colours are set last, once the
    // buttons are in the box.
    auto pane = [this](const char* title, QLabel* dir, CFileList* list, int first) {
        auto* box = new QGroupBox(QString::fromLatin1(title), this);
        auto* v = new QVBoxLayout(box);
        v->addWidget(dir);
        v->addWidget(list, 1);
        auto* grid = new QGridLayout;
        const char* names[] = {"ChDir", "MkDir", "Refresh", "Delete", "Rename"};
        for (int i = 0; i < 5; ++i) grid->addWidget(makeButton(box, names[i], first + i), i / 3, i % 3);
        v->addLayout(grid);
        keepCaptionReadable(box);
        return box;
    };
    QGroupBox* left = pane("Local", localDir_, local_, kLocalChDir);
    QGroupBox* right = pane("Host", remoteDir_, remote_, kRemoteChDir);

    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(makeButton(this, "Copy ->", kCopyToHost));
    middle->addWidget(makeButton(this, "<- Copy", kCopyFromHost));
    middle->addSpacing(12);
    auto* modeBox = new QGroupBox(QStringLiteral("Mode"), this);
    auto* modeLayout = new QVBoxLayout(modeBox);
    const struct {
        const char* text;
        int control, mode;
    } modes[] = {{"ASCII", kRadioAscii, sl::kModeAscii},
                 {"Binary", kRadioBinary, sl::kModeBinary},
                 {"Auto detect", kRadioAuto, sl::kModeAutomatic}};
    for (int i = 0; i < 3; ++i) {
        modes_[i] = new QRadioButton(QString::fromLatin1(modes[i].text), modeBox);
        modes_[i]->setObjectName(QString::number(modes[i].control));
        int mode = modes[i].mode;
        // toggled also fires for the button being switched off, so only the one going on sets the
        // mode.
        connect(modes_[i], &QRadioButton::toggled, this, [this, mode](bool on) {
            if (on) mode_ = mode;
        });
        modeLayout->addWidget(modes_[i]);
    }
    modes_[2]->setChecked(true);
    keepCaptionReadable(modeBox);
    middle->addWidget(modeBox);
    middle->addStretch();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->addWidget(left, 1);
    row->addLayout(middle);
    row->addWidget(right, 1);
    // Each list shows about thirty characters of a name and a dozen rows at
    // the system font; the window is as large as its content then needs.
    const QFontMetrics metrics(font());
    for (CFileList* list : {static_cast<CFileList*>(local_), static_cast<CFileList*>(remote_)})
        list->setMinimumSize(30 * metrics.averageCharWidth(),
                             12 * std::max(metrics.lineSpacing(), CFileList::LineHeight()));
    // The fixed size is worked out from the minimum sizes just set, so it must follow them. For
    // example, characters averaging 7 pixels and lines of 16 give each list at least 210 by 192
    // pixels.
    setFixedSize(row->sizeHint().expandedTo(row->minimumSize()));

    const std::pair<int, std::function<void()>> actions[] = {
        {kLocalChDir, [this] { localChDir(); }},       {kLocalMkDir, [this] { localMkDir(); }},
        {kLocalRefresh, [this] { local_->List(); }},   {kLocalDelete, [this] { local_->DeleteSelected(); }},
        {kLocalRename, [this] { localRename(); }},     {kCopyToHost, [this] { copyToHost(); }},
        {kRemoteChDir, [this] { remoteChDir(); }},     {kRemoteMkDir, [this] { remoteMkDir(); }},
        {kRemoteRefresh, [this] { remoteRefresh(); }}, {kRemoteDelete, [this] { remoteDelete(); }},
        {kRemoteRename, [this] { remoteRename(); }},   {kCopyFromHost, [this] { copyFromHost(); }},
    };
    for (const auto& [control, action] : actions) {
        // The table is local to the constructor, so each click handler needs its own copy of the
        // action. The named copy is there because a structured binding cannot portably be captured
        // by a lambda.
        auto act = action;
        connect(button(control), &QPushButton::clicked, this, [this, act] {
            run([this, act] {
                act();
                showDirectories();
            });
        });
    }

    // With a project directory the list counts as moved at once. Otherwise it starts at the drive
    // level with localMoved_ still false, so that a project opened later can still be shown by
    // ShowProjectDirectory.
    const CDoc* project = openProject();
    if (project && !project->ProjectDirectory().empty()) {
        local_->ChangeTo(project->ProjectDirectory());
        localMoved_ = true;
    } else {
        local_->ChangeTo("");
    }
    showDirectories();
}

CFTPView::~CFTPView() = default;

// Gives null for a button not yet made, which UpdateButtons uses to tell that the view is still
// being built.
QPushButton* CFTPView::button(int control) const { return findChild<QPushButton*>(QString::number(control)); }

// A command that comes while another runs is dropped, not queued. Code already inside a command
// must therefore call the work directly, as Connect does with ConnectWith; a nested run would do
// nothing. The buttons are refreshed after busy_ is cleared.
void CFTPView::run(const std::function<void()>& command) {
    if (busy_) return;
    busy_ = true;
    command();
    busy_ = false;
    UpdateButtons();
}

// An open project's target comes first, then the configured current setup, then the default. The
// index is checked on both sides: with 3 setups, -1 and 3 both lead to the default.
FtpSetup CFTPView::startingSetup() const {
    if (const CDoc* project = openProject()) return project->CurrentTarget().ftp;
    int current = config_.values().currentFtp;
    if (current >= 0 && current < config_.ftpSetupCount())
        return config_.values().ftpSetups[static_cast<std::size_t>(current)];
    return CConfig::DefaultFtpSetup();
}

// Returns a reference, so the fallback has to be a member that outlives the call. It is the copy
// of the upload defaults taken when the view was built.
const UploadSettings& CFTPView::uploadSettings() const {
    if (const CDoc* project = openProject()) return project->CurrentTarget().upload;
    return defaultSettings_;
}

void CFTPView::status(const std::string& text) {
    if (status_) status_(text);
}

void CFTPView::statusWithPath(const char* what, const std::string& path) { status(std::string(what) + " " + path); }

void CFTPView::showDirectories() {
    localDir_->setText(ToQ(local_->displayed()));
    remoteDir_->setText(ToQ(remote_->displayed()));
}

void CFTPView::playListed() {
    if (App().sound) App().sound->PlayEvent(kSoundConnectionComplete);
}

// A call during a running command changes nothing, so a later call can still succeed. Once past
// the tests, the list counts as moved even if the directory cannot be read, and it is not tried
// again.
void CFTPView::ShowProjectDirectory() {
    if (localMoved_ || busy_) return;
    const CDoc* project = openProject();
    if (!project || project->ProjectDirectory().empty()) return;
    localMoved_ = true;
    local_->ChangeTo(project->ProjectDirectory());
    showDirectories();
    UpdateButtons();
}

void CFTPView::Connect() {
    run([this] {
        CFtpHostDialog dialog(window(), config_, startingSetup());
        // Cancelling leaves only this lambda; run still clears busy_ and refreshes the buttons.
        if (dialog.exec() != QDialog::Accepted) return;
        ConnectWith(dialog.setup());
    });
}

// Takes the project's remote directory as the start, or "/" when there is no open project or it
// names none. True means that the session is connected; the result of listing the start directory
// does not change it.
bool CFTPView::ConnectWith(const FtpSetup& setup) {
    if (!host_->ConnectFtp(setup, port_)) {
        UpdateButtons();
        return false;
    }
    status("Loading directory...");
    std::string start = "/";
    if (const CDoc* project = openProject(); project && !project->CurrentTarget().remoteDir.empty())
        start = project->CurrentTarget().remoteDir.str();
    remote_->ChangeTo(start, uploadSettings());
    showDirectories();
    UpdateButtons();
    status("Ready");
    if (state_) state_();
    return true;
}

void CFTPView::Disconnect() {
    run([this] {
        WaitCursorScope wait(sessionUi_);
        host_->DisconnectFtp();
    });
    // Called after run has returned, so busy_ is already clear again when the frame reacts to the
    // lost connection.
    if (state_) state_();
}

// Works out the enabled states from the connection, the two directories and the selected files.
// Counts stop at 2, which is enough here: three files selected on a connected host give 2, so
// Delete is on and Rename is off. The local count is taken as 0 at the drive level, where there is
// no directory to work in.
void CFTPView::UpdateButtons() {
    if (!button(kCopyFromHost)) return;  // still being built
    const bool connected = host_->IsConnected();
    const int remoteCount = remote_->known() ? remote_->SelectedFileCount() : 0;
    const int localCount = local_->directory().empty() ? 0 : local_->SelectedFileCount();
    button(kCopyFromHost)->setEnabled(remoteCount > 0 && connected && !local_->directory().empty());
    button(kRemoteRename)->setEnabled(remoteCount == 1 && connected);
    button(kRemoteDelete)->setEnabled(remoteCount > 0 && connected);
    for (int c : {kRemoteChDir, kRemoteMkDir, kRemoteRefresh}) button(c)->setEnabled(connected);
    button(kCopyToHost)->setEnabled(localCount > 0 && connected && remote_->known());
    button(kLocalRename)->setEnabled(localCount == 1);
    button(kLocalDelete)->setEnabled(localCount > 0);
    button(kLocalMkDir)->setEnabled(!local_->directory().empty());
}

void CFTPView::mouseMoveEvent(QMouseEvent* event) {
    emit hovered();
    QWidget::mouseMoveEvent(event);
}

// ---- local pane

void CFTPView::localChDir() {
    std::string typed;
    if (!CNameDialog::Ask(window(), CNameDialog::kDirectoryName, local_->directory(), typed)) return;
    // Set only after the dialog was accepted, so a cancelled one does not stop
    // ShowProjectDirectory from moving the list later.
    localMoved_ = true;
    local_->ChangeToTyped(typed);
}

void CFTPView::localMkDir() {
    std::string typed;
    if (!CNameDialog::Ask(window(), CNameDialog::kDirectoryName, local_->directory(), typed)) return;
    local_->MakeDirectory(typed);
}

void CFTPView::localRename() {
    std::string typed;
    if (!CNameDialog::Ask(window(), CNameDialog::kRenameFile, local_->rememberedName(), typed)) return;
    local_->RenameRemembered(typed);
}

// Sends the selected local files one after another and stops at the first failure. The tests
// repeat what the button's enabled state already requires, since the connection may have changed
// since then.
void CFTPView::copyToHost() {
    const std::vector<int> rows = local_->SelectedFiles();
    if (rows.empty() || !host_->IsConnected() || !remote_->known()) return;
    long total = 0;
    // A negative size counts as 0, so it cannot lower the total: sizes of 100, -1 and 50 give 150
    // bytes for 3 files.
    for (int row : rows) total += static_cast<long>(std::max<long long>(0, FileSize(local_->FullPath(row))));
    host_->OpenTransferWindow("Copying files to host");
    host_->SetTransferIcon(kTransferFtp);
    host_->ShowRate(3600);
    host_->ShowTotals(static_cast<long>(rows.size()), total);
    host_->ShowRemaining(static_cast<long>(rows.size()), total);
    host_->SetSessionStart(std::time(nullptr));
    for (int row : rows) {
        const std::string path = local_->FullPath(row);
        // This refers into the list's own entries and holds only while the list is not filled
        // again; busy_ keeps the view's other commands from doing that during the copy.
        const std::string& name = local_->entryAt(row).name;
        statusWithPath("Copying file", path);
        host_->ShowCurrentFile(host_->ftpSetup().host.str(), name,
                               static_cast<long>(std::max<long long>(0, FileSize(path))));
        // The host gets the name in lower case; the local file keeps its own.
        if (!host_->SendFile(path, AsciiLowerCopy(name), mode_)) break;
        // Only a sent file loses its selection. After a failure the failed file and those behind
        // it stay selected, and as the local list is not filled again here, a second Copy sends
        // just these.
        local_->Deselect(row);
    }
    host_->SetSessionStart(0);
    // The session may have been lost during the copy, so it is asked again before the host
    // directory is listed.
    if (host_->IsConnected()) remote_->List();
    host_->CloseTransferWindow();
    status("Ready");
}

// ---- remote pane

void CFTPView::remoteActivate(int row) {
    if (!host_->IsConnected()) return;
    status("Loading directory...");
    remote_->Activate(row, uploadSettings());
    showDirectories();
    status("Ready");
}

void CFTPView::remoteChDir() {
    std::string typed;
    if (!CNameDialog::Ask(window(), CNameDialog::kDirectoryName, remote_->directory(), typed)) return;
    status("Loading directory...");
    remote_->ChangeTo(typed, uploadSettings());
    showDirectories();
    status("Ready");
}

void CFTPView::remoteMkDir() {
    std::string typed;
    if (!CNameDialog::Ask(window(), CNameDialog::kDirectoryName, remote_->directory(), typed)) return;
    status("Creating directory...");
    // The remote list is read again only when the host made the directory; after a failure it
    // stays as it was.
    if (host_->MakeDirectory(typed)) remote_->List();
    status("Ready");
}

void CFTPView::remoteRefresh() {
    status("Loading directory...");
    remote_->List();
    status("Ready");
}

void CFTPView::remoteDelete() {
    // The row numbers are fixed before the loop and stay valid because the list is filled again
    // only after it. Deselecting a deleted file therefore does not shift the rows still to come.
    for (int row : remote_->SelectedFiles()) {
        const std::string path = remote_->FullPath(row);
        statusWithPath("Deleting file...", path);
        bool ok = host_->Delete(path);
        if (!ok) break;
        remote_->Deselect(row);
    }
    // Runs after a failure too, since files deleted before it must leave the list, but only while
    // the session still stands.
    if (host_->IsConnected()) remote_->List();
    status("Ready");
}

void CFTPView::remoteRename() {
    // Copied, not referenced, because the list clears its remembered name whenever the selection
    // changes or it is filled again.
    const std::string old = remote_->rememberedName();
    if (old.empty()) return;
    std::string typed;
    if (!CNameDialog::Ask(window(), CNameDialog::kRenameFile, old, typed)) return;
    status("Renaming file...");
    const std::string dir = remote_->directory();
    // The directory ends in "/", so joining is enough: "/www/" and "a.htm" give "/www/a.htm".
    if (host_->Rename(dir + old, dir + typed)) remote_->List();
    status("Ready");
}

// Receives the selected host files into the local directory and stops at the first failure,
// leaving the files not received selected. At the drive level there is no directory to write to,
// so nothing happens.
void CFTPView::copyFromHost() {
    const std::string localDir = local_->directory();
    if (localDir.empty()) return;
    for (int row : remote_->SelectedFiles()) {
        const std::string remotePath = remote_->FullPath(row);
        // Keeps what follows the last "/": in "/pub/a.txt" it is at position 4, so the name starts
        // at 5 and is "a.txt". Without a "/" the not-found value plus one wraps round to 0 and the
        // whole text is kept.
        std::string name = remotePath.substr(remotePath.rfind('/') + 1);
        // A name from the host reaches the disk only as a plain file name.
        while (!validLocalName(name)) {
            std::string typed;
            // Asks again until the name passes the test. Cancelling ends the whole copy, not just
            // this file, and the local list is read again because earlier files may already have
            // arrived.
            if (!CNameDialog::Ask(window(), CNameDialog::kLocalFileName, name, typed)) {
                local_->List();
                return;
            }
            name = typed;
        }
        statusWithPath("Copying file", remotePath);
        if (!host_->ReceiveFile(remotePath, localDir + name, mode_)) break;
        remote_->Deselect(row);
    }
    local_->List();
    status("Ready");
}

}  // namespace sl::ui
