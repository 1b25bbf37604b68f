// Client-side maps: reading the chosen MAP of a page and writing it back
// into the page without touching any other byte.
#include "mapfile/client_side_format.h"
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

// A document on a copy of a fixture page, with the 300 x 150 picture.
struct PageDoc {
    Sandbox box;
    // Must stand before doc, which is built on it. Tests fill in its answers after construction,
    // and the document still sees them.
    test::FakeUi ui;
    CMapFile doc{ui};
    std::string page;
    // The page's bytes before any load or save. Tests cut their expected results out of this copy,
    // which shows that the text around the MAP is unchanged.
    std::string original;
    explicit PageDoc(const std::string& fixture) {
        // The fixture is copied into the sandbox because the tests save over the page.
        original = ReadWholeFile(test::MapFixture(fixture));
        page = box.write(fixture, original);
        doc.record().mapPath = page;
        // Stands in for loading a picture. The size matters to the reader: a rectangle of
        // 0,0,300,150 covers the whole picture and is taken as the default link, not as a shape.
        doc.SetImageSize(300, 150);
    }
};

// A shape as read from an AREA with NOHREF (or only with ALT text).
CMapShape NoHref(CMapShape s, std::string alt = {}, bool noHref = true) {
    // The flag is a parameter so that a linked shape with ALT text can be built here too, by
    // passing false.
    s.noHref = noHref;
    s.alt = std::move(alt);
    return s;
}

}  // namespace

TEST(ClientSide, NewMapRoundTripsWithPolygonsAndTheDefault) {
    Sandbox box;
    test::FakeUi ui;
    CMapFile doc(ui);
    doc.record().imagePath = test::CopyPicture(box, "pic.gif");
    ASSERT_TRUE(doc.LoadPicture());
    // A reference into the document, so the offsets that SaveMap stores can be read through r
    // afterwards.
    MapRecord& r = doc.record();
    r.mapType = kMapClientSide;
    r.mapPath = box.path("pic.htm");
    r.mapName = "nav";
    r.defaultUrl = "home.htm";
    r.defaultDescription = "Home";
    // The rectangle and the circle both start with their bottom-right corner. The rectangle keeps
    // that order in the file, but the circle is written as centre and radius: (50+30)/2 = 40 and
    // (50-30)/2 = 10. Its corner order is lost, so it is compared separately after reading.
    const std::vector<CMapShape> shapes = {
        Shape(SHAPE_RECT, "a.htm", {{30, 40}, {1, 2}}, "The A"),
        Shape(SHAPE_POLY, "p.htm", {{1, 1}, {50, 1}, {25, 40}, {3, 30}}),
        Shape(SHAPE_CIRCLE, "c.htm", {{50, 50}, {30, 30}}),
    };
    for (const CMapShape& s : shapes) EXPECT_TRUE(doc.AddShape(s));
    ASSERT_TRUE(doc.SaveMap());
    EXPECT_FALSE(doc.IsModified());
    const std::string element =
        "<MAP NAME=\"nav\">\r\n"
        "<AREA SHAPE=\"rect\" COORDS=\"30,40, 1,2\" HREF=\"a.htm\" NAME=\"The A\">\r\n"
        "<AREA SHAPE=\"polygon\" COORDS=\"1,1, 50,1, 25,40, 3,30\" HREF=\"p.htm\">\r\n"
        "<AREA SHAPE=\"circle\" COORDS=\"40,40,10\" HREF=\"c.htm\">\r\n"
        "<AREA SHAPE=\"rect\" COORDS=\"0,0,300,150\" HREF=\"home.htm\" ALT=\"Home\">\r\n";
    EXPECT_EQ(ReadWholeFile(r.mapPath), "<HTML>\r\n<BODY>\r\n" + element + "</MAP>\r\n</BODY>\r\n</HTML>\r\n");
    // The new page opens with two lines of 8 bytes each, so the MAP tag starts at 16. The end
    // offset points at the closing tag, not past it.
    EXPECT_EQ(r.mapStart, 16);
    EXPECT_EQ(r.mapEnd, 16 + static_cast<int>(element.size()));

    CMapFile back(ui);
    back.record().mapPath = r.mapPath;
    // Has to come before LoadMap, or the last AREA could not be recognised as covering the
    // picture.
    back.SetImageSize(300, 150);
    ASSERT_TRUE(back.LoadMap());
    EXPECT_EQ(back.record().mapType, kMapClientSide);
    EXPECT_EQ(back.record().mapName, "nav");
    EXPECT_EQ(back.record().defaultUrl, "home.htm");
    EXPECT_EQ(back.record().defaultDescription, "Home");  // taken from the default area's ALT
    ASSERT_EQ(back.ShapeCount(), 3);
    EXPECT_EQ(back.shapes()[0], shapes[0]);
    EXPECT_EQ(back.shapes()[1], shapes[1]);
    EXPECT_EQ(back.shapes()[2], Shape(SHAPE_CIRCLE, "c.htm", {{30, 30}, {50, 50}}));
    EXPECT_EQ(back.record().mapStart, r.mapStart);
    EXPECT_EQ(back.record().mapEnd, r.mapEnd);
}

