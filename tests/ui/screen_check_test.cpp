// The window checks themselves: a cut caption, a control outside its
// parent and two controls on top of each other are found; a window laid
// out by its layout has none of them.
#include "screen_check.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using namespace sl::test;

namespace {

bool Mentions(const std::vector<std::string>& faults, const std::string& text) {
    // Matches a part of a fault, so tests need not name pixel widths, which depend on the font.
    for (const std::string& f : faults)
        if (f.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(ScreenCheck, FindsCutCaptionsStrayAndOverlappingControls) {
    QWidget window;
    window.resize(200, 120);
    auto* narrow = new QLabel(QStringLiteral("A caption far too long for its place"), &window);
    narrow->setGeometry(5, 5, 40, 20);
    auto* stray = new QPushButton(QStringLiteral("Go"), &window);
    // Reaches to 240 by 130 in a window of 200 by 120.
    stray->setGeometry(180, 100, 60, 30);
    auto* first = new QCheckBox(QStringLiteral("One"), &window);
    first->setGeometry(5, 40, 80, 20);
    auto* second = new QCheckBox(QStringLiteral("Two"), &window);
    // Shares x 50 to 84 and y 45 to 59 with the first box.
    second->setGeometry(50, 45, 80, 20);
    auto* squeezed = new QPushButton(QStringLiteral("&Browse for the file..."), &window);
    squeezed->setGeometry(5, 70, 50, 24);
    // Unshown widgets are skipped, so the faults can be collected only from here on.
    window.show();
    const std::vector<std::string> faults = LegibilityFaults(&window);
    EXPECT_TRUE(Mentions(faults, "\"A caption far too long for its place\" needs")) << faults.size();
    // Matches because the button has no object name, which would otherwise stand after the class
    // name.
    EXPECT_TRUE(Mentions(faults, "QPushButton lies outside its parent"));
    EXPECT_TRUE(Mentions(faults, "cover each other"));
    // The reported caption has lost its mnemonic sign, unlike the text set above.
    EXPECT_TRUE(Mentions(faults, "\"Browse for the file...\" needs"));
}

TEST(ScreenCheck, AWindowLaidOutByItsLayoutIsLegible) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("A caption of some length")));
    layout->addWidget(new QCheckBox(QStringLiteral("&Include on tool menu")));
    layout->addWidget(new QPushButton(QStringLiteral("Browse...")));
    auto* list = new QListWidget;
    list->addItems({QStringLiteral("first"), QStringLiteral("second")});
    layout->addWidget(list);
    // Showing the window makes the layout place its widgets; the row rectangles read below depend
    // on that.
    window.show();
    EXPECT_TRUE(LegibilityFaults(&window).empty());
    EXPECT_EQ(VisibleRowTexts(list), (QStringList{"first", "second"}));
}

TEST(ScreenCheck, InkIsWhatDiffersFromTheBackground) {
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(QColor(192, 192, 192));
    EXPECT_EQ(InkIn(picture, picture.rect()), 0);
    // The temporary painter ends with this statement, so the picture is complete before it is
    // counted. It fills 4 by 3 = 12 pixels.
    QPainter(&picture).fillRect(QRect(10, 5, 4, 3), Qt::black);
    EXPECT_EQ(InkIn(picture, picture.rect()), 12);
    // The area ends at x 11, so just columns 10 and 11 of the black block fall inside: 2 by 3 = 6.
    EXPECT_EQ(PixelsOf(picture, QRect(0, 0, 12, 20), Qt::black), 6);
}
