/*
 * Builds a generated page from settings to finished file. RunSitePage asks for the file and font,
 * opens the output, writes the head, calls the generator's body function and writes the end. The
 * body works through a SitePageContext, which holds the page's paths and remembers a failed write.
 * Only a committed page is marked in the project and shown.
 */
#include "site/site_page_frame.h"

#include "base/clog.h"
#include "base/html_escaped.h"
#include "base/paths.h"
#include "base/reference_paths.h"
#include "base/ui_services.h"
#include "html/chtmldoc.h"
#include "html/tag_kinds.h"
#include "html/tag_params.h"
#include "project/cdoc.h"
#include "project/project_ops.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace sl {
namespace {

// Returns -1 for a character that is no hex digit, which callers must test before using the value.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = AsciiUpper(c);
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reports a value that does not fit, so callers only need to stop. The limit named is N - 1, one
// less than the field's size.
template <std::size_t N>
bool storeField(FixedText<N>& field, const std::string& value, const char* what) {
    if (field.assign(value)) return true;
    Log().Report(kLogError | kLogBox, "The %s \"%.60s\" is longer than %zu characters.", what, value.c_str(), N - 1);
    return false;
}

// Marks the written page as generated, adding it to the project first when
// it is not there yet.
void markPage(CDoc& doc, const std::string& path) {
    // A page already in the order list is only marked again, so running a generator twice adds no
    // second entry.
    for (int p = 0; p < doc.OrderLength(); ++p) {
        const CDocEntry* e = doc.EntryAt(p);
        if (e && e->path() == path) {
            CDocEntry c = *e;
            // This flag makes the index, the contents and the site map pass over generated pages.
            // Without it they would list their own output as a source.
            c.visited = true;
            doc.Put(p, c);
            doc.Save();
            return;
        }
    }
    const std::vector<std::string> files{path};
    // With a list there is no chooser to cancel; problems are in the log.
    static_cast<void>(AddDocuments(doc, &files));
    // The new entry is looked up by path among the slots. If adding failed, none matches and
    // nothing is marked.
    for (int i = 0; i < doc.SlotCount(); ++i) {
        const CDocEntry* e = doc.Slot(i);
        if (!e->freeSlot && e->path() == path) {
            CDocEntry c = *e;
            c.visited = true;
            doc.PutSlot(i, c);
            break;
        }
    }
    doc.Save();
}

}  // namespace

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The measuring call uses up the list it is given, so it gets a copy and the original is left
    // for the second call.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out(n > 0 ? static_cast<std::size_t>(n) : 0u, '\0');
    // The extra byte is the string's own terminator. A formatting error or an empty result skips
    // this call and returns "".
    if (n > 0) std::vsnprintf(out.data(), out.size() + 1, format, args);
    va_end(args);
    return out;
}

// Returns two tags that differ only in size, the second one step larger: size "2" gives 2 and 3.
// An empty face or colour leaves its attribute out.
FontTags MakeFontTags(const std::string& face, const std::string& size, const std::string& colour) {
    // A stored size that is no size from -7 to 7 counts as the default.
    char* end = nullptr;
    const long asked = size.empty() ? 3 : std::strtol(size.c_str(), &end, 10);
    // Any character left unread rejects the size, so "4px" becomes 3, while "+2" is read as 2.
    const int s = (end && *end != '\0') || asked < -7 || asked > 7 ? 3 : static_cast<int>(asked);
    std::string extra;
    // The settings are stored in the project and typed by hand: escaped,
    // none of them can end its attribute, whatever an older run stored.
    if (!face.empty()) extra += " FACE=\"" + HtmlEscaped(face) + "\"";
    if (!colour.empty()) extra += " COLOR=\"" + HtmlEscaped(colour) + "\"";
    return {Format("<FONT SIZE=%d", s) + extra + ">", Format("<FONT SIZE=%d", s + 1) + extra + ">"};
}

// Two upper-case digits per part: 255, 128, 0 gives "#FF8000", which ColourFromText reads back.
std::string ColourText(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return Format("#%02X%02X%02X", red, green, blue);
}

// Sets black first and assigns the parts only once all six digits are valid, so bad text never
// gives half a colour. In "#FF8000", 15 * 16 + 15 makes red 255 and 8 * 16 + 0 makes green 128.
// Characters after the seventh are ignored.
void ColourFromText(const std::string& text, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue) {
    red = green = blue = 0;
    if (text.size() < 7 || text[0] != '#') return;
    int v[6];
    for (int i = 0; i < 6; ++i)
        if ((v[i] = hexDigit(text[static_cast<std::size_t>(i) + 1])) < 0) return;
    red = static_cast<std::uint8_t>(v[0] * 16 + v[1]);
    green = static_cast<std::uint8_t>(v[2] * 16 + v[3]);
    blue = static_cast<std::uint8_t>(v[4] * 16 + v[5]);
}

// Keeps references to doc, status and out, which must outlive it. pageDir_ is worked out from
// pagePath_, so pagePath_ must stay declared before it.
SitePageContext::SitePageContext(CDoc& doc, CStatusWin& status, AtomicFile& out, FontTags fonts,
                                 const std::string& pagePath)
    : doc_(doc),
      status_(status),
      out_(out),
      fonts_(std::move(fonts)),
      pagePath_(NormalisePath(AbsolutePath(pagePath))),
      pageDir_(DirectoryPart(pagePath_)),
      projectDir_(doc.ProjectDirectory()) {}

std::string SitePageContext::LinkTo(const std::string& path) const { return RelativeLink(pageDir_, path); }

