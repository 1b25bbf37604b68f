// siteloom-cli map show and map convert, run as the real binary.
#include "base/paths.h"
#include "base/file_kinds.h"
#include "support/cli_runner.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>
#include <array>
#include <cstdio>
#include <sys/wait.h>

using sl::test::ReadWholeFile;
using sl::test::Sandbox;

namespace {

using Result = sl::test::CliResult;

// Shows and converts image maps between the server formats and a MAP element in a page, using the
// shipped help files, a map with broken lines and a page with areas that cannot be read. Commands
// run in the sandbox, and the written files are compared byte for byte where the exact text
// matters. The first test works on one page in steps, so its later checks need the MAP added
// earlier. The other two run each conversion strictly first and then with --lenient, which writes
// what can be written but still reports the problems with status 1.
Result runMap(const Sandbox& box, const std::string& args) {
    return sl::test::RunCli(box.dir(), "map " + args, box.dir());
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

void CopyShipped(const Sandbox& box, const std::string& name) {
    // Copied under its own name, so the names the files use for each other still fit inside the
    // sandbox.
    ASSERT_TRUE(sl::CopyFile(std::string(SITELOOM_SOURCE_DIR) + "/data/help/" + name, box.path(name)));
}

}  // namespace

TEST(MapCli, ShowsAndConvertsTheShippedMaps) {
    Sandbox box;
    CopyShipped(box, "shapes.map");
    CopyShipped(box, "shapes.gif");
    CopyShipped(box, "index.htm");

    Result show = runMap(box, "show shapes.map");
    EXPECT_EQ(show.status, 0) << show.out;
    EXPECT_TRUE(Has(show.out, "Type: NCSA\n")) << show.out;
    // No --image is given here; the picture is found by itself, and its size is read from the
    // file.
    EXPECT_TRUE(Has(show.out, "Picture: shapes.gif (280 x 110)\n")) << show.out;
    EXPECT_TRUE(Has(show.out, "Shapes: 3\n"));
    EXPECT_TRUE(Has(show.out, "1 rect projhelp.htm 16,20 96,84 \"The project window\"\n")) << show.out;
    EXPECT_TRUE(Has(show.out, "(centre 150,52 radius 32)")) << show.out;

    Result cern = runMap(box, "convert shapes.map out.map --type cern");
    EXPECT_EQ(cern.status, 0) << cern.out;
    // The same coordinates as shown above in the other notation, with CR LF at the line ends.
    EXPECT_EQ(ReadWholeFile(box.path("out.map")),
              "rect (16,20) (96,84) projhelp.htm\r\ncircle (150,52) 32 maphelp.htm\r\n"
              "poly (200,90) (230,20) (262,90) siteindx.htm\r\n");
    // Reads the converted file back, which shows that the format is told from the text, as both
    // files end in .map.
    Result back = runMap(box, "show out.map --image shapes.gif");
    EXPECT_TRUE(Has(back.out, "Type: CERN\n")) << back.out;

    // Into the help index: added before its closing BODY tag, every other byte kept.
    const std::string before = ReadWholeFile(box.path("index.htm"));
    Result client = runMap(box, "convert shapes.map index.htm --type client --name shapes");
    EXPECT_EQ(client.status, 0) << client.out;
    const std::string after = ReadWholeFile(box.path("index.htm"));
    // Taken from the old page, so it is the place where the new MAP must have been put in.
    const std::size_t body = before.rfind("</BODY>");
    ASSERT_NE(body, std::string::npos);
    EXPECT_EQ(after.substr(0, body), before.substr(0, body));
    // The old tail must be the new tail. With 1000 bytes before, the tag at 900 and 200 bytes
    // added, the last 100 bytes are compared, from 1100 on.
    EXPECT_EQ(after.substr(after.size() - (before.size() - body)), before.substr(body));
    EXPECT_TRUE(Has(after, "<MAP NAME=\"shapes\">\r\n")) << after;

    // Now the page holds two MAPs: show asks which one.
    Result ambiguous = runMap(box, "show index.htm");
    // With more than one MAP nothing is chosen silently; the names are listed for --map.
    EXPECT_EQ(ambiguous.status, 2);
    EXPECT_TRUE(Has(ambiguous.out, "holds 2 MAP elements (windows, shapes); choose one with --map NAME"))
        << ambiguous.out;
    Result chosen = runMap(box, "show index.htm --map windows");
    EXPECT_EQ(chosen.status, 0) << chosen.out;
    EXPECT_TRUE(Has(chosen.out, "MAP name: windows\n"));
    EXPECT_TRUE(Has(chosen.out, "Shapes: 6\n"));

    // Converting again replaces the MAP of that name instead of adding one more.
    Result again = runMap(box, "convert shapes.map index.htm --type client --name shapes");
    EXPECT_EQ(again.status, 0) << again.out;
    // Equal to the page after the first conversion, so repeating the command changes nothing.
    EXPECT_EQ(ReadWholeFile(box.path("index.htm")), after);
}

TEST(MapCli, ProblemsStopAConversionUnlessLenient) {
    Sandbox box;
    // One good rect among trouble: the last rect has a single point where two are needed.
    box.write("bad.map", "default home.htm\r\nrect a.htm 1,2 3,4\r\n\r\nrect b.htm 5,6\r\n");
    Result refused = runMap(box, "convert bad.map out.htm --type ncsa");
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(Has(refused.out, "Unrecognized shape")) << refused.out;
    EXPECT_TRUE(Has(refused.out, "Bad coordinate detected")) << refused.out;
    // Without --lenient a problem in the source means that no output is begun.
    EXPECT_FALSE(sl::FileExists(box.path("out.htm")));

    // A client MAP writes the default as a rect over the whole picture, so the size is needed even
    // when problems are tolerated.
    Result noPicture = runMap(box, "convert bad.map out.htm --type client --lenient");
    EXPECT_EQ(noPicture.status, 2);
    EXPECT_TRUE(Has(noPicture.out, "give --image IMG")) << noPicture.out;

    ASSERT_TRUE(sl::CopyFile(std::string(SITELOOM_FIXTURES) + "/images/pal8_300x150.gif", box.path("pic.gif")));
    Result lenient = runMap(box, "convert bad.map out.htm --type client --lenient --image pic.gif");
    EXPECT_EQ(lenient.status, 1) << lenient.out;
    // The picture is 300 by 150, which gives the default its "0,0,300,150". It comes first in the
    // source but last here, so that the smaller rect is matched before it. The rect with one point
    // is dropped, and the MAP is named after bad.map.
    EXPECT_EQ(ReadWholeFile(box.path("out.htm")),
              "<HTML>\r\n<BODY>\r\n<MAP NAME=\"bad\">\r\n"
              "<AREA SHAPE=\"rect\" COORDS=\"1,2, 3,4\" HREF=\"a.htm\">\r\n"
              "<AREA SHAPE=\"rect\" COORDS=\"0,0,300,150\" HREF=\"home.htm\">\r\n"
              "</MAP>\r\n</BODY>\r\n</HTML>\r\n");

    EXPECT_EQ(runMap(box, "convert bad.map x.map --type gopher").status, 2);
    EXPECT_EQ(runMap(box, "show missing.map").status, 2);
    // A name of 261 characters is refused as too long.
    EXPECT_EQ(runMap(box, "convert bad.map x.htm --type client --name " + std::string(261, 'n')).status, 2);
}

// A page whose MAP was read with problems is not written over; written
// leniently, it keeps the areas that were not read.
TEST(MapCli, APageReadWithProblemsIsWrittenOnlyWhenLenient) {
    Sandbox box;
    const std::string original = ReadWholeFile(std::string(SITELOOM_FIXTURES) + "/maps/unread_areas.htm");
    box.write("plan.htm", original);
    // Source and target are the same page, so a MAP written from an incomplete reading would lose
    // its unread areas.
    Result refused = runMap(box, "convert plan.htm plan.htm --type client");
    EXPECT_EQ(refused.status, 1) << refused.out;
    EXPECT_TRUE(Has(refused.out, "Unrecognized shape")) << refused.out;
    EXPECT_TRUE(Has(refused.out, "was read with problems; nothing written")) << refused.out;
    EXPECT_EQ(ReadWholeFile(box.path("plan.htm")), original);

    Result lenient = runMap(box, "convert plan.htm plan.htm --type client --lenient");
    EXPECT_EQ(lenient.status, 1) << lenient.out;
    const std::string page = ReadWholeFile(box.path("plan.htm"));
    // Expected exactly as in the source, including the lower-case tag with mixed quotes: what was
    // not understood is carried over as text and not written anew.
    for (const char* kept : {"<AREA SHAPE=\"circle\" COORDS=\"50,50\" HREF=\"well.htm\">\r\n",
                             "<area shape='triangle' coords=\"1,1,9,9,1,9\" href=\"roof.htm\">\r\n",
                             "<AREA SHAPE=\"rect\" COORDS=\"60,60, 90,90\" NOHREF ALT=\"dead zone\">\r\n",
                             "<AREA SHAPE=\"default\" NOHREF>\r\n"})
        EXPECT_TRUE(Has(page, kept)) << kept << page;
    // Areas without a link must keep NOHREF and not turn into links to an empty address.
    EXPECT_FALSE(Has(page, "HREF=\"\"")) << page;
    // What follows the MAP in the page has to survive the rewriting unchanged.
    EXPECT_TRUE(Has(page, "</MAP>\r\n<P>After the map.</P>\r\n</BODY></HTML>\r\n")) << page;
}
