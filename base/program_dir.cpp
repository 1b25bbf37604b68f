#include "base/program_dir.h"

#include "base/paths.h"

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sl {
namespace {
std::string g_override;
}

void SetProgramDirectoryOverride(const std::string& dir) { g_override = dir.empty() ? dir : DirectoryEnding(dir); }

std::string ProgramDirectory() {
    if (!g_override.empty()) return g_override;
    if (const char* home = std::getenv("SITELOOM_HOME"); home && *home) return DirectoryEnding(home);
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "./";
    buf[n] = 0;
    return DirectoryPart(std::string(buf, static_cast<std::size_t>(n)));
}

namespace {

// Creates the directory with mode 0700 and accepts it only when it is ours
// and closed to others.
bool privateDirectory(const std::string& dir) {
    std::string bare = dir.substr(0, dir.size() - 1);
    ::mkdir(bare.c_str(), 0700);
    struct stat st;
    if (::lstat(bare.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    return st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

}  // namespace

std::string PrivateTempBase() {
    std::string dir;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime && DirectoryExists(runtime))
        dir = DirectoryEnding(runtime) + "siteloom/";
    else
        dir = "/tmp/siteloom-" + std::to_string(::getuid()) + "/";
    return privateDirectory(dir) ? dir : std::string();
}

std::string PrivateTempDirectory() {
    std::string base = PrivateTempBase();
    if (base.empty()) return {};
    std::string dir = base + "p" + std::to_string(::getpid()) + "/";
    return privateDirectory(dir) ? dir : std::string();
}

TempFile::TempFile(const std::string& suffix) {
    std::string dir = PrivateTempDirectory();
    if (dir.empty()) return;
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = dir + "t" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + suffix;
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            path_ = candidate;
            return;
        }
    }
}

TempFile::~TempFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
}

}  // namespace sl
