// The document as the editor uses it: round trips through every map type,
// companions of a dropped file, the question before a change is thrown away.
#include "base/paths.h"
#include "mapfile/cmapfile.h"
#include "map_test_util.h"
#include "support/captured_log.h"
#include "support/fake_ui.h"

#include <gtest/gtest.h>

using namespace sl;
using sl::test::CapturedLog;
using sl::test::ReadWholeFile;
using sl::test::Sandbox;
using sl::test::Shape;

namespace {

// Chosen to survive a round trip unchanged. The circle's corners are given top-left first, the
// order in which a reader rebuilds them from centre and radius. The rectangle's are given the
// other way round, to show that its order is kept. No shape covers the whole 300 x 150 picture,
// since a client-side page would give that back as the default link.
const std::vector<CMapShape>& SampleShapes() {
    static const std::vector<CMapShape> shapes = {
        Shape(SHAPE_RECT, "pages/a.htm", {{30, 40}, {1, 2}}, "First"),
        Shape(SHAPE_CIRCLE, "c.htm", {{30, 30}, {50, 50}}),
        Shape(SHAPE_POLY, "p.htm", {{100, 10}, {290, 10}, {200, 140}}, "Tri"),
    };
    return shapes;
}

}  // namespace

TEST(MapDocument, RoundTripsThroughEveryTypeWithARealPicture) {
    struct Case {
        std::int16_t type;
        const char* file;
        bool descriptions;
    };
    // NCSA and CERN share the .map ending, so the type checked after reading must come from the
    // file's content. CERN does not carry descriptions, hence the flag.
    const Case cases[] = {{kMapNcsa, "pic.map", true}, {kMapCern, "pic.map", false}, {kMapClientSide, "pic.htm", true}};
    for (const Case& c : cases) {
        Sandbox box;
        test::FakeUi ui;
        CMapFile doc(ui);
        doc.record().imagePath = test::CopyPicture(box, "pic.gif");
        // The picture gives the document its size, which the client-side form needs for its
        // default area.
        ASSERT_TRUE(doc.LoadPicture());
        EXPECT_EQ(doc.ImageWidth(), 300);
        EXPECT_EQ(doc.ImageHeight(), 150);
        doc.record().mapType = c.type;
        doc.record().mapPath = box.path(c.file);
        doc.record().mapName = "pic";
        doc.record().defaultUrl = "home.htm";
        for (const CMapShape& s : SampleShapes()) EXPECT_TRUE(doc.AddShape(s));
        ASSERT_TRUE(doc.SaveMap()) << c.type;

        CMapFile back(ui);
        // Opened through the picture alone: the map is found by the shared base name, and its
        // type, default link and shapes all come from the file.
        ASSERT_TRUE(back.OpenCompanions(box.path("pic.gif"))) << c.type;
        EXPECT_EQ(back.record().mapType, c.type);
        EXPECT_EQ(back.record().mapPath, box.path(c.file));
        EXPECT_EQ(back.record().defaultUrl, "home.htm");
        ASSERT_EQ(back.ShapeCount(), 3) << c.type;
        for (int i = 0; i < 3; ++i) {
            CMapShape expected = SampleShapes()[static_cast<std::size_t>(i)];
            // Without this, the CERN case would expect descriptions that its file cannot hold.
            if (!c.descriptions) expected.description.clear();
            EXPECT_EQ(back.shapes()[static_cast<std::size_t>(i)], expected) << c.type << " shape " << i;
        }
        // Loading selects the first shape and does not count as a change.
        EXPECT_EQ(back.selection(), 0);
        EXPECT_FALSE(back.IsModified());
    }
}

