// UploadRecordQuery: what the change check asks the upload record (the
// upload engine answers it from "korbinet.upl"). Without a record every
// entry needs publishing.
#pragma once

#include "project/cdoc_entry.h"

namespace sl {

class UploadRecordQuery {
public:
    virtual ~UploadRecordQuery() = default;
    // True unless the record holds the entry's current state (for all targets).
    [[nodiscard]] virtual bool NeedsUpload(const CDocEntry& entry) = 0;
};

// The answer while no upload record is known: everything needs publishing.
class NoUploadRecord final : public UploadRecordQuery {
public:
    [[nodiscard]] bool NeedsUpload(const CDocEntry&) override { return true; }
};

}  // namespace sl
