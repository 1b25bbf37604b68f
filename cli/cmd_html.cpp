// The HTML commands: html (read a document), expand (macro tags), grep
// (search in a file).
#include "base/paths.h"
#include "cli/cli.h"
#include "cli/file_checks.h"
#include "cli/site_support.h"
#include "html/chtmldoc.h"
#include "html/macros.h"
#include "html/search_file.h"
#include "html/tag_table.h"

#include <cstdio>

namespace sl::cli {
namespace {

// Uses the exit status in two ways: a wrong call or a missing file gives kExitFailure, while a
// file that was found but not accepted as HTML, or that holds unrecognised tags, gives
// kExitProblems.
int runHtml(Context&, const std::vector<std::string>& args) {
    Options o(args);
    std::vector<std::string> files = o.positional();
    if (!o.complete() || files.size() != 1) {
        Fail("html takes one FILE");
        return kExitFailure;
    }
    if (!RegularOrMissing(files[0])) return kExitFailure;
    // Needs its own test because the check before it lets a missing path through.
    if (!FileExists(files[0])) {
        Fail("no such file: " + files[0]);
        return kExitFailure;
    }
    CHtmlDoc doc(files[0]);
    if (!doc.IsOk()) {
        // The logged details come out before the closing message, and on stderr, so stdout holds
        // nothing but a document's listing.
        PrintLoggedProblems(stderr);
        Fail("\"" + files[0] + "\" was not read");
        return kExitProblems;
    }
    const CHtmlTagList& tags = CurrentTagList();
    std::printf("Title: %s\n\nElements (%d):\n", doc.Title().c_str(), doc.ElementCount());
    for (std::int32_t i = 0; i < doc.ElementCount(); ++i) {
        std::int16_t kind = doc.ElementKind(i);
        std::printf("%6d  %3d  %-14s pos %d\n", i, kind, tags.TagName(kind).c_str(), doc.ElementPos(i));
    }
    // The caller owns the returned list; refs has to live until the loop below is done.
    std::unique_ptr<CRefList> refs = doc.References();
    std::printf("\nReferences (%d):\n", refs->Count());
    for (const CRef& r : *refs) std::printf("  %-40s %s  pos %d\n", r.description.c_str(), r.value.c_str(), r.position);
    // The listing is complete at this point either way; unrecognised tags only change the exit
    // status.
    return doc.HasUnrecognisedTags() ? kExitProblems : kExitOk;
}

int runExpand(Context&, const std::vector<std::string>& args) {
    Options o(args);
    std::string project;
    bool haveProject = o.value("--project", project);
    std::vector<std::string> files = o.positional();
    if (!o.complete() || files.size() != 2) {
        Fail("expand takes SOURCE and DEST (and --project DIR)");
        return kExitFailure;
    }
    // DEST must be another file than SOURCE, since writing the copy over its own source would
    // destroy the text still to be read.
    if (!RegularOrMissing(files[0]) || !DistinctFiles(files[0], files[1])) return kExitFailure;
    // The include directory defaults to that of SOURCE: "pages/a.htm" gives the pages directory. A
    // bare "a.htm" has no directory part, so the next line makes it the current one; an empty
    // --project ends there too.
    if (!haveProject) project = DirectoryPart(files[0]);
    if (project.empty()) project = "./";
    // The expander has reported why it failed; no half copy is left.
    return ExpandMacros(files[0], files[1], DirectoryEnding(project)) ? kExitOk : kExitFailure;
}

// Prints each hit from the callback while the search runs, so nothing is collected; the count that
// comes back serves only for the exit status.
int runGrep(Context&, const std::vector<std::string>& args) {
    Options o(args);
    bool caseSensitive = o.flag("--case");
    std::vector<std::string> rest = o.positional();
    if (!o.complete() || rest.size() != 2) {
        Fail("grep takes FILE and TEXT (and --case)");
        return kExitFailure;
    }
    const std::string& text = rest[1];
    // size() counts bytes, so a UTF-8 text with accented letters reaches the limit before 64
    // visible characters.
    if (text.empty() || text.size() > 64) {
        Fail("TEXT must hold 1 to 64 characters (the find field's limit)");
        return kExitFailure;
    }
    if (!RegularOrMissing(rest[0])) return kExitFailure;
    int n = SearchInFile(text, caseSensitive, rest[0], [&](const Occurrence& hit) {
        // Works on a copy, as the hit is const, and drops the line end so that the newline in the
        // format is the only one: "text\r\n" loses two characters.
        std::string line = hit.line;
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        std::printf("%s:%ld:%ld: %s\n", rest[0].c_str(), hit.lineNumber, hit.column, line.c_str());
    });
    // A negative result means that the file could not be opened, which must stay apart from 0, no
    // hit: the first ends with status 2, the second with 1.
    if (n < 0) {
        Fail("unable to open \"" + rest[0] + "\"");
        return kExitFailure;
    }
    return n > 0 ? kExitOk : kExitProblems;
}

Registrar html({"html", "read an HTML document: title, elements, references",
                "Usage: siteloom-cli html FILE\n\nReads FILE as the program reads every document and prints its "
                "title, its elements (number, kind, tag name, byte position) and its references (description, "
                "value, byte position of the tag).\nExit status 1 when the file is no HTML document or held "
                "unrecognised tags, 2 when it cannot be read.",
                runHtml, true, AlwaysReadsOnly});
// The one command here without a readsOnly function, because it writes DEST.
Registrar expand({"expand", "expand the macro tags of a document into a copy",
                  "Usage: siteloom-cli expand SOURCE DEST [--project DIR]\n\nCopies SOURCE to DEST with every "
                  "<#INCLUDE> replaced by its file and the date and time macros filled in.\nRelative include "
                  "names are taken from DIR (default: the directory of SOURCE).",
                  runExpand});
Registrar grep({"grep", "search a file for a text",
                "Usage: siteloom-cli grep FILE TEXT [--case]\n\nLists every occurrence of TEXT in FILE as "
                "FILE:LINE:COLUMN: followed by its line. LINE and COLUMN start at 1; an LF, a CR or a CR LF "
                "ends a line, and COLUMN counts bytes. Letters match in either case unless --case is given.\n"
                "Exit status 0 when found, 1 when not, 2 on failure.",
                runGrep, true, AlwaysReadsOnly});

}  // namespace
}  // namespace sl::cli
