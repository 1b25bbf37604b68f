/*
 * Works out which directory the program keeps its files in, and creates private temporary files.
 * For the first, CurrentProgramDirectoryFacts gathers what the process can see,
 * ChooseProgramDirectory decides from those facts alone, and ProgramDirectory prepares the result
 * when it is a per-user directory. The override is a plain global without a lock, so it has to be
 * set before other threads ask for the directory. The temporary part is layered: TempFile needs
 * the process directory, which in turn needs the per-user base, and an empty string at one level
 * makes the next one fail too.
 */
#include "base/program_dir.h"

#include "base/copy_missing.h"
#include "base/paths.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Where the shipped data lies, seen from the directory of an installed
// executable; the build passes the path its install rules use.
#ifndef SITELOOM_DATA_FROM_BIN
#define SITELOOM_DATA_FROM_BIN "../share/siteloom"
#endif

namespace sl {
namespace {

std::string g_override;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

bool isAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

struct ExecutablePlace {
    std::string directory;
    std::string installedData;
};

// The executable does not move while it runs: read once.
const ExecutablePlace& executablePlace() {
    static const ExecutablePlace place = [] {
        ExecutablePlace p;
        char buf[PATH_MAX];
        ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
        // On failure both strings stay empty, which makes InstalledDataFor unnecessary here and
        // later turns the executable's directory into "./". readlink writes no terminating NUL, so
        // the text is built from the returned length.
        if (n <= 0) return p;
        p.directory = DirectoryPart(std::string(buf, static_cast<std::size_t>(n)));
        p.installedData = InstalledDataFor(p.directory);
        return p;
    }();
    return place;
}

std::string passwordDatabaseHome() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when the system names no limit; 16384 bytes are used then.
    std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
    struct passwd entry;
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buf.data(), buf.size(), &found) != 0 || !found || !found->pw_dir) return {};
    // pw_dir points into buf, so it has to be copied into the returned string before buf goes
    // away.
    return found->pw_dir;
}

// Like MakeDirectories, but what it makes is closed to others.
bool makePrivateDirectories(const std::string& dir) {
    // The search starts at 1 to skip the root's slash, and only text before a slash is made, so
    // dir needs its trailing "/": "/a/b/" makes "/a" and then "/a/b". EEXIST is accepted because
    // another process may make the directory between the check and mkdir.
    for (std::size_t end = dir.find('/', 1); end != std::string::npos; end = dir.find('/', end + 1)) {
        const std::string partial = dir.substr(0, end);
        if (DirectoryExists(partial)) continue;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return DirectoryExists(dir);
}

// The per-user directory is made and filled once in a process, however
// often the directory is asked for.
void prepareOnce(const ProgramDirectoryChoice& choice) {
    static std::mutex mutex;
    static std::string prepared;
    std::lock_guard<std::mutex> lock(mutex);
    if (prepared == choice.directory) return;
    // Noted before the work is done, so a failed preparation is not repeated in this process. The
    // lock is held while the files are copied, so a second thread returns only after the first has
    // finished. The result is dropped: ProgramDirectory names the directory either way.
    prepared = choice.directory;
    [[maybe_unused]] bool ready = PreparePerUserDirectory(choice);
}

}  // namespace

// An empty argument stays empty and so clears the override; ChooseProgramDirectory tests for
// exactly that.
void SetProgramDirectoryOverride(const std::string& dir) { g_override = dir.empty() ? dir : DirectoryEnding(dir); }

std::string InstalledDataFor(const std::string& executableDirectory) {
    if (!isAbsolute(executableDirectory)) return {};
    const std::string dir = DirectoryEnding(executableDirectory);
    // CMake keeps its cache at the top of every build tree, where the
    // programs are linked; nothing installs it.
    if (FileExists(dir + "CMakeCache.txt")) return {};
    // With the default path, "/usr/bin/" becomes "/usr/bin/../share/siteloom" and, normalised,
    // "/usr/share/siteloom/".
    const std::string data = DirectoryEnding(NormalisePath(dir + SITELOOM_DATA_FROM_BIN));
    return DirectoryExists(data) ? data : std::string();
}

