// Checks of the data shipped beside the program: the help pages (which are also
// the pages of the sample site), the pictures, the navigator maps and the sounds.
// Pictures are decoded with giflib and libpng, the formats' own libraries; BMP
// files and the map files are read the way the program reads them.

#include <gtest/gtest.h>

#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/bfile.h"
#include "support/sandbox.h"

namespace fs = std::filesystem;

namespace {

// Paths are formed by plain string concatenation, so the trailing slashes here and in kHelp
// matter. SITELOOM_SOURCE_DIR is a string literal supplied by the build. The two constants are
// initialized in order of appearance, so kData has to stay above kHelp.
const std::string kData = std::string(SITELOOM_SOURCE_DIR) + "/data/";
const std::string kHelp = kData + "help/";

std::string Lower(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char holding a byte of 128 or more may be.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string Slurp(const std::string& path) { return sl::test::ReadWholeFile(path); }

// Lists the regular files directly inside dir and does not descend into subfolders. The suffix
// comparison is case-sensitive, and a name equal to the suffix itself does not match. A folder
// that does not exist makes directory_iterator throw, which fails the calling test.
std::vector<std::string> FilesIn(const std::string& dir, const std::string& suffix = "") {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        std::string name = e.path().filename().string();
        if (suffix.empty() ||
            (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0))
            names.push_back(name);
    }
    // Directory order is unspecified, so sorting keeps the order of failure messages the same on
    // every machine.
    std::sort(names.begin(), names.end());
    return names;
}

// ---------------------------------------------------------------- pictures

struct Picture {
    // Callers must test this before using the size or the pixels. A loader can return with ok
    // false and the other fields partly filled.
    bool ok = false;
    int width = 0, height = 0;
    std::vector<std::array<uint8_t, 4>> px;  // RGBA, row by row from the top
    // There is no bounds check. x must lie in 0..width-1 and y in 0..height-1.
    const std::array<uint8_t, 4>& at(int x, int y) const { return px[static_cast<size_t>(y) * width + x]; }
    // Alpha counts as drawn from the halfway value up. GIF pixels are loaded with 0 or 255, so the
    // threshold makes a difference for PNG files alone.
    bool opaque(int x, int y) const { return at(x, y)[3] >= 128; }
};

// Decodes the first image of the file onto a transparent canvas the size of the logical screen.
// Later frames are ignored.
Picture LoadGif(const std::string& path) {
    Picture pic;
    int err = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
    if (!gif) return pic;
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount >= 1) {
        const SavedImage& img = gif->SavedImages[0];
        // An image's own colour table takes precedence over the table shared by the file. Both may
        // be absent, in which case map is null and the picture is rejected below.
        const ColorMapObject* map = img.ImageDesc.ColorMap ? img.ImageDesc.ColorMap : gif->SColorMap;
        GraphicsControlBlock gcb{};
        // Set before the lookup because that call leaves the block untouched when the image has no
        // graphics control extension. With the zero from the initializer, palette index 0 would
        // then count as transparent.
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, 0, &gcb);
        pic.width = gif->SWidth;
        pic.height = gif->SHeight;
        // Starting with alpha 0 means that any canvas area the image does not cover reads as not
        // drawn.
        pic.px.assign(static_cast<size_t>(pic.width) * pic.height, {0, 0, 0, 0});
        const int w = img.ImageDesc.Width, h = img.ImageDesc.Height;
        bool inRange = map != nullptr;
        for (int y = 0; y < h && inRange; ++y)
            for (int x = 0; x < w; ++x) {
                int idx = img.RasterBits[static_cast<size_t>(y) * w + x];
                if (idx >= map->ColorCount) {
                    // The break leaves just the current row. The outer loop then stops because it
                    // tests inRange as well.
                    inRange = false;
                    break;
                }
                const GifColorType& c = map->Colors[idx];
                // The image may sit at an offset on the canvas. On a canvas 20 wide with Left 3
                // and Top 2, image pixel 1,0 goes to index 2 * 20 + 1 + 3 = 44.
                pic.px[static_cast<size_t>(y + img.ImageDesc.Top) * pic.width + x + img.ImageDesc.Left] = {
                    c.Red, c.Green, c.Blue, static_cast<uint8_t>(idx == gcb.TransparentColor ? 0 : 255)};
            }
        pic.ok = inRange;
    }
    // Closing frees the saved images and the colour tables too, so the pixels must have been
    // copied by now.
    DGifCloseFile(gif, &err);
    return pic;
}

// Uses libpng's simplified interface in its required order: clear the structure and set the
// version, begin the read, choose the format, then finish.
Picture LoadPng(const std::string& path) {
    Picture pic;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return pic;
    // Must be set before PNG_IMAGE_SIZE, which derives the buffer size from it. libpng converts
    // whatever the file holds, grey or palette included, to four 8-bit channels, so the copy loop
    // can rely on four bytes per pixel.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> buf(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows from the top down, which is the layout of
    // Picture::px. Success releases libpng's state by itself, so just the failure path calls
    // png_image_free.
    if (!png_image_finish_read(&image, nullptr, buf.data(), 0, nullptr)) {
        png_image_free(&image);
        return pic;
    }
    pic.width = static_cast<int>(image.width);
    pic.height = static_cast<int>(image.height);
    pic.px.resize(static_cast<size_t>(pic.width) * pic.height);
    for (size_t i = 0; i < pic.px.size(); ++i) pic.px[i] = {buf[4 * i], buf[4 * i + 1], buf[4 * i + 2], buf[4 * i + 3]};
    pic.ok = true;
    return pic;
}

// Reads a little-endian value: the bytes 36 00 01 00 (hex) give 0x00010036, or 65590. The casts to
// unsigned char stop bytes of 128 and above from being sign-extended over the others. The caller
// must make sure that at + 3 is inside the string.
uint32_t U32(const std::string& d, size_t at) {
    return static_cast<uint8_t>(d[at]) | static_cast<uint8_t>(d[at + 1]) << 8 | static_cast<uint8_t>(d[at + 2]) << 16 |
        static_cast<uint32_t>(static_cast<uint8_t>(d[at + 3])) << 24;
}
uint16_t U16(const std::string& d, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(d[at]) | static_cast<uint8_t>(d[at + 1]) << 8);
}

