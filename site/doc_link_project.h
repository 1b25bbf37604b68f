// The open project as the editor link sees it: its directory, its entries,
// copying a file into it, adding a document and the project-wide search.
#pragma once

#include "site/link_project.h"

namespace sl {

class CDoc;
class UiServices;

class CDocLinkProject final : public LinkProject {
public:
    // Both must outlive the adapter.
    CDocLinkProject(CDoc& doc, UiServices& ui) : doc_(doc), ui_(ui) {}

    [[nodiscard]] bool IsOpen() const override;
    [[nodiscard]] std::string Directory() const override;
    [[nodiscard]] bool HasLiveEntry(const std::string& path) const override;
    [[nodiscard]] int CopyIntoProject(const std::string& path, std::uint32_t ownerWindow, std::string& result) override;
    [[nodiscard]] int AddDocument(const std::string& path, std::uint32_t ownerWindow) override;
    [[nodiscard]] int SearchProject(const SearchRequest& request, std::uint32_t ownerWindow) override;

private:
    CDoc& doc_;
    UiServices& ui_;
};

}  // namespace sl
