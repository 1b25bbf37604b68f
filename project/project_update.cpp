/*
 * Rebuilds a project's entry order and then its thumbnails. ProjectUpdate takes the old order from
 * the document, walks it once and appends to the new order: changed documents are read again, the
 * others are carried over with the entries that follow them. Slots that ended up unlisted are
 * freed before the images are queued in a ThumbBatch, so pictures that dropped out cost nothing.
 * ThumbnailUpdate does the thumbnail part alone and leaves the entries as they are. A flag shared
 * through the file keeps a second project update from starting inside the first.
 */
#include "project/project_update.h"

#include "base/settings.h"
#include "base/clog.h"
#include "base/paths.h"
#include "base/status_win.h"
#include "base/ui_services.h"
#include "html/chtmldoc.h"
#include "project/cdoc.h"
#include "project/project_ops.h"
#include "project/thumb_batch.h"
#include "project/thumb_cache.h"

#include <unistd.h>

namespace sl {
namespace {

bool g_updating = false;

// The flag stays set for exactly the length of one update.
class UpdateFlag {
public:
    UpdateFlag() { g_updating = true; }
    ~UpdateFlag() { g_updating = false; }
    UpdateFlag(const UpdateFlag&) = delete;
    UpdateFlag& operator=(const UpdateFlag&) = delete;
};

int thumbBox(const CDoc& doc) { return doc.config().values().thumbHeight - 8; }

// Removes the cache of the project directory only; caches beside images elsewhere stay, and their
// images are simply queued again. The result of unlink is ignored, so a cache that does not exist
// is no error. With an empty directory the bare cache name would point into the working directory,
// hence the test.
void deleteProjectCache(const CDoc& doc) {
    const std::string dir = doc.ProjectDirectory();
    if (!dir.empty()) ::unlink((dir + kThumbCacheName).c_str());
}

}  // namespace

bool ProjectUpdateRunning() { return g_updating; }

void ProjectUpdate(CDoc& doc, int mode, UpdateLog log) {
    // PumpMessages below can run a command that leads back here. The test must come before the
    // UpdateFlag: a nested one would clear g_updating on its way out while the outer update is
    // still running.
    if (g_updating) return;
    UpdateFlag flag;
    UiServices& ui = doc.ui();
    WaitCursorScope wait(ui);
    if (log == UpdateLog::StartNew) Log().StartNew();
    Log().Report(kLogStatus, "Begin project update");
    CStatusWin status(ui);
    status.SetTitle("Updating project");

    const int savedTarget = doc.CurrentTargetIndex();
    // Re-reading a document inserts fresh entries into the slots of the old
    // ones; the needs-publishing bits the change check just set are kept.
    std::vector<std::pair<bool, std::string>> marks(static_cast<std::size_t>(doc.SlotCount()));
    for (int i = 0; i < doc.SlotCount(); ++i) {
        const CDocEntry* e = doc.Slot(i);
        if (e && !e->freeSlot && e->needsPublish) marks[static_cast<std::size_t>(i)] = {true, e->path()};
    }
    const std::vector<std::uint16_t> old = doc.TakeOrderForRebuild();
    const long oldLength = static_cast<long>(old.size());
    const long total = oldLength + doc.SlotCount();
    // Progress and the second line are drawn a few hundred times at most.
    const long step = std::max<long>(1, total / 200);
    // The branches advance p themselves, because a container is handled together with the entries
    // up to the next container. With a total of 1000 the step is 5, so the display moves at every
    // fifth position at most; below 400 it is 1.
    for (long p = 0; p < oldLength;) {
        // The pump may run a command that changes the project: the slot is
        // looked up after it, and one that is gone is passed over.
        if (p % step == 0) ui.PumpMessages();
        const CDocEntry* slot = doc.Slot(old[static_cast<std::size_t>(p)]);
        if (!slot) {
            ++p;
            continue;
        }
        // A copy, because inserting and re-reading change the slots while the entry is still in
        // use.
        const CDocEntry e = *slot;
        if (p % step == 0) {
            status.SetProgress(p + 1, total);
            status.SetLine2(e.path().empty() ? e.name() : FileNamePart(e.path()));
        }
        // A target entry decides where the following documents go: the adding functions and the
        // Contains test below work on the current target.
        if (e.kind == kKindTarget) {
            doc.SetCurrentTarget(e.target);
            doc.Insert(doc.OrderLength(), e);
            ++p;
            continue;
        }
        if (e.kind == kKindDocument && e.changed) {
            Log().Report(kLogDetail, "Updating %s", e.path().c_str());
            status.SetLine2(e.path());
            CHtmlDoc html(e.path());
            if (html.IsOk()) {
                std::unique_ptr<CRefList> refs = html.References();
                AddDocumentWithDependencies(doc, 1, html, *refs, &status, AddProgress::Hidden);
                AddIncludedDocuments(doc, 1, html, *refs, &status);
            }
            ++p;
            // Its old dependencies go; the new reading made them again.
            while (p < oldLength) {
                const CDocEntry* next = doc.Slot(old[static_cast<std::size_t>(p)]);
                if (next && next->IsContainer()) break;
                ++p;
            }
            continue;
        }
        // A document may already be in the new order, for instance because an earlier page that
        // was read again includes it; it is then not added twice. The entries after such a
        // document are no containers, so they come through here one by one with carry false and
        // are dropped too.
        const bool carry = e.kind == kKindFolder ||
            (e.kind == kKindDocument && !doc.Contains(doc.CurrentTargetIndex(), kKindDocument, e.path()));
        ++p;
        if (!carry) continue;
        doc.Insert(doc.OrderLength(), e);
        while (p < oldLength) {
            const CDocEntry* child = doc.Slot(old[static_cast<std::size_t>(p)]);
            if (child && child->IsContainer()) break;
            if (child) doc.Insert(doc.OrderLength(), CDocEntry(*child));
            ++p;
        }
    }
    // A slot may hold another entry by now, so the mark is given back only where the path is still
    // the same.
    for (int i = 0; i < static_cast<int>(marks.size()) && i < doc.SlotCount(); ++i) {
        const auto& [marked, path] = marks[static_cast<std::size_t>(i)];
        const CDocEntry* e = doc.Slot(i);
        if (!marked || !e || e->freeSlot || e->needsPublish || e->path() != path) continue;
        CDocEntry kept = *e;
        kept.needsPublish = true;
        doc.PutSlot(i, kept);
    }
    if (mode == kUpdateAllThumbnails) deleteProjectCache(doc);

    status.SetLine2("Updating thumbnails...");
    // This has to come before the loop below, which would otherwise queue images that no document
    // uses any more.
    doc.FreeUnlistedSlots();
    if (mode != kUpdateNoThumbnails) {
        ThumbBatch batch(thumbBox(doc));
        for (int i = 0; i < doc.SlotCount(); ++i) {
            const CDocEntry* e = doc.Slot(i);
            if (e->freeSlot || e->kind != kKindImage) continue;
            if (mode == kUpdateAllThumbnails || !batch.HasCurrent(e->path())) batch.Add(e->path());
        }
        batch.MakeAll([&](const std::string& path, long done, long count) {
            status.SetTitle(FileNamePart(path));
            // The bar goes on from the entries: with 40 old entries and 10 images it runs from 41
            // of 50 to 50 of 50.
            status.SetProgress(oldLength + done, oldLength + count);
        });
    }
    status.SetProgress(total, total);
    doc.Save();
    doc.SetCurrentTarget(savedTarget);
    Log().Report(kLogStatus, "End project update");
    ui.ReloadMessages(false);
}

// There is no special case for kUpdateNoThumbnails here: every mode except kUpdateAllThumbnails
// makes the missing and stale thumbnails.
void ThumbnailUpdate(CDoc& doc, int mode) {
    Log().Report(kLogStatus, "Begin thumbnail update");
    CStatusWin status(doc.ui());
    if (mode == kUpdateAllThumbnails) deleteProjectCache(doc);
    status.SetLine1("Updating thumbnails...");
    ThumbBatch batch(thumbBox(doc));
    for (int i = 0; i < doc.SlotCount(); ++i) {
        const CDocEntry* e = doc.Slot(i);
        if (e->freeSlot || e->kind != kKindImage) continue;
        if (mode == kUpdateAllThumbnails || !batch.HasCurrent(e->path())) batch.Add(e->path());
    }
    const long slots = doc.SlotCount();
    batch.MakeAll([&](const std::string& path, long done, long) {
        status.SetLine2(FileNamePart(path));
        status.SetProgress(done, slots);
    });
    Log().Report(kLogStatus, "End thumbnail update");
}

}  // namespace sl
