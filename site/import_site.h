// Import web site: a new project filled by fetching a live site over HTTP
// or HTTPS, starting at its home page and following the links of every page.
#pragma once

#include "net/chost.h"

#include <string>

namespace sl {

class CDoc;
class CSndMgr;
struct ProjectSettings;

// Where the walk starts, worked out from the home page URL.
struct SiteStart {
    std::string base;  // the server directory every link is taken from, with its "/"
    std::string firstFile;  // the first page's name inside it
};

// The new-project record of a site import, prefilled from the open project;
// its import source is the current target's site URL.
[[nodiscard]] ProjectSettings PrefillSiteImportSettings(const CDoc& doc);

// The server path of `url` split into base and first file. A path naming an
// ".htm" page starts there; any other path is a directory whose home page
// is `homePageRemote`.
[[nodiscard]] SiteStart SplitHomePageUrl(const std::string& url, const std::string& homePageRemote);

// The local path for `relative` (a server path without its base, or a link
// without its leading "/"): `projectDir` + the normalised relative path.
// False, leaving `local` empty, when the result would lie outside the
// project directory, names no file, or holds a NUL.
[[nodiscard]] bool LocalPathInProject(const std::string& projectDir, const std::string& relative, std::string& local);

// Creates the project from `settings` (whose import source is the home page
// URL), downloads the home page and, page by page, everything the pages
// link to on the same site, and then runs the project update over the new
// project. Each server path is fetched at most once per run. `port` is
// the server's port when the URL names none (0: 80 for http://, 443 for
// https://). True when the import ran (also after a Cancel during the walk,
// which leaves out the project update) and the project was saved; false,
// with no file written, when contacting the site (a certificate that was
// not trusted included) or the save failed.
// `sounds` (may be null) plays "Refresh complete" at the end.
[[nodiscard]] bool ImportWebSite(CDoc& doc, const ProjectSettings& settings, CSndMgr* sounds, int port = 0);

}  // namespace sl
