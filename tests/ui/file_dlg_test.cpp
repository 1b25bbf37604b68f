/*
 * Drives the file dialog through its widgets: a test fills a Sandbox, opens a CFileDlg on it, then
 * types, clicks and reads the outcome from the dialog. Controls are found by object names that are
 * numbers, such as "1" for the confirming button and "1001" for the name box, so those names must
 * stay. Where a call blocks in a modal box, a WhenModal handler is registered before the call and
 * answers the box while the call waits. Masks, filters and mounted volumes are tested without a
 * dialog.
 */
#include "base/paths.h"
#include "project/thumb_cache.h"
#include "ui/kit/file_dlg.h"
#include "ui/kit/file_dlg_list.h"
#include "support/sandbox.h"
#include "ui_support.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace sl;
using namespace sl::ui;
using namespace sl::test;

namespace {

// Keeps the order of entries() and drops parent, directory and drive rows, so comparing the result
// checks the sorting as well as the filter.
std::vector<std::string> names(const CFileDlg& dialog) {
    std::vector<std::string> out;
    for (const FileEntry& e : dialog.entries())
        if (e.kind == FileEntry::kFile) out.push_back(e.name);
    return out;
}

// Rows 0, 4, 8 and so on are blue and the others red, so three rows in four are red. The preview
// test looks for that red.
void writePicture(const std::string& path, int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    for (int y = 0; y < h; y += 4)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(20, 20, 200));
    ASSERT_TRUE(image.save(QString::fromStdString(path)));
}

// Takes a plain QWidget because WhenModal handlers get the dialog as one.
QLineEdit* nameBox(QWidget* dialog) { return dialog->findChild<QLineEdit*>(QStringLiteral("1001")); }

}  // namespace

// "*.*" also takes names without a dot, while "*." takes only those. In "*a*b*" the order counts:
// "xxbxxaxx" has no b after its a and fails.
TEST(FileDialogMasks, WildcardsAndTheNoExtensionMask) {
    struct Case {
        const char* mask;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.*", "README", true},      {"*.*", "a.gif", true},       {"*.", "README", true},
        {"*.", "a.gif", false},       {"*.gif", "A.GIF", true},     {"*.gif", "a.gifx", false},
        {"a?c.htm", "abc.htm", true}, {"a?c.htm", "ac.htm", false}, {"*a*b*", "xxaxxbxx", true},
        {"*a*b*", "xxbxxaxx", false},
    };
    for (const Case& c : cases) EXPECT_EQ(MaskMatches(c.mask, c.name), c.matches) << c.mask << " " << c.name;

    // The filter text alternates between a description and its masks. The "|" at the end adds no
    // third type, and the blanks after the commas do not become part of a mask.
    auto types = ParseFileFilter("Web graphics files (*.gif, *.jpg, *.png)|*.gif, *.jpg, *.png|All files|*.*|");
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].masks, (std::vector<std::string>{"*.gif", "*.jpg", "*.png"}));
    // The result is an index into the types. "page.txt" fits only "*.*", at index 1, yet 0 is
    // expected: a file that no specific mask fits gets the first type, not the catch-all. The last
    // case shows that a full path works as well as a bare name.
    EXPECT_EQ(TypeForFile(types, "x.PNG"), 0);
    EXPECT_EQ(TypeForFile(ParseFileFilter("HTML files (*.htm)|*.htm|All files|*.*|"), "page.txt"), 0);
    EXPECT_EQ(TypeForFile(ParseFileFilter("Text|*.txt|Pages|*.htm|"), "/a/page.htm"), 1);
}