ProgramDirectoryChoice ChooseProgramDirectory(const ProgramDirectoryFacts& facts) {
    ProgramDirectoryChoice choice;
    if (!facts.override.empty()) {
        choice.kind = ProgramDirectoryKind::Override;
        choice.directory = DirectoryEnding(facts.override);
        return choice;
    }
    if (!facts.homeVariable.empty()) {
        choice.kind = ProgramDirectoryKind::Environment;
        choice.directory = DirectoryEnding(facts.homeVariable);
        return choice;
    }
    // Only an installed program gets a per-user directory. A relative XDG_DATA_HOME is passed over
    // in favour of the home directory, so "/home/u" gives "/home/u/.local/share/siteloom/". When
    // neither is absolute, control falls through to the executable's directory.
    if (!facts.installedData.empty()) {
        std::string dataHome;
        if (isAbsolute(facts.xdgDataHome))
            dataHome = DirectoryEnding(facts.xdgDataHome);
        else if (isAbsolute(facts.userHome))
            dataHome = DirectoryEnding(facts.userHome) + ".local/share/";
        if (!dataHome.empty()) {
            choice.kind = ProgramDirectoryKind::PerUser;
            choice.directory = dataHome + "siteloom/";
            choice.seedFrom = DirectoryEnding(facts.installedData);
            return choice;
        }
    }
    choice.kind = ProgramDirectoryKind::Executable;
    choice.directory = facts.executableDirectory.empty() ? "./" : DirectoryEnding(facts.executableDirectory);
    return choice;
}

ProgramDirectoryFacts CurrentProgramDirectoryFacts() {
    ProgramDirectoryFacts facts;
    facts.override = g_override;
    facts.homeVariable = environment("SITELOOM_HOME");
    const ExecutablePlace& place = executablePlace();
    facts.executableDirectory = place.directory;
    facts.installedData = place.installedData;
    // The choice looks at the home directories only when there is installed data, so a build tree
    // skips these lookups.
    if (!facts.installedData.empty()) {
        facts.xdgDataHome = environment("XDG_DATA_HOME");
        facts.userHome = environment("HOME");
        if (facts.userHome.empty()) facts.userHome = passwordDatabaseHome();
    }
    return facts;
}

bool PreparePerUserDirectory(const ProgramDirectoryChoice& choice) {
    if (!makePrivateDirectories(choice.directory)) return false;
    // A file that failed is still missing, so the next start tries it again.
    if (!choice.seedFrom.empty()) (void)CopyMissingFiles(choice.seedFrom, choice.directory);
    return true;
}

std::string ProgramDirectory() {
    ProgramDirectoryChoice choice = ChooseProgramDirectory(CurrentProgramDirectoryFacts());
    if (choice.kind == ProgramDirectoryKind::PerUser) prepareOnce(choice);
    return choice.directory;
}

namespace {

// Creates the directory with mode 0700 and accepts it only when it is ours
// and closed to others.
bool privateDirectory(const std::string& dir) {
    // The trailing slash has to go: with it, lstat would follow a symbolic link and report its
    // target, and the S_ISDIR test would no longer reject the link. The result of mkdir is not
    // needed, because the checks below judge a new and an existing directory alike.
    std::string bare = dir.substr(0, dir.size() - 1);
    ::mkdir(bare.c_str(), 0700);
    struct stat st;
    if (::lstat(bare.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    // 077 covers the permission bits of group and others: 0700 passes, 0750 does not. An existing
    // directory that is too open is refused, not changed.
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
    // The base has to come first, since mkdir makes one level only. User 1000 with process 4321
    // may get "/tmp/siteloom-1000/p4321/".
    std::string base = PrivateTempBase();
    if (base.empty()) return {};
    std::string dir = base + "p" + std::to_string(::getpid()) + "/";
    return privateDirectory(dir) ? dir : std::string();
}

TempFile::TempFile(const std::string& suffix) {
    std::string dir = PrivateTempDirectory();
    if (dir.empty()) return;
    // Shared by all TempFile objects and raised on each attempt, so a name that is already taken,
    // perhaps left by an earlier process with the same PID, is followed by a new one. After 100
    // failures path_ stays empty and ok() is false.
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = dir + "t" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + suffix;
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        // Only the name is reserved here; whoever uses the file opens it again by its path.
        if (fd >= 0) {
            ::close(fd);
            path_ = candidate;
            return;
        }
    }
}

TempFile::~TempFile() {
    // path_ is empty when creation failed or after release(), and then there is nothing to delete.
    if (!path_.empty()) ::unlink(path_.c_str());
}

}  // namespace sl
