// Where a link on a fetched page leads on the server: a reference is
// resolved against the URL of the page that holds it, the way a browser
// does, so "pic.gif" in "/sub/d.htm" is "/sub/pic.gif".
#pragma once

#include <string>
#include <string_view>

namespace sl {

// The server path `value` names, read on the page at `pageServerPath` (an
// absolute server path). "." and ".." segments are resolved ("..", above
// the root, stays at the root), "\" is read as "/", "?query" and
// "#fragment" are dropped. Empty when the value names no server path of
// its own: one with a scheme ("http:", "mailto:") or a host ("//host/"),
// or whose path is empty (the page itself).
std::string ResolveServerLink(std::string_view value, std::string_view pageServerPath);

// `absoluteUrl` with its scheme and host taken off when it starts with
// `siteUrl` (case ignored): the path of that address inside the site,
// without a leading "/" ("" for the site URL itself). False for any other
// address.
bool SiteRelativePart(std::string_view absoluteUrl, std::string_view siteUrl, std::string& relative);

}  // namespace sl
