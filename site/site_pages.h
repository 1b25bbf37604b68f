// The generated site pages: an alphabetical index of every link and
// anchor, a numbered table of contents, and a site map drawn as a tree from
// the home page. Each page is added to the project and marked as generated
// (the entry's visited bit), so generated pages never list each other.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace sl {

class CDoc;

// Shows a written page (in the web browser); may be empty.
using PageViewer = std::function<void(const std::string& path)>;

struct FontTags {
    std::string small;  // "<FONT SIZE=s ...>"
    std::string large;  // "<FONT SIZE=s+1 ...>"
};
// From the face, size text (empty: 3) and colour text of the settings.
[[nodiscard]] FontTags MakeFontTags(const std::string& face, const std::string& size, const std::string& colour);

// "#RRGGBB".
[[nodiscard]] std::string ColourText(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
// The colour of a text that starts with "#" and holds at least 7
// characters; anything else (or a pair that is not hexadecimal) is black.
void ColourFromText(const std::string& text, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue);

// Each asks for the page's settings in the site file dialog first and
// returns 1 when the page was written, 0 when the dialog was cancelled or
// the page could not be written.
[[nodiscard]] int CreateIndex(CDoc& doc, const PageViewer& show = {});
[[nodiscard]] int CreateTableOfContents(CDoc& doc, const PageViewer& show = {});
[[nodiscard]] int CreateSiteMap(CDoc& doc, const PageViewer& show = {});

}  // namespace sl
