// Project-wide search and replace over the HTML documents of the project.
#pragma once

#include "html/replace_request.h"
#include "html/search_file.h"

#include <functional>
#include <string>

namespace sl {

class CDoc;

// The total number of occurrences found (or replaced) in the documents, in
// order-list order. A document that cannot be opened ends the walk; the
// total so far is returned. `each`, when given, receives every occurrence
// found with the path of its document (a search only, not a replace).
[[nodiscard]] int SearchProject(CDoc& doc, const ReplaceRequest& request,
                                const std::function<void(const std::string& path, const Occurrence&)>& each = {});

}  // namespace sl
