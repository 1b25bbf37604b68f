// The Telnet window against busybox telnetd on loopback: the log-on script,
// typing into the terminal, what the host sends back, and the ends of a session.
#include "base/cancel.h"
#include "app/cconfig.h"
#include "app/registry.h"
#include "base/csndmgr.h"
#include "support/recording_sound.h"
#include "net_support.h"
#include "ui/kit/toolbar.h"
#include "ui/session/session_dialogs.h"
#include "ui/session/session_windows.h"
#include "ui/session/term_view.h"
#include "ui_support.h"

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace sl;
using namespace sl::ui;
using namespace sl::test;

namespace {

TelnetScriptStep step(int action, const char* text, bool cr) {
    TelnetScriptStep s;
    s.action = static_cast<std::int16_t>(action);
    s.sendCr = cr ? 1 : 0;
    s.text = text;
    return s;
}

struct TelnetWindowTest : ::testing::Test {
    Sandbox home;
    HomeScope scope{home.dir()};
    FakeUi ui;
    LogCapture log{home, ui};
    std::unique_ptr<CConfig> config;
    std::unique_ptr<PeerProcess> server;
    std::unique_ptr<CTelnetWin> window;

    void SetUp() override {
        ClearCancelRequest();
        ui.onPump = [] { QApplication::processEvents(QEventLoop::AllEvents, 5); };
        server = std::make_unique<PeerProcess>(
            std::vector<std::string>{"/usr/bin/python3", PeerPath("telnet_server.py"), PeerPath("login.sh")});
        ASSERT_TRUE(server->started());
        config = std::make_unique<CConfig>(home.dir());
        TelnetSetup setup;
        setup.name = "Test host";
        setup.host = "127.0.0.1";
        setup.timeout = 10;
        setup.steps[0] = step(0, "login:", false);
        setup.steps[1] = step(1, "webmaster", true);
        setup.steps[2] = step(0, "Password:", false);
        setup.steps[3] = step(1, "s3cret", true);
        config->values().telnetSetups = {setup};
        config->values().currentTelnet = 0;
        config->values().soundsOff = 1;
        window = std::make_unique<CTelnetWin>(*config, ui);
        window->view()->SetPort(server->port());
        window->show();
    }
    void TearDown() override {
        if (HasFailure())
            for (const std::string& line : log.Lines()) std::fprintf(stderr, "  log: %s\n", line.c_str());
        window.reset();
        server.reset();
        ClearCancelRequest();
    }
    const CTermScreen& screen() const { return window->view()->screen(); }
    bool screenShows(const std::string& text) const {
        for (int r = 0; r < CTermScreen::kRows; ++r)
            if (screen().RowText(r).find(text) != std::string::npos) return true;
        return false;
    }
    void connectWith(int button) {
        WhenModal("IDD_TELNETHOST", [button](QWidget* w) {
            EXPECT_EQ(w->windowTitle(), "Telnet connection");
            EXPECT_EQ(w->findChild<QLineEdit*>(QString::number(kDlgHost))->text(), "127.0.0.1");
            ClickChild(w, QString::number(button));
        });
        window->Command(CTelnetWin::kConnect);
    }
    void type(const char* text) {
        window->view()->setFocus();
        QTest::keyClicks(window->view(), QString::fromLatin1(text));
        QTest::keyClick(window->view(), Qt::Key_Return);
    }
};

}  // namespace

TEST_F(TelnetWindowTest, ScriptedLogOnThenTyping) {
    EXPECT_TRUE(window->toolbar()->button(1).pressed());  // disconnected
    connectWith(kDlgOk);  // "Auto": the log-on script
    ASSERT_TRUE(window->view()->session().IsConnected());
    EXPECT_TRUE(window->toolbar()->button(0).pressed());
    EXPECT_FALSE(window->toolbar()->button(1).pressed());
    emit window->hostMenu()->aboutToShow();
    EXPECT_FALSE(window->hostMenu()->actions()[0]->isEnabled());
    EXPECT_TRUE(window->hostMenu()->actions()[1]->isEnabled());

    // What the host sends after the script arrives through the socket notifier.
    ASSERT_TRUE(PumpUntil([&] { return screenShows("Welcome, webmaster"); })) << screen().RowText(0);
    ASSERT_TRUE(PumpUntil([&] { return screenShows("% "); }));

    // Typed keys go to the host; its echo and answer come back on the screen.
    type("chmod 644 index.htm");
    ASSERT_TRUE(PumpUntil([&] { return screenShows("ok chmod 644 index.htm"); }));
    type("nonsense");
    ASSERT_TRUE(PumpUntil([&] { return screenShows("unknown command"); }));

    window->view()->setFocus();
    QApplication::processEvents();
    SaveScreenshot(window.get(), "telnet_window");
    // Green on black; the block caret sits at the cursor.
    QImage shot = window->view()->grab().toImage();
    bool green = false;
    for (int y = 0; y < shot.height() && !green; ++y)
        for (int x = 0; x < shot.width() && !green; ++x)
            green = shot.pixelColor(x, y).green() > 200 && shot.pixelColor(x, y).red() < 50;
    EXPECT_TRUE(green);
    EXPECT_EQ(shot.pixelColor(1, 1), QColor(Qt::black));

    window->Command(CTelnetWin::kDisconnect);
    EXPECT_FALSE(window->view()->session().IsConnected());
    EXPECT_TRUE(window->toolbar()->button(1).pressed());
    EXPECT_TRUE(log.Has("8 SEND \"bye\""));
    // The screen keeps its contents over the disconnect.
    EXPECT_TRUE(screenShows("ok chmod 644 index.htm"));
    // Nothing is sent while disconnected.
    EXPECT_FALSE(window->view()->Send("x"));
}

