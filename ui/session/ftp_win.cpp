#include "ui/session/ftp_win.h"

#include "app/cconfig.h"
#include "base/clog.h"
#include "net/chost.h"
#include "ui/kit/draw.h"
#include "ui/kit/frame_client.h"
#include "ui/kit/frame_commands.h"
#include "ui/kit/frame_placement.h"
#include "ui/kit/statbar.h"
#include "ui/kit/toolbar.h"
#include "ui/session/frame_support.h"
#include "ui/session/ftp_view.h"
#include "ui/session/session_pictures.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QMenuBar>
#include <QPixmap>
#include <QPoint>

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
    hostMenu_ = BuildSessionMenus(this, QStringLiteral("&Host"));

    // The frame holds the view exactly.
    const QSize client(view_->width() + 2, view_->height() + CToolbar::kHeight + CStatBar::kHeight);
    RestoreFixedFramePlacement(this, config_, kToolFtpSession, QPoint(130, 130), client, menuBar());
    RefreshState();
    qApp->installEventFilter(this);
}

CFTPWin::~CFTPWin() {
    qApp->removeEventFilter(this);
    savePlacement();
}

void CFTPWin::savePlacement() { SaveFramePlacement(this, config_, kToolFtpSession); }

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
    switch (command) {
        case kConnect:
            if (!view_->session().IsConnected()) view_->Connect();
            RefreshState();
            return;
        case kDisconnect:
            if (view_->session().IsConnected()) view_->Disconnect();
            RefreshState();
            return;
        default: break;
    }
    RunFrameCommand(command, "ftphelp.htm");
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
