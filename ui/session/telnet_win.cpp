#include "ui/session/telnet_win.h"

#include "app/cconfig.h"
#include "base/clog.h"
#include "ui/kit/frame_client.h"
#include "ui/kit/frame_commands.h"
#include "ui/kit/frame_placement.h"
#include "ui/kit/statbar.h"
#include "ui/kit/toolbar.h"
#include "ui/session/frame_support.h"
#include "ui/session/session_pictures.h"
#include "ui/session/term_view.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QMenuBar>
#include <QPixmap>
#include <QPoint>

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
    hostMenu_ = BuildSessionMenus(this, QStringLiteral("Hos&t"));

    const QSize screen = view_->ScreenSize();
    const QSize client(screen.width(), screen.height() + CToolbar::kHeight + CStatBar::kHeight);
    RestoreFixedFramePlacement(this, config_, kToolTelnetSession, QPoint(70, 70), client, menuBar());
    RefreshState();
    qApp->installEventFilter(this);
}

CTelnetWin::~CTelnetWin() {
    qApp->removeEventFilter(this);
    SaveFramePlacement(this, config_, kToolTelnetSession);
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
    switch (command) {
        case kConnect:
            view_->Connect();
            RefreshState();
            return;
        case kDisconnect:
            view_->Disconnect();
            RefreshState();
            return;
        default: break;
    }
    RunFrameCommand(command, "tnhelp.htm");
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
