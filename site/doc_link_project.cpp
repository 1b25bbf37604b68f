/*
 * Forwards the editor link's calls to the open project and the project-wide operations, keeping no
 * state of its own, so each answer reflects the project at the moment of the call.
 */
#include "site/doc_link_project.h"

#include "base/paths.h"
#include "site/search_project.h"
#include "project/cdoc.h"
#include "project/copy_into_project.h"
#include "project/project_ops.h"

namespace sl {

bool CDocLinkProject::IsOpen() const { return doc_.IsOpen(); }

std::string CDocLinkProject::Directory() const { return doc_.ProjectDirectory(); }

bool CDocLinkProject::HasLiveEntry(const std::string& path) const {
    for (int pos = 0; pos < doc_.OrderLength(); ++pos) {
        const CDocEntry* e = doc_.EntryAt(pos);
        // A position may yield null or a freed slot, so both are passed over before the paths are
        // compared.
        if (e && !e->freeSlot && e->path() == path) return true;
    }
    return false;
}

int CDocLinkProject::CopyIntoProject(const std::string& path, std::uint32_t, std::string& result) {
    return sl::CopyIntoProject(doc_, ui_, path, result, CopyDecision::FollowPolicy, ResultPath::Full) ? 1 : 0;
}

int CDocLinkProject::AddDocument(const std::string& path, std::uint32_t) {
    const std::vector<std::string> files{path};
    return AddDocuments(doc_, &files);
}

int CDocLinkProject::SearchProject(const SearchRequest& request, std::uint32_t) {
    ReplaceRequest r;
    r.find = request.find;
    r.replace = request.replace;
    r.caseSensitive = request.caseSensitive;
    r.replaceWanted = request.replaceWanted;
    // No callback is passed, so the link gets the total alone, not the places.
    return sl::SearchProject(doc_, r);
}

}  // namespace sl
