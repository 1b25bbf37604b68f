// What the three site page generators share: the settings dialog, the
// page's head and end, checked writes, the link label rule, and adding the
// written page to the project.
#pragma once

#include "base/atomic_file.h"
#include "base/status_win.h"
#include "site/site_pages.h"

#include <cstdint>
#include <memory>
#include <string>

namespace sl {

class CDoc;
class CHtmlDoc;
class CTag;

struct SitePageKind {
    const char* defaultName;  // in the project directory
    const char* titleText;  // "%s - Index"
    const char* statusTitle;  // "Creating Index"
    const char* beginText;  // "Begin create Index"
    const char* heading;  // "Site Index"
    bool siteMap;
};

class SitePageContext {
public:
    SitePageContext(CDoc& doc, CStatusWin& status, AtomicFile& out, FontTags fonts, const std::string& pagePath);
    [[nodiscard]] CDoc& doc() { return doc_; }
    // The page being written, and its directory (with its "/"): every link
    // of the page is written relative to that directory.
    [[nodiscard]] const std::string& pagePath() const { return pagePath_; }
    [[nodiscard]] const std::string& pageDirectory() const { return pageDir_; }
    [[nodiscard]] const std::string& projectDirectory() const { return projectDir_; }
    // How the page links to the project's file `path`.
    [[nodiscard]] std::string LinkTo(const std::string& path) const;
    // How the page writes the link `value` found in the document `documentPath`.
    [[nodiscard]] std::string Rebased(const std::string& value, const std::string& documentPath) const;
    [[nodiscard]] CStatusWin& status() { return status_; }
    [[nodiscard]] const FontTags& fonts() const { return fonts_; }
    // False (reported once as "Unable to write to file") when a write failed.
    bool Write(const std::string& text);
    [[nodiscard]] bool failed() const { return failed_; }

private:
    CDoc& doc_;
    CStatusWin& status_;
    AtomicFile& out_;
    FontTags fonts_;
    std::string pagePath_;
    std::string pageDir_;
    std::string projectDir_;
    bool failed_ = false;
};

// The common frame around a body writer (which returns false on failure).
[[nodiscard]] int RunSitePage(CDoc& doc, const PageViewer& show, const SitePageKind& kind,
                              const std::function<bool(SitePageContext&)>& body);

// printf into a string.
[[nodiscard]] std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The link label of the A or AREA element `j` (already loaded as `tag`):
// its TITLE, the text run after it, the ALT of an IMG after it, else
// `fallback`. `between`, when given, is tried after the TITLE.
[[nodiscard]] std::string LinkLabel(CHtmlDoc& html, std::int32_t j, const CTag& tag, const std::string& fallback,
                                    const std::function<std::string()>& between = {});

}  // namespace sl
