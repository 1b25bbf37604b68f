// The connect and transfer windows of network sessions, driven by the
// session layer itself on the offscreen platform.
#include "base/cancel.h"
#include "base/clog.h"
#include "net/chost.h"
#include "net/connect_window.h"
#include "support/sandbox.h"
#include "ui/kit/connect_window.h"
#include "ui/kit/project_bar.h"
#include "ui/kit/qt_ui_services.h"
#include "ui/kit/transfer_window.h"
#include "ui_support.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace sl;
using namespace sl::ui;
using namespace sl::test;

namespace {

// Drives the connect and transfer windows through CHost and CConnectWin and reads back what their
// views show. The fixture gives each test a sandbox home, an installed log and the Qt services;
// views are looked up by object name among the visible top-level widgets. ConnectFtp does not
// return while it waits for the server, so that test acts from a timer that fires inside the call.
// The cancel flags are global, and the fixture clears them on its way out. The last test needs
// none of this: it draws on a bar and reads its pixels.
template <class T>
T* openWindow(const char* name) {
    // Hidden windows are skipped, so null also serves as the check that a window has closed. The
    // search ends at the first visible match; if that has another type, the cast gives null.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible()) return dynamic_cast<T*>(w);
    return nullptr;
}

// A loopback port that takes connections and never says a word.
struct SilentServer {
    // Nothing calls accept: the kernel completes the handshake from the listen queue, so a client
    // connects and then waits for a greeting.
    SilentServer() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays zero, which lets bind pick a free one; getsockname below reads back which
        // it was.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        ::listen(fd, 4);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~SilentServer() { ::close(fd); }
    int fd = -1;
    int port = 0;
};

struct SessionWindowTest : ::testing::Test {
    SessionWindowTest() : scope(home.dir()) {
        log = std::make_unique<CLog>(kProductName, home.path("korbinet.log"));
        log->SetUi(&ui);
        InstallLog(log.get());
    }
    ~SessionWindowTest() override {
        // The installed pointer is a plain one, so it is withdrawn before the member that owns the
        // log is destroyed.
        InstallLog(nullptr);
        ClearCancelRequest();
        ClearConnectCancel();
    }
    std::string logText() const { return ReadWholeFile(home.path("korbinet.log")); }
    // The order of these members matters: scope takes its directory from home, and log goes first
    // at the end, while the ui it was given still exists.
    Sandbox home;
    HomeScope scope;
    QtUiServices ui;
    std::unique_ptr<CLog> log;
};

}  // namespace

TEST_F(SessionWindowTest, CancelInTheConnectWindowEndsAnFtpLogOnQuietly) {
    SilentServer server;
    FtpSetup setup;
    setup.host = "127.0.0.1";
    setup.user = "someone";
    setup.timeout = 30;
    QString title, line1, shownWhileWaiting;
    int kind = 0;
    bool centred = false;
    QTimer poll;
    poll.setInterval(10);
    // Early ticks return until the window has reached the log-on line, so the cancel falls into
    // the wait for the server's greeting.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* win = openWindow<CConnectWinView>("IDD_CONNECT");
        if (!win || win->line1() != QStringLiteral("Logging on to FTP server")) return;
        poll.stop();
        // Copied out now, because the window is gone by the time ConnectFtp returns.
        title = win->title();
        kind = win->shownKind();
        QRect screen = win->screen()->availableGeometry();
        // Two pixels of slack allow for the whole-number rounding of both centres.
        centred = std::abs(win->geometry().center().x() - screen.center().x()) <= 2;
        SaveScreenshot(win, "connect_window");
        ClickChild(win, QStringLiteral("2"));
        // Read straight after the click: the acknowledgement has to appear at once, before the
        // attempt has ended.
        line1 = win->line1();
        shownWhileWaiting = win->line2();
    });
    poll.start();
    CHost host(ui);
    EXPECT_FALSE(host.ConnectFtp(setup, server.port));
    EXPECT_EQ(kind, kConnectFtp);
    EXPECT_EQ(title, QStringLiteral("FTP connection"));
    EXPECT_TRUE(centred);
    EXPECT_EQ(line1, QStringLiteral("Cancel request acknowledged;"));
    EXPECT_EQ(shownWhileWaiting, QStringLiteral("waiting for Winsock to respond."));
    EXPECT_TRUE(IsCancelRequested());
    EXPECT_TRUE(IsConnectCancelRequested());
    EXPECT_FALSE(host.IsConnected());
    EXPECT_EQ(openWindow<CConnectWinView>("IDD_CONNECT"), nullptr) << "the window went with the attempt";
    EXPECT_EQ(logText().find("\n1 "), std::string::npos) << "a cancel reports no error:\n" << logText();
}

TEST_F(SessionWindowTest, ConnectWindowShowsOneKindAtATime) {
    // Set beforehand, so that the next check proves the constructor cleared the flag.
    RequestCancel();
    CConnectWin win(ui);
    EXPECT_FALSE(IsCancelRequested()) << "opening a connect window clears the flags";
    auto* view = openWindow<CConnectWinView>("IDD_CONNECT");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->title(), QStringLiteral("Connecting to host"));
    EXPECT_EQ(view->shownKind(), 0);
    for (int k : {kConnectTelnet, kConnectHttp, kConnectFtp}) {
        win.ShowKind(k);
        EXPECT_EQ(view->shownKind(), k);
        int visible = 0;
        // Each child that is not hidden adds 1, so a sum of 1 means the kind shown before was
        // hidden when the new one came up.
        for (const char* n : {"103", "104", "105"})
            visible += view->findChild<QWidget*>(QLatin1String(n))->isHidden() ? 0 : 1;
        EXPECT_EQ(visible, 1);
    }
    // Closing it from the frame is a Cancel, not a vanished window.
    view->close();
    EXPECT_TRUE(IsCancelRequested());
    // The view is still read here, so closing it must not delete it while win exists.
    EXPECT_EQ(view->line1(), QStringLiteral("Cancel request acknowledged;"));
}

