/*
 * Finds documents that are out of date and brings the changed and needs-publish bits up to date.
 * The include pass runs first and marks documents older than a file they include; the change pass
 * then compares the other documents with the disk. The publish bits come last, so the upload
 * record is asked about entries whose changed bits are already set.
 */
#include "project/change_check.h"

#include "base/clog.h"
#include "base/paths.h"
#include "base/ui_services.h"
#include "project/cdoc.h"
#include "project/upload_record_query.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace sl {

bool TouchFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    char c = 0;
    // An empty file has no byte to read, so the touch fails.
    bool ok = ::pread(fd, &c, 1, 0) == 1 && ::pwrite(fd, &c, 1, 0) == 1;
    if (::close(fd) != 0) ok = false;
    return ok;
}

bool ChangeCheck(CDoc& doc, UploadRecordQuery& record) {
    WaitCursorScope wait(doc.ui());
    // Include pass: a document older than a file it includes is touched, so
    // that the change pass (and the upload) treat it as changed.
    const int length = doc.OrderLength();
    for (int p = 0; p < length; ++p) {
        const CDocEntry* d = doc.EntryAt(p);
        if (!d || d->kind != kKindDocument || d->freeSlot) continue;
        const int docPos = p;
        for (int q = p + 1; q < length; ++q) {
            const CDocEntry* e = doc.EntryAt(q);
            // A document's dependencies follow it in the order list, up to the next container.
            if (!e || e->IsContainer()) break;
            if (e->kind != kKindInclude || e->freeSlot) continue;
            const long long included = FileTime(e->path());
            // Equal times do not count as newer: with a document time of 100, an include at 100 is
            // passed over and one at 101 marks the document.
            if (included < 0 || static_cast<long long>(d->fileTime) >= included) continue;
            CDocEntry touched = *d;
            if (!TouchFile(touched.path()))
                Log().Report(kLogWarning, "File: %s %s", touched.path().c_str(), "Unable to open file");
            // Set even when the touch failed, so the change pass still counts the document.
            touched.changed = true;
            doc.Put(docPos, touched);
            Log().Report(kLogStatus, "\"%s\" touched due to updated #include file \"%s\"", touched.path().c_str(),
                         e->path().c_str());
            break;
        }
    }
    // Change pass.
    bool changedAny = false;
    for (int i = 0; i < doc.SlotCount(); ++i) {
        const CDocEntry* e = doc.Slot(i);
        if (e->kind != kKindDocument || e->freeSlot) continue;
        bool changed = e->changed;
        if (!changed) {
            const long long t = FileTime(e->path());
            // A document whose file time cannot be read also counts as changed.
            if (t < 0 || static_cast<long long>(e->fileTime) < t) {
                CDocEntry c = *e;
                c.changed = true;
                doc.PutSlot(i, c);
                changed = true;
            }
        }
        if (changed) changedAny = true;
    }
    for (int i = 0; i < doc.SlotCount(); ++i) {
        const CDocEntry* e = doc.Slot(i);
        const bool needs = record.NeedsUpload(*e);
        if (e->needsPublish == needs) continue;
        CDocEntry c = *e;
        c.needsPublish = needs;
        doc.PutSlot(i, c);
    }
    return changedAny;
}

}  // namespace sl
