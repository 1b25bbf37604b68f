#include "site/import_site_links.h"

#include "base/paths.h"
#include "base/reference_paths.h"

namespace sl {
namespace {

// RFC 3986 "remove_dot_segments" for an absolute path: a last segment of
// "." or ".." leaves the directory it names, so its "/" stays.
std::string removeDotSegments(std::string path) {
    const auto endsWith = [&](std::string_view tail) {
        return path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
    };
    if (endsWith("/.") || endsWith("/..")) path.push_back('/');
    return NormalisePath(path);
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-encoded letters, digits and "-._~" stand for themselves (RFC 3986
// 6.2.2.2): decoded, "%2e%2e" is the ".." it means to the server, so it
// cannot lead out of the site's folder unseen. Other escapes stay as sent,
// and so does a "%" that starts no escape, but for one that an escape
// follows within two characters: that one is sent as "%25", since with the
// decoded character it would make a new escape ("%%32e" would read as
// "%2e") and the path would change when read again.
std::string decodeUnreserved(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '%' && i + 2 < path.size()) {
            const int high = hexValue(path[i + 1]);
            const int low = hexValue(path[i + 2]);
            if (high >= 0 && low >= 0) {
                const char c = static_cast<char>(high * 16 + low);
                const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '.' || c == '_' || c == '~';
                if (unreserved) {
                    out.push_back(c);
                    i += 2;
                    continue;
                }
                out.append(path.substr(i, 3));
                i += 2;
                continue;
            }
        }
        const bool escapeFollows = path[i] == '%' && path.substr(i + 1, 2).find('%') != std::string_view::npos;
        if (escapeFollows)
            out.append("%25");
        else
            out.push_back(path[i]);
    }
    return out;
}

}  // namespace

std::string ResolveServerLink(std::string_view value, std::string_view pageServerPath) {
    if (HasSchemeOrHost(value)) return {};
    std::string path = decodeUnreserved(LocalRelativePath(SplitReference(value).path));
    if (path.empty()) return {};
    if (path.front() != '/') {
        // Merged with the page's directory: everything up to its last "/".
        const std::size_t slash = pageServerPath.rfind('/');
        const std::string_view dir =
            slash == std::string_view::npos ? std::string_view("/") : pageServerPath.substr(0, slash + 1);
        path.insert(0, dir.front() == '/' ? std::string(dir) : "/" + std::string(dir));
    }
    return removeDotSegments(std::move(path));
}

bool SiteRelativePart(std::string_view absoluteUrl, std::string_view siteUrl, std::string& relative) {
    relative.clear();
    if (siteUrl.empty() || !StartsWithNoCase(absoluteUrl, siteUrl)) return false;
    std::string rest(absoluteUrl.substr(siteUrl.size()));
    // "http://host" and "http://host/" are one site URL.
    if (siteUrl.back() != '/' && !rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#')
        return false;
    while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
    relative = std::move(rest);
    return true;
}

}  // namespace sl