// An uncompressed 8-bit BMP as the program's own reader expects it; anything
// else is refused with the reason in *why.
Picture LoadBmp8(const std::string& path, std::string* why) {
    Picture pic;
    const std::string d = Slurp(path);
    // Returns a fresh empty Picture, so a file refused halfway through its pixels does not hand
    // back the part already read.
    auto fail = [&](const std::string& w) {
        *why = path + ": " + w;
        return Picture{};
    };
    // 54 bytes are the 14-byte file header plus the 40-byte info header. Every fixed offset read
    // below lies inside them, so this check has to come first.
    if (d.size() < 54 || d.compare(0, 2, "BM") != 0) return fail("no BMP header");
    if (U32(d, 2) != d.size()) return fail("file size field differs from the file");
    const uint32_t offset = U32(d, 10);
    if (U32(d, 14) != 40) return fail("not a BITMAPINFOHEADER");
    const int32_t w = static_cast<int32_t>(U32(d, 18)), h = static_cast<int32_t>(U32(d, 22));
    // A negative height in a BMP marks rows stored from the top down, so this refuses that layout
    // as well as empty pictures.
    if (w <= 0 || h <= 0) return fail("not a bottom-up picture");
    if (U16(d, 26) != 1 || U16(d, 28) != 8) return fail("not 8 bits per pixel");
    if (U32(d, 30) != 0) return fail("compressed");
    uint32_t colours = U32(d, 46);
    // A colour count of zero stands for the full palette of an 8-bit picture.
    if (colours == 0) colours = 256;
    // Palette entries take four bytes each and start at 54. With 16 colours the pixels must begin
    // at 118, with 256 at 1078.
    if (colours > 256 || offset != 54 + 4 * colours) return fail("palette does not end where the pixels start");
    // Each row is padded to a multiple of four bytes. A width of 442 gives (442 + 3) & ~3 = 444,
    // so two bytes at the end of every row are padding.
    const size_t stride = (static_cast<size_t>(w) + 3) & ~static_cast<size_t>(3);
    // With this exact size established, the pixel loop can index d without further checks.
    if (d.size() != offset + stride * static_cast<size_t>(h)) return fail("pixel data has the wrong size");
    pic.width = w;
    pic.height = h;
    pic.px.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are stored from the bottom up, so y = 0 is read from the last row in the file.
            // This brings the picture into the same top-down order as the GIF and PNG loaders.
            uint8_t idx = static_cast<uint8_t>(d[offset + stride * static_cast<size_t>(h - 1 - y) + x]);
            if (idx >= colours) return fail("pixel outside the palette");
            // Palette entries are stored blue, green, red, reserved. The three colours are
            // therefore read in reverse, and alpha is fixed at 255 because the format is treated
            // as opaque.
            size_t p = 54 + 4 * static_cast<size_t>(idx);
            pic.px[static_cast<size_t>(y) * w + x] = {static_cast<uint8_t>(d[p + 2]), static_cast<uint8_t>(d[p + 1]),
                                                      static_cast<uint8_t>(d[p]), 255};
        }
    pic.ok = true;
    return pic;
}

// Picks the decoder by extension, ignoring case. Whatever is neither .gif nor .png is handed to
// the BMP reader, and its failure reason is dropped, so callers see just ok.
Picture LoadAny(const std::string& path) {
    std::string lower = Lower(path);
    if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".gif") == 0) return LoadGif(path);
    if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".png") == 0) return LoadPng(path);
    std::string why;
    return LoadBmp8(path, &why);
}

// ------------------------------------------------------------- HTML pages

// The tag names the program's tag table knows (the names beginning with a
// lower-case "v" are internal and never match a document's tag).
const std::set<std::string>& KnownTags() {
    // Built once, on the first call, and shared by all later ones.
    static const std::set<std::string> tags = [] {
        const char* names =
            "A ABBREV ACRONYM ADDRESS APPLET AU B BANNER BASE BASEFONT BIG BLINK BLOCKQUOTE BODY BQ BR "
            "CAPTION CENTER CITE CODE CREDIT DD DEL DFN DIR DIV DL DT EM FIG FN FONT FORM H1 H2 H3 H4 H5 H6 "
            "HEAD HP HR HTML I IMG INPUT INS ISINDEX KBD LANG LH LI LINK LISTING MENU META NEXTID NOBR NOTE "
            "OL OPTION OVERLAY P PARAM PERSON PLAINTEXT PRE Q S SAMP SELECT SMALL STRIKE STRONG SUB SUP TAB "
            "TABLE TD TEXTAREA TH TITLE TR TT U UL VAR WBR XMP EMBED MAP AREA FRAMESET NOFRAMES FRAME OBJECT "
            "BGSOUND SCRIPT COLGROUP COL TBODY COMMENT IFRAME MARQUEE SPAN THEAD TFOOT STYLE LAYER "
            "#INCLUDE #DATE2 #DATE3 #DATE4 #DATE #TIME2 #TIME";
        // Closing forms that the table holds: every paired element above.
        const char* closers =
            "A ABBREV ACRONYM ADDRESS APPLET AU B BANNER BIG BLINK BLOCKQUOTE BODY BQ CAPTION CENTER CITE "
            "CODE CREDIT DD DEL DFN DIR DIV DL DT EM FIG FN FONT FORM H1 H2 H3 H4 H5 H6 HEAD HP HTML I INS KBD "
            "LANG LH LI LISTING MENU NOBR NOTE OL OPTION P PERSON PLAINTEXT PRE Q S SAMP SELECT SMALL STRIKE "
            "STRONG SUB SUP TABLE TD TEXTAREA TH TITLE TR TT U UL VAR XMP MAP FRAMESET NOFRAMES OBJECT SCRIPT "
            "COLGROUP COL TBODY COMMENT SPAN THEAD TFOOT STYLE LAYER";
        std::set<std::string> out;
        std::istringstream a(names), b(closers);
        for (std::string w; a >> w;) out.insert(w);
        // Closing forms are stored with their slash, as ReadPage sees them in a tag. BR is absent
        // from the second list, so "</BR>" is reported as unknown while "<BR>" is accepted.
        for (std::string w; b >> w;) out.insert("/" + w);
        return out;
    }();
    return tags;
}