TEST(MapDocument, CircleConvertsToCernAndClientSide) {
    Sandbox box;
    test::FakeUi ui;
    CMapFile doc(ui);
    doc.SetImageSize(100, 100);
    // Corners 50,50 and 30,30 give the centre (50+30)/2 = 40 and the radius (50-30)/2 = 10, which
    // both files below must show.
    EXPECT_TRUE(doc.AddShape(Shape(SHAPE_CIRCLE, "u", {{50, 50}, {30, 30}})));
    doc.record().mapType = kMapCern;
    doc.record().mapPath = box.path("c.map");
    ASSERT_TRUE(doc.SaveMap());
    EXPECT_EQ(ReadWholeFile(box.path("c.map")), "circle (40,40) 10 u\r\n");
    // The same document is saved again under another type and path. The type is read at each save,
    // and the shapes are not altered by the first one.
    doc.record().mapType = kMapClientSide;
    doc.record().mapPath = box.path("c.htm");
    ASSERT_TRUE(doc.SaveMap());
    EXPECT_NE(ReadWholeFile(box.path("c.htm")).find("COORDS=\"40,40,10\""), std::string::npos);
}

TEST(MapDocument, ServerTypesRefuseWhatTheyCannotHold) {
    struct Case {
        std::int16_t type;
        CMapShape shape;
    };
    // The last case matters because these maps are read line by line: a description with a line
    // break would put its second half on a line of its own.
    const Case cases[] = {
        {kMapNcsa, Shape(SHAPE_RECT, "", {{1, 1}, {2, 2}})},  // NOHREF has no NCSA form
        {kMapCern, Shape(SHAPE_RECT, "a b.htm", {{1, 1}, {2, 2}})},  // a blank would end the URL
        {kMapNcsa, Shape(SHAPE_RECT, "a.htm", {{1, 1}}, "")},  // one point
        {kMapNcsa, Shape(SHAPE_RECT, std::string(261, 'u'), {{1, 1}, {2, 2}})},
        {kMapNcsa, Shape(SHAPE_RECT, "a.htm", {{1, 1}, {2, 2}}, "two\r\nlines")},
    };
    for (const Case& c : cases) {
        Sandbox box;
        CapturedLog log;
        test::FakeUi ui;
        CMapFile doc(ui);
        doc.record().mapType = c.type;
        // An existing file shows that the refusal comes before anything is written over it.
        doc.record().mapPath = box.write("keep.map", "rect old 1,1 2,2\r\n");
        // Adding accepts all of these shapes. They are checked against the map type at the save,
        // since the type can still change until then.
        EXPECT_TRUE(doc.AddShape(c.shape));
        EXPECT_FALSE(doc.SaveMap()) << c.shape.url;
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(ReadWholeFile(box.path("keep.map")), "rect old 1,1 2,2\r\n");
        // One refused shape gives exactly one error.
        EXPECT_EQ(log.texts(1).size(), 1u);
    }
}

TEST(MapDocument, FailedSaveKeepsTheOldFile) {
    Sandbox box;
    CapturedLog log;
    test::FakeUi ui;
    CMapFile doc(ui);
    // The folder does not exist, so the file cannot be created. The document must stay modified,
    // or the user could close it and lose the shapes.
    doc.record().mapPath = box.path("no/such/dir/x.map");
    EXPECT_TRUE(doc.AddShape(Shape(SHAPE_RECT, "a", {{1, 1}, {2, 2}})));
    EXPECT_FALSE(doc.SaveMap());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(log.texts(1), std::vector<std::string>{"Unable to open file \"" + box.path("no/such/dir/x.map") + "\""});
}

TEST(MapDocument, ConfirmDiscardAsksOnlyWhenModified) {
    struct Case {
        bool modified;
        Answer answer;
        bool expected;
        bool saved;
    };
    // Yes saves and goes on, No goes on without saving, and Cancel stops the caller. An unmodified
    // document goes on at once, so its queued answer is not used.
    const Case cases[] = {
        {false, Answer::Cancel, true, false},
        {true, Answer::Yes, true, true},
        {true, Answer::No, true, false},
        {true, Answer::Cancel, false, false},
    };
    for (const Case& c : cases) {
        Sandbox box;
        test::FakeUi ui;
        CMapFile doc(ui);
        doc.record().mapPath = box.path("x.map");
        EXPECT_TRUE(doc.AddShape(Shape(SHAPE_RECT, "a", {{1, 1}, {2, 2}})));
        // Has to follow AddShape, which marks the document as modified itself.
        doc.SetModified(c.modified);
        ui.answers = {c.answer};
        EXPECT_EQ(doc.ConfirmDiscard(), c.expected);
        EXPECT_EQ(ui.questions.size(), c.modified ? 1u : 0u);
        if (c.modified) {
            EXPECT_EQ(ui.questions[0], "Quillmore Siteloom image map editor: File has changed. Save before closing?");
        }
        // The file did not exist before, so its presence shows whether a save took place.
        EXPECT_EQ(sl::FileExists(box.path("x.map")), c.saved);
    }
}

