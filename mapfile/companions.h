// The files that belong together in the map editor: a picture and its map
// file share directory and stem.
#pragma once

#include <initializer_list>
#include <string>

namespace sl {

// The path without its extension (the directory kept).
[[nodiscard]] std::string StemOf(const std::string& path);
// The first of stem + each extension that exists, trying each extension as
// given and then upper-cased (pictures named "LOGO.GIF" beside "logo.map");
// "" when none does.
[[nodiscard]] std::string FindCompanion(const std::string& path, std::initializer_list<const char*> extensions);

}  // namespace sl