TEST(ClientSide, TwoMapsAskAndTheChosenOneIsRewrittenInPlace) {
    PageDoc p("two_maps.htm");
    CapturedLog log;
    // The index of the map to pick from the list offered, here the second.
    p.ui.mapChoices = {1};
    ASSERT_FALSE(p.doc.LoadMap());  // the bad area was reported
    // The page was read under a status window, closed afterwards.
    EXPECT_EQ(p.ui.status.windowsCreated, 1);
    EXPECT_EQ(p.ui.status.windowsOpen, 0);
    ASSERT_EQ(p.ui.mapChoicesOffered.size(), 1u);
    // The placeholder is for the list alone: the map's own name stays empty, as checked below, and
    // a save writes a plain MAP tag without NAME.
    EXPECT_EQ(p.ui.mapChoicesOffered[0], (std::vector<std::string>{"first", "<No name>"}));
    const MapRecord& r = p.doc.record();
    EXPECT_EQ(r.mapName, "");
    ASSERT_EQ(p.doc.ShapeCount(), 2);
    EXPECT_EQ(p.doc.shapes()[0], Shape(SHAPE_CIRCLE, "Two.HTM", {{30, 30}, {50, 50}}));
    EXPECT_EQ(p.doc.shapes()[1], NoHref(Shape(SHAPE_POLY, "", {{1, 1}, {5, 1}, {5, 5}})));
    EXPECT_EQ(log.texts(1), std::vector<std::string>{"File: " + p.page + " Bad coordinate detected"});
    // These searches are case-sensitive and so find the lower-case tags of the second map. The
    // stored offsets run from the start of the opening tag to the start of the closing tag, which
    // is the stretch a save replaces.
    const std::size_t start = p.original.find("<map>");
    const std::size_t end = p.original.find("</map>");
    EXPECT_EQ(r.mapStart, static_cast<int>(start));
    EXPECT_EQ(r.mapEnd, static_cast<int>(end));

    p.doc.DeleteShape(1);
    ASSERT_TRUE(p.doc.SaveMap());
    // The bad area, not read, goes back as it stood.
    const std::string circle = "<MAP>\r\n<AREA SHAPE=\"circle\" COORDS=\"40,40,10\" HREF=\"Two.HTM\">\r\n";
    const std::string bad = "<area href=\"bad.htm\" coords=\"1,2\">\r\n";
    const std::string element = circle + bad;
    EXPECT_EQ(ReadWholeFile(p.page), p.original.substr(0, start) + element + p.original.substr(end));
    // The rewritten element differs in length from the old one, so the end must be moved along.
    // With the old end, the next save would cut the page in the wrong place.
    EXPECT_EQ(p.doc.record().mapEnd, static_cast<int>(start + element.size()));
    // A second save finds the map where the first one put it.
    EXPECT_TRUE(p.doc.AddShape(Shape(SHAPE_RECT, "r.htm", {{0, 0}, {5, 5}})));
    ASSERT_TRUE(p.doc.SaveMap());
    // The added shape follows the circle and goes in front of the unread area, which stays last.
    EXPECT_EQ(ReadWholeFile(p.page),
              p.original.substr(0, start) + circle + "<AREA SHAPE=\"rect\" COORDS=\"0,0, 5,5\" HREF=\"r.htm\">\r\n" +
                  bad + p.original.substr(end));
}

