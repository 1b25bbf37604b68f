// The program's own pixel-drawn texts follow the system font: the transfer
// window, the message box, the file dialog, the status bar, the message
// window's lines, the tools and audio pages and the help hint draw their
// texts larger when the desktop's font is larger, and their windows make
// room for them so nothing is cut off.
#include "app/cconfig.h"
#include "base/clog.h"
#include "base/log_reader.h"
#include "support/sandbox.h"
#include "ui/kit/file_dlg.h"
#include "ui/kit/help_hint.h"
#include "ui/kit/msgbox.h"
#include "ui/kit/project_bar.h"
#include "ui/kit/statbar.h"
#include "ui/kit/transfer_window.h"
#include "ui/prefs/audio_page.h"
#include "ui/prefs/tools_page.h"
#include "ui/session/log_view.h"
#include "screen_check.h"
#include "ui_support.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace sl;
using namespace sl::ui;
using namespace sl::test;

namespace {

// The application font at another size for the scope's life, as a desktop
// set to larger text gives it.
class FontPoints {
public:
    explicit FontPoints(int points) : saved_(QApplication::font()) {
        QFont font = saved_;
        font.setPointSize(points);
        QApplication::setFont(font);
    }
    ~FontPoints() { QApplication::setFont(saved_); }

private:
    QFont saved_;
};

// The box around the ink of the window's picture inside `area` (window
// coordinates): what a person sees of the text drawn there.
QRect InkBox(QWidget* window, const QRect& area) {
    const QImage picture = window->grab().toImage();
    const QRect inside = area.intersected(picture.rect());
    QHash<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) ++counts[picture.pixel(x, y)];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    QRect box;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb c = picture.pixel(x, y);
            const int distance = std::abs(qRed(c) - qRed(background)) + std::abs(qGreen(c) - qGreen(background)) +
                std::abs(qBlue(c) - qBlue(background));
            if (distance > 120) box |= QRect(x, y, 1, 1);
        }
    return box;
}

QRect InWindow(const QWidget* child, const QWidget* window, const QRect& rect) {
    return QRect(child->mapTo(window, rect.topLeft()), rect.size());
}

void Show(QWidget* window) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QApplication::processEvents();
}

// The text drawn in `area` is seen whole: ink inside, with room left above
// or below it (a cut-off line fills its box from edge to edge).
void ExpectWholeText(QWidget* window, const QRect& area, const std::string& what) {
    const QRect ink = InkBox(window, area);
    ASSERT_FALSE(ink.isEmpty()) << what << ": no text seen";
    EXPECT_LT(ink.height(), area.height()) << what << ": the text fills its " << area.height() << "-pixel line";
}

// One family of windows: builds it at the application's font, shows it and
// returns the area of a line of its text in the window, checking on the way
// what a person sees of it and saving its screenshot with the name suffix
// `shot`. The window stays alive in `keep`.
struct Family {
    const char* name;
    std::function<QRect(std::unique_ptr<QWidget>& keep, const std::string& shot)> open;
};

struct SystemFont : ::testing::Test {
    Sandbox dir;
    HomeScope home{std::string(SITELOOM_SOURCE_DIR) + "/data/"};
    CConfig config{dir.dir()};
    CLog log{kProductName, dir.path("korbinet.log")};
    std::vector<ToolRecord> tools = config.values().tools;
    ConfigValues values = config.values();
    SystemFont() {
        InstallLog(&log);
        dir.write("pages/index.htm", "<html></html>");
        dir.write("pages/a_rather_long_page_name.htm", "<html></html>");
    }
    ~SystemFont() override { InstallLog(nullptr); }

