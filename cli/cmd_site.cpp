// The site tool commands: check, index, toc, sitemap, search.
#include "app/cconfig.h"
#include "base/paths.h"
#include "app/registry.h"
#include "app/tools.h"
#include "cli/cli.h"
#include "cli/cli_tool_windows.h"
#include "cli/file_checks.h"
#include "cli/site_support.h"
#include "site/check_project.h"
#include "site/search_project.h"
#include "site/site_pages.h"
#include "project/cdoc.h"

#include <cctype>
#include <cstdio>
#include <optional>

namespace sl::cli {
namespace {

// The two formats differ in when the problems appear: "lines" prints each finding from the
// callback while the check runs, "log" prints the logged problems together once it is over. The
// exit status does not depend on the format.
int runCheck(Context&, const std::vector<std::string>& args) {
    Options o(args);
    const bool deep = o.flag("--deep");
    std::string format = "log";
    // The result is not needed: without the option, format keeps the "log" set above. A wrong word
    // is refused further down, before the project is opened.
    o.value("--format", format);
    std::vector<std::string> pos = o.positional();
    if (!o.complete() || pos.size() != 1) {
        Fail("usage: siteloom-cli check PROJECT [--deep] [--format=log|lines]");
        return kExitFailure;
    }
    if (format != "log" && format != "lines") {
        Fail("--format takes log or lines, not \"" + format + "\"");
        return kExitFailure;
    }
    CDoc* doc = OpenCliProject(pos[0]);
    if (!doc) return kExitFailure;
    // Stays empty for the "log" format, so the findings are not printed twice.
    CheckFindingSink each;
    if (format == "lines")
        each = [](const CheckFinding& f) {
            std::printf("%s:%ld:%ld: %s\n", f.document.c_str(), f.line, f.column, f.message.c_str());
        };
    // Without --deep the check goes as deep as the preferences say.
    const int ok = CheckProject(*doc, deep ? CheckDepth::Deep : ConfiguredCheckDepth(App().config->values()), each);
    if (format == "log") PrintLoggedProblems();
    // Problems found in the site give kExitProblems, which lets a script tell them from a command
    // that could not run, kExitFailure.
    return ok ? kExitOk : kExitProblems;
}

// Accepts exactly seven characters: "#FF8000" passes, while "#FFF" fails on its length and
// "FF80000" on its first character.
[[nodiscard]] bool validColour(const std::string& c) {
    if (c.size() != 7 || c[0] != '#') return false;
    // isxdigit() is undefined for negative values, which a plain char can hold for bytes above
    // 127, hence the cast to unsigned char.
    for (std::size_t i = 1; i < 7; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(c[i]))) return false;
    return true;
}

// The shared body of index, toc and sitemap. The name only serves the usage text; create writes
// the page. Page settings do not go to create directly: it gets the project and a viewer, and the
// settings reach it through the answer placed in ctx.ui beforehand.
int runSitePage(Context& ctx, const std::vector<std::string>& args, const char* name,
                int (*create)(CDoc&, const PageViewer&)) {
    Options o(args);
    std::string out, face, colour;
    std::optional<int> size;
    const bool haveOut = o.value("--out", out);
    const bool haveFace = o.value("--face", face);
    // size is optional because 0 lies within the range and so cannot stand for "not given".
    if (!o.number("--size", -7, 7, size)) return kExitFailure;
    const bool haveColour = o.value("--color", colour);
    const bool noBrowser = o.flag("--no-browser");
    const bool force = o.flag("--force");
    std::vector<std::string> pos = o.positional();
    if (!o.complete() || pos.size() != 1) {
        Fail(std::string("usage: siteloom-cli ") + name +
             " PROJECT [--out FILE] [--force] [--face F] [--size N] [--color #RRGGBB] [--no-browser]");
        return kExitFailure;
    }
    // An empty colour is let through on purpose of the test and handed on as an empty field; only
    // a text that is not empty must have the "#RRGGBB" form.
    if (haveColour && !colour.empty() && !validColour(colour)) {
        Fail("--color needs # and six hexadecimal digits");
        return kExitFailure;
    }
    CDoc* doc = OpenCliProject(pos[0]);
    // The order of the tests matters. The project must be there before it is used, and the output
    // file is tested only when --out was given. --force goes to MayWriteSitePage() alone, so it
    // does not lift the refusal of NotAProjectFile().
    if (!doc || (haveOut && (!NotAProjectFile(*doc, AbsolutePath(out)) || !MayWriteSitePage(out, force))))
        return kExitFailure;
    // Stands in for the dialog: it changes only the fields whose option was given and leaves the
    // others as they come. It holds references to the locals of this call, so it may be used only
    // until runSitePage() returns; create() below runs within that time.
    ctx.ui.SetSiteFileAnswer([&](SitePageFields& f) {
        if (haveOut) f.file = AbsolutePath(out);
        if (haveFace) f.face = face;
        if (size) f.size = std::to_string(*size);
        if (haveColour) f.colour = colour;
        return true;
    });
    CliToolWindows windows;
    ToolLauncher tools(*App().config, ctx.ui, windows);
    // Stays empty with --no-browser, which tells create() that there is nothing to show the page
    // with.
    PageViewer show;
    if (!noBrowser) show = [&tools](const std::string& path) { tools.ViewInBrowser(path, false); };
    const int ok = create(*doc, show);
    // The path is taken from the project header after create(), so it is right for the default
    // file as well as for --out.
    if (ok) std::printf("%s\n", doc->header().sitePageFile.c_str());
    // Printed on success too, since a page can be written and still leave warnings in the log.
    PrintLoggedProblems();
    return ok ? kExitOk : kExitFailure;
}

// These three give the registrars the plain two-argument form they take and bind the name and the
// page writer.
int runIndex(Context& c, const std::vector<std::string>& a) { return runSitePage(c, a, "index", CreateIndex); }
int runToc(Context& c, const std::vector<std::string>& a) { return runSitePage(c, a, "toc", CreateTableOfContents); }
int runSiteMap(Context& c, const std::vector<std::string>& a) { return runSitePage(c, a, "sitemap", CreateSiteMap); }

// One call serves both finding and replacing; replaceWanted decides which. The texts are checked
// before the project is opened.
int runSearch(Context&, const std::vector<std::string>& args) {
    Options o(args);
    std::string replacement;
    const bool replace = o.value("--replace", replacement);
    const bool caseSensitive = o.flag("--case");
    std::vector<std::string> pos = o.positional();
    if (!o.complete() || pos.size() != 2) {
        Fail("usage: siteloom-cli search PROJECT TEXT [--replace NEW] [--case]");
        return kExitFailure;
    }
    ReplaceRequest request;
    // The empty test comes first, as assign() refuses only what is too long. An empty NEW is not
    // refused below, unlike an empty TEXT.
    if (pos[1].empty() || !request.find.assign(pos[1])) {
        Fail("TEXT must hold 1 to 64 characters (the find field's limit)");
        return kExitFailure;
    }
    if (replace && !request.replace.assign(replacement)) {
        Fail("NEW must hold at most 64 characters (the replacement field's limit)");
        return kExitFailure;
    }
    request.caseSensitive = caseSensitive ? 1 : 0;
    request.replaceWanted = replace ? 1 : 0;
    CDoc* doc = OpenCliProject(pos[0]);
    if (!doc) return kExitFailure;
    const int total = SearchProject(*doc, request, [](const std::string& path, const Occurrence& hit) {
        // Works on a copy, as the hit is const. A line read as "abc\r\n" loses both end
        // characters; otherwise the newline in the format would leave an empty line after each
        // hit.
        std::string line = hit.line;
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        std::printf("%s:%ld:%ld: %s\n", path.c_str(), hit.lineNumber, hit.column, line.c_str());
    });
    std::printf("%d %s\n", total, replace ? "replaced" : "found");
    // Finding nothing counts as kExitProblems, so a script can test for a text by the exit status
    // alone.
    return total > 0 ? kExitOk : kExitProblems;
}

// Shared by the three page commands. It is a constant pointer to a literal, ready before the
// registrars below are constructed at program start. The size range must match the one
// runSitePage() passes to number().
const char* const kSitePageOptions =
    "  --out FILE        the page to write (default: in the project directory); an\n"
    "                    existing FILE only when this program generated it\n"
    "  --force           write over any existing regular FILE\n"
    "  --face F          font faces, \",\" between them\n"
    "  --size N          font size, -7 to 7 (default 3)\n"
    "  --color #RRGGBB   font colour\n"
    "  --no-browser      do not show the page\n";

Registrar check({"check", "check the project's documents for missing and unreadable files",
                 "Usage: siteloom-cli check PROJECT [--deep] [--format=log|lines]\n\nReads every HTML document and "
                 "verifies each plain file name it refers to, from the document's own directory; prints the "
                 "warnings.\n--deep verifies every reference of the site: names with folders, \"/\" from the "
                 "project directory, \"#anchor\" against the NAME and ID anchors of the page, image map areas "
                 "(also the default when the preferences ask for it).\nA reference is read as a browser reads it: "
                 "\"%XX\" stands for its byte, and \"?query\" and \"#anchor\" are no part of the file name.\n"
                 "--format=lines prints each problem as "
                 "FILE:LINE:COLUMN: MESSAGE, where the tag begins (LINE and "
                 "COLUMN start at 1, COLUMN counts bytes), for editors and build logs; --format=log (the default) "
                 "prints the warnings as logged.\nExit status 0 when no problem was found, 1 when some were, 2 when "
                 "the command failed.",
                 runCheck});
// The first text is made a std::string because two character pointers cannot be joined with "+".
Registrar index({"index", "write the site index page",
                 std::string("Usage: siteloom-cli index PROJECT [options]\n\nWrites an alphabetical index of every "
                             "link and anchor (siteindx.htm) and adds it to the project.\n") +
                     kSitePageOptions,
                 runIndex});
Registrar toc({"toc", "write the table of contents page",
               std::string("Usage: siteloom-cli toc PROJECT [options]\n\nWrites a numbered list of the documents with "
                           "their named anchors (sitetoc.htm) and adds it to the project.\n") +
                   kSitePageOptions,
               runToc});
Registrar sitemap({"sitemap", "write the site map page",
                   std::string("Usage: siteloom-cli sitemap PROJECT [options]\n\nWrites the tree of pages reachable "
                               "from the home page (sitemap.htm) and adds it to the project.\n") +
                       kSitePageOptions,
                   runSiteMap});
Registrar search({"search", "search (and replace) a text in every document",
                  "Usage: siteloom-cli search PROJECT TEXT [--replace NEW] [--case]\n\nPrints every occurrence as "
                  "FILE:LINE:COLUMN: followed by its line (LINE and COLUMN start at 1, COLUMN counts bytes), then "
                  "how many were found; --replace rewrites the documents and prints how many were replaced.\n"
                  "Exit status 1 when nothing was found.",
                  runSearch});

}  // namespace
}  // namespace sl::cli