TEST(ClientSide, ACancelledChoiceReadsNothingAndASaveAddsTheMapBeforeBody) {
    PageDoc p("two_maps.htm");
    // -1 is the answer of a user who cancels the list.
    p.ui.mapChoices = {-1};
    p.doc.LoadMap();
    EXPECT_EQ(p.doc.ShapeCount(), 0);
    // A start of 0 means no map has a known place in the page, so the save inserts a whole new
    // element, closing tag included, instead of replacing one.
    EXPECT_EQ(p.doc.record().mapStart, 0);
    p.doc.record().mapName = "added";
    EXPECT_TRUE(p.doc.AddShape(Shape(SHAPE_RECT, "n.htm", {{1, 1}, {2, 2}})));
    ASSERT_TRUE(p.doc.SaveMap());
    const std::string added =
        "<MAP NAME=\"added\">\r\n<AREA SHAPE=\"rect\" COORDS=\"1,1, 2,2\" HREF=\"n.htm\">\r\n</MAP>\r\n";
    const std::size_t body = p.original.find("</BODY>");
    EXPECT_EQ(ReadWholeFile(p.page), p.original.substr(0, body) + added + p.original.substr(body));
    EXPECT_EQ(p.doc.record().mapStart, static_cast<int>(body));
}

TEST(ClientSide, PageWithoutMapOrBodyKeepsItsContent) {
    {
        PageDoc p("no_map.htm");
        p.doc.LoadMap();
        EXPECT_EQ(p.doc.record().mapStart, 0);
        p.doc.record().mapType = kMapClientSide;
        EXPECT_TRUE(p.doc.AddShape(Shape(SHAPE_RECT, "n.htm", {{1, 1}, {2, 2}})));
        ASSERT_TRUE(p.doc.SaveMap());
        std::string now = ReadWholeFile(p.page);
        const std::size_t body = p.original.find("</body>");  // the closing tag is found ignoring case
        EXPECT_EQ(now.substr(0, body), p.original.substr(0, body));
        // Compares the tail by length, counted back from the end of the new page. Together with
        // the check above, it shows that text was inserted at the closing tag and nothing was
        // removed.
        EXPECT_EQ(now.substr(now.size() - (p.original.size() - body)), p.original.substr(body));
    }
    {
        // Not a page the reader takes: the map goes at the end, on a line of its own.
        Sandbox box;
        test::FakeUi ui;
        CMapFile doc(ui);
        doc.record().mapType = kMapClientSide;
        doc.record().mapPath = box.write("notes.htm", "plain text, no tags");
        EXPECT_TRUE(doc.AddShape(Shape(SHAPE_RECT, "n.htm", {{1, 1}, {2, 2}})));
        ASSERT_TRUE(doc.SaveMap());
        EXPECT_EQ(
            ReadWholeFile(doc.record().mapPath),
            "plain text, no tags\r\n<MAP>\r\n<AREA SHAPE=\"rect\" COORDS=\"1,1, 2,2\" HREF=\"n.htm\">\r\n</MAP>\r\n");
    }
}

