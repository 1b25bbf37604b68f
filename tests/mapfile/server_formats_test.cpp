// NCSA and CERN map files: reading, writing, type detection.
#include "mapfile/cern_format.h"
#include "mapfile/cmapfile.h"
#include "mapfile/detect_map_type.h"
#include "mapfile/ncsa_format.h"
#include "map_test_util.h"
#include "support/captured_log.h"
#include "support/fake_ui.h"

#include <gtest/gtest.h>

using namespace sl;
using sl::test::CapturedLog;
using sl::test::Sandbox;
using sl::test::Shape;

namespace {

// The tests here write small map texts into a sandbox folder, run the NCSA and CERN readers,
// writers and the type detector on them, and compare shapes, file bytes and log lines. Each read
// gives a success flag, a record for the default address, and the shapes. A false flag does not
// mean an empty result, because the readers report a bad line and keep the good shapes around it.
// The last tests go through CMapFile, which detects the type and then reads. CapturedLog sorts
// messages by level: 1 holds the read errors, 2 the detection messages and warnings, 4 the
// progress text.
struct Read {
    bool ok;
    MapRecord record;
    std::vector<CMapShape> shapes;
};

// The text always lands in "in.map" of the given box, which is why the expected error messages
// name that path. A second call with the same box replaces the earlier text, so out and in can be
// checked in one test.
Read ReadNcsaText(const Sandbox& box, const std::string& text) {
    Read r;
    std::string path = box.write("in.map", text);
    r.ok = ReadNcsa(path, r.record, r.shapes);
    return r;
}

Read ReadCernText(const Sandbox& box, const std::string& text) {
    Read r;
    std::string path = box.write("in.map", text);
    r.ok = ReadCern(path, r.record, r.shapes);
    return r;
}

}  // namespace

// Detection needs both a fitting file name and a line that gives the format away. Coordinates in
// parentheses right after the shape word mean CERN, an address there means NCSA, and an AREA tag
// means client side. A default line alone leaves the type unknown.
TEST(MapDetect, FirstShapeLineDecides) {
    Sandbox box;
    struct Case {
        const char* name;
        const char* text;
        int expected;
    };
    const Case cases[] = {
        {"a.map", "# rect in a comment decides too\r\nrect u 1,2 3,4\r\n", kMapNcsa},
        {"a.map", "default x\r\nRECT (1,2) (3,4) u\r\n", kMapCern},
        {"a.map", "<area shape=rect coords=\"1,2,3,4\">\r\n", kMapClientSide},
        {"a.htm", "<HTML><MAP><AREA SHAPE=\"rect\" HREF=x>\r\n", kMapClientSide},
        {"UPPER.MAP", "rect u 1,2 3,4\r\n", kMapNcsa},
        {"a.txt", "rect u 1,2 3,4\r\n", kMapTypeUnknown},  // neither .map nor .htm
        {"a.map", "default x\r\n# nothing else\r\n", kMapTypeUnknown},
        {"lf.map", "default x\npoly u 1,2 3,4 5,6\n", kMapNcsa},
        {"page.htm", "<HTML>\r\n<AREA COORDS=\"1,2,3,4\" HREF=x>\r\n", kMapClientSide},  // no SHAPE
        // The file's own name decides, not the folders it lies in.
        {"site.html.d/nav.map", "rect u 1,2 3,4\r\n", kMapNcsa},
        {"site.htm.d/nav.map", "rect (1,2) (3,4) u\r\n", kMapCern},
        {"maps.map.d/notes.txt", "rect u 1,2 3,4\r\n", kMapTypeUnknown},
        {"maps.map.d/page.html", "<AREA SHAPE=\"rect\"\r\n", kMapClientSide},
        {"PAGE.SHTML", "<AREA SHAPE=\"poly\"\r\n", kMapClientSide},
    };
    // Several rows share the name a.map, so each is written and examined before the next replaces
    // it. The text is printed on failure because the name would not tell the rows apart.
    for (const Case& c : cases) EXPECT_EQ(DetectMapTypeOfFile(box.write(c.name, c.text)), c.expected) << c.text;
    EXPECT_EQ(DetectMapTypeOfFile(box.path("missing.map")), kMapFileMissing);
}

