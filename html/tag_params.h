// Looking up a tag's parameter by name.
#pragma once

#include "html/ctag.h"

#include <string>
#include <string_view>

namespace sl {

// The value of the named parameter (ignoring case), or null when the tag
// does not carry it. A parameter the tag's kind does not define is found
// among the extra parameters, where it is kept as its whole token.
[[nodiscard]] const std::string* ParamNamed(const CTag& tag, std::string_view name, std::string& scratch);

}  // namespace sl
