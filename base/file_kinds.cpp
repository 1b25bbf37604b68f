#include "base/file_kinds.h"

#include "base/atomic_file.h"
#include "base/bfile.h"
#include "base/paths.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <unistd.h>

namespace sl {

int FileClassOf(std::string_view name) {
    if (name.empty()) return kClassNoName;
    const std::string ext = AsciiUpperCopy(ExtensionPart(name));
    if (ext.empty()) return kClassOther;
    struct Group {
        std::initializer_list<std::string_view> extensions;
        int cls;
    };
    // The three-letter forms and the long forms sites use for the same
    // files (.html beside .htm, .jpeg beside .jpg).
    static const Group groups[] = {
        {{".GIF", ".JPG", ".JPEG", ".JPE", ".BMP", ".PNG"}, kClassImage},
        {{".HTM", ".HTML", ".SHT", ".SHTML"}, kClassHtml},
        {{".TXT", ".INI", ".CFG"}, kClassText},
        {{".C", ".PL", ".SH", ".CGI", ".TCL", ".CPP"}, kClassScript},
        {{".MAP"}, kClassImageMap},
        {{".CLA", ".CLASS"}, kClassJava},
        {{".WAV", ".SND", ".AIF", ".AIFF", ".IFF", ".VOC", ".MOD", ".NST", ".RAM", ".AU", ".SF", ".IA"}, kClassSound},
        {{".AVI"}, kClassVideo},
        {{".EXE", ".COM", ".BAT"}, kClassExecutable},
    };
    for (const Group& g : groups)
        for (std::string_view e : g.extensions)
            if (ext == e) return g.cls;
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

namespace {

// A new file beside the destination that replaces it in one rename, as
// before without a flush of its own: a publish or export copies many files
// and the disk keeps its own pace.
bool copyReplacing(BFile& in, const std::string& destination) {
    AtomicFile out(destination, 0644, Durability::Scratch);
    if (!out.isOpen()) return false;
    char buf[8192];
    for (;;) {
        const long n = in.read(buf, sizeof buf);
        if (n < 0) return false;
        if (n == 0) return out.Commit();
        if (!out.write(buf, static_cast<std::size_t>(n))) return false;
    }
}

bool copyNew(BFile& in, const std::string& destination) {
    BFile out(destination, O_WRONLY | O_CREAT | O_EXCL);
    if (!out.isOpen()) return false;
    char buf[8192];
    bool ok = false;
    for (;;) {
        const long n = in.read(buf, sizeof buf);
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (out.write(buf, static_cast<std::size_t>(n)) != n) break;
    }
    if (!ok) {
        // The half-written file was made by this copy: nothing of it stays.
        out.close();
        ::unlink(destination.c_str());
    }
    return ok;
}

}  // namespace

bool CopyFile(const std::string& source, const std::string& destination, CopyMode mode) {
    if (IsSameFile(source, destination)) return false;
    BFile in(source, O_RDONLY);
    if (!in.isOpen()) return false;
    return mode == CopyMode::NewOnly ? copyNew(in, destination) : copyReplacing(in, destination);
}

bool SameFileBytes(const std::string& first, const std::string& second) {
    BFile a(first, O_RDONLY);
    BFile b(second, O_RDONLY);
    if (!a.isOpen() || !b.isOpen()) return false;
    char left[8192];
    char right[8192];
    for (;;) {
        const long n = a.read(left, sizeof left);
        const long m = b.read(right, sizeof right);
        // Both are buffered files: a read gives a full piece until the end.
        if (n < 0 || m < 0 || n != m) return false;
        if (n == 0) return true;
        if (std::memcmp(left, right, static_cast<std::size_t>(n)) != 0) return false;
    }
}

}  // namespace sl