// DetectMapType folds "missing" and "unknown" into the same -1, so only the logged text tells a
// user which of them happened.
TEST(MapDetect, ReportsMissingAndUnknownFiles) {
    Sandbox box;
    CapturedLog log;
    EXPECT_EQ(DetectMapType(box.path("missing.map")), -1);
    EXPECT_EQ(DetectMapType(box.write("x.map", "nothing\r\n")), -1);
    // The log keeps a message box's text on one line.
    std::vector<test::LogLine> expected = {
        {2, "File: " + box.path("missing.map") + " Couldn't find map file"},
        {2, "\"" + box.path("x.map") + "\"  contains an unrecognized map format."},
    };
    // The whole log is compared, in call order and with levels, so an extra message from either
    // call fails the test too.
    EXPECT_EQ(log.lines(), expected);
}

TEST(MapNcsa, ReadsShapesDescriptionsAndDefault) {
    Sandbox box;
    // A comment line describes the entry that follows it. Two in a row do not add up: the later
    // one replaces the earlier, so "First One" must vanish.
    Read r = ReadNcsaText(box,
                          "# Home Page\r\n"
                          "default Index.HTM\r\n"
                          "#  First One\r\n"
                          "#Second wins\r\n"
                          "RECT Pages/Index.HTM 1,2 30,40\r\n"
                          "poly p.htm 1,1 5,1 5,5 1,5\r\n"
                          "  circle c.htm 10,10 20,10\r\n"
                          "rect last.htm 7,8 9,10");  // no line end on the last line
    EXPECT_TRUE(r.ok);
    // The NCSA reader puts addresses in lower case, the default as well as those of the shapes.
    // The CERN reader leaves them alone.
    EXPECT_EQ(r.record.defaultUrl, "index.htm");
    EXPECT_EQ(r.record.defaultDescription, "Home Page");
    ASSERT_EQ(r.shapes.size(), 4u);
    EXPECT_EQ(r.shapes[0], Shape(SHAPE_RECT, "pages/index.htm", {{1, 2}, {30, 40}}, "Second wins"));
    // This shape has no comment of its own, so its empty description shows that "Second wins" was
    // used up by the rectangle before it.
    EXPECT_EQ(r.shapes[1], Shape(SHAPE_POLY, "p.htm", {{1, 1}, {5, 1}, {5, 5}, {1, 5}}));
    // A circle keeps the corners of its bounding square.
    EXPECT_EQ(r.shapes[2], Shape(SHAPE_CIRCLE, "c.htm", {{0, 0}, {20, 20}}));
    EXPECT_EQ(r.shapes[3].url, "last.htm");
}

TEST(MapNcsa, BadLinesAreReportedAndReadingGoesOn) {
    struct Case {
        const char* line;
        const char* message;
    };
    // The rows fail at successive stages: shape word, then address, then points. "rect u 1,2" has
    // one point where two are needed, and "circle u 1,2 3" breaks off in the middle of its second
    // point.
    const Case cases[] = {
        {"", "Unrecognized shape"},
        {"square u 1,2 3,4", "Unrecognized shape"},
        {"rect", "No URL found"},
        {"rect u 1,2", "Bad coordinate detected"},
        {"circle u 1,2 3", "Bad coordinate detected"},
    };
    // A new sandbox and log for each row keep the count of one error tied to that row alone.
    for (const Case& c : cases) {
        Sandbox box;
        CapturedLog log;
        Read r = ReadNcsaText(box, std::string("# gone\r\n") + c.line + "\r\n# kept\r\nrect a 1,2 3,4\r\n");
        EXPECT_FALSE(r.ok) << c.line;
        ASSERT_EQ(r.shapes.size(), 1u) << c.line;
        EXPECT_EQ(r.shapes[0].description, "kept");  // a bad line clears the pending description
        std::vector<std::string> errors = log.texts(1);
        ASSERT_EQ(errors.size(), 1u) << c.line;
        EXPECT_EQ(errors[0], "File: " + box.path("in.map") + " " + c.message);
    }
}

