#include "ui/session/session_frame.h"

#include "base/clog.h"

#include "ui/kit/frame_client.h"
#include "ui/kit/frame_placement.h"
#include "ui/kit/screen_pixels.h"
#include "ui/kit/statbar.h"
#include "ui/kit/toolbar.h"
#include "ui/session/frame_support.h"
#include "ui/kit/window_icon.h"
#include "ui/session/session_pictures.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QMenuBar>
#include <QPixmap>

namespace sl::ui {

CSessionFrame::CSessionFrame(CConfig& config, const Traits& traits, int connectCommand, int disconnectCommand)
    : config_(config), traits_(traits), connect_(connectCommand), disconnect_(disconnectCommand) {
    setObjectName(QLatin1String(traits_.objectName));
    setWindowTitle(QStringLiteral("%1 %2").arg(QLatin1String(kProductName), QLatin1String(traits_.title)));
    setWindowIcon(WindowIcon(traits_.icon == 5 ? QStringLiteral("telnet") : QStringLiteral("ftp"),
                             SessionWindowIcon(traits_.icon)));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    client_ = new FrameClient(this);
    client_->setAutoFillBackground(true);
    setCentralWidget(client_);
    status_ = new CStatBar(client_, CStatBar::kPlain);
    const ToolbarEntry table[] = {
        {0, 2, connect_, kButtonRadio | kButtonGroupStart, "Connect to host"},
        {1, 3, disconnect_, kButtonRadio, "Disconnect from host"},
        {kImageEnd, 0, 0, 0, nullptr},
    };
    toolbar_ = new CToolbar(client_, SessionToolbarPicture(), table, status_);
    toolbar_->SetLargePictures(LargeShippedPicture(QStringLiteral("toolbar_session")));
    connect(toolbar_, &CToolbar::command, this, [this](int c) { Command(c); });
    connect(toolbar_, &CToolbar::refreshRequested, this, [this] { RefreshState(); });
    client_->SetLayoutHandler([this] { layoutClient(); });

    SessionMenuLinks links;
    links.connect = connect_;
    links.disconnect = disconnect_;
    links.send = [this](int c) { Command(c); };
    links.isConnected = [this] { return IsConnected(); };
    links.refresh = [this] { RefreshState(); };
    hostMenu_ = BuildSessionMenus(this, QString::fromUtf8(traits_.hostMenuTitle), links);
}

void CSessionFrame::Finish(QWidget* view, int viewLeft, const QSize& clientSize, ViewHooks hooks) {
    pane_ = view;
    viewLeft_ = viewLeft;
    hooks_ = std::move(hooks);
    RestoreFixedFramePlacement(this, config_, traits_.placementSlot, traits_.fallbackPosition, clientSize, menuBar());
    layoutClient();
    RefreshState();
    // Keys and clicks go to child widgets, so the filter sits on the application rather than on
    // the frame.
    qApp->installEventFilter(this);
}

CSessionFrame::~CSessionFrame() {
    // By now the derived part is gone and IsConnected is pure virtual again, so the filter goes
    // before anything else. config_ must outlive the frame, as the placement is written to it
    // here.
    qApp->removeEventFilter(this);
    SaveFramePlacement(this, config_, traits_.placementSlot);
}

void CSessionFrame::layoutClient() {
    toolbar_->Layout();
    status_->Layout();
    if (pane_) pane_->move(viewLeft_, CToolbar::kHeight);
}

void CSessionFrame::RefreshState() {
    if (!pane_) return;
    const bool connected = IsConnected();
    toolbar_->SetPressed(connect_, connected);
    toolbar_->SetPressed(disconnect_, !connected);
    if (hooks_.refresh) hooks_.refresh();
}

void CSessionFrame::Command(int command) {
    // While a long operation runs its window is disabled and takes no commands.
    if (!isEnabled()) return;
    if (command == connect_) {
        ConnectSession();
        // Refreshing whatever the outcome puts the radio pair back on Disconnect when no
        // connection came about.
        RefreshState();
        return;
    }
    if (command == disconnect_) {
        DisconnectSession();
        RefreshState();
        return;
    }
    RunFrameCommand(command, traits_.helpPage);
}

bool CSessionFrame::eventFilter(QObject* watched, QEvent* event) {
    if (pane_ && IsReleaseInside(this, watched, event)) RefreshState();
    return QMainWindow::eventFilter(watched, event);
}

void CSessionFrame::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (hooks_.shown) hooks_.shown();
}

// ActivationChange also comes when the window loses activation, so isActiveWindow picks out the
// gain. Opening the window can run the shown hook twice, here and in showEvent, so the hook has to
// stand repeated calls.
void CSessionFrame::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // A window left up while the project changed catches up when it comes forward.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && hooks_.shown) hooks_.shown();
}

void CSessionFrame::closeEvent(QCloseEvent* event) {
    // Closing only hides the window; the program ends from the project window.
    event->ignore();
    hide();
}

}  // namespace sl::ui
