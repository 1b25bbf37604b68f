// Texts from the command line, from stored settings and from the pages go
// escaped into the pages index, toc and sitemap of the real siteloom-cli
// binary write; a colour or size that is no valid value is refused.
#include "support/cli_runner.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <string>

using sl::test::ReadWholeFile;
using sl::test::Sandbox;

namespace {

using Result = sl::test::CliResult;

Result cli(const Sandbox& box, const std::string& args) { return sl::test::RunCliApart(box.dir(), args, box.dir()); }

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct Page {
    const char* command;
    const char* file;
};
const Page kPages[] = {{"index", "siteindx.htm"}, {"toc", "sitetoc.htm"}, {"sitemap", "sitemap.htm"}};

void makeProject(const Sandbox& box) {
    box.write("site/index.htm",
              "<HTML><HEAD><TITLE>Tom's &amp; Jerry's</TITLE></HEAD><BODY>\n"
              "<A NAME=\"top\" TITLE=\"<script>alert(2)</script>\" HREF=\"page.htm\">x</A>\n"
              "<A HREF='page.htm?a=1&b=\"2\"'>Caf&eacute; &lt;3</A>\n"
              "</BODY></HTML>\n");
    box.write("site/page.htm", "<HTML><HEAD><TITLE>Page</TITLE></HEAD><BODY><A NAME=\"n\">N</A></BODY></HTML>\n");
    ASSERT_EQ(cli(box, "import-dir site --project site/site.prj --name '<i>Tom & Jerry</i>'").status, 0);
}

TEST(EscapedPageTextCli, OptionsGoIntoThePagesEscaped) {
    for (const Page& p : kPages) {
        Sandbox box;
        makeProject(box);
        Result r =
            cli(box, std::string(p.command) + " site/site.prj --no-browser --face 'x\"><script>alert(1)</script>'");
        ASSERT_EQ(r.status, 0) << p.command << r.err;
        const std::string page = ReadWholeFile(box.path(std::string("site/") + p.file));
        EXPECT_TRUE(has(page, "FACE=\"x&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;\"")) << p.command << page;
        EXPECT_TRUE(has(page, "<TITLE>&lt;i&gt;Tom &amp; Jerry&lt;/i&gt; - ")) << p.command << page;
        EXPECT_FALSE(has(page, "<script>")) << p.command << page;
        EXPECT_FALSE(has(page, "<b>")) << p.command << page;

        // The face is stored with the project; the next run without --face
        // writes it escaped again.
        ASSERT_EQ(cli(box, std::string(p.command) + " site/site.prj --no-browser").status, 0) << p.command;
        const std::string again = ReadWholeFile(box.path(std::string("site/") + p.file));
        EXPECT_TRUE(has(again, "FACE=\"x&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;\"")) << p.command << again;
        EXPECT_FALSE(has(again, "<script>")) << p.command << again;
    }
}

TEST(EscapedPageTextCli, TextsTakenFromThePagesStayHtml) {
    Sandbox box;
    makeProject(box);
    ASSERT_EQ(cli(box, "index site/site.prj --no-browser").status, 0);
    const std::string index = ReadWholeFile(box.path("site/siteindx.htm"));
    // The reader ends the TITLE at its ">": the label and its letter are "<script".
    EXPECT_TRUE(has(index, "<B>&lt;</B>")) << index;
    EXPECT_TRUE(has(index, ">&lt;script</A>")) << index;
    // A reference already in the page is not escaped twice.
    EXPECT_TRUE(has(index, ">Caf&eacute; &lt;3</A>")) << index;
    EXPECT_TRUE(has(index, "HREF=\"page.htm?a=1&amp;b=&quot;2&quot;\"")) << index;
    EXPECT_FALSE(has(index, "<script>")) << index;
    ASSERT_EQ(cli(box, "toc site/site.prj --no-browser").status, 0);
    const std::string toc = ReadWholeFile(box.path("site/sitetoc.htm"));
    EXPECT_TRUE(has(toc, ">Tom&#39;s &amp; Jerry&#39;s</A>")) << toc;
    EXPECT_TRUE(has(toc, ">&lt;script</A>")) << toc;
    EXPECT_FALSE(has(toc, "<script")) << toc;
}

TEST(EscapedPageTextCli, InvalidColoursAndSizesAreRefused) {
    const char* refused[] = {"--color 'red\"'", "--color '#12345G'", "--color '#1234567'", "--color 102030",
                             "--size 8",        "--size -8",         "--size 3x",          "--size '\"4'"};
    for (const Page& p : kPages) {
        Sandbox box;
        makeProject(box);
        for (const char* options : refused) {
            Result r = cli(box, std::string(p.command) + " site/site.prj --no-browser " + options);
            EXPECT_EQ(r.status, 2) << p.command << " " << options;
        }
        EXPECT_FALSE(sl::test::ReadWholeFile(box.path(std::string("site/") + p.file)).size() > 0) << p.command;
        Result ok = cli(box, std::string(p.command) + " site/site.prj --no-browser --color '#a0B0c0' --size -7");
        EXPECT_EQ(ok.status, 0) << p.command << ok.err;
        EXPECT_TRUE(has(ReadWholeFile(box.path(std::string("site/") + p.file)), "SIZE=-7 COLOR=\"#a0B0c0\""))
            << p.command;
    }
}

}  // namespace

namespace {

// A client-side map's name from --name, and the URLs and texts of the map
// read, go into the page escaped; a double quote in them is refused.
TEST(EscapedPageTextCli, ClientSideMapTextsAreEscaped) {
    struct Case {
        const char* options;
        const char* expected;
    } cases[] = {
        {"--name 'm><script>x</script>'", "<MAP NAME=\"m&gt;&lt;script&gt;x&lt;/script&gt;\">"},
        {"--name \"Tom's & Jerry&#39;s\"", "<MAP NAME=\"Tom&#39;s &amp; Jerry&#39;s\">"},
        {"--name plan", "HREF=\"a.cgi?x=1&amp;y=&lt;2&gt;\""},
    };
    for (const Case& c : cases) {
        Sandbox box;
        box.write("plan.map", "rect a.cgi?x=1&y=<2> 1,2 30,40\r\n");
        Result r = cli(box, std::string("map convert plan.map out.htm --type client ") + c.options);
        ASSERT_EQ(r.status, 0) << c.options << r.err;
        const std::string page = ReadWholeFile(box.path("out.htm"));
        EXPECT_TRUE(has(page, c.expected)) << c.options << "\n" << page;
        EXPECT_FALSE(has(page, "<script>")) << page;
    }
    Sandbox box;
    box.write("plan.map", "rect a.htm 1,2 30,40\r\n");
    EXPECT_EQ(cli(box, "map convert plan.map out.htm --type client --name 'm\"x'").status, 2);
    EXPECT_FALSE(has(ReadWholeFile(box.path("out.htm")), "MAP"));
}

}  // namespace