TEST(FileDialog, TypeListsOnlyItsMasksAndEachFileOnce) {
    Sandbox dir;
    dir.write("a.gif", "GIF89a");
    dir.write("b.jpg", "x");
    dir.write("c.txt", "x");
    dir.write("README", "x");
    dir.write(".hidden.gif", "x");
    dir.write("sub/inner.gif", "x");
    ::mkdir(dir.path(".git").c_str(), 0700);
    // a.gif fits both "*.gif" and "*.GIF", since masks ignore case, and must still be listed once.
    CFileDlg dialog(nullptr, dir.dir(),
                    "Web graphics files (*.gif, *.jpg, *.png)|*.gif,*.jpg,*.png,*.GIF|All files|*.*|", "", kFileDlgOpen,
                    0);
    EXPECT_EQ(names(dialog), (std::vector<std::string>{"a.gif", "b.jpg"}));
    ASSERT_GE(dialog.entries().size(), 2u);
    EXPECT_EQ(dialog.entries()[0].kind, FileEntry::kParent);
    EXPECT_EQ(dialog.entries()[1].kind, FileEntry::kDirectory);
    EXPECT_EQ(dialog.entries()[1].name, "sub");
    // The four are the parent, "sub", a.gif and b.jpg.
    EXPECT_EQ(dialog.entries().size(), 4u);  // no ".git"

    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("1002"));
    // Changing the type lists the directory again at once. Even "*.*" leaves out .hidden.gif, and
    // README comes before the names in small letters.
    types->setCurrentIndex(1);
    EXPECT_EQ(names(dialog), (std::vector<std::string>{"README", "a.gif", "b.jpg", "c.txt"}));

    CFileDlg noExtension(nullptr, dir.dir(), "Programs|*.|", "", kFileDlgOpen, 0);
    EXPECT_EQ(names(noExtension), (std::vector<std::string>{"README"}));
}

TEST(FileDialog, CaptionsButtonsAndStartState) {
    Sandbox dir;
    dir.write("site.htm", "x");
    struct Case {
        unsigned mode;
        const char* caption;
        const char* ok;
        const char* cancel;
        const char* label;
    } cases[] = {
        {kFileDlgOpen, "Open file", "Open", "Cancel", "File name:"},
        {kFileDlgSave, "Save file", "Save", "Cancel", "File name:"},
        {kFileDlgSelect, "Select a file", "Select", "Cancel", "File name:"},
        {kFileDlgSelect | kFileDlgMultiple, "Select files", "Select", "Cancel", "File name:"},
        {kFileDlgCreate | kFileDlgDone, "Create file", "Create", "Done", "File name:"},
        {kFileDlgDirectory, "Select a directory", "Select", "Cancel", "Directory:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // The proposed file is given with a directory that is not the one shown; only its last
        // part, "site.htm", may reach the name box.
        CFileDlg dialog(nullptr, dir.dir(), "HTML files (*.htm)|*.htm|All files|*.*|", "/elsewhere/site.htm", c.mode,
                        0);
        EXPECT_EQ(dialog.windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("1"))->text(), QString::fromLatin1(c.ok));
        EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("2"))->text(), QString::fromLatin1(c.cancel));
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("1008"))->text(), QString::fromLatin1(c.label));
        // A directory dialog proposes the start directory instead of a file, without the final
        // slash: "/tmp/x/" is shown as "/tmp/x".
        const QString expected = (c.mode & kFileDlgDirectory)
            ? QString::fromStdString(dir.dir().substr(0, dir.dir().size() - 1))
            : QStringLiteral("site.htm");
        EXPECT_EQ(nameBox(&dialog)->text(), expected);
        EXPECT_TRUE(dialog.findChild<QPushButton*>(QStringLiteral("1"))->isEnabled());
    }
    // An empty name leaves OK disabled until something is typed.
    CFileDlg empty(nullptr, dir.dir(), "All files|*.*|", "", kFileDlgOpen, 0);
    auto* ok = empty.findChild<QPushButton*>(QStringLiteral("1"));
    EXPECT_FALSE(ok->isEnabled());
    nameBox(&empty)->setText(QStringLiteral("x"));
    EXPECT_TRUE(ok->isEnabled());
    // Thumbnails disabled in the options turn a thumbnail request into list view.
    CFileDlg thumbs(nullptr, dir.dir(), "All files|*.*|", "", kFileDlgOpen | kFileDlgThumbnails, kFileDlgNoThumbnails);
    EXPECT_FALSE(thumbs.thumbnailView());
    CFileDlg thumbsOn(nullptr, dir.dir(), "All files|*.*|", "", kFileDlgOpen | kFileDlgThumbnails, 0);
    EXPECT_TRUE(thumbsOn.thumbnailView());
}