// One tag as ReadPage cut it out of the text. When a parameter is repeated, the last value wins.
struct Tag {
    std::string name;  // upper case; "!" for comments and declarations
    std::map<std::string, std::string> params;  // upper-case names, values without their quotes
    // Byte offset of the tag's '<' in the text, used in failure messages.
    long pos = 0;
};

// Everything ReadPage learned about one file. Faults are collected in problems rather than
// stopping the read, so one test run can show all of them; an empty list means the page passed.
struct Page {
    std::string file;
    std::vector<Tag> tags;
    std::vector<std::string> problems;
    std::string title;
    // Kept exactly as written, so the '#' targets checked against them must match in case.
    std::set<std::string> anchors;  // NAME values of A tags
};

// Reads a page with the rules of the program's HTML reader and notes every
// construction that reader would take differently from a browser.
Page ReadPage(const std::string& file, const std::string& text) {
    Page page;
    page.file = file;
    auto problem = [&](long pos, const std::string& what) {
        page.problems.push_back(file + " at " + std::to_string(pos) + ": " + what);
    };
    size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 32) ++i;
    // Control characters before the first tag are tolerated, but a blank is not: it is code 32 and
    // stops the skipping loop above. An empty file is reported here too.
    if (i >= text.size() || text[i] != '<') problem(static_cast<long>(i), "visible text before the first tag");
    bool inTitle = false;
    // Each pass takes the text run up to the next '<' and then the tag up to the next '>'. Each
    // way of continuing must move i past that '>', or the loop would not end.
    while (i < text.size()) {
        size_t lt = text.find('<', i);
        std::string run = text.substr(i, lt == std::string::npos ? std::string::npos : lt - i);
        if (run.find('>') != std::string::npos)
            problem(static_cast<long>(i), "a '>' in the text ends a text run early");
        // Text is added raw, line breaks included, which lets the page test reject titles that
        // span lines.
        if (inTitle) page.title += run;
        if (lt == std::string::npos) break;
        // The first '>' closes the tag even inside a quoted value. ALT="x>y" is therefore cut
        // after x, leaving an odd number of quotes, which is how the check below notices it.
        size_t gt = text.find('>', lt);
        if (gt == std::string::npos) {
            problem(static_cast<long>(lt), "tag without its '>'");
            break;
        }
        std::string body = text.substr(lt + 1, gt - lt - 1);
        Tag tag;
        tag.pos = static_cast<long>(lt);
        // Comments and declarations end at the first '>' like any tag. A '<' inside one suggests
        // commented-out markup, whose own '>' would end the comment too soon. These tags are not
        // split into parameters.
        if (!body.empty() && body[0] == '!') {
            tag.name = "!";
            if (body.find('<') != std::string::npos) problem(tag.pos, "a '<' inside a comment");
        } else {
            if (std::count(body.begin(), body.end(), '"') % 2) problem(tag.pos, "odd quotes (a '>' inside a value?)");
            bool quoted = false;
            for (char c : body) {
                if (c == '"') quoted = !quoted;
                // Control characters inside quotes are let through. The break limits the report to
                // one per tag.
                if (!quoted && static_cast<unsigned char>(c) < 32) {
                    problem(tag.pos, "line break inside a tag");
                    break;
                }
            }
            // Tokens: the name, then NAME=VALUE or bare flags separated by blanks.
            std::vector<std::string> tokens;
            std::string cur;
            quoted = false;
            // A blank outside quotes ends a token unless it stands next to an '='. For A HREF =
            // "x.htm" the blank after A ends the name, while the blanks on both sides of the sign
            // are dropped, giving the tokens A and HREF="x.htm". The look-ahead covers a single
            // character, so it bridges one blank before the sign.
            for (size_t k = 0; k < body.size(); ++k) {
                char c = body[k];
                if (c == '"') quoted = !quoted;
                if (!quoted && c == ' ') {
                    if (!cur.empty() && cur.back() != '=' && !(k + 1 < body.size() && body[k + 1] == '=')) {
                        tokens.push_back(cur);
                        cur.clear();
                    }
                    continue;
                }
                cur += c;
            }
            if (!cur.empty()) tokens.push_back(cur);
            if (tokens.empty()) {
                problem(tag.pos, "empty tag");
                // The continue skips the advance at the end of the loop, so it has to be done
                // here.
                i = gt + 1;
                continue;
            }
            tag.name = Upper(tokens[0]);
            if (!KnownTags().count(tag.name)) problem(tag.pos, "tag the reader does not know: " + tokens[0]);
            for (size_t t = 1; t < tokens.size(); ++t) {
                // Splits at the first '=' so that further ones stay in the value, as in an address
                // with a query. A bare flag has no '=' and becomes its own value: ISMAP is stored
                // as ISMAP=ISMAP.
                size_t eq = tokens[t].find('=');
                std::string name = Upper(tokens[t].substr(0, eq));
                std::string value = eq == std::string::npos ? name : tokens[t].substr(eq + 1);
                // The length test keeps a value that is one lone quote from being taken as both
                // the opening and the closing one.
                if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                    value = value.substr(1, value.size() - 2);
                tag.params[name] = value;
            }
        }
        if (tag.name == "TITLE") inTitle = true;
        if (tag.name == "/TITLE") inTitle = false;
        // Anchors are collected during the read, but links to them can be checked just after all
        // pages are read, since they may point into other files.
        if (tag.name == "A" && tag.params.count("NAME")) page.anchors.insert(tag.params["NAME"]);
        page.tags.push_back(tag);
        i = gt + 1;
    }
    if (page.tags.empty() || !(page.tags[0].name == "!" || page.tags[0].name == "HTML"))
        problem(0, "does not start with the HTML tag or a document type line");
    return page;
}

