/*
 * Turns the references written in a page into local paths, and local paths back into relative
 * links. ResolveReference and ReferencedFile both turn away values with a scheme or host, split
 * off query and fragment, and resolve what is left; ReferencedFile also decodes "%XX" in between.
 * RebaseReference goes the whole way round: it resolves a link from its own document's directory
 * and lets RelativeLink write it anew for another page. The split parts are views into the
 * caller's text, so that text must outlive them.
 */
#include "base/reference_paths.h"

#include "base/paths.h"

namespace sl {

ReferenceParts SplitReference(std::string_view value) {
    ReferenceParts parts;
    // "#" is looked for first, because a "?" after it belongs to the fragment: "a.htm?x=1#top?y"
    // gives "a.htm", "?x=1" and "top?y".
    const std::size_t hash = value.find('#');
    if (hash != std::string_view::npos) {
        parts.fragment = value.substr(hash + 1);
        // Tells "a.htm#" from "a.htm"; the fragment is empty in both.
        parts.hasFragment = true;
        value = value.substr(0, hash);
    }
    const std::size_t question = value.find('?');
    if (question != std::string_view::npos) {
        parts.query = value.substr(question);
        value = value.substr(0, question);
    }
    parts.path = value;
    return parts;
}

bool HasSchemeOrHost(std::string_view value) {
    if (value.substr(0, 2) == "//") return true;
    // A scheme is a letter, then letters, digits, "+", "-" or ".", then ":".
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        // A colon counts only after at least one character: "mailto:x" has a scheme, ":x" has
        // none, and "a/b:c" has already ended at its slash. A drive such as "c:" also counts as a
        // scheme.
        if (c == ':') return i > 0;
        if (letter) continue;
        if (i == 0) return false;
        if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.') continue;
        return false;
    }
    return false;
}

namespace {
// A path part of a reference resolved against the page's directory, or the
// site's root for "/".
std::string resolvePath(std::string_view pathPart, std::string_view documentDir, std::string_view siteRoot) {
    const std::string path = LocalRelativePath(pathPart);
    // An empty path means the page itself, so it must not be joined to a directory.
    if (path.empty()) return {};
    if (path.front() == '/') return NormalisePath(JoinPath(siteRoot, path));
    return NormalisePath(JoinPath(documentDir, path));
}

bool within(std::string_view path, std::string_view root) {
    // The trailing slash makes whole names match: "/site2/a.htm" does not lie in "/site/". The
    // second test below accepts the root itself written without its slash.
    const std::string dir = DirectoryEnding(NormalisePath(std::string(root)));
    return path.substr(0, dir.size()) == dir || DirectoryEnding(path) == dir;
}
}  // namespace

std::string ResolveReference(std::string_view value, std::string_view documentDir, std::string_view siteRoot) {
    if (HasSchemeOrHost(value)) return {};
    return resolvePath(SplitReference(value).path, documentDir, siteRoot);
}

std::string ReferencedFile(std::string_view value, std::string_view documentDir, std::string_view siteRoot) {
    if (HasSchemeOrHost(value)) return {};
    const std::string_view written = SplitReference(value).path;
    // Decoded after the split, so "%23" and "%3F" become characters of the file name and do not
    // start a fragment or query.
    const std::string decoded = PercentDecoded(written);
    if (decoded == written) return resolvePath(written, documentDir, siteRoot);
    // A file call taking a C string would stop at the NUL and open another name: "a.htm%00.gif"
    // would be read as "a.htm".
    if (decoded.find('\0') != std::string::npos) return {};
    std::string path = resolvePath(decoded, documentDir, siteRoot);
    // "%2E%2E" and "%2F" spell ".." and "/": a name decoded to climb out of
    // the site is no file of the site.
    if (LocalRelativePath(decoded).find("..") != std::string::npos && !within(path, siteRoot)) return {};
    return path;
}

namespace {
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::string PercentDecoded(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        // Both digits have to be there, so a "%4" at the end stays as written. "%41" gives 4 * 16
        // + 1 = 65, an "A". The output is not decoded again: "%2541" becomes "%41".
        if (value[i] == '%' && i + 2 < value.size() && hexValue(value[i + 1]) >= 0 && hexValue(value[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexValue(value[i + 1]) * 16 + hexValue(value[i + 2])));
            i += 2;
        } else {
            out.push_back(value[i]);
        }
    }
    return out;
}

std::string RelativeLink(std::string_view fromDir, std::string_view toPath) {
    const std::string from = DirectoryEnding(fromDir);
    // The directories both paths share, whole names only.
    std::size_t common = 0;
    // common ends up just past the last shared slash. From "/s/a/b/" to "/s/a/c.htm" it is 5; the
    // "b/" that remains gives one "../", and the link is "../c.htm".
    for (std::size_t i = 0; i < from.size() && i < toPath.size() && from[i] == toPath[i]; ++i)
        if (from[i] == '/') common = i + 1;
    std::string link;
    for (std::size_t i = common; i < from.size(); ++i)
        if (from[i] == '/') link += "../";
    link += toPath.substr(common);
    return link;
}

std::string RebaseReference(std::string_view value, std::string_view documentPath, std::string_view pageDir,
                            std::string_view siteRoot) {
    if (HasSchemeOrHost(value) || IsExternalReference(value)) return std::string(value);
    const ReferenceParts parts = SplitReference(value);
    const std::string from = DirectoryEnding(pageDir);
    const bool besidePage = DirectoryPart(documentPath) == from;
    std::string link;
    if (parts.path.empty()) {
        // "#top" alone would mean the new page once it is moved there, so the document is named:
        // "doc.htm#top" for a page in the same directory.
        link = RelativeLink(from, documentPath);
    } else if (besidePage && parts.path.front() != '/' && parts.path.front() != '\\') {
        // Both pages share a directory, so the text leads to the same place and keeps its
        // spelling.
        return std::string(value);
    } else {
        link = RelativeLink(from, ResolveReference(parts.path, DirectoryPart(documentPath), siteRoot));
        // The link is empty when the target is pageDir itself, and an empty path would mean the
        // page instead.
        if (link.empty()) link = "./";
    }
    // The query still has its "?", while the fragment lost its "#" in the split. Testing
    // hasFragment keeps a lone "#".
    link += parts.query;
    if (parts.hasFragment) link += "#" + std::string(parts.fragment);
    return link;
}

}  // namespace sl
