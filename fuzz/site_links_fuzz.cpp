// Links of fetched pages: the first line is the page's server path, the
// second a link on it, the rest a site URL. Any bytes give either no server
// path or an absolute one with no "." or ".." segment left, and an address
// is inside the site only when it starts with the site URL.
#include "base/paths.h"
#include "site/import_site_links.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::string_view nextLine(std::string_view& rest) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return line;
}

bool hasDotSegment(std::string_view path) {
    for (std::size_t at = 0; at < path.size();) {
        std::size_t end = path.find('/', at);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view segment = path.substr(at, end - at);
        if (segment == "." || segment == "..") return true;
        at = end + 1;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 65536) return 0;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string page = "/" + std::string(nextLine(rest));
    const std::string_view link = nextLine(rest);
    const std::string_view site = rest;

    const std::string server = sl::ResolveServerLink(link, page);
    if (!server.empty() && (server.front() != '/' || hasDotSegment(server))) std::abort();
    // Resolving again from the result's own folder changes nothing.
    if (!server.empty() && server.back() != '/' && server.find_first_of("?#:") == std::string::npos &&
        sl::ResolveServerLink(sl::FileNamePart(server), server) != server)
        std::abort();

    std::string relative;
    if (sl::SiteRelativePart(link, site, relative) && !sl::StartsWithNoCase(link, site)) std::abort();
    return 0;
}