bool IsExternal(const std::string& v) {
    std::string l = Lower(v);
    if (l.rfind("file://", 0) == 0) return false;
    return v.find("://") != std::string::npos || l.rfind("mailto:", 0) == 0 || l.rfind("news:", 0) == 0;
}

// Parameters whose values name other files (the reference parameters of the tag table).
std::vector<std::string> ReferenceValues(const Tag& tag) {
    // Keyed by the upper-case names that ReadPage produces. A tag that is not listed here
    // contributes no references, so its files would appear as unused in the link test.
    static const std::map<std::string, std::vector<std::string>> refs = {
        {"A", {"HREF"}},          {"AREA", {"HREF"}},     {"IMG", {"SRC", "DYNSRC", "LOWSRC"}},
        {"BODY", {"BACKGROUND"}}, {"#INCLUDE", {"SRC"}},  {"FRAME", {"SRC"}},
        {"IFRAME", {"SRC"}},      {"EMBED", {"SRC"}},     {"LINK", {"SRC"}},
        {"BGSOUND", {"SRC"}},     {"FORM", {"ACTION"}},   {"TABLE", {"BACKGROUND"}},
        {"TD", {"BACKGROUND"}},   {"TH", {"BACKGROUND"}}, {"TR", {"BACKGROUND"}}};
    std::vector<std::string> out;
    auto it = refs.find(tag.name);
    if (it == refs.end()) return out;
    for (const auto& p : it->second) {
        auto v = tag.params.find(p);
        // Missing and empty parameters are skipped, so callers get non-empty strings.
        if (v != tag.params.end() && !v->second.empty()) out.push_back(v->second);
    }
    return out;
}

// Maps each file name in the help folder to its parsed page. The .htm filter leaves out included
// fragments such as footer.inc, which are not complete pages.
std::map<std::string, Page> ReadAllPages() {
    std::map<std::string, Page> pages;
    for (const auto& f : FilesIn(kHelp, ".htm")) pages[f] = ReadPage(f, Slurp(kHelp + f));
    return pages;
}

// ------------------------------------------------------------------ tests

TEST(ShippedHelp, EveryPageTheProgramOpensExists) {
    for (const char* name : {"welcome.htm", "index.htm", "siteindx.htm", "projhelp.htm", "msghelp.htm", "ftphelp.htm",
                             "tnhelp.htm", "maphelp.htm", "reshelp.htm", "config.htm", "project.htm"})
        EXPECT_TRUE(fs::is_regular_file(kHelp + name)) << name;
    Page project = ReadPage("project.htm", Slurp(kHelp + "project.htm"));
    EXPECT_TRUE(project.anchors.count("ftp"));
    EXPECT_TRUE(project.anchors.count("telnet"));
}

TEST(ShippedHelp, PagesReadCleanlyWithTheProgramsReaderRules) {
    auto pages = ReadAllPages();
    // Matches the eleven names listed in the test above. It also keeps the loop below from passing
    // on an empty folder.
    ASSERT_GE(pages.size(), 11u);
    for (const auto& [name, page] : pages) {
        for (const auto& p : page.problems) ADD_FAILURE() << p;
        EXPECT_FALSE(page.title.empty()) << name << " has no title";
        EXPECT_EQ(page.title.find_first_of("\r\n\t"), std::string::npos) << name << ": title spans lines";
        EXPECT_LT(page.title.size(), 260u) << name;
        int html = 0, body = 0;
        for (const auto& t : page.tags) {
            // Adds 1 for each opening tag. Closing tags carry the name "/HTML" and are not
            // counted.
            html += t.name == "HTML";
            body += t.name == "BODY";
        }
        EXPECT_EQ(html, 1) << name;
        EXPECT_EQ(body, 1) << name;
    }
}

TEST(ShippedHelp, ReaderRulesCatchTheFaultsTheyLookFor) {
    // The checker itself must see what the program's reader would stumble over.
    struct Case {
        const char* text;
        // A piece of the message that ReadPage must produce for this text.
        const char* fault;
    };
    const Case cases[] = {
        {" <HTML></HTML>", "visible text"},
        {"<HTML><FOO></HTML>", "does not know"},
        {"<HTML><P>a > b</P></HTML>", "ends a text run"},
        {"<HTML><IMG\nSRC=\"a.gif\"></HTML>", "line break"},
        {"<HTML><IMG SRC=\"a.gif\" ALT=\"x>y\"></HTML>", "odd quotes"},
        {"<P>text</P>", "does not start"},
    };
    for (const auto& c : cases) {
        Page p = ReadPage("case", c.text);
        bool found = false;
        // An input may cause several problems at once: the '>' in the ALT value yields both odd
        // quotes and a stray '>' in the text that follows. It is enough that the expected one is
        // among them.
        for (const auto& prob : p.problems) found = found || prob.find(c.fault) != std::string::npos;
        EXPECT_TRUE(found) << c.text;
    }
    // The counterpart to the faulty cases: a document type line and a line break between tags must
    // not be reported.
    EXPECT_TRUE(ReadPage("ok", "<!DOCTYPE HTML>\n<HTML><A HREF=\"x.htm\">x</A></HTML>").problems.empty());
}

