// Fuzz target: the client-side map reader on any page, and the writer,
// which must leave every byte outside the map's span as it was.
#include "base/ui_services.h"
#include "fuzz_input.h"
#include "mapfile/cmapfile.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// Answers every question; picks the last MAP when a page holds several.
class FuzzUi : public sl::UiServices {
public:
    void MessageBox(sl::MessageIcon, const std::string&, const std::string&) override {}
    sl::Answer AskYesNo(const std::string&, const std::string&) override { return sl::Answer::No; }
    sl::Answer AskYesNoCancel(const std::string&, const std::string&) override { return sl::Answer::No; }
    bool ChooseFile(const sl::FileChooserRequest&, sl::FileChooserResult&) override { return false; }
    std::unique_ptr<sl::StatusWindow> CreateStatusWindow() override { return nullptr; }
    int ChooseImageMap(const std::vector<std::string>& names) override { return static_cast<int>(names.size()) - 1; }
};

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string path = sl::fuzz::WriteInput("page.htm", data, size);
    const std::string original(reinterpret_cast<const char*>(data), size);
    FuzzUi ui;
    sl::CMapFile doc(ui);
    doc.SetImageSize(300, 150);
    doc.record().mapPath = path;
    doc.LoadMap();
    if (doc.record().mapType != sl::kMapClientSide) return 0;
    const sl::MapRecord before = doc.record();
    if (!doc.SaveMap()) return 0;
    const std::string now = Contents(path);
    const sl::MapRecord& after = doc.record();
    if (after.mapStart < 0 || after.mapEnd < after.mapStart || static_cast<std::size_t>(after.mapEnd) > now.size())
        std::abort();
    const std::size_t start = static_cast<std::size_t>(after.mapStart);
    if (before.mapEnd > before.mapStart && before.mapStart > 0 && after.mapStart == before.mapStart) {
        // Rewritten in place: the bytes before the MAP and from the /MAP on are kept.
        std::size_t tail = original.size() - static_cast<std::size_t>(before.mapEnd);
        if (now.compare(0, start, original, 0, start) != 0) std::abort();
        if (now.size() < tail || now.compare(now.size() - tail, tail, original, before.mapEnd, tail) != 0) std::abort();
    } else if (before.mapEnd == 0 && before.mapStart == 0) {
        // Added to the page: everything before and after the new element is kept.
        std::size_t kept = std::min(start, original.size());
        std::size_t tail = original.size() - kept;
        if (now.size() <= original.size() || now.compare(0, kept, original, 0, kept) != 0) std::abort();
        if (now.compare(now.size() - tail, tail, original, kept, tail) != 0) std::abort();
    }
    return 0;
}
