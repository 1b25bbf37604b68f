// Create site map: the pages reachable from the home page as a tree, each
// page listed once, under the page that reaches it first in level order.
#include "base/settings.h"
#include "base/clog.h"
#include "base/paths.h"
#include "html/chtmldoc.h"
#include "site/site_page_frame.h"
#include "html/tag_kinds.h"
#include "html/tag_params.h"
#include "project/cdoc.h"
#include "base/file_kinds.h"

#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace sl {
namespace {

struct MapItem {
    std::string label;
    std::string target;
    std::uint8_t level = 0;
    bool lastChild = false;
    std::vector<std::size_t> children;  // in document order
};

class SiteMapper {
public:
    SiteMapper(SitePageContext& c, std::string pageName)
        : c_(c), projectDir_(c.doc().ProjectDirectory()), pageName_(std::move(pageName)) {
        // The first slot of each file name decides whether it is a generated page.
        CDoc& doc = c.doc();
        for (int i = 0; i < doc.SlotCount(); ++i) {
            const CDocEntry* e = doc.Slot(i);
            if (!e->freeSlot) generated_.emplace(AsciiLowerCopy(FileNamePart(e->path())), e->visited);
        }
    }

    void Run() {
        const std::string home = c_.doc().CurrentTarget().homePageLocal.str();
        mapPage(home, 0, SIZE_MAX);
        std::deque<std::size_t> queue;
        if (!items_.empty()) queue.push_back(0);
        // Level order: every page of level L is mapped before any of L + 1.
        while (!queue.empty()) {
            const std::size_t at = queue.front();
            queue.pop_front();
            for (std::size_t child : items_[at].children) {
                if (expandable(items_[child])) mapPage(items_[child].target, items_[child].level, child);
                queue.push_back(child);
            }
        }
    }

    bool Write() {
        std::string text;
        std::vector<std::size_t> ancestors;  // by level, from 1
        if (items_.empty()) return true;
        std::vector<std::size_t> stack{0};
        while (!stack.empty()) {
            const std::size_t at = stack.back();
            stack.pop_back();
            const MapItem& item = items_[at];
            ancestors.resize(item.level + 1u);
            ancestors[item.level] = at;
            for (int k = 1; k < item.level; ++k)
                text += items_[ancestors[static_cast<std::size_t>(k)]].lastChild ? "<IMG SRC=\"tree_0.gif\" ALIGN=top>"
                                                                               : "<IMG SRC=\"tree_1.gif\" ALIGN=top>";
            if (item.level != 0)
                text += item.lastChild ? "<IMG SRC=\"tree_3.gif\" ALIGN=top>" : "<IMG SRC=\"tree_2.gif\" ALIGN=top>";
            text += IsExternalReference(item.target) ? "<IMG SRC=\"tree_4.gif\" ALIGN=top>"
                                                     : "<IMG SRC=\"tree_5.gif\" ALIGN=top>";
            text += Format("<A HREF=\"%s\">%s</A><BR>\r\n", item.target.c_str(), item.label.c_str());
            for (auto it = item.children.rbegin(); it != item.children.rend(); ++it) stack.push_back(*it);
            if (text.size() > 65536) {
                if (!c_.Write(text)) return false;
                text.clear();
            }
        }
        return c_.Write(text);
    }

private:
    static bool isPage(const std::string& t) {
        return !IsExternalReference(t) && FileClassOf(t) == kClassHtml && t.find('#') == std::string::npos;
    }

    bool expandable(const MapItem& item) const {
        if (!isPage(item.target)) return false;
        const std::string file = FileNamePart(item.target);
        auto g = generated_.find(AsciiLowerCopy(file));
        if (g != generated_.end() && g->second) return false;
        return !EqualsNoCase(file, pageName_);
    }

    // The title of a linked page, read once per file.
    std::string titleOf(const std::string& t) {
        const std::string file = FileNamePart(t);
        auto it = titles_.find(file);
        if (it != titles_.end()) return it->second;
        CHtmlDoc html(projectDir_ + file);
        std::string title = html.IsOk() ? html.Title() : std::string();
        titles_.emplace(file, title);
        return title;
    }

    void mapPage(const std::string& page, int level, std::size_t parent) {
        const std::string path = projectDir_ + page;
        CHtmlDoc html(path);
        if (!html.IsOk()) {
            if (items_.empty())
                Log().Report(kLogError, "%s \"%s\"", "Unable to map site; missing or bad home page", path.c_str());
            return;
        }
        if (items_.empty()) {
            MapItem home;
            home.label = html.Title();
            home.target = page;
            home.level = static_cast<std::uint8_t>(level);
            items_.push_back(std::move(home));
            targets_.insert(page);
            parent = 0;
        }
        std::string scratch;
        const std::int32_t count = html.ElementCount();
        std::size_t inserted = 0;
        for (std::int32_t j = 0; j < count; ++j) {
            const std::int16_t kind = html.ElementKind(j);
            if (kind != kTagA && kind != kTagArea) continue;
            std::unique_ptr<CTag> tag = html.LoadElement(j);
            if (!tag) continue;
            const std::string* href = ParamNamed(*tag, "HREF", scratch);
            if (!href || href->empty() || (*href)[0] == '#') continue;
            const std::string t = *href;
            c_.status().SetLine1("Reading references");
            c_.status().SetLine2(t);
            if (!targets_.insert(t).second) continue;
            const std::string label = LinkLabel(html, j, *tag, t, [&]() {
                return isPage(t) ? titleOf(t) : std::string();
            });
            Log().Report(kLogStatus, "File: %s Pos: %ld Adding %s - %s", page.c_str(),
                         static_cast<long>(html.ElementPos(j)), label.c_str(), t.c_str());
            MapItem item;
            item.label = label;
            item.target = t;
            item.level = static_cast<std::uint8_t>(std::min(level + 1, 255));
            items_.push_back(std::move(item));
            items_[parent].children.push_back(items_.size() - 1);
            ++inserted;
        }
        if (inserted) items_[items_[parent].children.back()].lastChild = true;
    }

    SitePageContext& c_;
    std::string projectDir_;
    std::string pageName_;
    std::vector<MapItem> items_;
    std::unordered_set<std::string> targets_;
    std::unordered_map<std::string, bool> generated_;
    std::unordered_map<std::string, std::string> titles_;
};

bool siteMapBody(SitePageContext& c) {
    CDoc& doc = c.doc();
    const std::string programDir = doc.config().programDirectory();
    const std::string projectDir = doc.ProjectDirectory();
    for (int i = 0; i <= 5; ++i) {
        const std::string name = Format("tree_%d.gif", i);
        if (!CopyFile(programDir + name, projectDir + name))
            Log().Report(kLogWarning, "File: %s %s", (programDir + name).c_str(), "Unable to copy file");
    }
    SiteMapper mapper(c, FileNamePart(doc.header().sitePageFile.str()));
    mapper.Run();
    return mapper.Write();
}

}  // namespace

int CreateSiteMap(CDoc& doc, const PageViewer& show) {
    static const SitePageKind kind{"sitemap.htm", "%s - Site Map", "Creating Site Map", "Begin create Site Map",
                                   "Site Map", true};
    return RunSitePage(doc, show, kind, siteMapBody);
}

}  // namespace sl
