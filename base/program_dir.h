// Where the program keeps its own files, and its private temporary directory.
#pragma once

#include <string>

namespace sl {

// The program directory holds the configuration, the log, the tag table
// and the help pages, pictures and sounds. The first of these that applies
// names it (always with a trailing "/"):
//   1. the override (--home), used as it is;
//   2. SITELOOM_HOME, used as it is;
//   3. installed, that is the shipped data lies in share/siteloom/ beside
//      the executable's bin/ and the executable's directory is no build
//      tree: a per-user directory, $XDG_DATA_HOME/siteloom/
//      (~/.local/share/siteloom/), made mode 0700 on first use and given
//      every shipped file it lacks at each start;
//   4. otherwise (a build tree, data/ copied beside the executables): the
//      directory of the running executable, case kept.
[[nodiscard]] std::string ProgramDirectory();
void SetProgramDirectoryOverride(const std::string& dir);

enum class ProgramDirectoryKind {
    Override,  // --home
    Environment,  // SITELOOM_HOME
    PerUser,  // installed: $XDG_DATA_HOME/siteloom/
    Executable,  // a build tree: beside the executable
};

// What the choice depends on; every directory with its trailing "/".
struct ProgramDirectoryFacts {
    std::string override;  // from --home; empty when not given
    std::string homeVariable;  // SITELOOM_HOME
    std::string executableDirectory;  // where the running executable lies
    std::string installedData;  // share/siteloom/ when installed, else empty
    std::string xdgDataHome;  // XDG_DATA_HOME as set (a relative one is ignored)
    std::string userHome;  // HOME, else the password database's home
};

struct ProgramDirectoryChoice {
    ProgramDirectoryKind kind = ProgramDirectoryKind::Executable;
    std::string directory;  // with "/"
    std::string seedFrom;  // PerUser: the shipped files to copy in
};

// The shipped data of a program installed in `executableDirectory`: the
// share/siteloom/ folder that the install rules put beside its bin/, when it
// exists and the directory is no build tree (which holds CMakeCache.txt).
// Empty when the program is not installed.
[[nodiscard]] std::string InstalledDataFor(const std::string& executableDirectory);

// An installed program without any home directory to name falls back to the
// executable's directory, as a build tree does.
[[nodiscard]] ProgramDirectoryChoice ChooseProgramDirectory(const ProgramDirectoryFacts& facts);

// The facts of this process: the override, its environment, /proc/self/exe.
[[nodiscard]] ProgramDirectoryFacts CurrentProgramDirectoryFacts();

// Makes the per-user directory (missing parents 0700, as for XDG's base
// directories, and itself 0700) and copies in the shipped files it lacks;
// nothing already there is replaced. True when the directory exists
// afterwards; a file that could not be copied is tried again on the next
// start and reported by whatever needs it.
[[nodiscard]] bool PreparePerUserDirectory(const ProgramDirectoryChoice& choice);

// $XDG_RUNTIME_DIR/siteloom/, else /tmp/siteloom-UID/: created mode 0700 and
// refused (empty result) when it belongs to someone else or is open to others.
[[nodiscard]] std::string PrivateTempBase();
// This process's own directory inside the base ("p<PID>/"), so that the
// clean-up of one running copy never deletes another copy's working files.
[[nodiscard]] std::string PrivateTempDirectory();

// A temporary file created with O_EXCL in the private directory; the
// destructor deletes it.
class TempFile {
public:
    explicit TempFile(const std::string& suffix = ".~WK");
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    [[nodiscard]] bool ok() const { return !path_.empty(); }
    [[nodiscard]] const std::string& path() const { return path_; }
    // Keeps the file after destruction.
    void release() { path_.clear(); }

private:
    std::string path_;
};

}  // namespace sl
