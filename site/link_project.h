// LinkProject: what the editor link needs of the open project.
#pragma once

#include "base/exchange_record.h"

#include <cstdint>
#include <string>

namespace sl {

// What the link needs of the open project; the site layer implements it over the open project.
class LinkProject {
public:
    virtual ~LinkProject() = default;
    [[nodiscard]] virtual bool IsOpen() const = 0;
    // The project directory, with its "/".
    [[nodiscard]] virtual std::string Directory() const = 0;
    // True when an order position holds a live entry with this path,
    // ignoring case (freed entries do not count).
    [[nodiscard]] virtual bool HasLiveEntry(const std::string& path) const = 0;
    // Makes sure the file lies in the project directory, asking as the
    // project's copy policy says; the path it ends up at in `result`.
    [[nodiscard]] virtual int CopyIntoProject(const std::string& path, std::uint32_t ownerWindow,
                                              std::string& result) = 0;
    // Adds the file as a document with its dependencies.
    [[nodiscard]] virtual int AddDocument(const std::string& path, std::uint32_t ownerWindow) = 0;
    // Searches (or replaces in) every HTML document; the number of matches.
    [[nodiscard]] virtual int SearchProject(const SearchRequest& request, std::uint32_t ownerWindow) = 0;
};

}  // namespace sl
