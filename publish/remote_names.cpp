/*
 * Checks and quotes names before they become part of a command.
 */
#include "publish/remote_names.h"

#include "base/paths.h"

#include <cstring>

namespace sl {

bool FitsCommandLine(std::string_view text) {
    for (char c : text)
        if (c == '\r' || c == '\n' || c == '\0') return false;
    return true;
}

bool IsSendableFileName(std::string_view name) { return IsPlainFileName(name) && FitsCommandLine(name); }

std::string ShellWord(std::string_view path) {
    auto plain = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            std::strchr("/._-+~@%=:,", c) != nullptr;
    };
    // A leading '~' would be expanded by the shell and a leading '-' read as an option; an empty
    // path needs quotes to remain a word.
    bool quote = path.empty() || path[0] == '~' || path[0] == '-';
    for (char c : path) quote = quote || !plain(c);
    if (!quote) return std::string(path);
    std::string out = "'";
    for (char c : path) {
        // Closes the quotes, adds an escaped quote and reopens them: it's becomes 'it'\''s'.
        if (c == '\'')
            out += "'\\''";
        else
            out.push_back(c);
    }
    out.push_back('\'');
    return out;
}

}  // namespace sl
