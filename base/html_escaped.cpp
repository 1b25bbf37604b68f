/*
 * Copies text byte by byte and replaces the five characters that matter to markup. At each "&"
 * HtmlEscaped asks beginsReference whether a reference already starts there, so escaping its own
 * output again changes nothing.
 */
#include "base/html_escaped.h"

namespace sl {
namespace {

bool isAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Whether the "&" at `at` begins "&name;", "&#digits;" or "&#xhex;".
bool beginsReference(std::string_view text, std::size_t at) {
    std::size_t i = at + 1;
    const bool numeric = i < text.size() && text[i] == '#';
    // The "x" counts only after "#": "&x41;" is read as a name.
    const bool hex = numeric && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X');
    if (numeric) i += hex ? 2 : 1;
    const std::size_t first = i;
    // The cap bounds the scan, so many "&" in a long text stay cheap.
    for (; i < text.size() && i - first < 32; ++i) {
        const char c = text[i];
        const bool fits = hex ? isHex(c) : numeric ? (c >= '0' && c <= '9') : isAlnum(c);
        if (!fits) break;
    }
    // Needs at least one character and a closing ";": "&;", "&#;" and an unfinished "&amp" all
    // fail.
    return i > first && i < text.size() && text[i] == ';';
}

}  // namespace

std::string HtmlEscaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        switch (const char c = text[i]) {
            // Only the form is checked, not whether the name exists: "&foo;" stays, "a & b"
            // becomes "a &amp; b".
            case '&': out += beginsReference(text, i) ? "&" : "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out.push_back(c);
        }
    }
    return out;
}

}  // namespace sl