TEST(ClientSide, ASecondMapWithoutEndStopsTheFirstAndASaveKeepsTheOtherContent) {
    PageDoc p("open_map.htm");
    p.ui.mapChoices = {0};
    p.doc.LoadMap();
    ASSERT_EQ(p.doc.ShapeCount(), 2);  // the second MAP's area is not read
    EXPECT_EQ(p.doc.shapes()[1].url, "b.htm");
    // An end of 0 marks a map whose closing tag was not found. The save then has no stretch to
    // replace and must take out the areas one by one.
    EXPECT_EQ(p.doc.record().mapEnd, 0);
    ASSERT_TRUE(p.doc.SaveMap());
    std::string now = ReadWholeFile(p.page);
    // The areas are gathered into one closed element where the map began. The text that stood
    // between and after them follows it in its old order, and the second map is left byte for
    // byte.
    EXPECT_EQ(now,
              "<HTML>\r\n<BODY>\r\n"
              "<MAP NAME=\"open\">\r\n"
              "<AREA SHAPE=\"rect\" COORDS=\"1,2, 3,4\" HREF=\"a.htm\">\r\n"
              "<AREA SHAPE=\"rect\" COORDS=\"5,6, 7,8\" HREF=\"b.htm\">\r\n"
              "</MAP>\r\n"
              "\r\n<P>Text among the areas</P>\r\n"
              "\r\n<P>After the areas</P>\r\n"
              "<MAP NAME=\"second\">\r\n<AREA SHAPE=\"rect\" COORDS=\"9,9,19,19\" HREF=\"second.htm\">\r\n</MAP>\r\n"
              "</BODY>\r\n</HTML>\r\n");
    // Now the map has its /MAP and the next read finds it.
    CMapFile back(p.ui);
    back.record().mapPath = p.page;
    // The page still holds two maps, so this read asks again and needs its own answer.
    p.ui.mapChoices = {0};
    back.LoadMap();
    EXPECT_EQ(back.ShapeCount(), 2);
    EXPECT_GT(back.record().mapEnd, back.record().mapStart);
}

TEST(ClientSide, PageChangedSinceReadingIsFoundAgainByName) {
    PageDoc p("two_maps.htm");
    p.ui.mapChoices = {0};
    p.doc.LoadMap();
    // The name must be right before going on, because it is what the save uses to find the map
    // again.
    ASSERT_EQ(p.doc.record().mapName, "first");
    // Someone edits the page in between: every offset moves.
    const std::string edited = "<!-- inserted -->" + p.original;
    test::WriteWholeFile(p.page, edited);
    ASSERT_TRUE(p.doc.SaveMap());
    const std::size_t start = edited.find("<MAP NAME=\"first\">");
    const std::size_t end = edited.find("</MAP>");
    const std::string element =
        "<MAP NAME=\"first\">\r\n<AREA SHAPE=\"rect\" COORDS=\"1,2, 30,40\" HREF=\"one.htm\" NAME=\"One\">\r\n";
    // The expected page is cut from the edited text, not from the original: the save must work on
    // the file as it is now and keep the other person's change.
    EXPECT_EQ(ReadWholeFile(p.page), edited.substr(0, start) + element + edited.substr(end));
}

