#include "base/file_kinds.h"

#include "base/bfile.h"
#include "base/paths.h"

#include <cstdio>

namespace sl {

int FileClassOf(std::string_view name) {
    if (name.empty()) return kClassNoName;
    std::string ext = AsciiUpperCopy(ExtensionPart(name));
    if (ext.empty()) return kClassOther;
    struct Group {
        const char* list;
        int cls;
    };
    static const Group groups[] = {
        {".GIF.JPG.BMP.PNG", kClassImage},
        {".HTM.SHT", kClassHtml},
        {".TXT.INI.CFG", kClassText},
        {".C.PL.SH.CGI.TCL.CPP", kClassScript},
        {".MAP", kClassImageMap},
        {".CLA", kClassJava},
        {".WAV.SND.AIF.IFF.VOC.MOD.NST.RAM.AU.SF.IA", kClassSound},
        {".AVI", kClassVideo},
        {".EXE.COM.BAT", kClassExecutable},
    };
    for (const Group& g : groups)
        if (std::string_view(g.list).find(ext) != std::string_view::npos) return g.cls;
    return kClassOther;
}

std::string SizeText(long long bytes) {
    if (bytes == -1) return {};
    char buf[64];
    if (bytes < 1024) {
        std::snprintf(buf, sizeof buf, "%lld Bytes", bytes);
    } else if (bytes < 1048576) {
        std::snprintf(buf, sizeof buf, "%lld.%lldK", bytes / 1024, (bytes % 1024) * 10 / 1024);
    } else {
        std::snprintf(buf, sizeof buf, "%lld.%lldMb", bytes / 1048576, (bytes % 1048576) * 10 / 1048576);
    }
    return buf;
}

std::string DownloadTimeText(long long bytes) {
    if (bytes == -1) return {};
    long long seconds = bytes * 8 / 28800;
    if (seconds < 1) seconds = 1;
    char buf[64];
    if (seconds < 60)
        std::snprintf(buf, sizeof buf, ":%02lld", seconds);
    else if (seconds < 3600)
        std::snprintf(buf, sizeof buf, "%lld:%02lld", seconds / 60, seconds % 60);
    else
        std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", seconds / 3600, (seconds / 60) % 60, seconds % 60);
    return std::string(buf) + " @ 28.8k";
}

bool CopyFile(const std::string& source, const std::string& destination) {
    BFile in(source, O_RDONLY);
    if (!in.isOpen()) return false;
    BFile out(destination, O_WRONLY | O_CREAT | O_TRUNC);
    if (!out.isOpen()) return false;
    char buf[8192];
    for (;;) {
        long n = in.read(buf, sizeof buf);
        if (n < 0) return false;
        if (n == 0) return true;
        if (out.write(buf, static_cast<std::size_t>(n)) != n) return false;
    }
}

}  // namespace sl