TEST(MapNcsa, OverLongUrlIsRefusedAndLongDescriptionCutWithAWarning) {
    Sandbox box;
    CapturedLog log;
    std::string longText(300, 'd');
    // The two limits act differently. An address of 261 characters costs the whole shape and logs
    // an error, while a description of 300 is cut to its first 260 and its shape stays, with only
    // a warning.
    Read r =
        ReadNcsaText(box, "rect " + std::string(261, 'u') + " 1,2 3,4\r\n# " + longText + "\r\nrect ok 1,2 3,4\r\n");
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.shapes.size(), 1u);
    EXPECT_EQ(r.shapes[0].description, longText.substr(0, 260));
    EXPECT_EQ(log.texts(1).size(), 1u);
    EXPECT_EQ(log.texts(2).size(), 1u);
}

TEST(MapNcsa, WritesDefaultShapesAndCircles) {
    Sandbox box;
    MapRecord record;
    record.defaultUrl = "index.htm";
    // Corners are deliberately given in reverse order. The rectangle must be written just as
    // stored, 30,40 before 1,2, while the circle must give the same centre whichever corner comes
    // first.
    std::vector<CMapShape> shapes = {
        Shape(SHAPE_RECT, "a.htm", {{30, 40}, {1, 2}}, "The A"),
        Shape(SHAPE_POLY, "p.htm", {{1, 1}, {5, 1}, {3, 4}}),
        Shape(SHAPE_CIRCLE, "c.htm", {{50, 50}, {30, 30}}),
    };
    std::string path = box.path("out.map");
    ASSERT_TRUE(WriteNcsa(path, record, shapes));
    // The circle's corners 50,50 and 30,30 give centre (50+30)/2=40 on both axes and radius 10.
    // The edge point is written to the right of the centre, at 40+10=50,40.
    EXPECT_EQ(test::ReadWholeFile(path),
              "# Default URL\r\ndefault index.htm\r\n"
              "# The A\r\nrect a.htm 30,40 1,2\r\n"
              "poly p.htm 1,1 5,1 3,4\r\n"
              "circle c.htm 40,40 50,40\r\n");
    // The empty default description comes back as "Default URL".
    MapRecord back;
    std::vector<CMapShape> backShapes;
    ASSERT_TRUE(ReadNcsa(path, back, backShapes));
    // An empty default description therefore does not survive a round trip, since the placeholder
    // comment is read back as real text.
    EXPECT_EQ(back.defaultDescription, "Default URL");
    EXPECT_EQ(backShapes[2].CircleCentre(), (MapPoint{40, 40}));
    EXPECT_EQ(backShapes[2].CircleRadius(), 10);
}

TEST(MapNcsa, CircleLineComesBackUnchanged) {
    Sandbox box;
    Read r = ReadNcsaText(box, "circle u 10,10 20,10\r\n");
    ASSERT_EQ(r.shapes.size(), 1u);
    std::string out = box.path("out.map");
    ASSERT_TRUE(WriteNcsa(out, r.record, r.shapes));
    // The record has no default address, so neither a default line nor its comment is written. The
    // text matches because its edge point already lies to the right of the centre, where the
    // writer puts it.
    EXPECT_EQ(test::ReadWholeFile(out), "circle u 10,10 20,10\r\n");
    // An edge point above the centre gives the same circle, not a flat one.
    Read up = ReadNcsaText(box, "circle u 10,10 10,0\r\n");
    ASSERT_EQ(up.shapes.size(), 1u);
    // The points differ by 0 across and 10 down, so a radius taken from the horizontal distance
    // alone would be 0.
    EXPECT_EQ(up.shapes[0].CircleRadius(), 10);
}

TEST(MapCern, ReadsShapesWithUrlCaseKept) {
    Sandbox box;
    // In this format the points come before the address. The input also mixes in a bare line feed,
    // blanks inside the parentheses and blanks after the address, none of which may end up in the
    // result.
    Read r = ReadCernText(box,
                          "default Home.HTM\r\n"
                          "RECT (1,2) (30,40) Pages/Index.HTM\r\n"
                          "circle (40,40) 10 C.htm\r\n"
                          "poly (1,1) (5,1) (5,5) P.htm\n"
                          "rect ( 7 , 8 ) (9,10) spaced.htm  \r\n");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.record.defaultUrl, "Home.HTM");
    EXPECT_EQ(r.record.defaultDescription, "");
    ASSERT_EQ(r.shapes.size(), 4u);
    EXPECT_EQ(r.shapes[0], Shape(SHAPE_RECT, "Pages/Index.HTM", {{1, 2}, {30, 40}}));
    // Centre 40,40 and radius 10 become the corners 30,30 and 50,50, the same form the NCSA reader
    // stores, so later code need not know the source format.
    EXPECT_EQ(r.shapes[1], Shape(SHAPE_CIRCLE, "C.htm", {{30, 30}, {50, 50}}));
    EXPECT_EQ(r.shapes[2], Shape(SHAPE_POLY, "P.htm", {{1, 1}, {5, 1}, {5, 5}}));
    EXPECT_EQ(r.shapes[3], Shape(SHAPE_RECT, "spaced.htm", {{7, 8}, {9, 10}}));
}

