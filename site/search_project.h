// Project-wide search and replace over the HTML documents of the project.
#pragma once

#include "html/replace_request.h"

namespace sl {

class CDoc;

// The total number of occurrences found (or replaced) in the documents, in
// order-list order. A document that cannot be opened ends the walk; the
// total so far is returned.
[[nodiscard]] int SearchProject(CDoc& doc, const ReplaceRequest& request);

}  // namespace sl
