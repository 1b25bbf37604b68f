/*
 * Opens real modal boxes, turns filter lists into Qt filters and switches cursors, then checks
 * what the user would get. A box holds up its caller until it is answered, so each test first arms
 * WhenModal with a handler and only then makes the call that opens the box. The handler reads the
 * widgets, found by numeric object names, and clicks a button, which lets the call return. What it
 * saw comes back through locals captured by reference.
 */
#include "base/clog.h"
#include "ui/kit/msgbox.h"
#include "ui/kit/picture.h"
#include "ui/kit/qt_ui_services.h"
#include "support/recording_sound.h"
#include "support/sandbox.h"
#include "ui_support.h"

#include <QLabel>
#include <QMessageBox>

#include <gtest/gtest.h>

using namespace sl;
using namespace sl::ui;
using namespace sl::test;

namespace {

// The defaults mark a handler that never ran or a child that was not found: -1 matches no expected
// picture number.
struct Shown {
    int picture = -1;
    QString title, text;
    bool found = false;
};

// Answers the next message box, noting what it showed.
void answerBox(Shown& shown, const std::string& screenshot) {
    // The handler runs after answerBox has returned, so the screenshot name is captured by value.
    // shown is a reference, and the caller must keep it alive until the box has been answered.
    WhenModal(QStringLiteral("IDD_KBN_MSGBOX"), [&shown, screenshot](QWidget* box) {
        auto* picture = box->findChild<CPicture*>(QStringLiteral("1000"));
        auto* text = box->findChild<QLabel*>(QStringLiteral("1001"));
        shown.found = picture && text;
        if (picture) shown.picture = picture->pictureNumber();
        if (text) shown.text = text->text();
        shown.title = box->windowTitle();
        if (!screenshot.empty()) SaveScreenshot(box, screenshot);
        // Clicking comes last, since it answers the box and everything must be read before that.
        ClickChild(box, QStringLiteral("1"));
    });
}

}  // namespace