TEST(ShippedHelp, LinksAndPicturesResolveInsideTheHelpFolder) {
    auto pages = ReadAllPages();
    const auto files = FilesIn(kHelp);
    const std::set<std::string> present(files.begin(), files.end());
    // Filled while walking all pages and evaluated after the loop, because a file may be used by
    // any one of them.
    std::set<std::string> referenced;
    for (const auto& [name, page] : pages) {
        for (const auto& tag : page.tags) {
            for (const auto& v : ReferenceValues(tag)) {
                if (IsExternal(v)) continue;
                // The sample builder copies the files of the folder, not its subfolders.
                EXPECT_EQ(v.find_first_of("/\\"), std::string::npos) << name << ": " << v;
                // "project.htm#ftp" splits into the file project.htm and the anchor ftp. A link
                // such as "#top" leaves the file empty and refers to the page that contains it.
                std::string file = v.substr(0, v.find('#'));
                std::string anchor = v.find('#') == std::string::npos ? "" : v.substr(v.find('#') + 1);
                if (file.empty()) file = name;
                referenced.insert(file);
                // The comparison is case-sensitive even where the file system is not, so a link
                // whose case differs from the file name is reported as missing. The checks after
                // this need the file, hence the continue.
                if (!present.count(file)) {
                    ADD_FAILURE() << name << " at " << tag.pos << ": missing " << file;
                    continue;
                }
                if (!anchor.empty()) {
                    auto target = pages.find(file);
                    // Has to be an ASSERT, since target is dereferenced on the next line.
                    ASSERT_NE(target, pages.end()) << name << ": anchor into a file that is not a page: " << v;
                    EXPECT_TRUE(target->second.anchors.count(anchor)) << name << ": no anchor " << v;
                }
                if (tag.name == "IMG") {
                    Picture pic = LoadAny(kHelp + file);
                    ASSERT_TRUE(pic.ok) << file << " does not decode";
                    // A stated size must equal the real one, so that the picture is shown without
                    // scaling. Pictures without WIDTH or HEIGHT are accepted.
                    if (tag.params.count("WIDTH")) {
                        EXPECT_EQ(std::stoi(tag.params.at("WIDTH")), pic.width) << name << ": " << file;
                    }
                    if (tag.params.count("HEIGHT")) {
                        EXPECT_EQ(std::stoi(tag.params.at("HEIGHT")), pic.height) << name << ": " << file;
                    }
                }
            }
        }
    }
    // Every file of the folder is used, so cleaning the sample project finds nothing to delete.
    for (const auto& f : files) {
        // Pages are exempt here because the reachability test below covers them.
        if (f.size() < 4 || f.compare(f.size() - 4, 4, ".htm") != 0) {
            EXPECT_TRUE(referenced.count(f)) << f << " is shipped but no page uses it";
        }
    }
}

TEST(ShippedHelp, EveryPageIsReachableFromTheContents) {
    auto pages = ReadAllPages();
    // Walks the links from index.htm with a work list. A page is queued just when its insertion
    // into seen succeeds, so pages that link to each other do not make the walk endless.
    std::set<std::string> seen{"index.htm"};
    std::vector<std::string> todo{"index.htm"};
    while (!todo.empty()) {
        std::string cur = todo.back();
        todo.pop_back();
        for (const auto& tag : pages[cur].tags) {
            // Only links a visitor can click count as a way to a page. Being named by a frame or
            // an include does not make a page reachable.
            if (tag.name != "A" && tag.name != "AREA") continue;
            for (const auto& v : ReferenceValues(tag)) {
                std::string file = v.substr(0, v.find('#'));
                if (IsExternal(v) || file.empty() || !pages.count(file)) continue;
                if (seen.insert(file).second) todo.push_back(file);
            }
        }
    }
    for (const auto& [name, page] : pages) EXPECT_TRUE(seen.count(name)) << name << " cannot be reached";
}

TEST(ShippedHelp, SampleSiteShowsTheProgramsFeatures) {
    auto pages = ReadAllPages();
    int maps = 0, areas = 0, includes = 0, external = 0, images = 0;
    for (const auto& [name, page] : pages)
        for (const auto& tag : page.tags) {
            // The comparison yields 0 or 1, so each line counts one kind of tag. The limits below
            // are minimums and leave room for more content.
            maps += tag.name == "MAP";
            areas += tag.name == "AREA";
            includes += tag.name == "#INCLUDE";
            images += tag.name == "IMG";
            if (tag.name == "A" && tag.params.count("HREF") && IsExternal(tag.params.at("HREF"))) ++external;
        }
    EXPECT_GE(maps, 1);
    EXPECT_GE(areas, 3);
    EXPECT_GE(includes, 1);
    EXPECT_GE(external, 1);
    EXPECT_GE(images, 5);
    // The included footer carries the date and time macros; the reader accepts it as tags.
    const std::string footer = Slurp(kHelp + "footer.inc");
    EXPECT_NE(footer.find("<#DATE3>"), std::string::npos);
    EXPECT_NE(footer.find("<#TIME>"), std::string::npos);
    // The footer is a fragment, so it is wrapped in an HTML element; otherwise the rule about the
    // first tag would report it.
    Page f = ReadPage("footer.inc", "<HTML>" + footer + "</HTML>");
    for (const auto& p : f.problems) ADD_FAILURE() << p;
    // The client-side map's areas lie on its picture.
    const Page& index = pages["index.htm"];
    Picture pic = LoadGif(kHelp + "windows.gif");
    ASSERT_TRUE(pic.ok);
    for (const auto& tag : index.tags) {
        if (tag.name != "AREA") continue;
        std::vector<int> c;
        // at() throws when an area has no COORDS, which fails the test.
        std::istringstream in(tag.params.at("COORDS"));
        for (std::string n; std::getline(in, n, ',');) c.push_back(std::stoi(n));
        ASSERT_EQ(c.size(), 4u);
        // The four numbers are left, top, right and bottom. Right and bottom must be pixels of the
        // picture, so a value equal to the width or height is already outside.
        EXPECT_TRUE(c[0] >= 0 && c[1] >= 0 && c[2] < pic.width && c[3] < pic.height && c[0] < c[2] && c[1] < c[3]);
    }
}

// ------------------------------------------------------------- the pictures