TEST_F(TelnetWindowTest, ManualLogOnAndTheHostClosing) {
    connectWith(kDlgManual);  // no script: the user logs on by hand
    ASSERT_TRUE(window->view()->session().IsConnected());
    ASSERT_TRUE(PumpUntil([&] { return screenShows("login:"); }));
    type("webmaster");
    ASSERT_TRUE(PumpUntil([&] { return screenShows("Password:"); }));
    type("s3cret");
    ASSERT_TRUE(PumpUntil([&] { return screenShows("Welcome, webmaster"); }));
    // The password is not echoed by the host, so it is nowhere on the screen.
    EXPECT_FALSE(screenShows("s3cret"));

    // "bye" ends the host's session (telnetd drops the connection at once):
    // the window notices the closed connection through the notifier.
    type("bye");
    ASSERT_TRUE(PumpUntil([&] { return !window->view()->session().IsConnected(); }));
    EXPECT_TRUE(window->toolbar()->button(1).pressed());
    // The screen keeps what it showed.
    EXPECT_TRUE(screenShows("Welcome, webmaster"));
}

TEST_F(TelnetWindowTest, CancelledDialogConnectsNothing) {
    WhenModal("IDD_TELNETHOST", [](QWidget* w) {
        auto* host = w->findChild<QLineEdit*>(QString::number(kDlgHost));
        auto* autoButton = w->findChild<QPushButton*>(QString::number(kDlgOk));
        EXPECT_EQ(host->maxLength(), 64);
        EXPECT_EQ(host->selectedText(), host->text());
        host->clear();
        EXPECT_FALSE(autoButton->isEnabled());
        ClickChild(w, QString::number(kDlgCancel));
    });
    window->Command(CTelnetWin::kConnect);
    EXPECT_FALSE(window->view()->session().IsConnected());
    EXPECT_TRUE(window->toolbar()->button(1).pressed());
}

TEST_F(TelnetWindowTest, ConnectionCompleteSoundFollowsTheSoundsSwitch) {
    // The event sound goes through the registry's sound manager, which
    // reads the same configuration as the window.
    RecordingSound speaker;
    CSndMgr sound(home.dir(), speaker, config.get());
    struct Installed {
        explicit Installed(CSndMgr* s) { App().sound = s; }
        ~Installed() { App().sound = nullptr; }
    } installed(&sound);
    config->values().sounds[kSoundConnectionComplete].file = "connected.wav";
    config->values().soundsOff = 0;
    connectWith(kDlgManual);
    ASSERT_TRUE(window->view()->session().IsConnected());
    EXPECT_EQ(speaker.played, (std::vector<std::string>{home.path("connected.wav")}));
    window->Command(CTelnetWin::kDisconnect);

    config->values().soundsOff = 1;
    connectWith(kDlgManual);
    ASSERT_TRUE(window->view()->session().IsConnected());
    EXPECT_EQ(speaker.played.size(), 1u) << "sounds off: the connection is silent";
    window->Command(CTelnetWin::kDisconnect);
}

TEST_F(TelnetWindowTest, TheTerminalUsesTheDesktopsFixedFontInWholeCells) {
    CTermView* view = window->view();
    const QFontMetrics metrics(view->screenFont());
    // Readable cells of the system's fixed-width font, tall enough for its
    // ascent and descent; the screen is 80 by 28 of them.
    EXPECT_TRUE(QFontInfo(view->screenFont()).fixedPitch());
    EXPECT_GE(view->cellHeight(), metrics.ascent() + metrics.descent());
    EXPECT_GE(view->cellHeight(), 14);
    EXPECT_GE(view->cellWidth(), 7);
    EXPECT_EQ(view->size(), QSize(80 * view->cellWidth() + 4, 28 * view->cellHeight() + 4));
    EXPECT_GE(window->centralWidget()->width(), view->width());

    // Underscores on the first row are drawn inside that row's cells.
    const std::string line = "a_b_c_d____";
    view->Show(line.data(), line.size());
    view->repaint();
    const QImage shot = view->grab().toImage();
    auto greenIn = [&](int top, int bottom) {
        int count = 0;
        for (int y = std::max(0, top); y < std::min(shot.height(), bottom); ++y)
            for (int x = 2; x < 2 + 12 * view->cellWidth(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                count += c.green() > 120 && c.red() < 80;
            }
        return count;
    };
    const int rowTop = 2, rowBottom = 2 + view->cellHeight();
    // The underscores lie in the lower part of the cells, below the letters' baseline.
    const int lowerHalf = greenIn(rowTop + view->cellHeight() * 3 / 4, rowBottom);
    EXPECT_GT(lowerHalf, 4 * view->cellWidth() / 2) << "the underscores show";
    EXPECT_EQ(greenIn(rowBottom, rowBottom + view->cellHeight()), 0) << "nothing spills into the next row";
    SaveScreenshot(window.get(), "telnet_terminal_font");
}
