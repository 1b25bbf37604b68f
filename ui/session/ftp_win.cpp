#include "ui/session/ftp_win.h"

#include "app/cconfig.h"
#include "app/clog.h"
#include "net/chost.h"
#include "ui/kit/draw.h"
#include "ui/kit/frame_client.h"
#include "ui/kit/statbar.h"
#include "ui/kit/toolbar.h"
#include "ui/kit/windows_menu.h"
#include "ui/session/frame_support.h"
#include "ui/session/ftp_view.h"
#include "ui/session/session_pictures.h"
#include "ui/shell.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QMenuBar>
#include <QPixmap>

namespace sl::ui {
namespace {

const ToolbarEntry kToolbar[] = {
    {0, 2, CFTPWin::kConnect, kButtonRadio | kButtonGroupStart, "Connect to host"},
    {1, 3, CFTPWin::kDisconnect, kButtonRadio, "Disconnect from host"},
    {kImageEnd, 0, 0, 0, nullptr},
};

}  // namespace

CFTPWin::CFTPWin(CConfig& config, UiServices& ui) : config_(config) {
    setObjectName(QStringLiteral("WC_FTPFRAME"));
    setWindowTitle(QStringLiteral("%1 FTP session").arg(QLatin1String(kProductName)));
    setWindowIcon(QIcon(QPixmap::fromImage(SessionWindowIcon(6))));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, LightGrey());
    setPalette(pal);

    client_ = new FrameClient(this);
    client_->setAutoFillBackground(true);
    setCentralWidget(client_);
    status_ = new CStatBar(client_, CStatBar::kPlain);
    toolbar_ = new CToolbar(client_, SessionToolbarPicture(), kToolbar, status_);
    view_ = new CFTPView(client_, config_, ui);
    view_->SetStatusHandler([this](const std::string& t) { status_->SetText(t); });
    view_->SetStateHandler([this] { RefreshState(); });
    connect(view_, &CFTPView::hovered, this, [this] { status_->SetText(""); });
    connect(toolbar_, &CToolbar::command, this, [this](int c) { Command(c); });
    connect(toolbar_, &CToolbar::refreshRequested, this, [this] { RefreshState(); });
    client_->SetLayoutHandler([this] { layoutClient(); });
    buildMenus();

    // The frame holds the view exactly.
    const QSize client(view_->width() + 2, view_->height() + CToolbar::kHeight + CStatBar::kHeight);
    RestorePlacement(this, config_, kToolFtpSession, QRect(130, 130, 480, 380), client, menuBar());
    RefreshState();
    qApp->installEventFilter(this);
}

CFTPWin::~CFTPWin() {
    qApp->removeEventFilter(this);
    savePlacement();
}

void CFTPWin::savePlacement() { SavePlacement(this, config_, kToolFtpSession); }

void CFTPWin::buildMenus() {
    auto add = [this](QMenu* menu, const char* text, int command) {
        QAction* a = menu->addAction(QString::fromLatin1(text));
        a->setData(command);
        connect(a, &QAction::triggered, this, [this, command] { Command(command); });
        return a;
    };
    hostMenu_ = menuBar()->addMenu(QStringLiteral("&Host"));
    QAction* connectItem = add(hostMenu_, "&Connect...\tCtrl+L", kConnect);
    QAction* disconnectItem = add(hostMenu_, "&Disconnect\tCtrl+D", kDisconnect);
    hostMenu_->addSeparator();
    add(hostMenu_, "E&xit Quillmore Siteloom", kExit);
    connect(hostMenu_, &QMenu::aboutToShow, this, [this, connectItem, disconnectItem] {
        const bool connected = view_->session().IsConnected();
        connectItem->setEnabled(!connected);
        disconnectItem->setEnabled(connected);
        RefreshState();
    });

    QMenu* windows = menuBar()->addMenu(QStringLiteral("&Windows"));
    BuildWindowsMenu(windows, [this](int c) { Command(c); });
    connect(windows, &QMenu::aboutToShow, this, [this] { RefreshState(); });

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    add(help, "&This window", kHelpWindow);
    add(help, "&Contents", kHelpContents);
    add(help, "&Index", kHelpIndex);
    help->addSeparator();
    add(help, "&About...", kAbout);

    // "FTPMenu": Ctrl+L connects, Ctrl+D disconnects, F1 to F9 run the tools 1005 to 1013.
    AddAccelerators(this, {{Qt::CTRL | Qt::Key_L, kConnect}, {Qt::CTRL | Qt::Key_D, kDisconnect}},
                    [this](int c) { Command(c); });
}

void CFTPWin::layoutClient() {
    toolbar_->Layout();
    status_->Layout();
    view_->move(1, CToolbar::kHeight);
}

void CFTPWin::RefreshState() {
    const bool connected = view_->session().IsConnected();
    toolbar_->SetPressed(kConnect, connected);
    toolbar_->SetPressed(kDisconnect, !connected);
    view_->UpdateButtons();
}

void CFTPWin::Command(int command) {
    ShellActions& shell = Shell();
    switch (command) {
        case kConnect:
            if (!view_->session().IsConnected()) view_->Connect();
            RefreshState();
            return;
        case kDisconnect:
            if (view_->session().IsConnected()) view_->Disconnect();
            RefreshState();
            return;
        case kExit:
            if (shell.exitProgram) shell.exitProgram();
            return;
        case kHelpWindow:
            if (shell.showHelpPage) shell.showHelpPage("ftphelp.htm");
            return;
        case kHelpContents:
            if (shell.showHelpPage) shell.showHelpPage("index.htm");
            return;
        case kHelpIndex:
            if (shell.showHelpPage) shell.showHelpPage("siteindx.htm");
            return;
        case kAbout:
            if (shell.showAbout) shell.showAbout();
            return;
        default: break;
    }
    if (command >= 1000 && command <= 1099 && shell.windowsCommand) shell.windowsCommand(command);
}

bool CFTPWin::eventFilter(QObject* watched, QEvent* event) {
    if (IsReleaseInside(this, watched, event)) RefreshState();
    return QMainWindow::eventFilter(watched, event);
}

void CFTPWin::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    view_->ShowProjectDirectory();
}

void CFTPWin::closeEvent(QCloseEvent* event) {
    // Closing only hides the window; the program ends from the project window.
    event->ignore();
    hide();
}

}  // namespace sl::ui
