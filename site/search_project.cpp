/*
 * Runs one search or replacement over the project's documents in entry order, taking each path
 * once, and adds up the matches. The per-file functions do the reading and replacing; the loop
 * here picks the files and shows progress.
 */
#include "site/search_project.h"

#include "base/paths.h"
#include "base/status_win.h"
#include "html/macros.h"
#include "html/search_file.h"
#include "project/cdoc.h"

#include <unordered_set>

namespace sl {

int SearchProject(CDoc& doc, const ReplaceRequest& request,
                  const std::function<void(const std::string& path, const Occurrence&)>& each) {
    CStatusWin status(doc.ui());
    status.ShowProgress(true);
    status.SetTitle(request.replaceWanted ? "Performing search/replace" : "Performing search");
    status.SetLine1("Reading file");
    int total = 0;
    // A document listed under two targets is one file: it is searched (and
    // above all replaced) once.
    std::unordered_set<std::string> done;
    const int n = doc.OrderLength();
    for (int i = 0; i < n; ++i) {
        status.SetProgress(i + 1, n);
        const CDocEntry* e = doc.EntryAt(i);
        if (!e || e->kind != kKindDocument || e->freeSlot) continue;
        if (!done.insert(e->path()).second) continue;
        status.SetLine2(FileNamePart(e->path()));
        const std::string path = e->path();
        std::function<void(const Occurrence&)> hit;
        // Ties the current path to the caller's callback. Only the search receives it, so a
        // replacement reports no single places.
        if (each) hit = [&each, &path](const Occurrence& o) { each(path, o); };
        const int found = request.replaceWanted
            ? ReplaceInFile(request, path)
            : SearchInFile(request.find.str(), request.caseSensitive != 0, path, hit);
        // A negative answer ends the whole run but keeps the matches so far: 3, 2, then -1 returns
        // 5.
        if (found < 0) break;
        total += found;
    }
    return total;
}

}  // namespace sl