TEST_F(SessionWindowTest, TransferWindowShowsTheUploadsStatisticsAndHoldsTheSessionWindows) {
    QWidget ftp, telnet;
    ftp.show();
    telnet.show();
    // The session windows are fetched through this callback; opening the transfer window disables
    // them and closing it enables them again.
    ui.SetSessionWindows([&] { return std::vector<QWidget*>{&ftp, &telnet}; });
    CHost host(ui);
    host.OpenTransferWindow();
    auto* view = openWindow<CTransferWinView>("IDD_HOST");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Uploading project"));
    EXPECT_EQ(view->status(), QStringLiteral("Initializing"));
    EXPECT_FALSE(ftp.isEnabled());
    EXPECT_FALSE(telnet.isEnabled());

    host.SetTransferIcon(kTransferUpload);
    EXPECT_EQ(view->shownIcon(), kTransferUpload);
    host.SetTransferIcon(7);
    EXPECT_EQ(view->shownIcon(), kTransferUpload) << "an unknown kind changes nothing";
    host.SetTransferStatus("Sending index.htm");
    // The expected texts follow from these numbers: 3600 bytes a second is 28800 bits, 36000 bytes
    // take 10 seconds, and 9000 take 2.5, shown as :02. With 27000 of 36000 bytes done the project
    // is at 75%, and 130 percent of a file is held at 100.
    host.ShowRate(3600);
    host.ShowTotals(12, 36000);
    host.ShowRemaining(3, 9000);
    host.ShowCurrentFile("ftp.example.org", "/www/index.htm", 4096);
    host.ShowFilePercent(130);
    struct Case {
        TransferField field;
        const char* text;
    } cases[] = {
        {TransferField::TotalFiles, "12"},
        {TransferField::TotalBytes, "36000"},
        {TransferField::TotalTime, ":10"},
        {TransferField::FilesRemaining, "3"},
        {TransferField::BytesRemaining, "9000"},
        {TransferField::TimeRemaining, ":02"},
        {TransferField::ProjectPercent, "75%"},
        {TransferField::BitsPerSecond, "28.8k"},
        {TransferField::CurrentHost, "ftp.example.org"},
        {TransferField::CurrentFile, "/www/index.htm"},
        {TransferField::CurrentSize, "4096"},
        {TransferField::FilePercent, "100%"},
    };
    for (const Case& c : cases) EXPECT_EQ(view->field(c.field), QLatin1String(c.text)) << c.text;
    EXPECT_EQ(view->status(), QStringLiteral("Sending index.htm"));
    host.DrawProjectBar(4, 3);
    SaveScreenshot(view, "transfer_window");

    // Cancel raises the flag and changes the status text; CloseTransferWindow is what takes the
    // window down.
    ClickChild(view, QStringLiteral("2"));
    EXPECT_TRUE(IsCancelRequested());
    EXPECT_EQ(view->status(), QStringLiteral("Cancel request acknowledged, waiting for Winsock..."));
    host.CloseTransferWindow();
    EXPECT_EQ(openWindow<CTransferWinView>("IDD_HOST"), nullptr);
    EXPECT_TRUE(ftp.isEnabled());
    EXPECT_TRUE(telnet.isEnabled());
}

TEST(ProjectBar, DrawsOverWhatIsThereAndClearsAtTheFirstFile) {
    CProjectBar bar(nullptr);
    bar.resize(200, 16);
    // Walks right along row 8, the middle of the 16-pixel height, to the first light-grey pixel.
    // The result is the number of filled columns, or the image width of 200 when the bar is full.
    auto filledTo = [&] {
        const QImage& img = bar.drawing();
        int x = 0;
        while (x < img.width() && QColor(img.pixel(x, 8)) != QColor(192, 192, 192)) ++x;
        return x;
    };
    auto greyAt = [&](int x) { return QColor(bar.drawing().pixel(x, 8)) == QColor(128, 128, 128); };
    struct Step {
        long total, done;
        int filled;  // the first light-grey column at mid height
    } steps[] = {
        {10, 1, 20},  // the first file clears the bar, then fills 1/10
        {10, 5, 100},  // half
        {10, 2, 100},  // a smaller position draws over: the larger bar stays
        {10, 1, 20},  // back at 1: cleared again
        {10, 12, 200},  // beyond the total: the full width
        {0, 0, 200},  // both count as 1: done equals total, full width
    };
    // One bar goes through all the steps, so their order matters: 2 of 10 is 40 pixels, drawn over
    // the 100 left by the step before, and 100 remain.
    for (const Step& s : steps) {
        bar.Draw(s.total, s.done);
        EXPECT_EQ(filledTo(), s.filled) << s.total << " " << s.done;
    }
    EXPECT_TRUE(greyAt(100));
    // Two pixels or fewer draw nothing after the clearing.
    bar.Draw(200, 1);
    // 1 of 200 on a 200-pixel bar is a single pixel, so only the clearing is seen.
    EXPECT_EQ(filledTo(), 0);
}