TEST(MapCern, BadLinesAreReportedAndReadingGoesOn) {
    struct Case {
        const char* line;
        const char* message;
    };
    // CERN files have no comments here, so a "#" line is an error. A lone "#" fails for want of an
    // address, but "# a comment" has further words and fails on its shape word instead. A blank
    // line likewise reports a missing address, unlike in NCSA.
    const Case cases[] = {
        {"", "No URL found"},
        {"#", "No URL found"},
        {"# a comment", "Unrecognized shape"},
        {"rect (1,2) u", "Bad coordinate detected"},
        {"circle (1,2) u", "Bad coordinate detected"},  // no radius
        {"circle 5 u", "Bad coordinate detected"},  // no centre
    };
    for (const Case& c : cases) {
        Sandbox box;
        CapturedLog log;
        Read r = ReadCernText(box, std::string(c.line) + "\r\nrect (1,2) (3,4) u\r\n");
        EXPECT_FALSE(r.ok) << c.line;
        EXPECT_EQ(r.shapes.size(), 1u) << c.line;
        std::vector<std::string> errors = log.texts(1);
        ASSERT_EQ(errors.size(), 1u) << c.line;
        EXPECT_EQ(errors[0], "File: " + box.path("in.map") + " " + c.message);
    }
}

// What both server formats share: the file, the lines and their limit.
TEST(MapServerFormats, MissingFileAndOverLongLines) {
    using Reader = bool (*)(const std::string&, MapRecord&, std::vector<CMapShape>&);
    // Both readers have the same signature, so one loop can run the same checks on each. The CERN
    // row has no line before the long one, because a "#" line would log an error of its own there.
    const struct {
        const char* format;
        Reader read;
        const char* before;  // a line the over-long one must not take anything from
        const char* shapeLine;
    } formats[] = {
        {"NCSA", ReadNcsa, "# lost\r\n", "rect after.htm 1,2 3,4"},
        {"CERN", ReadCern, "", "rect (1,2) (3,4) after.htm"},
    };
    for (const auto& f : formats) {
        Sandbox box;
        {
            // The inner block ends this capture before the next one starts, which keeps the
            // missing-file error out of the second comparison.
            CapturedLog log;
            MapRecord record;
            std::vector<CMapShape> shapes;
            EXPECT_FALSE(f.read(box.path("missing.map"), record, shapes)) << f.format;
            EXPECT_EQ(log.texts(1), std::vector<std::string>{"Unable to open file \"" + box.path("missing.map") + "\""})
                << f.format;
        }
        // A line over the limit is reported and passed over, whatever it
        // holds, and the lines after it are read.
        CapturedLog log;
        MapRecord record;
        std::vector<CMapShape> shapes;
        const std::string path = box.write(
            "long.map",
            std::string(f.before) + "rect " + std::string(70000, 'x') + " 1,2 3,4\r\n" + f.shapeLine + "\r\n");
        EXPECT_FALSE(f.read(path, record, shapes)) << f.format;
        // Exactly one message is expected. If the rest of the 70000-character line were taken as a
        // new line, it would add a second error or a false shape.
        EXPECT_EQ(log.texts(1), std::vector<std::string>{"File: " + path + " Line longer than 65536 characters"})
            << f.format;
        ASSERT_EQ(shapes.size(), 1u) << f.format;
        EXPECT_EQ(shapes[0], Shape(SHAPE_RECT, "after.htm", {{1, 2}, {3, 4}})) << f.format;
    }
}