struct Area {
    // The command number comes first, then two opposite corners. The navigator test treats both
    // corners as part of the area.
    long command, x1, y1, x2, y2;
};

// Reads a navigator map the way the navigator does: buffered lines ending at
// CR, the last character dropped, "#" comments, "rect COMMAND X1,Y1 X2,Y2".
std::vector<Area> ReadNavigatorMap(const std::string& path) {
    std::vector<Area> areas;
    sl::BFile f(path, O_RDONLY);
    if (!f.isOpen()) return areas;
    char line[261];
    for (;;) {
        long n = f.readLine(line, sizeof line - 1);
        if (n <= 0) break;
        std::string s(line, static_cast<size_t>(n));
        // Cannot hit an empty string, because n is at least 1 here.
        s.pop_back();
        // For a line of blanks find_first_not_of returns npos, so everything is erased and the
        // next line skips it.
        s.erase(0, s.find_first_not_of(" \t"));
        if (s.empty() || s[0] == '#') continue;
        std::istringstream in(Lower(s));
        std::string kw, cmd, p1, p2;
        // Lines with other keywords or with too few fields are skipped without a message. A
        // damaged area shows up later as a command whose count is not 1.
        if (!(in >> kw >> cmd >> p1 >> p2) || kw != "rect") continue;
        Area a{};
        char comma;
        std::istringstream a1(p1), a2(p2);
        a.command = std::stol(cmd);
        // "12,40" is read as the number 12, one character for the comma, and the number 40.
        if (!(a1 >> a.x1 >> comma >> a.y1) || !(a2 >> a.x2 >> comma >> a.y2)) continue;
        areas.push_back(a);
    }
    return areas;
}

TEST(ShippedPictures, SplashHasRoomForTheVersionText) {
    std::string why;
    Picture logo = LoadBmp8(kData + "LOGO.BMP", &why);
    ASSERT_TRUE(logo.ok) << why;
    EXPECT_EQ(logo.width, 442);
    EXPECT_EQ(logo.height, 194);
    // The version text is written in white straight onto 208,110-388,188 of
    // the window, which shows the picture at 2,2: that part is the picture's
    // dark background only, no drawing and no light box.
    for (int y = 108; y < 186; ++y)
        for (int x = 206; x < 386; ++x) {
            // The window coordinates in the comment above are shifted by the picture's offset of
            // 2, so 208..388 becomes 206..386. The limit applies to the sum of the three channels:
            // a grey of 110,110,110 sums to 330 and already fails.
            const auto p = logo.at(x, y);
            ASSERT_LT(p[0] + p[1] + p[2], 3 * 110) << x << "," << y;
        }
}

TEST(ShippedPictures, NavigatorsHaveAnAreaForEveryCommand) {
    for (const std::string& stem : {std::string("CFG"), std::string("PRJ")}) {
        std::string why;
        Picture bg = LoadBmp8(kData + stem + "_BG.BMP", &why);
        ASSERT_TRUE(bg.ok) << why;
        Picture fg = LoadBmp8(kData + stem + "_FG.BMP", &why);
        ASSERT_TRUE(fg.ok) << why;
        // The loops below use one pixel index for both pictures, so equal sizes are a
        // precondition.
        ASSERT_EQ(bg.width, fg.width);
        ASSERT_EQ(bg.height, fg.height);
        auto areas = ReadNavigatorMap(kData + stem + ".MAP");
        // A multiset keeps duplicates, so a command with two areas gives a count of 2 and fails,
        // just as a missing one does with 0.
        std::multiset<long> commands;
        for (const auto& a : areas) commands.insert(a.command);
        for (long c : {1L, 2L, 100L, 101L, 102L, 103L, 104L, 105L})
            EXPECT_EQ(commands.count(c), 1u) << stem << ".MAP command " << c;
        // Marks the pixels already claimed by an area. It serves first to find overlaps and then
        // to tell which pixels must be equal in both pictures.
        std::vector<bool> inArea(static_cast<size_t>(bg.width) * bg.height, false);
        for (const auto& a : areas) {
            // Checked before the pixel loop, which uses the corners as indexes without further
            // tests.
            ASSERT_TRUE(a.x1 >= 0 && a.y1 >= 0 && a.x1 < a.x2 && a.y1 < a.y2 && a.x2 < bg.width && a.y2 < bg.height)
                << stem << " command " << a.command;
            bool differs = false;
            for (long y = a.y1; y <= a.y2; ++y)
                for (long x = a.x1; x <= a.x2; ++x) {
                    size_t i = static_cast<size_t>(y) * bg.width + x;
                    EXPECT_FALSE(inArea[i]) << stem << ": areas overlap at " << x << "," << y;
                    inArea[i] = true;
                    differs = differs || bg.px[i] != fg.px[i];
                }
            // One differing pixel is enough to count as highlighted.
            EXPECT_TRUE(differs) << stem << ": area " << a.command << " is not highlighted";
        }
        // Outside the areas the highlight picture is the background itself.
        for (size_t i = 0; i < inArea.size(); ++i) {
            if (!inArea[i]) {
                // An ASSERT, so that a shifted picture reports its first wrong pixel instead of
                // thousands.
                ASSERT_EQ(bg.px[i], fg.px[i]) << stem << " pixel " << i;
            }
        }
    }
}

