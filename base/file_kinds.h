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

// The class of a file name. The test is a substring test on the upper-cased
// extension, so "HT" counts as HTML while "HTML" does not.
int FileClassOf(std::string_view name);
// "" for -1; "%ld Bytes", "1.5K", "2.0Mb".
std::string SizeText(long long bytes);
// "" for -1; ":%02ld", "%ld:%02ld" or "%ld:%02ld:%02ld" followed by " @ 28.8k".
std::string DownloadTimeText(long long bytes);
// Copies in 8192-byte pieces; the destination is created or emptied.
bool CopyFile(const std::string& source, const std::string& destination);

}  // namespace sl