TEST(FileDialog, MustExistKeepsTheDialogOpen) {
    Sandbox dir;
    dir.write("there.htm", "x");
    CFileDlg dialog(nullptr, dir.dir(), "All files|*.*|", "missing.htm", kFileDlgOpen | kFileDlgMustExist, 0);
    dialog.show();
    // "missing.htm" is not in the directory, so this click may neither close the dialog nor set a
    // result. The same dialog then takes an existing name, which shows that a refusal leaves it
    // usable.
    ClickChild(&dialog, QStringLiteral("1"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
    nameBox(&dialog)->setText(QStringLiteral("there.htm"));
    ClickChild(&dialog, QStringLiteral("1"));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.file(), dir.path("there.htm"));
    EXPECT_EQ(dialog.directory(), dir.dir());
}

TEST(FileDialog, OverwriteIsAskedFirst) {
    Sandbox dir;
    dir.write("old.htm", "x");
    CFileDlg dialog(nullptr, dir.dir(), "All files|*.*|", "old.htm", kFileDlgSave | kFileDlgOverwrite, 0);
    dialog.show();
    QString asked, caption;
    // The handler has to be in place before the click, because the click does not return until the
    // question is answered.
    WhenModal(QStringLiteral("OVERWRITE_QUESTION"), [&](QWidget* box) {
        asked = static_cast<QMessageBox*>(box)->text();
        caption = box->windowTitle();
        SaveScreenshot(box, "file_dlg_overwrite");
        // Button "7" declines: the dialog stays open with its name, so the next click asks again.
        // Button "6" below agrees.
        ClickChild(box, QStringLiteral("7"));
    });
    ClickChild(&dialog, QStringLiteral("1"));
    EXPECT_EQ(asked,
              QStringLiteral("Overwrite existing file \"%1\"?").arg(QString::fromStdString(dir.path("old.htm"))));
    EXPECT_EQ(caption, QStringLiteral("Save file"));
    EXPECT_TRUE(dialog.isVisible());

    WhenModal(QStringLiteral("OVERWRITE_QUESTION"), [&](QWidget* box) { ClickChild(box, QStringLiteral("6")); });
    ClickChild(&dialog, QStringLiteral("1"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.file(), dir.path("old.htm"));

    // A new name is taken without a question.
    CFileDlg fresh(nullptr, dir.dir(), "All files|*.*|", "new.htm", kFileDlgSave | kFileDlgOverwrite, 0);
    // No handler is registered here, so a question would find nobody to answer it.
    fresh.show();
    ClickChild(&fresh, QStringLiteral("1"));
    EXPECT_EQ(fresh.result(), QDialog::Accepted);
}

TEST(FileDialog, TypedFullPathWinsOverTheCurrentDirectory) {
    // The dialog starts in `a` while the file lies only in `b`. After the choice directory() must
    // name `b`, taken from the typed path.
    Sandbox a, b;
    b.write("other.htm", "x");
    CFileDlg dialog(nullptr, a.dir(), "All files|*.*|", "", kFileDlgOpen | kFileDlgMustExist, 0);
    dialog.show();
    nameBox(&dialog)->setText(QString::fromStdString(b.path("other.htm")));
    ClickChild(&dialog, QStringLiteral("1"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.file(), b.path("other.htm"));
    EXPECT_EQ(dialog.directory(), b.dir());
}

TEST(FileDialog, SeveralFilesGiveTheNameBoxText) {
    Sandbox dir;
    dir.write("a.htm", "x");
    dir.write("b.htm", "x");
    FileChooserRequest request;
    request.directory = dir.dir();
    request.filter = "All files|*.*|";
    request.flags = kFileDlgSelect | kFileDlgMultiple;
    FileChooserResult result;
    // ChooseWithFileDlg makes its own dialog and returns only when that is closed, so the test
    // reaches it by its object name.
    WhenModal(QStringLiteral("IDD_KBN_FILE_1024"), [](QWidget* dialog) {
        nameBox(dialog)->setText(QStringLiteral("a.htm, b.htm"));
        ClickChild(dialog, QStringLiteral("1"));
    });
    ASSERT_TRUE(ChooseWithFileDlg(nullptr, request, result));
    // The text is split at the comma, and each name is joined to the directory shown.
    EXPECT_EQ(result.paths, (std::vector<std::string>{dir.path("a.htm"), dir.path("b.htm")}));
    EXPECT_EQ(result.directory, dir.dir());
}

TEST(FileDialog, RecentDirectoriesKeepTenAndDoNotRepeat) {
    // The list belongs to the whole process, so it is emptied before and after the test to keep
    // other tests' directories out of this one and this one's out of theirs.
    RecentDirectories& recent = RecentDirectories::Process();
    recent.Clear();
    Sandbox dir;
    dir.write("f.htm", "x");
    // Confirms a file in `directory`, which is what puts that directory on the list.
    auto choose = [](const std::string& directory) {
        CFileDlg dialog(nullptr, directory, "All files|*.*|", "f.htm", kFileDlgOpen, 0);
        dialog.show();
        ClickChild(&dialog, QStringLiteral("1"));
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    };
    choose(dir.dir());
    choose(dir.dir());
    EXPECT_EQ(recent.list(), (std::vector<std::string>{dir.dir()}));
    // These ten come on top of the one already listed, which makes eleven. The oldest, `dir`
    // itself, drops out, leaving d10 at the front and d1 at the back.
    for (int i = 1; i <= 10; ++i) {
        const std::string sub = dir.dir() + "d" + std::to_string(i) + "/";
        ASSERT_TRUE(MakeDirectories(sub));
        dir.write("d" + std::to_string(i) + "/f.htm", "x");
        choose(sub);
    }
    ASSERT_EQ(recent.list().size(), 10u);
    EXPECT_EQ(recent.list().front(), dir.dir() + "d10/");
    EXPECT_EQ(recent.list().back(), dir.dir() + "d1/");
    // Choosing one already listed leaves the order as it was.
    choose(dir.dir() + "d5/");
    EXPECT_EQ(recent.list().front(), dir.dir() + "d10/");
    recent.Clear();
}

TEST(FileDialog, ThumbnailsComeFromTheCacheAndThePreviewShowsTheSize) {
    Sandbox dir;
    writePicture(dir.path("photo.png"), 120, 60);
    dir.write("page.htm", "<html></html>");
    CFileDlg dialog(nullptr, dir.dir(), "All files|*.*|", "photo.png", kFileDlgOpen | kFileDlgThumbnails, 0);
    dialog.resize(640, 420);
    dialog.show();
    // Thumbnails are not expected to be ready when show() returns, so events are handled until the
    // cache file appears beside the pictures.
    ASSERT_TRUE(PumpUntil([&] { return FileExists(dir.path(kThumbCacheName)); }));
    QWidget* preview = dialog.findChild<QWidget*>(QStringLiteral("1004"));
    ASSERT_NE(preview, nullptr);
    const QImage shot = preview->grab().toImage();
    // The picture (red and blue stripes) is drawn inside the preview box.
    bool red = false;
    // The red (200, 40, 40) passes both limits, the blue (20, 20, 200) fails on its red part and a
    // white background on its green part. Scaling may blend the stripes: three red rows with one
    // blue give about (155, 35, 80), which still passes.
    for (int y = 0; y < shot.height() && !red; ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (qRed(shot.pixel(x, y)) > 150 && qGreen(shot.pixel(x, y)) < 90) red = true;
    EXPECT_TRUE(red);
    SaveScreenshot(&dialog, "file_dlg_thumbnails");

    // With the preview disabled the box stays empty.
    dialog.findChild<QAbstractButton*>(QStringLiteral("1006"))->click();
    const QImage empty = preview->grab().toImage();
    bool anyRed = false;
    for (int y = 0; y < empty.height(); ++y)
        for (int x = 0; x < empty.width(); ++x)
            if (qRed(empty.pixel(x, y)) > 150 && qGreen(empty.pixel(x, y)) < 90) anyRed = true;
    EXPECT_FALSE(anyRed);
    // Only the preview was switched off, so no other option bit may be set.
    EXPECT_EQ(dialog.options(), unsigned(kFileDlgNoPreview));

    // Button "1010" goes from thumbnails to the list view.
    ClickChild(&dialog, QStringLiteral("1010"));
    EXPECT_FALSE(dialog.thumbnailView());
    SaveScreenshot(&dialog, "file_dlg_list");
}

TEST(FileDialog, OptionsAreWrittenBackEvenWhenCancelled) {
    Sandbox dir;
    std::string directory = dir.dir(), file;
    // Starts with the thumbnail option set and with a bit that neither button below touches.
    // Button "1006" sets kFileDlgNoPreview and "1007" clears kFileDlgNoThumbnails, so 0x100 must
    // come back unchanged next to the new bit.
    std::int16_t options = 0x100 | kFileDlgNoThumbnails;
    WhenModal(QStringLiteral("IDD_KBN_FILE_1024"), [](QWidget* dialog) {
        dialog->findChild<QAbstractButton*>(QStringLiteral("1006"))->click();
        dialog->findChild<QAbstractButton*>(QStringLiteral("1007"))->click();
        ClickChild(dialog, QStringLiteral("2"));
    });
    // False reports the cancelled choice; `options` is an in-out argument and is updated all the
    // same.
    EXPECT_FALSE(RunFileDlg(nullptr, directory, "All files|*.*|", file, kFileDlgOpen, options));
    EXPECT_EQ(options, 0x100 | kFileDlgNoPreview);
}

TEST(FileDialog, NewFolderAndTheWayUpToTheDriveLevel) {
    Sandbox dir;
    CFileDlg dialog(nullptr, dir.dir(), "All files|*.*|", "", kFileDlgOpen, 0);
    dialog.show();
    // The name box starts empty with its OK button disabled; typing a name enables it, which the
    // click at the end depends on.
    WhenModal(QStringLiteral("IDD_KBN_NEWFOLDER"), [](QWidget* box) {
        auto* ok = box->findChild<QPushButton*>(QStringLiteral("1"));
        EXPECT_FALSE(ok->isEnabled());
        box->findChild<QLineEdit*>(QStringLiteral("100"))->setText(QStringLiteral("fresh"));
        SaveScreenshot(box, "file_dlg_newfolder");
        ok->click();
    });
    ClickChild(&dialog, QStringLiteral("1005"));
    EXPECT_TRUE(DirectoryExists(dir.path("fresh")));
    // Looks for the folder in the open dialog's own entries: it has to be listed without the
    // directory being opened again.
    bool listed = false;
    for (const FileEntry& e : dialog.entries())
        listed = listed || (e.kind == FileEntry::kDirectory && e.name == "fresh");
    EXPECT_TRUE(listed);

    // A name that cannot be a folder gets the error box.
    WhenModal(QStringLiteral("IDD_KBN_NEWFOLDER"), [](QWidget* box) {
        // "fresh" was made a moment ago, so creating it a second time has to fail.
        box->findChild<QLineEdit*>(QStringLiteral("100"))->setText(QStringLiteral("fresh"));
        ClickChild(box, QStringLiteral("1"));
    });
    QString error;
    // The error box comes up after the name box closes.
    WhenModal(
        QStringLiteral("NEWFOLDER_ERROR"),
        [&](QWidget* box) {
            error = box->windowTitle() + ": " + static_cast<QMessageBox*>(box)->text();
            static_cast<QMessageBox*>(box)->accept();
        },
        8000);
    ClickChild(&dialog, QStringLiteral("1005"));
    EXPECT_EQ(error, QStringLiteral("New folder: Unable to create new directory"));

    // Nothing lies above "/", so the button for going up leads to the list of drives, shown as
    // "Desktop". No folder can be made there, hence the disabled button.
    dialog.ChangeDirectory("/");
    ClickChild(&dialog, QStringLiteral("1013"));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("1003"))->text(), QStringLiteral("Desktop"));
    EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("1005"))->isEnabled());
    ASSERT_FALSE(dialog.entries().empty());
    EXPECT_EQ(dialog.entries().front().kind, FileEntry::kDrive);
    EXPECT_EQ(dialog.entries().front().name, "/");
    SaveScreenshot(&dialog, "file_dlg_desktop");
}