TEST(MapDocument, CancelledQuestionKeepsThePicture) {
    Sandbox box;
    test::FakeUi ui;
    CMapFile doc(ui);
    test::CopyPicture(box, "one.gif");
    test::CopyPicture(box, "two.gif");
    // No map lies beside the picture, and opening it still succeeds: the document starts with no
    // shapes.
    ASSERT_TRUE(doc.OpenCompanions(box.path("one.gif")));
    EXPECT_TRUE(doc.AddShape(Shape(SHAPE_RECT, "a", {{1, 1}, {2, 2}})));
    ui.answers = {Answer::Cancel};
    // The question comes before anything is replaced, so after a cancel both the picture path and
    // the shape are as they were.
    EXPECT_FALSE(doc.OpenCompanions(box.path("two.gif")));
    EXPECT_EQ(doc.record().imagePath, box.path("one.gif"));
    EXPECT_EQ(doc.ShapeCount(), 1);
    EXPECT_EQ(ui.questions.size(), 1u);
    ui.answers = {Answer::No};
    EXPECT_TRUE(doc.OpenCompanions(box.path("two.gif")));
    EXPECT_EQ(ui.questions.size(), 2u);  // asked once, not again by the picture loading
    EXPECT_EQ(doc.ShapeCount(), 0);
}

TEST(MapDocument, CompanionsOfADroppedFile) {
    struct Case {
        const char* dropped;
        std::vector<const char*> present;
        bool loaded;
        const char* imagePath;
        const char* mapPath;
        int kind;
        const char* message;
    };
    // For a map, a .jpg is taken before a .bmp, and the picture's ending is matched in upper case
    // too. For a picture, .map is taken before .htm. A picture without a map still loads and gets
    // the path of a .map yet to be made, with a warning. A map without a picture keeps its path,
    // but the call fails. An unknown type is refused even with a picture beside it.
    const Case cases[] = {
        {"m.map", {"m.map", "m.jpg", "m.bmp"}, 1, "m.jpg", "m.map", 0, ""},
        {"m.map", {"m.map", "m.GIF"}, 1, "m.GIF", "m.map", 0, ""},
        {"m.map", {"m.map"}, 0, "", "m.map", 1, "Cannot find a matching .gif or .jpg file for  \"%s\""},
        {"m.txt", {"m.txt", "m.gif"}, 0, "", "", 2, "Unrecognized file type: \"%s\""},
        {"m.gif", {"m.gif", "m.htm", "m.map"}, 1, "m.gif", "m.map", 0, ""},
        {"m.gif", {"m.gif", "m.htm"}, 1, "m.gif", "m.htm", 0, ""},
        {"m.gif", {"m.gif"}, 1, "m.gif", "m.map", 2, "Cannot find a matching .map file for  \"%s\""},
    };
    for (const Case& c : cases) {
        Sandbox box;
        CapturedLog log;
        test::FakeUi ui;
        for (const char* f : c.present) {
            std::string name = f;
            // Takes the last three characters, so names added to the table need a three-letter
            // ending.
            std::string ext = name.substr(name.size() - 3);
            if (ext == "gif" || ext == "GIF" || ext == "jpg" || ext == "bmp")
                test::CopyPicture(box, name);
            else if (ext == "htm")
                box.write(name, "<HTML><MAP><AREA SHAPE=rect COORDS=\"1,2,3,4\" HREF=h></MAP></HTML>");
            else
                box.write(name, "rect u 1,2 3,4\r\n");
        }
        CMapFile doc(ui);
        EXPECT_EQ(doc.OpenCompanions(box.path(c.dropped)), c.loaded) << c.dropped;
        EXPECT_EQ(doc.record().imagePath, *c.imagePath ? box.path(c.imagePath) : "") << c.dropped;
        EXPECT_EQ(doc.record().mapPath, *c.mapPath ? box.path(c.mapPath) : "") << c.dropped;
        if (*c.message) {
            char text[600];
            // The message in the table is a format whose %s takes the full path of the dropped
            // file, not of the companion that was looked for.
            std::snprintf(text, sizeof text, c.message, box.path(c.dropped).c_str());
            EXPECT_EQ(log.texts(c.kind), std::vector<std::string>{text}) << c.dropped;
        } else {
            EXPECT_TRUE(log.texts(1).empty()) << c.dropped;
            EXPECT_TRUE(log.texts(2).empty()) << c.dropped;
            // Both kinds of map written above hold one rectangle, so a count of 1 shows that the
            // companion was read and not just named.
            EXPECT_EQ(doc.ShapeCount(), 1) << c.dropped;
        }
    }
}

