// The built-in tag table and parameter definitions.
#include "html/tag_table.h"

#include <initializer_list>

// The tables keep ten names to a row, as the tag table numbers them.
// clang-format off
namespace sl {
namespace {

// The position of a name is its kind number, so a name added or moved in the middle shifts the
// kinds after it and no longer agrees with the numbers written out in familyOf(). The array size
// is fixed: a name missing at the end would leave a null pointer for BuiltInTagRows() to copy
// from.
constexpr const char* kTagNames[kBuiltInTagCount] = {
    "UNKNOWN", "A", "/A", "ABBREV", "/ABBREV", "ACRONYM", "/ACRONYM", "ADDRESS", "/ADDRESS", "APPLET",
    "/APPLET", "AU", "/AU", "B", "/B", "BANNER", "/BANNER", "BASE", "BASEFONT", "BIG",
    "/BIG", "BLINK", "/BLINK", "BLOCKQUOTE", "/BLOCKQUOTE", "BODY", "/BODY", "BQ", "/BQ", "BR",
    "CAPTION", "/CAPTION", "CENTER", "/CENTER", "CITE", "/CITE", "CODE", "/CODE", "CREDIT", "/CREDIT",
    "DD", "/DD", "DEL", "/DEL", "DFN", "/DFN", "DIR", "/DIR", "DIV", "/DIV",
    "DL", "/DL", "DT", "/DT", "EM", "/EM", "FIG", "/FIG", "FN", "/FN",
    "FONT", "/FONT", "FORM", "/FORM", "H1", "/H1", "H2", "/H2", "H3", "/H3",
    "H4", "/H4", "H5", "/H5", "H6", "/H6", "HEAD", "/HEAD", "HP", "/HP",
    "HR", "HTML", "/HTML", "I", "/I", "IMG", "INPUT", "INS", "/INS", "ISINDEX",
    "KBD", "/KBD", "LANG", "/LANG", "LH", "/LH", "LI", "/LI", "LINK", "LISTING",
    "/LISTING", "MENU", "/MENU", "META", "NEXTID", "NOBR", "/NOBR", "NOTE", "/NOTE", "OL",
    "/OL", "OPTION", "/OPTION", "OVERLAY", "P", "/P", "PARAM", "PERSON", "/PERSON", "PLAINTEXT",
    "/PLAINTEXT", "PRE", "/PRE", "Q", "/Q", "S", "/S", "SAMP", "/SAMP", "SELECT",
    "/SELECT", "SMALL", "/SMALL", "STRIKE", "/STRIKE", "STRONG", "/STRONG", "SUB", "/SUB", "SUP",
    "/SUP", "TAB", "TABLE", "/TABLE", "TD", "/TD", "TEXTAREA", "/TEXTAREA", "TH", "/TH",
    "TITLE", "/TITLE", "TR", "/TR", "TT", "/TT", "U", "/U", "UL", "/UL",
    "VAR", "/VAR", "WBR", "XMP", "/XMP", "!", "EMBED", "MAP", "/MAP", "AREA",
    "FRAMESET", "/FRAMESET", "NOFRAMES", "/NOFRAMES", "FRAME", "OBJECT", "/OBJECT", "BGSOUND", "SCRIPT", "/SCRIPT",
    "COLGROUP", "/COLGROUP", "COL", "/COL", "TBODY", "/TBODY", "COMMENT", "/COMMENT", "IFRAME", "MARQUEE",
    "SPAN", "/SPAN", "THEAD", "/THEAD", "TFOOT", "/TFOOT", "STYLE", "/STYLE", "LAYER", "/LAYER",
    "CFCONTENT", "CFCOOKIE", "CFELSE", "CFELSEIF", "CFFILE", "CFIF", "/CFIF", "CFINCLUDE", "CFLOCATION", "CFLOOP",
    "/CFLOOP", "CFMAIL", "/CFMAIL", "CFOUTPUT", "/CFOUTPUT", "CFQUERY", "/CFQUERY", "CFREPORT", "/CFREPORT", "CFSET",
    "CFTRANSACTION", "/CFTRANSACTION", "vTEXT", "vBEGINHEADER", "vENDHEADER", "vTITLE", "#INCLUDE", "#DATE2", "#DATE3", "#DATE4",
    "#DATE", "#TIME2", "#TIME",
};

// The cases are positions in kTagNames, for example 105 for "NOBR" and 177 for "BGSOUND". A kind
// not listed falls to the range test at the end, 200 "CFCONTENT" to 221 "/CFTRANSACTION", and
// otherwise counts as HTML.
std::uint8_t familyOf(int kind) {
    switch (kind) {
        case 0: case 226: case 227: case 228: case 229: case 230: case 231: case 232:
            return kFamilyMacro;
        case 222: case 223: case 224: case 225:
            // These four, "vTEXT" to "vTITLE", belong to a family that is accepted whatever the
            // switches say.
            return kFamilyInternal;
        case 105: case 106: case 162: case 166: case 170: case 171: case 172: case 173: case 174: case 198: case 199:
            return kFamilyNetscape;
        case 177: case 189:
            return kFamilyExplorer;
        default:
            return (kind >= 200 && kind <= 221) ? kFamilyColdFusion : kFamilyHtml;
    }
}

// Marks of one definition.
enum : unsigned { R = 1, F = 2, NS = 4, IE = 8, M = 16 };

// With marks left at 0 a definition is plain HTML, takes a value and is no reference. Marks are
// combined with "|", as in R | NS.
struct Def {
    const char* name;
    unsigned marks = 0;
};
using Group = std::initializer_list<Def>;

// A list at namespace scope keeps its array as long as it lives itself, so these groups stay valid
// for the whole run. The order inside a group becomes the slot order in the tags that use it.
const Group kCommon = {{"TITLE"}, {"STYLE"}, {"CLASS"}, {"ID"}, {"LANG"}, {"DIR"}};
const Group kEvents = {{"OnAfterUpdate", IE}, {"OnBeforeUpdate", IE}, {"OnBlur", IE}, {"OnClick"},
                       {"OnDblClick"}, {"OnFocus", IE}, {"OnHelp", IE}, {"OnKeyDown"},
                       {"OnKeyPress"}, {"OnKeyUp"}, {"OnMouseDown"}, {"OnMouseMove"},
                       {"OnMouseOut"}, {"OnMouseOver"}, {"OnMouseUp"}};
// Holds the 15 names of kEvents and six more, merged in by name. "OnDragStart" therefore sits in
// the middle, and the slots differ from those of kEvents.
const Group kTableEvents = {{"OnAfterUpdate", IE}, {"OnBeforeUpdate", IE}, {"OnBlur", IE}, {"OnClick"},
                            {"OnDblClick"}, {"OnDragStart", IE}, {"OnFocus", IE}, {"OnHelp", IE},
                            {"OnKeyDown"}, {"OnKeyPress"}, {"OnKeyUp"}, {"OnMouseDown"},
                            {"OnMouseMove"}, {"OnMouseOut"}, {"OnMouseOver"}, {"OnMouseUp"},
                            {"OnResize", IE}, {"OnRowEnter", IE}, {"OnRowExit", IE}, {"OnScroll", IE},
                            {"OnSelectStart", IE}};
const Group kCellColours = {{"BACKGROUND", R | IE}, {"BORDERCOLORLIGHT", IE}, {"BORDERCOLORDARK", IE},
                            {"BORDERCOLOR", IE}};

// Appends definitions to a vector under a current kind. The order of the add() calls is the order
// of the parameter slots. The entries of a kind have to be complete before the next kind() call,
// because CParamList keeps one unbroken run per kind and would miss a second one.
class Builder {
public:
    explicit Builder(std::vector<ParamDef>& out) : out_(out) {}
    Builder& kind(std::int16_t k) {
        kind_ = k;
        return *this;
    }
    Builder& add(Group group) {
        for (const Def& d : group) add(d.name, d.marks);
        return *this;
    }
    Builder& add(const char* name, unsigned marks = 0) {
        ParamDef p;
        p.kind = kind_;
        p.name = name;
        p.nameLength = static_cast<std::uint8_t>(std::string_view(name).size());
        // The family marks are tested in this order, so one at most counts: NS before IE before M.
        // R and F are independent of them: "LOWSRC" with R | NS is a Netscape reference that takes
        // a value.
        p.family = (marks & NS) ? kFamilyNetscape : (marks & IE) ? kFamilyExplorer : (marks & M) ? kFamilyMacro : kFamilyHtml;
        p.isReference = (marks & R) ? 1 : 0;
        p.takesValue = (marks & F) ? 0 : 1;
        out_.push_back(p);
        return *this;
    }
    // Repeats the entries of an earlier kind under the current kind.
    Builder& same(std::int16_t as) {
        // The length is fixed before the loop, so entries appended here are not visited again.
        // Each one is copied before push_back, which may move the vector's storage.
        std::size_t n = out_.size();
        for (std::size_t i = 0; i < n; ++i)
            if (out_[i].kind == as) {
                ParamDef p = out_[i];
                p.kind = kind_;
                out_.push_back(p);
            }
        return *this;
    }

private:
    std::vector<ParamDef>& out_;
    std::int16_t kind_ = 0;
};

// A kind without a line here gets an empty CParamList. The reserved 469 is the sum of all entries,
// so the vector fills without growing; kTagA alone gives 2 + 6 + 15 + 3 = 26.
std::vector<ParamDef> buildDefinitions() {
    std::vector<ParamDef> defs;
    defs.reserve(469);
    Builder b(defs);
    b.kind(kTagA).add("HREF", R).add("NAME").add(kCommon).add(kEvents).add("TARGET", NS).add("ACCESSKEY", IE).add("LANGUAGE", IE);
    b.kind(kTagApplet).add("CODEBASE", R).add("ALT").add("NAME").add("CODE", R).add("ARCHIVE", R).add("WIDTH")
        .add("HEIGHT").add("HSPACE").add("VSPACE").add("ALIGN");
    b.kind(kTagBase).add("HREF", R).add("TARGET");
    b.kind(kTagBody).add("BACKGROUND", R).add("ALINK").add("BGCOLOR").add("LINK").add("TEXT").add("VLINK").add("ID").add("CLASS");
    // Here "OnClick" is marked IE although kEvents has it plain, so the group is added one by one.
    // The names are compared as text, not as pointers. The 15 events fill slots 8 to 22, after the
    // eight parameters above.
    for (const Def& d : kEvents) b.add(d.name, std::string_view(d.name) == "OnClick" ? IE : d.marks);
    b.add("OnScroll", IE).add("OnUnload", IE).add("ALIGN", IE).add("BGPROPERTIES", IE).add("LEFTMARGIN", IE)
        .add("SCROLL", IE).add("TITLE", IE).add("TOPMARGIN", IE).add("STYLE", IE);
    b.kind(kTagBr).add("CLEAR");
    b.kind(kTagFont).add("COLOR").add("FACE").add("SIZE");
    b.kind(kTagForm).add("ACTION", R).add("TYPE").add("METHOD").add("NAME").add("OnReset").add("OnSubmit").add("TARGET", NS);
    b.kind(kTagHr).add("ALIGN").add("SIZE").add("WIDTH").add("NOSHADE", F).add("COLOR", IE);
    // The slots add up to 11 + 6 + 19 + 4 = 40. The events are listed in place because they
    // include names that kEvents lacks, such as "OnAbort" and "OnLoad". "LOOP" is a bare flag
    // here, while for kTagBgSound it takes a value.
    b.kind(kTagImg).add("SRC", R).add("DYNSRC", R).add("ALT").add("ALIGN").add("USEMAP").add("BORDER").add("HEIGHT")
        .add("WIDTH").add("HSPACE").add("VSPACE").add("ISMAP", F).add(kCommon)
        .add({{"OnAbort", IE}, {"OnAfterUpdate", IE}, {"OnBeforeUpdate", IE}, {"OnBlur", IE}, {"OnClick"},
              {"OnDblClick"}, {"OnError", IE}, {"OnFocus", IE}, {"OnHelp", IE}, {"OnKeyDown"}, {"OnKeyPress"},
              {"OnKeyUp"}, {"OnLoad", IE}, {"OnMouseDown"}, {"OnMouseMove"}, {"OnMouseOut"}, {"OnMouseOver"},
              {"OnMouseUp"}, {"OnReadyStateChange", IE}})
        .add("LOWSRC", R | NS).add("LOOP", F | IE).add("CONTROLS", IE).add("START", IE);
    b.kind(kTagLink).add("SRC", R);
    b.kind(kTagParam).add("NAME").add("VALUE", R);
    b.kind(kTagTable).add("ALIGN").add("BGCOLOR").add("BORDER").add("CELLPADDING").add("CELLSPACING").add("WIDTH")
        .add("HEIGHT").add("FRAME").add("RULES").add(kCommon).add(kTableEvents).add(kCellColours)
        .add("COLS", IE).add("DATAPAGESIZE", IE).add("DATASRC", IE).add("LANGUAGE", IE);
    b.kind(kTagTd).add("ALIGN").add("VALIGN").add("BGCOLOR").add("COLSPAN").add("ROWSPAN").add("NOWRAP", F)
        .add("WIDTH").add("HEIGHT").add(kCommon).add(kTableEvents).add(kCellColours).add("LANGUAGE", IE);
    // Copies the 40 definitions of kTagTd (8 + 6 + 21 + 4 + 1), families and marks included.
    // same() finds just what has been added so far, so this line has to follow that one.
    b.kind(kTagTh).same(kTagTd);
    b.kind(kTagTr).add("ALIGN").add("VALIGN").add("BGCOLOR").add(kCommon).add(kTableEvents).add(kCellColours)
        .add("LANGUAGE", IE);
    b.kind(kTagEmbed).add("SRC", R).add("TYPE").add("PLUGINSPAGE", R).add("NAME").add("BORDER").add("HEIGHT")
        .add("WIDTH").add("HSPACE").add("VSPACE").add("ALIGN").add("HIDDEN").add("PALETTE");
    b.kind(kTagMap).add("NAME");
    b.kind(kTagArea).add("HREF", R).add("NAME").add("COORDS").add("SHAPE").add("NOHREF", F).add("OnMouseOut")
        .add("OnMouseOver").add("TARGET", NS);
    b.kind(kTagFrame).add("SRC", R);
    b.kind(kTagBgSound).add("SRC", R | IE).add("LOOP", IE).add(kCommon);
    b.kind(kTagColGroup).add("ALIGN").add("VALIGN").add("WIDTH").add("SPAN").add(kCommon).add(kTableEvents);
    b.kind(kTagCol).add("ALIGN").add("VALIGN").add("WIDTH").add("REPEAT").add(kCommon).add(kTableEvents);
    b.kind(kTagTBody).add("ALIGN").add("VALIGN").add(kCommon).add(kTableEvents);
    b.kind(kTagIFrame).add("SRC", R);
    // kTagTBody has to be built before this kind and the next; each takes its 2 + 6 + 21 = 29
    // entries.
    b.kind(kTagTHead).same(kTagTBody);
    b.kind(kTagTFoot).same(kTagTBody);
    b.kind(kTagInclude).add("SRC", R | M);
    return defs;
}

}  // namespace

const std::vector<TagRow>& BuiltInTagRows() {
    static const std::vector<TagRow> rows = [] {
        std::vector<TagRow> r;
        r.reserve(kBuiltInTagCount);
        for (int k = 0; k < kBuiltInTagCount; ++k) {
            TagRow row;
            row.kind = static_cast<std::int16_t>(k);
            row.name = kTagNames[k];
            row.family = familyOf(k);
            r.push_back(row);
        }
        return r;
    }();
    return rows;
}

const std::vector<ParamDef>& BuiltInParamDefs() {
    // Built once, on the first call. CParamList keeps pointers into this vector's storage, so it
    // must not grow or change afterwards.
    static const std::vector<ParamDef> defs = buildDefinitions();
    return defs;
}

// clang-format on
}  // namespace sl
