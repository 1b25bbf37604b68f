// CPreview: builds, inside the project directory, a private copy of one
// target's web site as it will look on the server: every changed file is
// copied into "preview/" at the place its publication path (or else its
// server path) gives it, with the macro tags of HTML files expanded.
#pragma once

#include <string>

namespace sl {

class CDoc;
class CDocEntry;
class UiServices;

class CPreview {
public:
    // The project and the UI must outlive the object.
    CPreview(CDoc& project, int target, UiServices& ui);

    // Builds the preview; true when every entry was processed.
    bool Run();
    // Whether the entry needs a fresh preview copy, and where it goes.
    [[nodiscard]] bool PreviewPath(const CDocEntry& entry, std::string& path);
    // The page the browser is shown afterwards: the preview directory
    // followed by the target's home page.
    [[nodiscard]] std::string HomePage() const;

private:
    CDoc& project_;
    UiServices& ui_;
    int target_;
};

}  // namespace sl
