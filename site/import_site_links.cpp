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

}  // namespace

std::string ResolveServerLink(std::string_view value, std::string_view pageServerPath) {
    if (HasSchemeOrHost(value)) return {};
    std::string path = LocalRelativePath(SplitReference(value).path);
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