std::string SitePageContext::Rebased(const std::string& value, const std::string& documentPath) const {
    return RebaseReference(value, documentPath, pageDir_, projectDir_);
}

bool SitePageContext::Write(const std::string& text) {
    // After one failure nothing more is written, so callers may make several calls and check once,
    // and the user sees a single message.
    if (failed_) return false;
    if (out_.write(text)) return true;
    failed_ = true;
    Log().Report(kLogError | kLogBox, "Unable to write to file");
    return false;
}

// Tries the sources in order and returns at the first that applies. The fallback is reached when
// the element is the last one, when neither text nor an image follows, or when the next element
// can't be loaded.
std::string LinkLabel(CHtmlDoc& html, std::int32_t j, const CTag& tag, const std::string& fallback,
                      const std::function<std::string()>& between) {
    std::string scratch;
    if (tag.Kind() == kTagA) {
        if (const std::string* title = ParamNamed(tag, "TITLE", scratch)) return *title;
    }
    // The site map passes a function giving the linked page's title; an empty result moves on to
    // the next source.
    if (between) {
        std::string label = between();
        if (!label.empty()) return label;
    }
    if (j + 1 < html.ElementCount()) {
        const std::int16_t next = html.ElementKind(j + 1);
        if (next == kTagText || next == kTagImg) {
            std::unique_ptr<CTag> element = html.LoadElement(j + 1);
            if (element && next == kTagText) {
                const std::string* text = element->ParamValue(0);
                return text ? text->substr(0, CHtmlDoc::kMaxTitle) : std::string();
            }
            if (element) {
                const std::string* alt = ParamNamed(*element, "ALT", scratch);
                return alt ? alt->substr(0, CHtmlDoc::kMaxTitle) : std::string();
            }
        }
    }
    return fallback;
}

// Returns 1 when the page was written and committed, 0 when the user cancels or anything fails.
int RunSitePage(CDoc& doc, const PageViewer& show, const SitePageKind& kind,
                const std::function<bool(SitePageContext&)>& body) {
    UiServices& ui = doc.ui();
    ProjectHeader& h = doc.header();
    // Stored before the dialog so that it opens with this generator's default name. The name stays
    // in the header even if the dialog is cancelled.
    if (!storeField(h.sitePageFile, doc.ProjectDirectory() + kind.defaultName, "site page file name")) return 0;
    SitePageFields fields{h.sitePageFile.str(), h.sitePageFontFace.str(), h.sitePageFontSize.str(),
                          h.sitePageFontColour.str()};
    if (!ui.SiteFileDialog(fields)) return 0;
    if (!storeField(h.sitePageFile, fields.file, "site page file name") ||
        !storeField(h.sitePageFontFace, fields.face, "font face") ||
        !storeField(h.sitePageFontSize, fields.size, "font size") ||
        !storeField(h.sitePageFontColour, fields.colour, "font colour"))
        return 0;
    ui.PumpMessages();
    const std::string path = fields.file;
    FontTags fonts = MakeFontTags(fields.face, fields.size, fields.colour);
    Log().StartNew();
    Log().Report(kLogStatus, "%s", kind.beginText);
    bool ok = false;
    {
        // The block ends the output file and the status window before the page is added to the
        // project and shown.
        AtomicFile out(path);
        if (!out.isOpen()) {
            Log().Report(kLogError | kLogBox, "Unable to create file");
        } else {
            CStatusWin status(ui);
            status.SetTitle(kind.statusTitle);
            // The site map follows links from the home page and has no count known in advance to
            // measure against.
            status.ShowProgress(!kind.siteMap);
            SitePageContext context(doc, status, out, fonts, path);
            const CDocEntry* first = doc.Slot(0);
            const std::string projectName = first ? first->name() : std::string();
            // The results of the head's writes are not checked one by one; failed() is asked once
            // before the body runs.
            context.Write(
                Format("<HTML>\r\n\r\n<!-- This document was generated automatically by %s -->\r\n\r\n", kProductName));
            // titleText is itself the format and must hold exactly one %s: "%s - Index" with "My
            // Site" gives "My Site - Index".
            context.Write(Format("<HEAD>\r\n<META NAME=\"GENERATOR\" CONTENT=\"%s %s\">\r\n<TITLE>", kProductName,
                                 kVersionBanner) +
                          Format(kind.titleText, HtmlEscaped(projectName).c_str()) +
                          "</TITLE>\r\n</HEAD>\r\n\r\n<BODY>\r\n");
            // The site map keeps its small font open until the page's end, while the table pages
            // open and close a font in each cell.
            if (kind.siteMap)
                context.Write(fonts.large + kind.heading + "</FONT><BR>\r\n" + fonts.small + "\r\n");
            else
                context.Write(fonts.large + kind.heading + "</FONT>\r\n<TABLE>");
            ok = !context.failed() && body(context);
            if (ok)
                ok = context.Write(kind.siteMap ? "</FONT>\r\n</BODY>\r\n\r\n</HTML>\r\n"
                                                : "</TABLE>\r\n</BODY>\r\n\r\n</HTML>\r\n");
            // Reached only after the closing tags are written, so a page cut short by a failure is
            // not committed.
            if (ok && !out.Commit()) {
                Log().Report(kLogError | kLogBox, "Unable to write to file");
                ok = false;
            }
        }
    }
    if (ok) {
        // Must follow the commit, as adding the page to the project needs the finished file at its
        // path.
        markPage(doc, path);
        if (show) show(path);
    }
    ui.ReloadMessages(true);
    return ok ? 1 : 0;
}

}  // namespace sl