TEST(ClientSide, AreaForms) {
    struct Case {
        const char* area;
        // False with an empty error means the area was taken as the default link. False with an
        // error means it was reported and not read.
        bool isShape;
        CMapShape shape;
        const char* error;  // "" for none
    };
    // A missing SHAPE counts as a rectangle, numbers may be parted by commas or blanks, and a
    // fifth number is ignored. A circle of 10,10,5 becomes the box 5,5 to 15,15, and without its
    // radius it is a bad coordinate. An area needs HREF or NOHREF, or it is reported as having no
    // URL.
    const Case cases[] = {
        {"<AREA COORDS=\"1,2,3,4\" HREF=x>", true, Shape(SHAPE_RECT, "x", {{1, 2}, {3, 4}}), ""},
        {"<AREA SHAPE=RECT COORDS=\" 1 , 2 , 3 , 4 , 9\" HREF=x NAME=\"N\">", true,
         Shape(SHAPE_RECT, "x", {{1, 2}, {3, 4}}, "N"), ""},
        {"<AREA SHAPE=Polygon COORDS=\"1,2 3,4 5,6\" HREF=x>", true, Shape(SHAPE_POLY, "x", {{1, 2}, {3, 4}, {5, 6}}),
         ""},
        {"<AREA SHAPE=circle COORDS=\"10,10,5\" NOHREF>", true, NoHref(Shape(SHAPE_CIRCLE, "", {{5, 5}, {15, 15}})),
         ""},
        {"<AREA COORDS=\"1,2,3,4\" NOHREF ALT=\"dead zone\">", true,
         NoHref(Shape(SHAPE_RECT, "", {{1, 2}, {3, 4}}), "dead zone"), ""},
        {"<AREA COORDS=\"1,2,3,4\" HREF=x ALT=\"Hall\" NAME=\"N\">", true,
         NoHref(Shape(SHAPE_RECT, "x", {{1, 2}, {3, 4}}, "N"), "Hall", false), ""},
        {"<AREA SHAPE=circle COORDS=\"10,10\" HREF=x>", false, {}, "Bad coordinate detected"},
        {"<AREA SHAPE=oval COORDS=\"1,2,3,4\" HREF=x>", false, {}, "Unrecognized shape"},
        {"<AREA COORDS=\"1,2,3,4\">", false, {}, "No URL found"},
        {"<AREA SHAPE=rect COORDS=\"0,0,300,150\" HREF=d.htm NAME=\"Dflt\">", false, {}, ""},
        {"<AREA SHAPE=default COORDS=\"5,5,6,6\" HREF=d.htm NAME=\"Dflt\">", false, {}, ""},  // whatever its COORDS
    };
    for (const Case& c : cases) {
        Sandbox box;
        CapturedLog log;
        test::FakeUi ui;
        CMapFile doc(ui);
        // Lets the area of 0,0,300,150 match the whole picture and become the default.
        doc.SetImageSize(300, 150);
        doc.record().mapPath = box.write("a.htm", std::string("<HTML><MAP NAME=m>") + c.area + "</MAP></HTML>");
        doc.LoadMap();
        // Stops the test here, because the next check reads the first shape.
        ASSERT_EQ(doc.ShapeCount(), c.isShape ? 1 : 0) << c.area;
        if (c.isShape) {
            EXPECT_EQ(doc.shapes()[0], c.shape) << c.area;
        }
        std::vector<std::string> errors = log.texts(1);
        if (*c.error) {
            EXPECT_EQ(errors, std::vector<std::string>{"File: " + doc.record().mapPath + " " + c.error}) << c.area;
        } else {
            EXPECT_TRUE(errors.empty()) << c.area;
        }
        if (!c.isShape && !*c.error) {
            EXPECT_EQ(doc.record().defaultUrl, "d.htm") << c.area;
            // These areas have no ALT, so the description is taken from NAME.
            EXPECT_EQ(doc.record().defaultDescription, "Dflt") << c.area;
        }
    }
}

TEST(ClientSide, FailedSaveLeavesPageAndDocument) {
    PageDoc p("two_maps.htm");
    p.ui.mapChoices = {0};
    p.doc.LoadMap();
    // HREF is written between double quotes, so a URL holding one would end the attribute early.
    // The save is refused as a whole, before the page is touched.
    p.doc.ReplaceShape(0, Shape(SHAPE_RECT, "has \"quote\".htm", {{1, 1}, {2, 2}}));
    EXPECT_FALSE(p.doc.SaveMap());
    EXPECT_TRUE(p.doc.IsModified());
    EXPECT_EQ(ReadWholeFile(p.page), p.original);
}

