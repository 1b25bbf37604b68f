// Where a reference of a page leads on the local disk, and how one page
// links to another. A site is a directory tree: a relative reference is
// resolved against the directory of the page that holds it, a reference
// beginning with "/" against the site's root, the project directory.
#pragma once

#include <string>
#include <string_view>

namespace sl {

// The parts of a reference value: the path, then "?query", then "#fragment".
struct ReferenceParts {
    std::string_view path;
    std::string_view query;  // with its "?", or empty
    std::string_view fragment;  // without its "#", empty when there is none
    bool hasFragment = false;
};
ReferenceParts SplitReference(std::string_view value);

// True when the value names its own scheme ("http:", "mailto:",
// "javascript:") or a host ("//host/x"): not a path of the site.
bool HasSchemeOrHost(std::string_view value);

// The local file a relative reference names: the value's path part ("\" read
// as "/") resolved against `documentDir`, or against `siteRoot` when it
// begins with "/", normalised. Empty for a value with a scheme or host, or
// whose path part is empty (the page itself).
std::string ResolveReference(std::string_view value, std::string_view documentDir, std::string_view siteRoot);

// The value with each "%XX" (two hexadecimal digits) replaced by its byte;
// any other "%" stays as it is.
std::string PercentDecoded(std::string_view value);

// The local file a reference names as a browser reads it: the path part,
// without "?query" and "#fragment", "%XX"-decoded, then resolved as
// ResolveReference resolves it. Empty as ResolveReference is, and also when
// the decoded name holds a NUL or when decoding made a name whose ".."
// leads out of `siteRoot`.
[[nodiscard]] std::string ReferencedFile(std::string_view value, std::string_view documentDir,
                                         std::string_view siteRoot);

// The relative link from a page in `fromDir` to the file `toPath` (both
// absolute and normalised): "b.htm", "sub/c.htm", "../index.htm".
std::string RelativeLink(std::string_view fromDir, std::string_view toPath);

// A link of the page `documentPath` as it must be written in a page of
// `pageDir` to lead to the same place: an address stays as it is; a link
// of a page in `pageDir` stays as written unless it begins with "/"; any
// other is made relative to `pageDir` (a "#name" alone names the document
// itself), its "?query" and "#fragment" kept.
std::string RebaseReference(std::string_view value, std::string_view documentPath, std::string_view pageDir,
                            std::string_view siteRoot);

}  // namespace sl
