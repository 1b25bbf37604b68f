#include "base/reference_paths.h"

#include "base/paths.h"

namespace sl {

ReferenceParts SplitReference(std::string_view value) {
    ReferenceParts parts;
    const std::size_t hash = value.find('#');
    if (hash != std::string_view::npos) {
        parts.fragment = value.substr(hash + 1);
        parts.hasFragment = true;
        value = value.substr(0, hash);
    }
    const std::size_t question = value.find('?');
    if (question != std::string_view::npos) {
        parts.query = value.substr(question);
        value = value.substr(0, question);
    }
    parts.path = value;
    return parts;
}

bool HasSchemeOrHost(std::string_view value) {
    if (value.substr(0, 2) == "//") return true;
    // A scheme is a letter, then letters, digits, "+", "-" or ".", then ":".
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (c == ':') return i > 0;
        if (letter) continue;
        if (i == 0) return false;
        if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.') continue;
        return false;
    }
    return false;
}

std::string ResolveReference(std::string_view value, std::string_view documentDir, std::string_view siteRoot) {
    if (HasSchemeOrHost(value)) return {};
    const std::string path = LocalRelativePath(SplitReference(value).path);
    if (path.empty()) return {};
    if (path.front() == '/') return NormalisePath(JoinPath(siteRoot, path));
    return NormalisePath(JoinPath(documentDir, path));
}

std::string RelativeLink(std::string_view fromDir, std::string_view toPath) {
    const std::string from = DirectoryEnding(fromDir);
    // The directories both paths share, whole names only.
    std::size_t common = 0;
    for (std::size_t i = 0; i < from.size() && i < toPath.size() && from[i] == toPath[i]; ++i)
        if (from[i] == '/') common = i + 1;
    std::string link;
    for (std::size_t i = common; i < from.size(); ++i)
        if (from[i] == '/') link += "../";
    link += toPath.substr(common);
    return link;
}

}  // namespace sl
