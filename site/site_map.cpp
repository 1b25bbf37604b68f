// Create site map: the pages reachable from the home page as a tree, each
// page listed once, under the page that reaches it first in level order.
#include "base/settings.h"
#include "base/clog.h"
#include "base/html_escaped.h"
#include "base/paths.h"
#include "base/reference_paths.h"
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
    std::string target;  // as the site map writes it: relative to the map's directory
    std::string path;  // the local file it leads to; empty for an address
    bool page = false;  // an HTML page of the site, without "#": it can be mapped
    std::uint8_t level = 0;
    bool lastChild = false;
    std::vector<std::size_t> children;  // in document order
};

class SiteMapper {
public:
    explicit SiteMapper(SitePageContext& c) : c_(c), projectDir_(c.projectDirectory()) {
        // The first slot of each path decides whether it is a generated page.
        CDoc& doc = c.doc();
        for (int i = 0; i < doc.SlotCount(); ++i) {
            const CDocEntry* e = doc.Slot(i);
            if (!e->freeSlot) generated_.emplace(e->path(), e->visited);
        }
        treePictures_ = c.LinkTo(projectDir_);
    }

    void Run() {
        const std::string home = c_.doc().CurrentTarget().homePageLocal.str();
        const std::string homePath = NormalisePath(JoinPath(projectDir_, LocalRelativePath(home)));
        mapPage(homePath, c_.LinkTo(homePath), 0, SIZE_MAX);
        std::deque<std::size_t> queue;
        if (!items_.empty()) queue.push_back(0);
        // Level order: every page of level L is mapped before any of L + 1.
        while (!queue.empty()) {
            const std::size_t at = queue.front();
            queue.pop_front();
            for (std::size_t child : items_[at].children) {
                if (expandable(items_[child])) {
                    // Copies: mapping the page adds items and so moves them.
                    const std::string path = items_[child].path;
                    const std::string name = items_[child].target;
                    mapPage(path, name, items_[child].level, child);
                }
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
                text += tree(items_[ancestors[static_cast<std::size_t>(k)]].lastChild ? 0 : 1);
            if (item.level != 0) text += tree(item.lastChild ? 3 : 2);
            text += tree(IsExternalReference(item.target) ? 4 : 5);
            text += Format("<A HREF=\"%s\">%s</A><BR>\r\n", HtmlEscaped(item.target).c_str(),
                           HtmlEscaped(item.label).c_str());
            for (auto it = item.children.rbegin(); it != item.children.rend(); ++it) stack.push_back(*it);
            if (text.size() > 65536) {
                if (!c_.Write(text)) return false;
                text.clear();
            }
        }
        return c_.Write(text);
    }

private:
    // The tree pictures lie in the project directory.
    std::string tree(int n) const { return Format("<IMG SRC=\"%stree_%d.gif\" ALIGN=top>", treePictures_.c_str(), n); }

    bool expandable(const MapItem& item) const {
        if (!item.page || item.path == c_.pagePath()) return false;
        auto g = generated_.find(item.path);
        return g == generated_.end() || !g->second;
    }

    // The title of a linked page, read once per file. The page being
    // written is not read: what is on disk is its old copy, if any.
    std::string titleOf(const std::string& path) {
        if (path == c_.pagePath()) return {};
        auto it = titles_.find(path);
        if (it != titles_.end()) return it->second;
        CHtmlDoc html(path);
        std::string title = html.IsOk() ? html.Title() : std::string();
        titles_.emplace(path, title);
        return title;
    }

    // Maps the page at `path`, which the site map writes as `name`.
    void mapPage(const std::string& path, const std::string& name, int level, std::size_t parent) {
        CHtmlDoc html(path);
        if (!html.IsOk()) {
            if (items_.empty())
                Log().Report(kLogError, "%s \"%s\"", "Unable to map site; missing or bad home page", path.c_str());
            return;
        }
        if (items_.empty()) {
            MapItem home;
            home.label = html.Title();
            home.target = name;
            home.path = path;
            home.page = true;
            home.level = static_cast<std::uint8_t>(level);
            items_.push_back(std::move(home));
            targets_.insert(path);
            parent = 0;
        }
        const std::string dir = DirectoryPart(path);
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
            MapItem item;
            const bool address = IsExternalReference(t) || HasSchemeOrHost(t);
            if (!address) item.path = ReferencedFile(t, dir, projectDir_);
            const ReferenceParts parts = SplitReference(t);
            // Each place occurs once in the whole map, however the pages spell it.
            std::string key = item.path.empty() ? t : item.path + std::string(parts.query);
            if (!item.path.empty() && parts.hasFragment) key += "#" + std::string(parts.fragment);
            if (!targets_.insert(key).second) continue;
            item.page = !item.path.empty() && !parts.hasFragment && FileClassOf(item.path) == kClassHtml;
            item.label = LinkLabel(html, j, *tag, t, [&]() { return item.page ? titleOf(item.path) : std::string(); });
            Log().Report(kLogStatus, "File: %s Pos: %ld Adding %s - %s", name.c_str(),
                         static_cast<long>(html.ElementPos(j)), item.label.c_str(), t.c_str());
            item.target = c_.Rebased(t, path);
            item.level = static_cast<std::uint8_t>(std::min(level + 1, 255));
            items_.push_back(std::move(item));
            items_[parent].children.push_back(items_.size() - 1);
            ++inserted;
        }
        if (inserted) items_[items_[parent].children.back()].lastChild = true;
    }

    SitePageContext& c_;
    std::string projectDir_;
    std::string treePictures_;  // from the map's directory to the project directory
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
    SiteMapper mapper(c);
    mapper.Run();
    return mapper.Write();
}

}  // namespace

int CreateSiteMap(CDoc& doc, const PageViewer& show) {
    static const SitePageKind kind{"sitemap.htm",           "%s - Site Map", "Creating Site Map",
                                   "Begin create Site Map", "Site Map",      true};
    return RunSitePage(doc, show, kind, siteMapBody);
}

}  // namespace sl
