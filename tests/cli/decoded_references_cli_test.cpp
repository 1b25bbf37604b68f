// References as a browser reads them: check, and the project the import
// builds, of the real siteloom-cli binary find "my%20pic.gif" as "my pic.gif"
// and pass over "?query" and "#fragment"; a decoded name never climbs out of
// the project directory.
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

struct Reference {
    const char* written;  // as the page spells it
    bool missing;  // whether check reports it
};

// Each reference stands on a line of its own in index.htm.
const Reference kReferences[] = {
    {"<IMG SRC=\"my%20pic.gif\">", false},
    {"<IMG SRC='%C3%BCn.gif'>", false},
    {"<A HREF=\"index.htm?x=1\">self</A>", false},
    {"<A HREF=\"other%2Ehtm?a=b#top\">other</A>", false},
    {"<A HREF=\"odd%41.htm\">a file named with a percent sign</A>", false},
    {"<IMG SRC=\"gone%20pic.gif\">", true},
    {"<IMG SRC=\"..%2Fsecret.gif\">", true},
    {"<IMG SRC=\"%2E%2E%2Fsecret.gif\">", true},
    {"<IMG SRC=\"pic%00.gif\">", true},
};

void writeSite(const Sandbox& box) {
    const std::string gif = ReadWholeFile(std::string(SITELOOM_FIXTURES) + "/sites/deps/logo.gif");
    std::string page = "<HTML><HEAD><TITLE>Home</TITLE></HEAD><BODY>\n";
    for (const Reference& r : kReferences) page += std::string(r.written) + "\n";
    page += "</BODY></HTML>\n";
    box.write("site/index.htm", page);
    box.write("site/other.htm", "<HTML><BODY><A NAME=\"top\">Top</A></BODY></HTML>\n");
    box.write("site/odd%41.htm", "<HTML><BODY></BODY></HTML>\n");
    box.write("site/my pic.gif", gif);
    box.write("site/\xC3\xBCn.gif", gif);
    box.write("site/pic", gif);
    // Beside the project directory, not in it.
    box.write("secret.gif", gif);
}

TEST(DecodedReferencesCli, CheckFindsFilesAsABrowserDoes) {
    Sandbox box;
    writeSite(box);
    ASSERT_EQ(cli(box, "import-dir site --project site/site.prj --name Demo").status, 0);
    for (const char* depth : {"", " --deep"}) {
        Result r = cli(box, std::string("check site/site.prj --format=lines") + depth);
        EXPECT_EQ(r.status, 1) << depth << r.err;
        int line = 2;
        for (const Reference& ref : kReferences) {
            const std::string at = box.dir() + "site/index.htm:" + std::to_string(line++) + ":1: ";
            EXPECT_EQ(has(r.out, at), ref.missing) << depth << " " << ref.written << "\n" << r.out;
        }
        // The message names the reference as the page spells it.
        EXPECT_TRUE(has(r.out, "Missing file \"" + box.dir() + "site/gone%20pic.gif\"")) << r.out;
        EXPECT_TRUE(has(r.out, "Missing file \"" + box.dir() + "site/..%2Fsecret.gif\"")) << r.out;
    }
}

TEST(DecodedReferencesCli, TheImportAddsTheDecodedFilesAndNothingOutside) {
    Sandbox box;
    writeSite(box);
    ASSERT_EQ(cli(box, "import-dir site --project site/site.prj --name Demo").status, 0);
    Result info = cli(box, "info site/site.prj");
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_TRUE(has(info.out, box.dir() + "site/my pic.gif")) << info.out;
    EXPECT_TRUE(has(info.out, box.dir() + "site/\xC3\xBCn.gif")) << info.out;
    EXPECT_FALSE(has(info.out, "secret.gif")) << info.out;
    Result exported = cli(box, "export site/site.prj out");
    EXPECT_EQ(ReadWholeFile(box.path("out/my pic.gif")), ReadWholeFile(box.path("site/my pic.gif")));
    EXPECT_FALSE(has(ReadWholeFile(box.path("out/secret.gif")), "GIF"));
}

}  // namespace
