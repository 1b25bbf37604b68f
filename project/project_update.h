// The project update: re-reads the documents marked changed, rebuilds their
// dependency entries, frees the slots nothing lists any more and makes the
// thumbnails; and the thumbnail update on its own.
#pragma once

namespace sl {

class CDoc;

enum UpdateMode : int {
    kUpdateNoThumbnails = 0,
    kUpdateAllThumbnails = 1,  // every thumbnail is made again
    kUpdateMissingThumbnails = 2,  // only missing or stale ones
};

// Whether the update begins a new log or adds to the one in use.
enum class UpdateLog {
    Continue,
    StartNew
};

// Returns at once when an update is already running.
void ProjectUpdate(CDoc& doc, int mode, UpdateLog log);
[[nodiscard]] bool ProjectUpdateRunning();
void ThumbnailUpdate(CDoc& doc, int mode);

}  // namespace sl
