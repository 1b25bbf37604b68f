/*
 * Checks the sound manager's path rule through a recording sound output, and the headless user
 * interface's fixed answers and message text through a temporary stream. Three interfaces share
 * that stream, and at the end it must hold the one message box and nothing else, so the questions
 * and the status window may leave no trace there.
 */
#include "base/csndmgr.h"
#include "base/headless_ui.h"
#include "base/status_win.h"
#include "support/recording_sound.h"

#include <gtest/gtest.h>
#include <cstdio>

using namespace sl;

TEST(CSndMgr, BareNamesPlayFromTheProgramDirectory) {
    test::RecordingSound out;
    CSndMgr snd("/opt/siteloom/", out);
    snd.Play("ready.wav");
    snd.Play("/usr/share/sounds/x.wav");
    // An empty name plays nothing, hence two expected entries for three calls.
    snd.Play("");
    EXPECT_EQ(out.played, (std::vector<std::string>{"/opt/siteloom/ready.wav", "/usr/share/sounds/x.wav"}));
}

TEST(HeadlessUi, AnswersFromOptionsAndPrintsBoxes) {
    std::FILE* err = std::tmpfile();
    ASSERT_NE(err, nullptr);
    HeadlessUi def(HeadlessAnswers::Default, err);
    EXPECT_EQ(def.AskYesNo("Q", "?"), Answer::No);
    EXPECT_EQ(def.AskYesNoCancel("Q", "?"), Answer::Cancel);
    HeadlessUi yes(HeadlessAnswers::Yes, err);
    EXPECT_EQ(yes.AskYesNoCancel("Q", "?"), Answer::Yes);
    HeadlessUi no(HeadlessAnswers::No, err);
    EXPECT_EQ(no.AskYesNo("Q", "?"), Answer::No);
    def.MessageBox(MessageIcon::Stop, "T", "Unable to open file\r\n\"/a\"");
    {
        // Not a terminal: the status window draws nothing.
        CStatusWin status(def);
        status.SetLine1("Checking");
        status.SetProgress(1, 2);
        EXPECT_EQ(status.GetProgressBar().position(), 1);
    }
    std::fflush(err);
    std::rewind(err);
    char buf[256] = {};
    std::size_t n = std::fread(buf, 1, sizeof buf - 1, err);
    std::fclose(err);
    // The CR LF inside the text comes out as a bare newline.
    EXPECT_EQ(std::string(buf, n), "error: Unable to open file\n\"/a\"\n");
}
