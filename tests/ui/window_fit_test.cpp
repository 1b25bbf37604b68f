// Windows laid out to their content and the system font: the FTP window,
// the thumbnails page, the browser dialog, the About box, the connect and
// status windows show their captions whole and their controls apart, at the
// ordinary font and in the large-font run.
#include "app/cconfig.h"
#include "base/clog.h"
#include "net/connect_window.h"
#include "support/fake_ui.h"
#include "support/sandbox.h"
#include "ui/kit/connect_window.h"
#include "ui/kit/progress_bar.h"
#include "ui/kit/splash.h"
#include "ui/kit/status_window.h"
#include "ui/prefs/browser_dlg.h"
#include "ui/prefs/thumbs_page.h"
#include "ui/session/dir_list.h"
#include "ui/session/ftp_view.h"
#include "ui/session/session_windows.h"
#include "ui/kit/window_icon.h"
#include "screen_check.h"
#include "ui_support.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

using namespace sl;
using namespace sl::ui;
using namespace sl::test;

namespace {

struct WindowFit : ::testing::Test {
    WindowFit() { ::symlink((std::string(SITELOOM_BINARY_DIR) + "/res").c_str(), home.path("res").c_str()); }
    Sandbox home;
    HomeScope scope{home.dir()};
    FakeUi ui;
    CConfig config{home.dir()};

    // Shows the window and checks what a person sees in it.
    void expectFitted(QWidget* window, const std::string& name) {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QApplication::processEvents();
        SaveScreenshot(window, name);
    }
};

// The label shows its whole text on one line.
void expectWholeLine(const QLabel* label) {
    const int needed = QFontMetrics(label->font()).horizontalAdvance(label->text());
    EXPECT_GE(label->contentsRect().width(), needed)
        << label->objectName().toStdString() << ": " << label->text().toStdString();
}

}  // namespace

TEST_F(WindowFit, TheFtpWindowHoldsItsPanesAndButtons) {
    CFTPWin window(config, ui);
    expectFitted(&window, "fit_ftp_window");
    CFTPView* view = window.findChild<CFTPView*>(QStringLiteral("IDD_FTPVIEW"));
    ASSERT_NE(view, nullptr);
    // The view lies whole inside the window's client, above the status bar.
    const QRect inWindow(view->mapTo(&window, QPoint(0, 0)), view->size());
    EXPECT_TRUE(window.rect().contains(inWindow)) << inWindow.width() << "x" << inWindow.height();
    for (int control = CFTPView::kLocalChDir; control <= CFTPView::kRadioAuto; ++control) {
        if (control == CFTPView::kRemoteDirectory || control == CFTPView::kRemoteList) continue;
        QWidget* child = view->findChild<QWidget*>(QString::number(control));
        ASSERT_NE(child, nullptr) << control;
        EXPECT_TRUE(view->rect().contains(QRect(child->mapTo(view, QPoint(0, 0)), child->size()))) << control;
    }
    // Each list shows a useful width of names.
    const QFontMetrics metrics(view->font());
    EXPECT_GE(view->localList()->width(), 20 * metrics.averageCharWidth());
}

TEST_F(WindowFit, TheThumbnailsPageHoldsItsSample) {
    CThumbsPage page(nullptr, config.values());
    expectFitted(&page, "fit_prefs_thumbs");
    CThumbSample* sample = page.sample();
    // The largest cell fits the sample with room around it, whatever the font.
    EXPECT_GE(sample->width(), 3 * 90 + 8);
    EXPECT_GE(sample->height(), 90 + 8);
    // A larger list font makes the sample grow to the text.
    config.values().listFont.height = 28;
    sample->Redraw();
    page.adjustSize();
    QApplication::processEvents();
    const QFontMetrics large(ListFontOf(config.values().listFont));
    EXPECT_GE(sample->width(), large.horizontalAdvance(QStringLiteral("This is the Project Font")) + 8);
    EXPECT_GE(sample->height(), 3 * large.height());
}