TEST(FileDialogVolumes, DriveLevelShowsTheMountedVolumes) {
    // The volumes come from the one reader of platform/mounted_volumes.h.
    const std::vector<MountedVolume> v = VolumesFromMountTable(
        "/dev/sda1 / ext4 rw 0 0\n"
        "proc /proc proc rw 0 0\n"
        "/dev/sda2 /home/ann ext4 rw 0 0\n"
        "tmpfs /run tmpfs rw 0 0\n"
        "/dev/sdb1 /media/ann/USB\\040STICK vfat rw 0 0\n"
        "/dev/sr0 /mnt/cd iso9660 ro 0 0\n"
        "server:/export /mnt/share nfs4 rw 0 0\n"
        "/dev/sdc1 /srv/data ext4 rw 0 0\n",
        "/home/ann", [](const std::string& device) { return device == "/dev/sdb1" ? "USB STICK" : ""; });
    // Five of the eight mounts are listed: proc, the tmpfs on /run and /srv/data are left out.
    // "\040" is how a mount table writes a space, and it has to come back as a real one in the
    // name.
    const std::vector<FileEntry> drives = ListDrives(v);
    std::vector<std::string> names, labels;
    std::vector<int> icons;
    for (const FileEntry& e : drives) {
        EXPECT_EQ(e.kind, FileEntry::kDrive);
        names.push_back(e.name);
        labels.push_back(e.label);
        icons.push_back(e.icon);
    }
    // Names end in "/" so that they can serve as directories, while the labels show the path
    // without it.
    EXPECT_EQ(names, (std::vector<std::string>{"/", "/home/ann/", "/media/ann/USB STICK/", "/mnt/cd/", "/mnt/share/"}));
    EXPECT_EQ(labels,
              (std::vector<std::string>{"/ (Fixed disk)", "/home/ann (Fixed disk)", "/media/ann/USB STICK (Usb stick)",
                                        "/mnt/cd (CD-ROM drive)", "/mnt/share (CD-ROM/Network)"}));
    EXPECT_EQ(icons,
              (std::vector<int>{kFileIconFixed, kFileIconFixed, kFileIconRemovable, kFileIconCdrom, kFileIconNetwork}));
    // The table above holds no RAM disk or floppy, so their icons are checked directly.
    EXPECT_EQ(DriveIconOf(VolumeKind::Ram), kFileIconFixed);
    EXPECT_EQ(DriveIconOf(VolumeKind::Floppy), kFileIconFloppy);
    // "/home/ann/site/" lies under both "/" and "/home/ann/", and the closer mount point wins.
    // "/srv/data/" is not among the volumes, so its path falls back to "/".
    ASSERT_NE(VolumeOf(v, "/home/ann/site/"), nullptr);
    EXPECT_EQ(VolumeOf(v, "/home/ann/site/")->mountPoint, "/home/ann/");
    EXPECT_EQ(VolumeOf(v, "/srv/data/")->mountPoint, "/");
}

