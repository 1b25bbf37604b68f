// Path and URL helpers. "/" is the local separator; local directories end
// in "/". Comparisons that ignore case use ASCII folding only.
#pragma once

#include <string>
#include <string_view>

namespace sl {

constexpr std::size_t kMaxPath = 260;  // longest path a fixed field holds

[[nodiscard]] inline char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
[[nodiscard]] inline char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
[[nodiscard]] std::string AsciiLowerCopy(std::string_view s);
[[nodiscard]] std::string AsciiUpperCopy(std::string_view s);
[[nodiscard]] bool EqualsNoCase(std::string_view a, std::string_view b);
[[nodiscard]] bool StartsWithNoCase(std::string_view text, std::string_view prefix);
[[nodiscard]] bool EndsWithNoCase(std::string_view text, std::string_view suffix);
// Position of `needle` in `hay` ignoring ASCII case, or npos.
[[nodiscard]] std::size_t FindNoCase(std::string_view hay, std::string_view needle, std::size_t from = 0);

// The text after the last "/" (the whole path when there is none).
[[nodiscard]] std::string FileNamePart(std::string_view path);
// The directory with its trailing "/" (empty for a bare name).
[[nodiscard]] std::string DirectoryPart(std::string_view path);
[[nodiscard]] bool HasDirectory(std::string_view path);
// The extension with its dot ("" when the name has none).
[[nodiscard]] std::string ExtensionPart(std::string_view path);
[[nodiscard]] std::string LastUrlSegment(std::string_view url);
[[nodiscard]] std::string UrlDirectory(std::string_view url);
// A reference from a page turned into a local relative path ("\" becomes "/").
[[nodiscard]] std::string LocalRelativePath(std::string_view reference);
// Appends the separator unless present: "\" when the text holds "\" but no
// "/", otherwise "/".
[[nodiscard]] std::string DirectoryEnding(std::string_view dir);
// Not "file://" and either contains "://" or begins "mailto:" or "news:".
[[nodiscard]] bool IsExternalReference(std::string_view text);
// Joins a directory (with or without its "/") and a relative path.
[[nodiscard]] std::string JoinPath(std::string_view dir, std::string_view rest);
// Resolves "." and ".." and repeated "/" in a path; keeps a leading "/".
[[nodiscard]] std::string NormalisePath(std::string_view path);
// The path made absolute against the current directory, then normalised;
// its case is kept. An absolute path is only normalised. When the current
// directory cannot be found (it was removed), the path stays relative.
[[nodiscard]] std::string AbsolutePath(std::string_view path);
// True when `path` (normalised) lies inside `dir` (normalised, with "/").
[[nodiscard]] bool IsInsideDirectory(std::string_view path, std::string_view dir);
// A plain file name: not empty, no "/", no NUL, not "." or "..".
[[nodiscard]] bool IsPlainFileName(std::string_view name);
// "file://" + the percent-encoded absolute path.
[[nodiscard]] std::string FileUrl(std::string_view absolutePath);

[[nodiscard]] bool FileExists(const std::string& path);
[[nodiscard]] bool DirectoryExists(const std::string& path);
// Size in bytes or -1; modification time in seconds or -1.
[[nodiscard]] long long FileSize(const std::string& path);
[[nodiscard]] long long FileTime(const std::string& path);
// Both from one look at the file; -1 each when it is not there.
struct FileTimeSize {
    long long time = -1;
    long long size = -1;
};
[[nodiscard]] FileTimeSize FileTimeAndSize(const std::string& path);
// Creates the directory and its parents; true when it exists afterwards.
[[nodiscard]] bool MakeDirectories(const std::string& path);
// The path with symbolic links, "." and ".." resolved as far as it exists;
// the rest is kept as written. Case is kept.
[[nodiscard]] std::string RealPath(const std::string& path);
// True when both paths name one file: the same real path, or the same file
// reached through a hard link.
[[nodiscard]] bool IsSameFile(const std::string& a, const std::string& b);

}  // namespace sl