TEST_F(WindowFit, TheBrowserDialogAndTheAboutBoxFollowTheSystemFont) {
    for (const bool about : {false, true}) {
        SCOPED_TRACE(about ? "about" : "browser");
        std::unique_ptr<QDialog> dialog;
        if (about)
            dialog = std::make_unique<CAboutDlg>(nullptr);
        else
            dialog = std::make_unique<CBrowserDlg>(nullptr, config, ui);
        // The dialog's text is in the system font, at its size.
        EXPECT_EQ(dialog->font().pointSizeF(), QApplication::font().pointSizeF());
        expectFitted(dialog.get(), about ? "fit_about" : "fit_browser");
        // The long wrapped text shows whole lines of about fifty characters or more.
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (label->wordWrap()) {
                EXPECT_GE(label->width(), 45 * QFontMetrics(label->font()).averageCharWidth());
            }
    }
}

TEST_F(WindowFit, TheConnectAndStatusWindowsFollowTheSystemFont) {
    {
        CConnectWinView window;
        window.ShowKind(kConnectFtp);
        window.SetTitle("Connecting to host");
        window.SetLine1("Connecting to ftp.example.org");
        window.SetLine2("Waiting for the server's greeting");
        EXPECT_EQ(window.font().pointSizeF(), QApplication::font().pointSizeF());
        expectFitted(&window, "fit_connect_window");
        for (const char* line : {"100", "101", "102"}) expectWholeLine(window.findChild<QLabel*>(line));
        EXPECT_TRUE(window.findChild<QWidget*>(QString::number(kConnectFtp))->isVisible());
    }
    {
        CStatusWinView window;
        window.SetTitle("Checking project");
        window.SetLine1("Reading the file index.htm");
        window.SetLine2("12 of 40 files checked");
        window.ShowProgress(true);
        window.SetProgress(12, 40);
        const QSize before = window.size();
        window.ShowCancel(true);
        EXPECT_EQ(window.font().pointSizeF(), QApplication::font().pointSizeF());
        expectFitted(&window, "fit_status_window");
        EXPECT_EQ(window.size(), before) << "the Cancel button had its room from the start";
        for (const char* line : {"100", "101", "102"}) expectWholeLine(window.findChild<QLabel*>(line));
        auto* cancel = window.findChild<QPushButton*>(QStringLiteral("2"));
        ASSERT_NE(cancel, nullptr);
        EXPECT_TRUE(cancel->isVisible());
        EXPECT_GE(window.bar()->height(), QFontMetrics(window.font()).height());
    }
}

TEST_F(WindowFit, SessionWindowsCarryTheirIconInEverySize) {
    CFTPWin ftp(config, ui);
    CTelnetWin telnet(config, ui);
    for (const auto& [window, name] : {std::pair<QWidget*, QString>{&ftp, QStringLiteral("ftp")},
                                       std::pair<QWidget*, QString>{&telnet, QStringLiteral("telnet")}}) {
        SCOPED_TRACE(name.toStdString());
        const QIcon icon = window->windowIcon();
        for (const int size : kWindowIconSizes) {
            SCOPED_TRACE(size);
            EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size)));
            // The picture of that size itself, not another one scaled to it.
            const QImage shipped(QString::fromStdString(home.path("res/")) +
                                 QStringLiteral("window_%1_%2.png").arg(name).arg(size));
            ASSERT_FALSE(shipped.isNull());
            const QImage shown = icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
            EXPECT_EQ(shown, shipped.convertToFormat(QImage::Format_ARGB32));
        }
    }
}

TEST_F(WindowFit, DialogsWithoutAnOwnerCarryTheProgramIcon) {
    const QIcon before = QApplication::windowIcon();
    SetProgramIconForAllWindows();
    QDialog dialog;
    const QIcon icon = dialog.windowIcon();
    QApplication::setWindowIcon(before);
    for (const int size : kWindowIconSizes) {
        SCOPED_TRACE(size);
        const QImage shipped(QString::fromStdString(home.path("res/")) + QStringLiteral("window_app_%1.png").arg(size));
        ASSERT_FALSE(shipped.isNull());
        const QImage shown = icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(shown, shipped.convertToFormat(QImage::Format_ARGB32));
    }
}