TEST(FileDialog, SeveralFilesChosenInTheListAreAllReturned) {
    Sandbox dir;
    for (const char* name : {"a.htm", "b.htm", "c.htm", "d.htm"}) dir.write(name, "<html></html>");
    FileChooserRequest request;
    request.title = "Add HTML file";
    request.directory = dir.dir();
    request.filter = "HTML files (*.htm)|*.htm|";
    request.options = kChooseMustExist | kChooseSeveral;
    const struct {
        const char* name;
        std::vector<const char*> clicks;  // the first plain, then with Ctrl
        bool shiftLast;
        bool enter;  // Enter in the list instead of a click on the button
        std::vector<std::string> chosen;
    } cases[] = {
        {"two with Ctrl", {"a.htm", "c.htm"}, false, false, {"a.htm", "c.htm"}},
        {"a range with Shift", {"b.htm", "d.htm"}, true, false, {"b.htm", "c.htm", "d.htm"}},
        {"one", {"d.htm"}, false, false, {"d.htm"}},
        {"two with Ctrl, then Enter", {"a.htm", "c.htm"}, false, true, {"a.htm", "c.htm"}},
        {"a range, then Enter", {"b.htm", "d.htm"}, true, true, {"b.htm", "c.htm", "d.htm"}},
        {"one, then Enter", {"b.htm"}, false, true, {"b.htm"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString boxText;
        WhenModal(QStringLiteral("IDD_KBN_FILE_1024"), [&](QWidget* dialog) {
            auto* list = dialog->findChild<QListWidget*>(QStringLiteral("1000"));
            for (std::size_t i = 0; i < c.clicks.size(); ++i) {
                // Items are matched by the start of their text, so the file names in this test
                // must not begin alike; exactly one match is required.
                const auto found = list->findItems(QString::fromLatin1(c.clicks[i]), Qt::MatchStartsWith);
                ASSERT_EQ(found.size(), 1);
                // The first click selects one file. For b.htm and d.htm with shiftLast, the second
                // click carries Shift and takes c.htm along; without shiftLast, Ctrl adds just the
                // file clicked.
                const Qt::KeyboardModifiers mods = i == 0       ? Qt::NoModifier
                    : (c.shiftLast && i + 1 == c.clicks.size()) ? Qt::ShiftModifier
                                                                : Qt::ControlModifier;
                // visualItemRect gives viewport coordinates, so the click has to go to the
                // viewport and not to the list.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, list->visualItemRect(found[0]).center());
            }
            // Read while the dialog still exists, for the failure messages below.
            boxText = nameBox(dialog)->text();
            if (c.enter)
                QTest::keyClick(list, Qt::Key_Return);
            else
                ClickChild(dialog, QStringLiteral("1"));
        });
        FileChooserResult result;
        ASSERT_TRUE(ChooseWithFileDlg(nullptr, request, result)) << boxText.toStdString();
        std::vector<std::string> expected;
        for (const std::string& n : c.chosen) expected.push_back(dir.path(n));
        // The paths are expected in list order, with the files inside a range included.
        EXPECT_EQ(result.paths, expected) << "name box: " << boxText.toStdString();
    }
}

TEST(FileDialog, ADirectoryTypedIntoTheNameBoxIsOpened) {
    Sandbox dir;
    dir.write("sub/inner.prj", "x");
    dir.write("sub/deeper/x.prj", "x");
    const struct {
        const char* name;
        unsigned mode;
        const char* typed;  // relative to the start directory, or "@" for its full path
        const char* opened;
    } cases[] = {
        {"open, relative", kFileDlgOpen | kFileDlgMustExist, "sub", "sub/"},
        {"save, relative with slash", kFileDlgSave | kFileDlgOverwrite, "sub/", "sub/"},
        {"save, full path", kFileDlgSave | kFileDlgOverwrite, "@sub/deeper", "sub/deeper/"},
        {"select, parent", kFileDlgSelect, "sub/deeper/..", "sub/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // "site.prj" is only proposed and does not exist, so it can return to the name box but
        // never shows up in the listing.
        CFileDlg dialog(nullptr, dir.dir(), "Project files (*.prj)|*.prj|All files|*.*|", "site.prj", c.mode, 0);
        dialog.show();
        std::string typed = c.typed;
        // The sandbox's path is known only at run time, so "@sub/deeper" stands for that path
        // followed by "sub/deeper".
        if (typed[0] == '@') typed = dir.path(typed.substr(1));
        nameBox(&dialog)->setText(QString::fromStdString(typed));
        QTest::keyClick(nameBox(&dialog), Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(nameBox(&dialog)->text(), QStringLiteral("site.prj")) << "the proposed name comes back";
        const std::vector<std::string> listed = names(dialog);
        const std::string opened = dir.path(c.opened);
        // The final slash is cut off first so that FileNamePart gives the last directory:
        // ".../sub/deeper" gives "deeper" and so x.prj; the other cases open "sub", which holds
        // inner.prj.
        const std::string expected =
            FileNamePart(opened.substr(0, opened.size() - 1)) == "deeper" ? "x.prj" : "inner.prj";
        // Each directory holds a different project file, so the listing shows which one was really
        // opened.
        EXPECT_EQ(listed, std::vector<std::string>{expected});
        // A file name then confirms in that directory.
        if (c.mode & kFileDlgMustExist)
            nameBox(&dialog)->setText(QString::fromStdString(expected));
        else
            nameBox(&dialog)->setText(QStringLiteral("new.prj"));
        // With kFileDlgMustExist the name has to be the listed file. The other modes get
        // "new.prj", which exists nowhere, so no overwrite question comes up.
        QTest::keyClick(nameBox(&dialog), Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // For "sub/deeper/.." this is the resolved path ending in "sub/", without the dots.
        EXPECT_EQ(dialog.directory(), opened);
        EXPECT_EQ(dialog.file(), opened + ((c.mode & kFileDlgMustExist) ? expected : std::string("new.prj")));
    }
}
