// Create index and Create table of contents.
#include "base/clog.h"
#include "base/html_escaped.h"
#include "base/paths.h"
#include "html/chtmldoc.h"
#include "site/site_page_frame.h"
#include "html/tag_kinds.h"
#include "html/tag_params.h"
#include "project/cdoc.h"

#include <algorithm>
#include <vector>

namespace sl {
namespace {

// One line of the index. Both strings are kept unescaped for sorting and comparing, and are
// escaped only when the row is written.
struct IndexItem {
    std::string label;
    std::string target;
};

// Returns -1, 0 or 1. Bytes are compared as unsigned, so those above 127 sort after ASCII, and a
// prefix comes first: "Home" before "home page".
int compareNoCase(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char x = AsciiLower(a[i]), y = AsciiLower(b[i]);
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// An empty label gets a space, so it has a group of its own instead of an index past the end.
char groupLetter(const std::string& label) { return label.empty() ? ' ' : AsciiUpper(label[0]); }

// The HTML documents the generators read: live and not generated pages.
bool isSourceDocument(const CDocEntry& e) { return e.kind == kKindDocument && !e.freeSlot && !e.visited; }

// Works in three passes: gather the items of every source document, sort them, then write rows
// with a letter wherever the group changes. Nothing is written until all documents are read.
// Returns false only when a write fails.
bool indexBody(SitePageContext& c) {
    CDoc& doc = c.doc();
    std::vector<IndexItem> items;
    const int n = doc.SlotCount();
    std::string scratch;
    for (int i = 0; i < n; ++i) {
        // Progress counts all slots, skipped ones included, so it still ends at n of n.
        c.status().SetProgress(i + 1, n);
        const CDocEntry e = *doc.Slot(i);
        if (!isSourceDocument(e)) continue;
        const std::string fileName = FileNamePart(e.path());
        // The document's own entry is added before the file is opened, so a named document that
        // can't be read is still listed. One without a name gives no entry of its own, but its
        // links and anchors are still gathered.
        if (!e.name().empty()) items.push_back({e.name(), c.LinkTo(e.path())});
        c.status().SetLine1("Reading file");
        c.status().SetLine2(fileName);
        Log().Report(kLogStatus, "%s %s", "Reading file", e.path().c_str());
        CHtmlDoc html(e.path());
        if (!html.IsOk()) continue;
        c.status().SetLine1("Reading references");
        Log().Report(kLogDetail, "%s %s", "Reading references", e.path().c_str());
        const std::int32_t count = html.ElementCount();
        for (std::int32_t j = 0; j < count; ++j) {
            const std::int16_t kind = html.ElementKind(j);
            if (kind != kTagA && kind != kTagArea) continue;
            std::unique_ptr<CTag> tag = html.LoadElement(j);
            if (!tag) continue;
            const std::string* href = ParamNamed(*tag, "HREF", scratch);
            // Copied, because the NAME lookup below uses the same scratch string.
            std::string t = href ? *href : std::string();
            if (kind == kTagA) {
                const std::string* name = ParamNamed(*tag, "NAME", scratch);
                if (name && !name->empty() && (t.empty() || t[0] != '#')) t += "#" + *name;
            }
            // Elements with neither a link nor a name have nothing to point at.
            if (t.empty()) continue;
            // The fallback label drops the "#": an anchor named "top" with no usable text after it
            // is listed as "top", not "#top".
            const std::string label = LinkLabel(html, j, *tag, t[0] == '#' ? t.substr(1) : t);
            // Written from where the index stands: "#x" names the document.
            const std::string target = c.Rebased(t, e.path());
            Log().Report(kLogStatus, "File: %s Pos: %ld Adding %s - %s", e.path().c_str(),
                         static_cast<long>(html.ElementPos(j)), label.c_str(), target.c_str());
            items.push_back({label, target});
        }
    }
    Log().Report(kLogDetail, "Found %d index items", static_cast<int>(items.size()));
    // Label first, then target, both without regard to case. The stable sort keeps items that tie
    // on both in the order they were gathered.
    std::stable_sort(items.begin(), items.end(), [](const IndexItem& a, const IndexItem& b) {
        const int l = compareNoCase(a.label, b.label);
        return l != 0 ? l < 0 : compareNoCase(a.target, b.target) < 0;
    });
    const std::string& small = c.fonts().small;
    // Points into items, which must not grow or be reordered while the rows are written.
    const IndexItem* previous = nullptr;
    std::string text;
    for (const IndexItem& item : items) {
        // The test is exact, so two labels that differ only in case both stay. The same label with
        // another target stays as well.
        if (previous && previous->label == item.label && previous->target == item.target) continue;
        const char letter = groupLetter(item.label);
        // The first item always opens a group. After that the upper-case letters are compared:
        // "apple" and "Avocado" share "A", and "bread" starts "B". The row that opens a group
        // shows the letter and its first item together.
        if (!previous || groupLetter(previous->label) != letter) {
            const std::string shownLetter = HtmlEscaped(std::string(1, letter));
            text += Format(
                "\r\n\r\n<!-- %s -->\r\n<P><TR VALIGN=baseline><TD>%s<B>%s</B></FONT></TD><TD>%s<A "
                "HREF=\"%s\">%s</A></FONT></TD></TR>\r\n",
                shownLetter.c_str(), small.c_str(), shownLetter.c_str(), small.c_str(),
                HtmlEscaped(item.target).c_str(), HtmlEscaped(item.label).c_str());
        } else {
            text += Format("<TR VALIGN=baseline><TD></TD><TD>%s<A HREF=\"%s\">%s</A></FONT></TD></TR>\r\n",
                           small.c_str(), HtmlEscaped(item.target).c_str(), HtmlEscaped(item.label).c_str());
        }
        previous = &item;
        // Hands the text over in pieces of about 64 KB, so a large project does not build the
        // whole page in memory.
        if (text.size() > 65536) {
            if (!c.Write(text)) return false;
            text.clear();
        }
    }
    // Writes what is left since the last piece; with no items this is an empty string and the
    // table has no rows.
    return c.Write(text);
}

// Unlike the index, this needs no sorting, so each row is written as soon as it is known: a
// numbered row per document in slot order, followed by its anchors in the order they occur. A
// failed write stops the walk at once.
bool tocBody(SitePageContext& c) {
    CDoc& doc = c.doc();
    const std::string& small = c.fonts().small;
    const std::string& large = c.fonts().large;
    const int n = doc.SlotCount();
    // Goes up only for documents that get a row, so free slots and generated pages leave no gaps
    // in the numbering.
    int number = 1;
    std::string scratch;
    for (int i = 0; i < n; ++i) {
        c.status().SetProgress(i + 1, n);
        const CDocEntry e = *doc.Slot(i);
        if (!isSourceDocument(e)) continue;
        const std::string fileName = FileNamePart(e.path());
        const std::string link = c.LinkTo(e.path());
        // Escaped, no "-->" of a title ends the comment early.
        std::string text =
            Format("\r\n<!-- %s - %s -->\r\n", HtmlEscaped(fileName).c_str(), HtmlEscaped(e.name()).c_str());
        text += Format(
            "<P><TR VALIGN=top><TD ALIGN=right>%s%d.</FONT></TD><TD>%s<A HREF=\"%s\">%s</A></FONT></TD>"
            "</TR>\r\n",
            large.c_str(), number++, small.c_str(), HtmlEscaped(link).c_str(), HtmlEscaped(e.name()).c_str());
        // Written before the file is opened, so a document that can't be read keeps its number and
        // its link.
        if (!c.Write(text)) return false;
        CHtmlDoc html(e.path());
        if (!html.IsOk()) continue;
        c.status().SetLine1("Reading references");
        const std::int32_t count = html.ElementCount();
        for (std::int32_t j = 0; j < count; ++j) {
            // Only A elements count here; the index takes AREA as well.
            if (html.ElementKind(j) != kTagA) continue;
            std::unique_ptr<CTag> tag = html.LoadElement(j);
            if (!tag) continue;
            const std::string* name = ParamNamed(*tag, "NAME", scratch);
            std::string t = name ? *name : std::string();
            // A NAME takes precedence, even an empty one, which is then skipped below. Without a
            // NAME, a link inside the same page counts as an entry: "#part2" gives "part2". Links
            // to other documents are left out.
            if (!name) {
                const std::string* href = ParamNamed(*tag, "HREF", scratch);
                if (href && !href->empty() && (*href)[0] == '#') t = href->substr(1);
            }
            if (t.empty()) continue;
            const std::string label = LinkLabel(html, j, *tag, t);
            Log().Report(kLogStatus, "File: %s Pos: %ld Adding %s - %s", e.path().c_str(),
                         static_cast<long>(html.ElementPos(j)), label.c_str(), t.c_str());
            c.status().SetLine2(t);
            // Joins the document's link and the anchor: "docs/a.htm" and "intro" give
            // "docs/a.htm#intro". The parts are escaped separately, after joining is settled, so
            // neither can end the attribute.
            if (!c.Write(Format("<TR VALIGN=top><TD></TD><TD><LI>%s<A HREF=\"%s#%s\">%s</A></FONT></TD></TR>\r\n",
                                small.c_str(), HtmlEscaped(link).c_str(), HtmlEscaped(t).c_str(),
                                HtmlEscaped(label).c_str())))
                return false;
        }
    }
    return true;
}

}  // namespace

// The false flag makes the frame open a table, which the rows of indexBody rely on.
int CreateIndex(CDoc& doc, const PageViewer& show) {
    static const SitePageKind kind{"siteindx.htm",       "%s - Index", "Creating Index",
                                   "Begin create Index", "Site Index", false};
    return RunSitePage(doc, show, kind, indexBody);
}

// Uses the table frame too, since tocBody writes only rows.
int CreateTableOfContents(CDoc& doc, const PageViewer& show) {
    static const SitePageKind kind{"sitetoc.htm",
                                   "%s - Table of Contents",
                                   "Creating Table of Contents",
                                   "Begin create Table of Contents",
                                   "Table of Contents",
                                   false};
    return RunSitePage(doc, show, kind, tocBody);
}

}  // namespace sl
