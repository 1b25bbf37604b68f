// File classes by extension, size and download-time texts, copy file.
#pragma once

#include <string>
#include <string_view>

namespace sl {

enum FileClass : int {
    kClassImage = 0,
    kClassSound = 1,
    kClassHtml = 2,
    kClassScript = 3,
    kClassExecutable = 4,
    kClassOther = 5,
    kClassImageMap = 6,
    kClassNoName = 7,
    kClassVideo = 8,
    kClassJava = 9,
    kClassText = 10,
};

// The class of a file name by its whole extension, case ignored: ".html"
// and ".htm" are HTML, ".sh" a script, ".ht" nothing in particular.
[[nodiscard]] int FileClassOf(std::string_view name);
// "" for -1; "%ld Bytes", "1.5K", "2.0Mb".
[[nodiscard]] std::string SizeText(long long bytes);
// "" for -1; ":%02ld", "%ld:%02ld" or "%ld:%02ld:%02ld" followed by " @ 28.8k".
[[nodiscard]] std::string DownloadTimeText(long long bytes);
// How CopyFile treats a destination that exists already.
enum class CopyMode {
    Replace,
    NewOnly
};
// Copies in 8192-byte pieces. Replace writes a new file that takes the
// destination's place only when the whole copy was written; NewOnly fails
// when the destination exists, and removes what it wrote when the copy
// fails. False, with the destination untouched, when both name one file.
[[nodiscard]] bool CopyFile(const std::string& source, const std::string& destination,
                            CopyMode mode = CopyMode::Replace);
// True when both files can be read to the end and hold the same bytes.
[[nodiscard]] bool SameFileBytes(const std::string& first, const std::string& second);

}  // namespace sl
