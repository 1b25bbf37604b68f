// Windows that an operation disables keep their texts readable: captions,
// values and menus are greyed in a grey that still stands out from the
// light grey face, not one that fades into it.
#include "app/cconfig.h"
#include "base/cancel.h"
#include "base/clog.h"
#include "base/status_win.h"
#include "net/chost.h"
#include "screen_check.h"
#include "support/sandbox.h"
#include "ui/kit/qt_ui_services.h"
#include "ui/kit/transfer_window.h"
#include "ui/session/session_windows.h"
#include "ui_support.h"

#include <QApplication>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace sl;
using namespace sl::ui;
using namespace sl::test;

namespace {

QWidget* shownWindow(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible()) return w;
    return nullptr;
}

// How many pixels of the part's text area stand out from its most common
// colour by more than `shade` (summed over red, green, blue): a group box's
// title line, a label's inside (without its frame), a menu bar whole.
int textInk(QWidget* part, int shade) {
    const QImage picture = part->grab().toImage();
    const qreal ratio = picture.devicePixelRatio();
    QRect area = part->rect();
    if (qobject_cast<QGroupBox*>(part)) area.setHeight(QFontMetrics(part->font()).height());
    if (auto* label = qobject_cast<QLabel*>(part)) area = label->contentsRect();
    area = QRect((QRectF(area).topLeft() * ratio).toPoint(), (QSizeF(area.size()) * ratio).toSize());
    area = area.intersected(picture.rect());
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) ++counts[picture.pixel(x, y)];
    QRgb face = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            face = it.key();
        }
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = picture.pixel(x, y);
            ink +=
                std::abs(qRed(c) - qRed(face)) + std::abs(qGreen(c) - qGreen(face)) + std::abs(qBlue(c) - qBlue(face)) >
                shade;
        }
    return ink;
}

// Every label with a text and every group box of the window.
std::vector<QWidget*> textParts(QWidget* window) {
    std::vector<QWidget*> parts;
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty()) parts.push_back(label);
    for (QGroupBox* box : window->findChildren<QGroupBox*>())
        if (box->isVisible()) parts.push_back(box);
    return parts;
}

// Each part shows at least half of its text's ink once `disable` has
// disabled the window (a mid-grey text loses only the faintest edges of its
// letters; the usual disabled grey leaves none, or under half on a menu bar).
void expectTextsKept(QWidget* window, const std::vector<QWidget*>& parts, const std::function<void()>& disable,
                     const std::string& name, int shade = 60) {
    ASSERT_FALSE(parts.empty()) << name;
    std::vector<int> enabled;
    for (QWidget* part : parts) enabled.push_back(textInk(part, shade));
    disable();
    QApplication::processEvents();
    ASSERT_FALSE(window->isEnabled()) << name;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE(name + ": " + parts[i]->metaObject()->className() + " '" + parts[i]->objectName().toStdString() +
                     "'");
        EXPECT_GT(enabled[i], 20) << "the text shows while the window works";
        EXPECT_GE(textInk(parts[i], shade) * 2, enabled[i]) << "the text fades into the face";
    }
    SaveScreenshot(window, name + "_disabled");
}

struct DisabledTextTest : ::testing::Test {
    DisabledTextTest() : scope(home.dir()) {
        log = std::make_unique<CLog>(kProductName, home.path("korbinet.log"));
        log->SetUi(&ui);
        InstallLog(log.get());
    }
    ~DisabledTextTest() override {
        InstallLog(nullptr);
        ClearCancelRequest();
    }
    Sandbox home;
    HomeScope scope;
    QtUiServices ui;
    std::unique_ptr<CLog> log;
};

}  // namespace

TEST_F(DisabledTextTest, TheTelnetWindowsMenusStayReadableWhileATransferHoldsIt) {
    CConfig config(home.dir());
    config.values().soundsOff = 1;
    CTelnetWin telnet(config, ui);
    telnet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&telnet));
    ui.SetSessionWindows([&] { return std::vector<QWidget*>{&telnet}; });
    CHost host(ui);
    // The menu bar's usual greyed texts keep a faint outline of their letters
    // and lose their body: they are measured by the pixels that stand out
    // clearly.
    expectTextsKept(
        &telnet, {telnet.menuBar()}, [&] { host.OpenTransferWindow(); }, "telnet_window", 180);
    host.CloseTransferWindow();
    EXPECT_TRUE(telnet.isEnabled());
}

TEST_F(DisabledTextTest, TheStatusWindowsLinesStayReadableWhenItIsDisabled) {
    CStatusWin status(ui);
    status.SetTitle("Checking project");
    status.SetLine1("index.htm");
    status.SetLine2("Reading file");
    QWidget* window = shownWindow("IDD_STATUS");
    ASSERT_NE(window, nullptr);
    expectTextsKept(
        window, textParts(window), [&] { window->setEnabled(false); }, "status_window");
}

TEST_F(DisabledTextTest, TheTransferWindowsFiguresStayReadableWhenItIsDisabled) {
    CHost host(ui);
    host.OpenTransferWindow();
    host.SetTransferStatus("Sending index.htm");
    host.ShowTotals(12, 36000);
    host.ShowRemaining(3, 9000);
    host.ShowCurrentFile("ftp.example.org", "/www/index.htm", 4096);
    QWidget* window = shownWindow("IDD_HOST");
    ASSERT_NE(window, nullptr);
    expectTextsKept(
        window, textParts(window), [&] { window->setEnabled(false); }, "transfer_window");
    host.CloseTransferWindow();
}