TEST(ShippedPictures, SiteMapPiecesJoinIntoTreeLines) {
    std::vector<Picture> t;
    for (int n = 0; n < 6; ++n) {
        t.push_back(LoadGif(kData + "tree_" + std::to_string(n) + ".gif"));
        ASSERT_TRUE(t.back().ok) << n;
        EXPECT_EQ(t.back().width, 20);
        EXPECT_EQ(t.back().height, 20);
    }
    // Returns the leftmost column that is opaque over the full height, or -1 when there is none.
    auto columnThrough = [](const Picture& p) {
        for (int x = 0; x < p.width; ++x) {
            bool all = true;
            for (int y = 0; y < p.height; ++y) all = all && p.opaque(x, y);
            if (all) return x;
        }
        return -1;
    };
    auto anyOpaque = [](const Picture& p) {
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                if (p.opaque(x, y)) return true;
        return false;
    };
    EXPECT_FALSE(anyOpaque(t[0])) << "tree_0 is the blank under a finished branch";
    const int line = columnThrough(t[1]);
    ASSERT_GE(line, 0) << "tree_1 needs a line from top to bottom";
    // The pieces are stacked in the same column of the page, so the line must have the same x in
    // both or it would show a step between rows.
    EXPECT_EQ(columnThrough(t[2]), line) << "the branch continues the same line";
    // A branch and a last branch reach the right edge, where the page mark starts.
    for (int n : {2, 3}) {
        bool reaches = false;
        // Column 19 is the last one of a 20-pixel piece.
        for (int y = 0; y < 20; ++y) reaches = reaches || t[n].opaque(19, y);
        EXPECT_TRUE(reaches) << n;
        // Opaque in the top row at the line's x, so that the piece connects to the one above it.
        EXPECT_TRUE(t[n].opaque(line, 0)) << n;
    }
    EXPECT_FALSE(t[3].opaque(line, 19)) << "the last branch ends the line";
    EXPECT_TRUE(anyOpaque(t[4]) && anyOpaque(t[5]));
    EXPECT_NE(t[4].px, t[5].px);
}

TEST(ShippedPictures, ToolbarStripsHoldEveryButtonInTwentyPixelCells) {
    // The number of buttons in each strip. Adding a button means changing its count here as well
    // as widening the picture by 40 pixels.
    const std::map<std::string, int> buttons = {{"toolbar_project", 13}, {"toolbar_messages", 3},
                                                {"toolbar_session", 2},  {"toolbar_mapedit", 3},
                                                {"toolbox_mapedit", 3},  {"toolbar_resbrowser", 6}};
    for (const auto& [name, n] : buttons) {
        Picture strip = LoadPng(kData + "res/" + name + ".png");
        ASSERT_TRUE(strip.ok) << name;
        EXPECT_EQ(strip.height, 20) << name;
        // All enabled pictures come first, followed by the disabled ones in the same order. For 13
        // buttons that makes 26 cells, or 520 pixels. It is an ASSERT because the cell loops index
        // by this width.
        ASSERT_EQ(strip.width, 40 * n) << name << ": enabled and disabled picture per button";
        for (int cell = 0; cell < 2 * n; ++cell) {
            bool drawn = false;
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 20; ++x) drawn = drawn || strip.opaque(20 * cell + x, y);
            EXPECT_TRUE(drawn) << name << " cell " << cell << " is empty";
        }
        // Button b is compared with cell n + b. In a strip of 13, the disabled picture of button 0
        // starts at x = 20 * 13 = 260.
        for (int b = 0; b < n; ++b) {
            bool differs = false;
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 20; ++x)
                    differs = differs || strip.at(20 * b + x, y) != strip.at(20 * (n + b) + x, y);
            EXPECT_TRUE(differs) << name << ": disabled picture " << b << " looks enabled";
        }
    }
}

TEST(ShippedPictures, IconsCursorsAndMessagePicturesHaveTheirSizes) {
    int icons = 0;
    for (const auto& f : FilesIn(kData + "res/", ".png")) {
        Picture p = LoadPng(kData + "res/" + f);
        ASSERT_TRUE(p.ok) << f;
        if (f.rfind("icon_", 0) == 0) {
            ++icons;
            // The size is taken from the file name: _16 and _64 state it, and an icon with neither
            // must be 32 pixels square.
            const int size = f.find("_16.png") != std::string::npos ? 16
                : f.find("_64.png") != std::string::npos            ? 64
                                                                    : 32;
            EXPECT_EQ(p.width, size) << f;
            EXPECT_EQ(p.height, size) << f;
        } else if (f.rfind("msg_", 0) == 0 || f.rfind("cursor_", 0) == 0) {
            // name@2x.png: the same picture at twice the pixels.
            const int size = f.find("@2x.png") != std::string::npos ? 64 : 32;
            EXPECT_EQ(p.width, size) << f;
            EXPECT_EQ(p.height, size) << f;
        }
    }
    // Guards against a missing or renamed set of icons, for which the loop above would pass with
    // little or nothing checked.
    EXPECT_GE(icons, 2 * 30);
    std::vector<Picture> frames;
    for (int n = 0; n < 4; ++n) {
        frames.push_back(LoadPng(kData + "res/cursor_busy_" + std::to_string(n) + ".png"));
        ASSERT_TRUE(frames.back().ok);
        EXPECT_TRUE(frames.back().opaque(0, 0)) << "the hot spot 0,0 is the arrow's tip";
    }
    // Compares each pair once. Two equal frames would make the animation appear to pause.
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) EXPECT_NE(frames[a].px, frames[b].px) << a << " " << b;
    for (const char* m : {"msg_info", "msg_warning", "msg_stop"})
        EXPECT_TRUE(fs::is_regular_file(kData + "res/" + m + ".png")) << m;
}

TEST(ShippedPictures, EveryShippedPictureDecodes) {
    // The folders are listed one by one because FilesIn does not descend into subfolders.
    for (const std::string& dir : {kData, kHelp, kData + "res/"})
        for (const auto& f : FilesIn(dir)) {
            // Lower case is used for the extension test alone. The file is opened under its real
            // name, such as LOGO.BMP.
            std::string l = Lower(f);
            if (l.find(".gif") == std::string::npos && l.find(".png") == std::string::npos &&
                l.find(".bmp") == std::string::npos)
                continue;
            Picture p = LoadAny(dir + f);
            EXPECT_TRUE(p.ok && p.width > 0 && p.height > 0) << dir + f;
        }
}

