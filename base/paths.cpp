/*
 * Path and URL text helpers, followed by queries that ask the file system. The text part works on
 * bytes and never looks at the disk, so NormalisePath resolves ".." by spelling alone.
 * AbsolutePath puts the current directory in front and normalises; RealPath builds on it and then
 * resolves links, and IsSameFile compares those results. The stat queries follow links, so they
 * describe the target and treat a dangling link as absent.
 */
#include "base/paths.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

namespace sl {

std::string AsciiLowerCopy(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = AsciiLower(c);
    return r;
}

std::string AsciiUpperCopy(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = AsciiUpper(c);
    return r;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

std::size_t FindNoCase(std::string_view hay, std::string_view needle, std::size_t from) {
    // An empty needle matches at the starting position itself, as long as that is not past the
    // end.
    if (needle.empty()) return from <= hay.size() ? from : std::string_view::npos;
    if (hay.size() < needle.size()) return std::string_view::npos;
    char first = AsciiLower(needle[0]);
    for (std::size_t i = from; i + needle.size() <= hay.size(); ++i) {
        // Comparing the first letter alone skips most positions before the full comparison.
        if (AsciiLower(hay[i]) != first) continue;
        if (EqualsNoCase(hay.substr(i, needle.size()), needle)) return i;
    }
    return std::string_view::npos;
}

std::string FileNamePart(std::string_view path) {
    auto p = path.find_last_of('/');
    return std::string(p == std::string_view::npos ? path : path.substr(p + 1));
}

std::string DirectoryPart(std::string_view path) {
    auto p = path.find_last_of('/');
    return p == std::string_view::npos ? std::string() : std::string(path.substr(0, p + 1));
}

bool HasDirectory(std::string_view path) { return path.find('/') != std::string_view::npos; }

std::string ExtensionPart(std::string_view path) {
    // Taking the name first keeps a dot in a directory from counting: "a.b/c" has no extension.
    // "x.tar.gz" gives ".gz", and ".profile" is returned whole.
    std::string name = FileNamePart(path);
    auto dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string LastUrlSegment(std::string_view url) { return FileNamePart(url); }

// Without a slash the whole text comes back, where DirectoryPart would return an empty string.
std::string UrlDirectory(std::string_view url) {
    auto p = url.find_last_of('/');
    return std::string(p == std::string_view::npos ? url : url.substr(0, p + 1));
}

std::string LocalRelativePath(std::string_view reference) {
    std::string r(reference);
    for (char& c : r)
        if (c == '\\') c = '/';
    return r;
}

std::string DirectoryEnding(std::string_view dir) {
    std::string r(dir);
    if (r.empty()) return r;
    // A backslash is added only when the text uses backslashes and no slash: "a\b" becomes "a\b\",
    // while "a" and "a/b" get "/". An empty text stays empty, since a lone "/" would turn it into
    // the root.
    bool back = r.find('\\') != std::string::npos && r.find('/') == std::string::npos;
    char sep = back ? '\\' : '/';
    if (r.back() != sep) r.push_back(sep);
    return r;
}

bool IsExternalReference(std::string_view text) {
    if (StartsWithNoCase(text, "file://")) return false;
    return text.find("://") != std::string_view::npos || StartsWithNoCase(text, "mailto:") ||
        StartsWithNoCase(text, "news:");
}

// Leading slashes of the second part are dropped, so it is always placed below a directory that is
// given: "/a" and "/b" make "/a/b". With an empty directory it is returned unchanged, slashes
// included.
std::string JoinPath(std::string_view dir, std::string_view rest) {
    if (dir.empty()) return std::string(rest);
    std::string r(dir);
    if (r.back() != '/') r.push_back('/');
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    r += rest;
    return r;
}

std::string NormalisePath(std::string_view path) {
    bool absolute = !path.empty() && path.front() == '/';
    bool trailing = !path.empty() && path.back() == '/';
    std::vector<std::string_view> parts;
    std::size_t i = 0;
    // The bound includes the end, so an empty last part is visited too and then ignored like any
    // other empty part.
    while (i <= path.size()) {
        std::size_t j = path.find('/', i);
        if (j == std::string_view::npos) j = path.size();
        std::string_view part = path.substr(i, j - i);
        if (part == "..") {
            // A ".." removes the part before it. With nothing left to remove, a relative path
            // keeps it ("../x" stays) and an absolute one drops it ("/../x" becomes "/x").
            // "/a/./b/../c/" ends as "/a/c/".
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (!absolute)
                parts.push_back(part);
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string r = absolute ? "/" : "";
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k) r.push_back('/');
        r += parts[k];
    }
    // With no parts left the slash is not added, so "/" does not become "//" and "a/../" becomes
    // empty rather than the root.
    if (trailing && !parts.empty()) r.push_back('/');
    return r;
}

std::string AbsolutePath(std::string_view path) {
    if (!path.empty() && path.front() == '/') return NormalisePath(path);
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    // When the current directory cannot be found out, the result stays relative.
    if (error) return NormalisePath(path);
    return NormalisePath(JoinPath(current.native(), path));
}

// Compares spelling only, without resolving links. The closing slash on the directory keeps
// "/a/bc" from counting as inside "/a/b", and a directory is not inside itself, except that the
// root test accepts "/" too.
bool IsInsideDirectory(std::string_view path, std::string_view dir) {
    std::string p = NormalisePath(path);
    std::string d = DirectoryEnding(NormalisePath(dir));
    if (d == "/") return !p.empty() && p.front() == '/';
    return p.size() > d.size() && p.compare(0, d.size(), d) == 0;
}

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // A NUL is refused because a C call would end the name there and act on a different file.
    return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::string FileUrl(std::string_view absolutePath) {
    static const char* hex = "0123456789ABCDEF";
    std::string r = "file://";
    // The unsigned type keeps bytes from 0x80 up positive, so both hex indexes stay within 0 to
    // 15. A space, 0x20, becomes "%20".
    for (unsigned char c : absolutePath) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
            c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            r.push_back(static_cast<char>(c));
        } else {
            r.push_back('%');
            r.push_back(hex[c >> 4]);
            r.push_back(hex[c & 15]);
        }
    }
    return r;
}

bool FileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

long long FileSize(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

FileTimeSize FileTimeAndSize(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return {};
    // Both values come from one stat call, so they describe the same state of the file.
    return {static_cast<long long>(st.st_mtime), static_cast<long long>(st.st_size)};
}

long long FileTime(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_mtime) : -1;
}

bool MakeDirectories(const std::string& path) {
    if (path.empty()) return false;
    if (DirectoryExists(path)) return true;
    std::string partial;
    std::size_t i = 0;
    while (i < path.size()) {
        // Searching from i + 1 steps over the slash found last, and over a leading one: "/a/b"
        // tries "/a", then "/a/b".
        std::size_t j = path.find('/', i + 1);
        if (j == std::string::npos) j = path.size();
        partial = path.substr(0, j);
        if (!partial.empty() && !DirectoryExists(partial)) {
            // EEXIST is accepted because another process may have made the directory since the
            // check. If the name belongs to something else, the final check reports it.
            // Directories made before a failure stay.
            if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
        i = j;
    }
    return DirectoryExists(path);
}

std::string RealPath(const std::string& path) {
    std::error_code error;
    // The part of the path that exists has its links resolved and the rest is kept as text, so a
    // file not yet made also gets a usable result.
    const std::filesystem::path real = std::filesystem::weakly_canonical(AbsolutePath(path), error);
    return error ? AbsolutePath(path) : real.native();
}

bool IsSameFile(const std::string& a, const std::string& b) {
    if (RealPath(a) == RealPath(b)) return true;
    std::error_code error;
    // Catches two names that differ even after links are resolved, such as hard links. An error,
    // for instance when a file is missing, counts as different. CopyFile relies on this check
    // before it opens either file.
    return std::filesystem::equivalent(a, b, error) && !error;
}

}  // namespace sl