// Areas the editor did not read keep their page text, in their place, and
// an area without a link stays one: nothing of the MAP is lost on a save.
TEST(ClientSide, AreasTheEditorDidNotReadAreKeptAsTheyWere) {
    PageDoc p("unread_areas.htm");
    CapturedLog log;
    // False does not mean nothing was loaded: the areas that could be read are in the document,
    // and the others are held to be written back.
    EXPECT_FALSE(p.doc.LoadMap());  // the read reported problems
    EXPECT_EQ(log.texts(1),
              (std::vector<std::string>{"File: " + p.page + " Bad coordinate detected",
                                        "File: " + p.page + " Unrecognized shape"}));
    ASSERT_EQ(p.doc.ShapeCount(), 2);
    EXPECT_EQ(p.doc.shapes()[1], NoHref(Shape(SHAPE_RECT, "", {{60, 60}, {90, 90}}), "dead zone"));
    // The page's default area has NOHREF, so it gives no default link. It is kept as text instead
    // and appears in the saved page below.
    EXPECT_TRUE(p.doc.record().defaultUrl.empty());

    p.doc.ReplaceShape(0, Shape(SHAPE_RECT, "lobby.htm", {{1, 2}, {30, 40}}));
    ASSERT_TRUE(p.doc.SaveMap());
    const std::size_t start = p.original.find("<MAP");
    const std::size_t end = p.original.find("</MAP>");
    // Read shapes are written in the editor's own form, while kept areas go back verbatim, down to
    // the single quotes. The two kinds are interleaved as on the page, so the two unread areas
    // still stand between the first and second shape.
    EXPECT_EQ(ReadWholeFile(p.page),
              p.original.substr(0, start) +
                  "<MAP NAME=\"plan\">\r\n"
                  "<AREA SHAPE=\"rect\" COORDS=\"1,2, 30,40\" HREF=\"lobby.htm\">\r\n"
                  "<AREA SHAPE=\"circle\" COORDS=\"50,50\" HREF=\"well.htm\">\r\n"
                  "<area shape='triangle' coords=\"1,1,9,9,1,9\" href=\"roof.htm\">\r\n"
                  "<AREA SHAPE=\"rect\" COORDS=\"60,60, 90,90\" NOHREF ALT=\"dead zone\">\r\n"
                  "<AREA SHAPE=\"default\" NOHREF>\r\n" +
                  p.original.substr(end));

    // Read again: the same map, and a second save changes nothing.
    const std::string saved = ReadWholeFile(p.page);
    // Still false, because the kept areas are on the page again and are reported again.
    EXPECT_FALSE(p.doc.LoadMap());
    ASSERT_EQ(p.doc.ShapeCount(), 2);
    EXPECT_EQ(p.doc.shapes()[1], NoHref(Shape(SHAPE_RECT, "", {{60, 60}, {90, 90}}), "dead zone"));
    ASSERT_TRUE(p.doc.SaveMap());
    // The second save must reproduce its own output. Kept areas that were doubled, or line breaks
    // that piled up, would show here.
    EXPECT_EQ(ReadWholeFile(p.page), saved);
}

// Deleting every shape keeps the unread areas; a map read from another
// file starts without them.
TEST(ClientSide, KeptAreasFollowTheMapTheyCameFrom) {
    PageDoc p("unread_areas.htm");
    (void)p.doc.LoadMap();
    while (p.doc.ShapeCount() > 0) p.doc.DeleteShape(0);
    // A map with no shapes left is still a valid save.
    ASSERT_TRUE(p.doc.SaveMap());
    const std::string page = ReadWholeFile(p.page);
    EXPECT_NE(page.find("<AREA SHAPE=\"circle\" COORDS=\"50,50\" HREF=\"well.htm\">\r\n"
                        "<area shape='triangle' coords=\"1,1,9,9,1,9\" href=\"roof.htm\">\r\n"
                        "<AREA SHAPE=\"default\" NOHREF>\r\n</MAP>"),
              std::string::npos)
        << page;
    p.doc.record().mapPath =
        p.box.write("plain.htm", "<HTML><MAP NAME=x><AREA COORDS=\"1,2,3,4\" HREF=y></MAP></HTML>");
    EXPECT_TRUE(p.doc.LoadMap());
    // Areas left over from the first page would otherwise be written into this one by the next
    // save.
    EXPECT_TRUE(p.doc.record().keptAreas.empty());
}

// A kept area ends where the page's next element begins: a quote left open
// in it never carries the rest of the page into the map.
TEST(ClientSide, AKeptAreaWithAnOpenQuoteStopsAtTheNextElement) {
    Sandbox box;
    test::FakeUi ui;
    CMapFile doc(ui);
    const std::string before = "<HTML><MAP NAME=m>";
    // Holds quotes of its own. A reader pairing quotes would close the open ALT at the one before
    // "quoted" and swallow the closing MAP tag on the way.
    const std::string after = "</MAP><P>rest \"quoted\" text</P></HTML>";
    doc.record().mapPath = box.write("a.htm", before + "<AREA SHAPE=triangle COORDS=\"1,2,3\" ALT=\"oops>" + after);
    EXPECT_FALSE(doc.LoadMap());
    ASSERT_TRUE(doc.SaveMap());
    // The kept text runs up to the < of the closing MAP tag and gets a line end. From that tag on,
    // the page is unchanged.
    EXPECT_EQ(ReadWholeFile(doc.record().mapPath),
              "<HTML><MAP NAME=\"m\">\r\n<AREA SHAPE=triangle COORDS=\"1,2,3\" ALT=\"oops>\r\n" + after);
}