TEST(MapCern, WritesWithoutDescriptions) {
    Sandbox box;
    MapRecord record;
    record.defaultUrl = "Home.htm";
    record.defaultDescription = "not written";
    std::vector<CMapShape> shapes = {
        Shape(SHAPE_RECT, "A.htm", {{1, 2}, {30, 40}}, "not written"),
        Shape(SHAPE_CIRCLE, "c.htm", {{50, 50}, {30, 30}}),
        Shape(SHAPE_POLY, "p.htm", {{1, 1}, {5, 1}, {3, 4}}),
    };
    std::string path = box.path("out.map");
    ASSERT_TRUE(WriteCern(path, record, shapes));
    // Both descriptions are dropped, that of the record and that of the rectangle. The circle is
    // written as centre and radius, so corners 50,50 and 30,30 become (40,40) 10.
    EXPECT_EQ(test::ReadWholeFile(path),
              "default Home.htm\r\n"
              "rect (1,2) (30,40) A.htm\r\n"
              "circle (40,40) 10 c.htm\r\n"
              "poly (1,1) (5,1) (3,4) p.htm\r\n");
}

TEST(MapLoad, BlankLineLogsOneErrorAndLeavesNoSelection) {
    // The first text is NCSA and the second CERN. LoadMap is not told which, so the blank line
    // must have the same effect whichever reader detection picks.
    for (const char* text :
         {"rect a 1,2 3,4\r\n\r\nrect b 5,6 7,8\r\n", "rect (1,2) (3,4) a\r\n\r\nrect (5,6) (7,8) b\r\n"}) {
        Sandbox box;
        CapturedLog log;
        test::FakeUi ui;
        CMapFile doc(ui);
        doc.record().mapPath = box.write("blank.map", text);
        EXPECT_FALSE(doc.LoadMap());
        // A failed load still keeps the shapes on both sides of the blank line. Callers cannot
        // take false to mean that the document is empty.
        EXPECT_EQ(doc.ShapeCount(), 2);
        EXPECT_EQ(doc.selection(), -1);
        EXPECT_EQ(log.texts(1).size(), 1u);
        EXPECT_EQ(log.texts(4), std::vector<std::string>{"Loading map file..."});
        EXPECT_EQ(ui.reloads, std::vector<bool>{true});  // the message window comes forward
    }
}

TEST(MapLoad, CleanFileSelectsTheFirstShape) {
    Sandbox box;
    test::FakeUi ui;
    CMapFile doc(ui);
    doc.record().mapPath = box.write("ok.map", "rect (1,2) (3,4) a\r\n");
    EXPECT_TRUE(doc.LoadMap());
    // The type was not set beforehand; LoadMap stores what it detected from the parentheses.
    // Filling the document this way must not mark it as modified.
    EXPECT_EQ(doc.record().mapType, kMapCern);
    EXPECT_EQ(doc.selection(), 0);
    EXPECT_FALSE(doc.IsModified());
}

TEST(MapServerFormats, PolygonLinesLongerThanDetectionLooksAtReadBack) {
    Sandbox box;
    std::vector<MapPoint> points;
    // Four-digit numbers make each NCSA point ten characters with its blank, so 200 points give
    // 2000, and "poly p.htm" and the line end bring the file to 2012.
    for (int i = 0; i < 200; ++i) points.push_back({1000 + i, 2000 + i});
    std::vector<CMapShape> shapes = {Shape(SHAPE_POLY, "p.htm", points)};
    MapRecord record;
    std::string ncsa = box.path("n.map"), cern = box.path("c.map");
    ASSERT_TRUE(WriteNcsa(ncsa, record, shapes));
    ASSERT_TRUE(WriteCern(cern, record, shapes));
    ASSERT_GT(test::ReadWholeFile(ncsa).size(), 2000u);
    // Detection has to decide from the start of such a line, yet the readers must still return all
    // 200 points.
    EXPECT_EQ(DetectMapTypeOfFile(ncsa), kMapNcsa);
    EXPECT_EQ(DetectMapTypeOfFile(cern), kMapCern);
    std::vector<CMapShape> a, b;
    MapRecord ra, rb;
    EXPECT_TRUE(ReadNcsa(ncsa, ra, a));
    EXPECT_TRUE(ReadCern(cern, rb, b));
    EXPECT_EQ(a, shapes);
    EXPECT_EQ(b, shapes);
}
