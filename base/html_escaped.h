// Text put into a generated page: the characters that would end an
// attribute value or begin markup are written as character references.
#pragma once

#include <string>
#include <string_view>

namespace sl {

// `text` with "&", "<", ">", "\"" and "'" as "&amp;", "&lt;", "&gt;",
// "&quot;" and "&#39;". An "&" that already begins a character reference
// ("&amp;", "&#233;", "&#xE9;") stays, so a text that is HTML already is not
// escaped twice; a reference cannot end the attribute it stands in.
[[nodiscard]] std::string HtmlEscaped(std::string_view text);

}  // namespace sl
