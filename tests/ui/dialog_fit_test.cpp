// The small name dialogs sized to what they show: a long directory or file
// name is seen whole when the dialog opens, with the system font.
#include "screen_check.h"
#include "ui_support.h"

#include "ui/resbrowser/rename_dlg.h"
#include "ui/session/session_dialogs.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace sl;
using namespace sl::ui;
using namespace sl::test;

namespace {

// The text box shows its whole text: no part of it lies beyond the box.
void expectWhole(QLineEdit* field, const std::string& name) {
    const int needed = QFontMetrics(field->font()).horizontalAdvance(field->text());
    EXPECT_GE(field->width(), needed + 8) << name << ": " << field->width() << " px for " << needed;
}

}  // namespace

TEST(DialogFit, NameDialogsShowTheirWholeText) {
    const std::string longDirectory = "/home/webmaster/sites/quillmore-example/public_html/images/gallery/2026/";
    const std::string longFile = "a-rather-long-picture-name-from-the-gallery-of-2026.jpeg";
    const std::string shortName = "a.gif";
    for (const std::string& text : {longDirectory, shortName}) {
        SCOPED_TRACE(text);
        CNameDialog dialog(nullptr, CNameDialog::kDirectoryName, text);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QLineEdit* field = dialog.findChild<QLineEdit*>(QString::number(kDlgNameField));
        ASSERT_NE(field, nullptr) << "the box keeps its control number";
        expectWhole(field, "directory box");
        // At least forty characters wide, whatever the text.
        EXPECT_GE(field->width(), 40 * QFontMetrics(field->font()).averageCharWidth());
        ExpectLegible(&dialog, "directory dialog");
        if (text == longDirectory) SaveScreenshot(&dialog, "dialog_directory_name");
    }
    CFileNameDlg rename(nullptr, longFile);
    rename.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rename));
    EXPECT_EQ(rename.edit()->objectName(), QStringLiteral("100"));
    expectWhole(rename.edit(), "rename box");
    SaveScreenshot(&rename, "dialog_rename");
}
