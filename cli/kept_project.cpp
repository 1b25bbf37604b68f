/*
 * Guards the old project file during an import. The constructor makes the copy, the caller checks
 * ready() and imports, and Keep() comes last; without Keep() the destructor deletes the copy.
 */
#include "cli/kept_project.h"

#include "base/atomic_file.h"
#include "base/file_kinds.h"
#include "base/paths.h"
#include "cli/cli.h"
#include "project/cdoc.h"

#include <cstdio>
#include <unistd.h>

namespace sl::cli {

KeptProject::KeptProject(std::string path) : path_(std::move(path)) {
    if (!FileExists(path_)) return;
    copy_ = SiblingTempPath(path_);
    if (CopyFile(path_, copy_)) return;
    Fail("cannot keep a copy of " + path_ + " beside it");
    ::unlink(copy_.c_str());
    copy_.clear();
    ready_ = false;
}

KeptProject::~KeptProject() {
    if (!copy_.empty()) ::unlink(copy_.c_str());
}

bool KeptProject::Keep() {
    if (copy_.empty()) return true;
    const std::string backup = BackupPathOf(path_);
    if (std::rename(copy_.c_str(), backup.c_str()) != 0) {
        Fail("cannot keep the previous project as " + backup);
        return false;
    }
    // The rename used up the copy's name; clearing it leaves the destructor nothing to delete.
    copy_.clear();
    return true;
}

}  // namespace sl::cli
