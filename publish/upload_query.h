// The upload decision for callers outside publishing: the project's change
// check and the file properties ask whether an entry would be sent by the
// next whole-project upload, without starting one.
#pragma once

#include "publish/cupload.h"

#include <memory>

namespace sl {

class CDoc;
class CDocEntry;
class UiServices;

// Holds a whole-project CUpload for its decision rule and reads the upload
// record again only when the record file changed on disk.
class CUploadQuery {
public:
    // The project and the UI must outlive the query.
    CUploadQuery(CDoc& project, UiServices& ui);
    [[nodiscard]] bool NeedsUpload(const CDocEntry& entry);
    // Re-reads the record when its file changed (or the project moved);
    // callers make one call before each walk over the project.
    void Refresh();

private:
    CDoc& project_;
    UiServices& ui_;
    std::unique_ptr<CUpload> upload_;
    std::string path_;
    long long time_ = -2;
    long long size_ = -2;  // the size mixed with the inode number
};

// The same decision behind an abstract interface of the project layer that
// declares `virtual bool NeedsUpload(const CDocEntry&)`:
//     UploadQueryFor<UploadRecordQuery> query(project);
template <class Interface>
class UploadQueryFor final : public Interface {
public:
    UploadQueryFor(CDoc& project, UiServices& ui) : query_(project, ui) {}
    [[nodiscard]] bool NeedsUpload(const CDocEntry& entry) override {
        query_.Refresh();
        return query_.NeedsUpload(entry);
    }
    [[nodiscard]] CUploadQuery& query() { return query_; }

private:
    CUploadQuery query_;
};

}  // namespace sl