    std::vector<Family> families() {
        return {
            {"transfer",
             [](std::unique_ptr<QWidget>& keep, const std::string& shot) {
                 auto* window = new CTransferWinView("Uploading project", {});
                 keep.reset(window);
                 window->ShowIcon(31);
                 window->SetStatus("Sending the file index.htm");
                 window->SetField(TransferField::CurrentFile, "/pages/a_rather_long_page_name.htm");
                 window->SetField(TransferField::TotalBytes, "1,234,567");
                 window->SetProjectBar(10, 4);
                 Show(window);
                 SaveScreenshot(window, "font_transfer" + shot);
                 // The bar keeps its proportion to the texts around it.
                 EXPECT_GE(window->projectBar()->height(), QFontMetrics(window->font()).height() * 2 / 3);
                 auto* status = window->findChild<QLabel*>(QStringLiteral("status"));
                 return InWindow(status, window, status->contentsRect());
             }},
            {"message box",
             [](std::unique_ptr<QWidget>& keep, const std::string& shot) {
                 auto* box = new CKbnMsgBox(nullptr, MessageIcon::Exclamation, "Quillmore Siteloom",
                                            "The server refused the file /pages/a_rather_long_page_name.htm because "
                                            "the directory it belongs in does not exist there yet; create the "
                                            "directory on the server or upload the whole project again.");
                 keep.reset(box);
                 Show(box);
                 SaveScreenshot(box, "font_msgbox_long" + shot);
                 // The whole box lies on the screen.
                 EXPECT_LE(box->frameGeometry().width(), box->screen()->availableGeometry().width());
                 auto* text = box->findChild<QLabel*>(QStringLiteral("1001"));
                 const QFontMetrics metrics(text->font());
                 return InWindow(text, box, QRect(0, 0, text->width(), metrics.height()));
             }},
            {"file dialog",
             [this](std::unique_ptr<QWidget>& keep, const std::string& shot) {
                 auto* dialog =
                     new CFileDlg(nullptr, dir.path("pages/"), "HTML files (*.htm)|*.htm|", "", kFileDlgOpen, 0);
                 keep.reset(dialog);
                 Show(dialog);
                 SaveScreenshot(dialog, "font_file_dialog" + shot);
                 auto* list = dialog->findChild<QListWidget*>(QStringLiteral("1000"));
                 // Every row is as tall as the list's text.
                 for (int row = 0; row < list->count(); ++row) {
                     EXPECT_GE(list->visualItemRect(list->item(row)).height(), list->fontMetrics().height())
                         << list->item(row)->text().toStdString();
                 }
                 QListWidgetItem* named = list->findItems(QStringLiteral("index.htm"), Qt::MatchExactly).value(0);
                 EXPECT_NE(named, nullptr);
                 if (!named) return QRect();
                 // The name beside its icon.
                 const QRect row = list->visualItemRect(named).adjusted(list->iconSize().width() + 4, 0, 0, 0);
                 return InWindow(list->viewport(), dialog, row);
             }},
            {"status bar",
             [](std::unique_ptr<QWidget>& keep, const std::string& shot) {
                 auto* frame = new QWidget;
                 keep.reset(frame);
                 frame->resize(560, 120);
                 auto* bar = new CStatBar(frame, CStatBar::kCoordinates);
                 bar->Layout();
                 bar->SetText("Reading the page index.htm");
                 bar->SetCoordinates(1234, 567);
                 Show(frame);
                 SaveScreenshot(frame, "font_status_bar" + shot);
                 ExpectWholeText(frame, InWindow(bar, frame, bar->CoordinatesBox().adjusted(1, 1, -1, -1)),
                                 "coordinates");
                 // Inside the sunken edge of the text box.
                 return InWindow(bar, frame, bar->TextBox().adjusted(1, 1, -1, -1));
             }},
            {"message window lines",
             [](std::unique_ptr<QWidget>& keep, const std::string& shot) {
                 auto* view = new CLogView(nullptr);
                 keep.reset(view);
                 view->resize(420, 200);
                 view->SetEntries({{1, "Warning: page index.htm: missing file logo.gif", "", -1},
                                   {7, "Project checked: 2 pages, 1 warning", "", -1}});
                 view->setCurrentRow(-1);
                 Show(view);
                 SaveScreenshot(view, "font_log_view" + shot);
                 return InWindow(view->viewport(), view, view->visualItemRect(view->item(1)));
             }},
            {"tools page",
             [this](std::unique_ptr<QWidget>& keep, const std::string& shot) {
                 auto* page = new CToolsPage(nullptr, tools);
                 keep.reset(page);
                 Show(page);
                 SaveScreenshot(page, "font_prefs_tools" + shot);
                 auto* list = page->findChild<QListWidget*>(QStringLiteral("100"));
                 // A row not selected: dark text on the list's white.
                 return InWindow(list->viewport(), page, list->visualItemRect(list->item(1)));
             }},
            {"audio page",
             [this](std::unique_ptr<QWidget>& keep, const std::string& shot) {
                 auto* page = new CAudioPage(nullptr, values);
                 keep.reset(page);
                 Show(page);
                 SaveScreenshot(page, "font_prefs_audio" + shot);
                 auto* list = page->findChild<QListWidget*>(QStringLiteral("100"));
                 // The event's name, right of the speaker.
                 const QRect row = list->visualItemRect(list->item(1)).adjusted(21, 0, 0, 0);
                 return InWindow(list->viewport(), page, row);
             }},
            {"help hint",
             [](std::unique_ptr<QWidget>& keep, const std::string& shot) {
                 auto* frame = new QWidget;
                 keep.reset(frame);
                 frame->resize(420, 120);
                 auto* hint = new CHelpHint(frame, 10, 10, "Upload the changed files");
                 Show(frame);
                 SaveScreenshot(frame, "font_help_hint" + shot);
                 return InWindow(hint, frame, hint->rect().adjusted(1, 1, -1, -1));
             }},
        };
    }
};

}  // namespace

// At the run's font every family shows its texts whole.
TEST_F(SystemFont, EveryTextIsSeenWhole) {
    for (const Family& family : families()) {
        SCOPED_TRACE(family.name);
        std::unique_ptr<QWidget> window;
        const QRect line = family.open(window, "");
        ASSERT_TRUE(window);
        ExpectWholeText(window.get(), line, family.name);
    }
}

// From a 10-point to a 14-point desktop font, every family's text grows.
TEST_F(SystemFont, TextsGrowWithTheSystemFont) {
    for (const Family& family : families()) {
        SCOPED_TRACE(family.name);
        int heights[2] = {0, 0};
        for (const int i : {0, 1}) {
            FontPoints points(i == 0 ? 10 : 14);
            std::unique_ptr<QWidget> window;
            const QRect line = family.open(window, i == 0 ? "_grown_from" : "_grown_to");
            ASSERT_TRUE(window);
            heights[i] = InkBox(window.get(), line).height();
        }
        EXPECT_GT(heights[0], 0);
        EXPECT_GE(heights[1] * 4, heights[0] * 5) << heights[0] << " px at 10 points, " << heights[1] << " at 14";
    }
}
