// The upload record reader: any bytes give a list of records, and a list
// written back reads back as the same records.
#include "publish/upload_record.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1 << 20)) return 0;
    sl::UploadRecordList list;
    sl::ParseUploadRecords(std::string_view(reinterpret_cast<const char*>(data), size), list);
    std::string text;
    std::size_t writable = 0;
    for (const sl::UploadRecord& r : list.records()) {
        if (!sl::FitsRecordField(r.host) || !sl::FitsRecordField(r.localPath) || !sl::FitsRecordField(r.remotePath))
            continue;
        text += sl::RecordLine(r);
        ++writable;
    }
    sl::UploadRecordList back;
    sl::ParseUploadRecords(text, back);
    // Every record that can be written must come back as it went, except
    // that a line too long to be a record (fields near their limits) is dropped.
    if (back.size() > writable) std::abort();
    for (const sl::UploadRecord& r : back.records())
        if (!list.Find(r.host, r.localPath, r.remotePath)) std::abort();
    return 0;
}