TEST(MessageBox, KindsShowTheirBitmapTextAndSound) {
    Sandbox dir;
    QtUiServices ui;
    RecordingSound sound;
    CLog log(kProductName, dir.path("korbinet.log"));
    log.SetUi(&ui);
    log.SetSoundOutput(&sound);
    // The first argument switches sounds off, so false leaves them on; the true further down
    // silences them.
    log.SetSounds(false, "error.wav");

    struct Case {
        LogKind kind;
        const char* text;
        int picture;
        bool sound;
        const char* screenshot;
    } cases[] = {
        {kLogError | kLogBox, "Unable to open file\r\n\"/tmp/x.htm\"", 1002, true, "msgbox_stop"},
        {kLogWarning | kLogBox, "You have not specified a tool to use for files with this extension: .xyz", 1001, true,
         "msgbox_exclamation"},
        {kLogStatus | kLogBox, "Project is up to date; no files to send.", 1000, false, "msgbox_information"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(LogKindNumber(c.kind));
        // The recorder is shared by all rounds; without clearing it the count below would include
        // earlier boxes.
        sound.played.clear();
        Shown shown;
        answerBox(shown, c.screenshot);
        // Passing the text through "%s" keeps a percent sign in it from being read as a format.
        log.Report(c.kind, "%s", c.text);
        ASSERT_TRUE(shown.found);
        EXPECT_EQ(shown.picture, c.picture);
        EXPECT_EQ(shown.title, QStringLiteral("Quillmore Siteloom"));
        EXPECT_EQ(sound.played.size(), c.sound ? 1u : 0u);
    }

    // The embedded line break shows as two lines in the box.
    Shown shown;
    answerBox(shown, "");
    log.Report(kLogWarning | kLogBox, "first line\nsecond line");
    EXPECT_EQ(shown.text, QStringLiteral("first line\nsecond line"));

    // With sounds off the box shows silently.
    log.SetSounds(true, "error.wav");
    sound.played.clear();
    Shown quiet;
    answerBox(quiet, "");
    log.Report(kLogError | kLogBox, "quiet");
    EXPECT_TRUE(quiet.found);
    EXPECT_TRUE(sound.played.empty());
}

TEST(MessageBox, LineBreaksOfEveryKind) {
    // A "\r\n" pair counts as one break, while a lone "\r" or "\n" is a break by itself, so the
    // next input gives three lines.
    EXPECT_EQ(MessageLines("a\r\nb"), QStringLiteral("a\nb"));
    EXPECT_EQ(MessageLines("a\rb\nc"), QStringLiteral("a\nb\nc"));
    // The two bytes c3 a9 are one UTF-8 character and must not come out as two.
    EXPECT_EQ(MessageLines("caf\xc3\xa9"), QString::fromUtf8("caf\xc3\xa9"));
}

TEST(QuestionBoxes, AnswersComeFromTheButtonPressed) {
    QtUiServices ui;
    struct Case {
        bool withCancel;
        const char* button;
        Answer expected;
    } cases[] = {
        {false, "6", Answer::Yes}, {false, "7", Answer::No},    {true, "6", Answer::Yes},
        {true, "7", Answer::No},   {true, "2", Answer::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The two questions are separate dialogs with their own names, so the handler has to wait
        // for the one this case opens.
        QString name = c.withCancel ? QStringLiteral("QUESTION_YESNOCANCEL") : QStringLiteral("QUESTION_YESNO");
        QString caption;
        WhenModal(name, [&caption, &c](QWidget* box) {
            caption = box->windowTitle();
            ClickChild(box, QLatin1String(c.button));
        });
        Answer a = c.withCancel ? ui.AskYesNoCancel("Save project", "Save the changes?")
                                : ui.AskYesNo("Create directory", "Create it?");
        EXPECT_EQ(a, c.expected);
        EXPECT_EQ(caption, c.withCancel ? QStringLiteral("Save project") : QStringLiteral("Create directory"));
    }
}

TEST(FileChooser, FilterListsBecomeQtFilters) {
    // Descriptions and patterns alternate between the bars. The pattern is added in brackets even
    // if the description already names it, hence "(*.log)" twice.
    EXPECT_EQ(QtFilterList("Log files (*.log)|*.log|All files|*.*|"),
              QStringLiteral("Log files (*.log) (*.log);;All files (*.*)"));
    // Semicolons separate patterns within one filter and become spaces; ";;" appears only between
    // filters.
    EXPECT_EQ(QtFilterList("Pictures|*.gif;*.jpg|"), QStringLiteral("Pictures (*.gif *.jpg)"));
    EXPECT_EQ(QtFilterList(""), QString());
}

TEST(Cursors, WaitCursorNestsAndBusyCursorSteps) {
    QtUiServices ui;
    ui.WaitCursor(true);
    ui.WaitCursor(true);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Two calls with true make a depth of 2, so this one drops it to 1 and the cursor stays; the
    // next reaches 0 and removes it.
    ui.WaitCursor(false);
    EXPECT_NE(QApplication::overrideCursor(), nullptr) << "the outer operation still runs";
    ui.WaitCursor(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ui.WaitCursor(false);  // an extra off does no harm
    // The depth stops at 0. At -1, the next true would only bring it back to 0.
    EXPECT_EQ(ui.waitDepth(), 0);

    // True starts the animation at frame 0 and each false advances it, wrapping from 3 back to 0.
    ui.BusyCursorStep(true);
    EXPECT_EQ(ui.busyFrame(), 0);
    for (int expected : {1, 2, 3, 0, 1}) {
        ui.BusyCursorStep(false);
        EXPECT_EQ(ui.busyFrame(), expected);
    }
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BitmapCursor);
    // No call here takes the busy cursor away; it has to vanish while events are being pumped.
    EXPECT_TRUE(PumpUntil([] { return QApplication::overrideCursor() == nullptr; }, 3000))
        << "the busy cursor gives way once the steps stop";
}