TEST(MapDocument, UnreadablePictureIsReportedAndTheMapStillLoads) {
    Sandbox box;
    CapturedLog log;
    test::FakeUi ui;
    CMapFile doc(ui);
    std::vector<std::string> status;
    doc.onStatusText = [&](const std::string& t) { status.push_back(t); };
    // Starts with a GIF signature but cannot be decoded, so the companion is found by name and
    // fails only when loaded.
    box.write("bad.gif", "GIF89a but not really");
    box.write("bad.map", "rect u 1,2 3,4\r\n");
    // False because of the picture alone: the map beside it is read all the same, as the shape
    // count shows.
    EXPECT_FALSE(doc.OpenCompanions(box.path("bad.map")));
    EXPECT_FALSE(doc.ImageLoaded());
    EXPECT_EQ(doc.ShapeCount(), 1);
    EXPECT_EQ(log.texts(1), std::vector<std::string>{"Unable to open file \"" + box.path("bad.gif") + "\""});
    // The status text and the wait cursor must both be put back on the failing path as well, or
    // the editor would look busy for good.
    EXPECT_EQ(status, (std::vector<std::string>{"Loading image file...", ""}));
    EXPECT_EQ(ui.waitCursor, (std::vector<bool>{true, false}));
}

TEST(MapDocument, OpenCommandAsksForThePictureWhenNoneMatches) {
    Sandbox box;
    CapturedLog log;
    test::FakeUi ui;
    CMapFile doc(ui);
    box.write("page.htm", "<HTML><MAP NAME=a><AREA SHAPE=rect COORDS=\"1,2,3,4\" HREF=h></MAP></HTML>");
    // No file has been queued, so the chooser returns nothing. It is asked once, and then the
    // missing picture is reported.
    EXPECT_FALSE(doc.OpenMapFile(box.path("page.htm")));  // the chooser was cancelled
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    EXPECT_EQ(
        log.texts(2),
        std::vector<std::string>{"Cannot find a matching .gif or .jpg file for  \"" + box.path("page.htm") + "\"."});
    ui.chosenFiles = {test::CopyPicture(box, "elsewhere.gif")};
    // The chosen picture need not share the page's name, and the map is then read from the page as
    // usual.
    EXPECT_TRUE(doc.OpenMapFile(box.path("page.htm")));
    EXPECT_EQ(doc.record().mapName, "a");
    EXPECT_EQ(doc.ShapeCount(), 1);
    // Drops the earlier messages, so the next check sees just the refusal of the text file.
    log.clear();
    EXPECT_FALSE(doc.OpenMapFile(box.write("x.txt", "rect")));
    EXPECT_EQ(log.texts(1), std::vector<std::string>{"\"" + box.path("x.txt") + "\"  does not contain an image map."});
}