TEST(ShippedPictures, ExampleMapNamesPagesOfTheHelp) {
    // shapes.map is an NCSA map: "#" comments, then SHAPE URL X,Y X,Y ...
    sl::BFile f(kHelp + "shapes.map", O_RDONLY);
    ASSERT_TRUE(f.isOpen());
    Picture pic = LoadGif(kHelp + "shapes.gif");
    ASSERT_TRUE(pic.ok);
    char line[513];
    int shapes = 0;
    for (long n; (n = f.readLine(line, sizeof line - 1)) > 0;) {
        std::string s(line, static_cast<size_t>(n));
        // Has to hold before the last character is removed; otherwise pop_back would cut off a
        // digit of the last coordinate.
        ASSERT_EQ(s.back(), '\r') << "map lines end in CR LF";
        s.pop_back();
        if (s.empty() || s[0] == '#') continue;
        std::istringstream in(s);
        std::string kind, url, pair;
        in >> kind >> url;
        EXPECT_TRUE(kind == "rect" || kind == "circle" || kind == "poly") << s;
        EXPECT_TRUE(fs::is_regular_file(kHelp + url)) << url;
        int pairs = 0;
        while (in >> pair) {
            // Splits a pair at its comma: "120,45" gives x = 120 and y = 45. Text that is not a
            // number makes stoi throw and fails the test.
            int x = std::stoi(pair.substr(0, pair.find(','))), y = std::stoi(pair.substr(pair.find(',') + 1));
            EXPECT_TRUE(x >= 0 && y >= 0 && x < pic.width && y < pic.height) << s;
            ++pairs;
        }
        // Two points are the least that describe a rectangle by its corners or a circle by its
        // centre and a point on its edge.
        EXPECT_GE(pairs, 2) << s;
        ++shapes;
    }
    // An exact count, so it has to be updated when a shape is added to the map or removed from it.
    EXPECT_EQ(shapes, 3);
}

// ---------------------------------------------------------------- sounds

TEST(ShippedSounds, EveryEventSoundIsAShortValidWave) {
    for (const char* name : {"upload.wav", "ready.wav", "startup.wav", "exit.wav", "about.wav", "error.wav"}) {
        const std::string d = Slurp(kData + name);
        // 44 bytes are the 12-byte RIFF header, a 24-byte "fmt " chunk and the 8-byte header of
        // the data chunk. The fixed offsets read before the chunk loop are therefore inside the
        // file.
        ASSERT_GE(d.size(), 44u) << name;
        ASSERT_EQ(d.compare(0, 4, "RIFF"), 0) << name;
        // The RIFF size does not count its own field or the four letters before it, hence the 8.
        EXPECT_EQ(U32(d, 4), d.size() - 8) << name;
        ASSERT_EQ(d.compare(8, 4, "WAVE"), 0) << name;
        // The first chunk follows the 12-byte header. The loop walks by chunk length instead of
        // assuming fixed positions, so extra chunks before the samples are allowed.
        size_t at = 12;
        // The zeros remain if the file has no "fmt " chunk, and the format and rate checks below
        // then fail.
        uint16_t format = 0, channels = 0, bits = 0;
        uint32_t rate = 0;
        std::string samples;
        while (at + 8 <= d.size()) {
            std::string id = d.substr(at, 4);
            uint32_t len = U32(d, at + 4);
            ASSERT_LE(at + 8 + len, d.size()) << name << ": chunk " << id << " runs past the end";
            if (id == "fmt ") {
                format = U16(d, at + 8);
                channels = U16(d, at + 10);
                rate = U32(d, at + 12);
                bits = U16(d, at + 22);
                // For 22050 Hz, one channel and 16 bits this is 22050 * 1 * 16 / 8 = 44100 bytes
                // per second.
                EXPECT_EQ(U32(d, at + 16), rate * channels * bits / 8) << name << ": byte rate";
            } else if (id == "data") {
                samples = d.substr(at + 8, len);
            }
            // Chunks start at even offsets, and the padding byte is not part of len. A chunk of 5
            // bytes advances by 8 + 5 + 1 = 14.
            at += 8 + len + (len & 1);
        }
        EXPECT_EQ(format, 1) << name << ": PCM";
        EXPECT_TRUE(channels == 1 || channels == 2) << name;
        EXPECT_TRUE(bits == 8 || bits == 16) << name;
        ASSERT_TRUE(rate >= 8000 && rate <= 48000) << name;
        ASSERT_FALSE(samples.empty()) << name;
        // Bits of sample data divided by bits per second. 22050 bytes at 22050 Hz, mono, 16 bits,
        // last 0.5 seconds.
        const double seconds = static_cast<double>(samples.size()) * 8.0 / (rate * channels * bits);
        EXPECT_GT(seconds, 0.2) << name;
        EXPECT_LT(seconds, 2.0) << name;
        // The level checks apply to 16-bit files alone, where samples are signed and silence is 0.
        // In 8-bit waves samples are unsigned and centred on 128.
        if (bits == 16) {
            int peak = 0;
            // The condition i + 1 keeps an odd last byte from being read as half a sample. The
            // value is widened to int before abs, so -32768 gives 32768 and counts as clipping.
            for (size_t i = 0; i + 1 < samples.size(); i += 2)
                peak = std::max(peak, std::abs(static_cast<int16_t>(U16(samples, i))));
            EXPECT_GT(peak, 8000) << name << " is almost silent";
            EXPECT_LT(peak, 32767) << name << " clips";
            // Looks at the final sample of the data. Stopping far from zero would be heard as a
            // click.
            int last = std::abs(static_cast<int16_t>(U16(samples, samples.size() - 2)));
            EXPECT_LT(last, 300) << name << " ends with a click";
        }
    }
}

TEST(ShippedData, StaysSmall) {
    uintmax_t total = 0;
    // Recursive, so the help and res subfolders count towards the limit of 2,000,000 bytes.
    for (const auto& e : fs::recursive_directory_iterator(kData))
        if (e.is_regular_file()) total += e.file_size();
    EXPECT_LT(total, 2u * 1000 * 1000);
}

}  // namespace
