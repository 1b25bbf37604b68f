#include "ui/session/telnet_win.h"

#include "app/cconfig.h"
#include "app/clog.h"
#include "ui/kit/frame_client.h"
#include "ui/kit/statbar.h"
#include "ui/kit/toolbar.h"
#include "ui/kit/windows_menu.h"
#include "ui/session/frame_support.h"
#include "ui/session/session_pictures.h"
#include "ui/session/term_view.h"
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
    {0, 2, CTelnetWin::kConnect, kButtonRadio | kButtonGroupStart, "Connect to host"},
    {1, 3, CTelnetWin::kDisconnect, kButtonRadio, "Disconnect from host"},
    {kImageEnd, 0, 0, 0, nullptr},
};

}  // namespace

CTelnetWin::CTelnetWin(CConfig& config, UiServices& ui) : config_(config) {
    setObjectName(QStringLiteral("WC_TELNETFRAME"));
    setWindowTitle(QStringLiteral("%1 telnet session").arg(QLatin1String(kProductName)));
    setWindowIcon(QIcon(QPixmap::fromImage(SessionWindowIcon(5))));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setCursor(Qt::ArrowCursor);

    client_ = new FrameClient(this);
    QPalette pal = client_->palette();
    pal.setColor(QPalette::Window, Qt::black);
    client_->setPalette(pal);
    client_->setAutoFillBackground(true);
    setCentralWidget(client_);
    status_ = new CStatBar(client_, CStatBar::kPlain);
    toolbar_ = new CToolbar(client_, SessionToolbarPicture(), kToolbar, status_);
    view_ = new CTermView(client_, config_, ui);
    view_->SetStateHandler([this] { RefreshState(); });
    connect(view_, &CTermView::hovered, this, [this] { status_->SetText(""); });
    connect(toolbar_, &CToolbar::command, this, [this](int c) { Command(c); });
    connect(toolbar_, &CToolbar::refreshRequested, this, [this] { RefreshState(); });
    client_->SetLayoutHandler([this] { layoutClient(); });
    buildMenus();

    const QSize screen = view_->ScreenSize();
    const QSize client(screen.width(), screen.height() + CToolbar::kHeight + CStatBar::kHeight);
    RestorePlacement(this, config_, kToolTelnetSession, QRect(70, 70, 480, 380), client, menuBar());
    RefreshState();
    qApp->installEventFilter(this);
}

CTelnetWin::~CTelnetWin() {
    qApp->removeEventFilter(this);
    SavePlacement(this, config_, kToolTelnetSession);
}

void CTelnetWin::buildMenus() {
    auto add = [this](QMenu* menu, const char* text, int command) {
        QAction* a = menu->addAction(QString::fromLatin1(text));
        a->setData(command);
        connect(a, &QAction::triggered, this, [this, command] { Command(command); });
        return a;
    };
    hostMenu_ = menuBar()->addMenu(QStringLiteral("Hos&t"));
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

    // "TelnetMenu": Ctrl+L connects, Ctrl+D disconnects, F1 to F9 run the tools 1005 to 1013.
    AddAccelerators(this, {{Qt::CTRL | Qt::Key_L, kConnect}, {Qt::CTRL | Qt::Key_D, kDisconnect}},
                    [this](int c) { Command(c); });
}

void CTelnetWin::layoutClient() {
    toolbar_->Layout();
    status_->Layout();
    view_->move(0, CToolbar::kHeight);
}

void CTelnetWin::RefreshState() {
    const bool connected = view_->session().IsConnected();
    toolbar_->SetPressed(kConnect, connected);
    toolbar_->SetPressed(kDisconnect, !connected);
}

void CTelnetWin::Command(int command) {
    ShellActions& shell = Shell();
    switch (command) {
        case kConnect:
            view_->Connect();
            RefreshState();
            return;
        case kDisconnect:
            view_->Disconnect();
            RefreshState();
            return;
        case kExit:
            if (shell.exitProgram) shell.exitProgram();
            return;
        case kHelpWindow:
            if (shell.showHelpPage) shell.showHelpPage("tnhelp.htm");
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

bool CTelnetWin::eventFilter(QObject* watched, QEvent* event) {
    if (IsReleaseInside(this, watched, event)) RefreshState();
    return QMainWindow::eventFilter(watched, event);
}

void CTelnetWin::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
}

}  // namespace sl::ui
