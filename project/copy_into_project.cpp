#include "project/copy_into_project.h"

#include "base/clog.h"
#include "base/paths.h"
#include "base/ui_services.h"
#include "project/cdoc.h"
#include "base/file_kinds.h"

namespace sl {

bool CopyIntoProject(CDoc& doc, UiServices& ui, const std::string& given, std::string& out, bool force,
                     bool wantFullPath) {
    const std::string dir = doc.ProjectDirectory();
    if (!doc.IsOpen() || dir.empty()) return false;
    const std::string path = NormalisePath(given);
    const std::string target = dir + FileNamePart(path);
    // A file in the project directory, or in one of its subdirectories, is
    // already part of the site: copying it to the top would break the
    // relative links that reach it where it is.
    const bool alreadyThere = EqualsNoCase(path, target) || IsInsideDirectory(path, dir);
    bool copied = true;
    if (!alreadyThere && !force) {
        switch (doc.CopyPolicyValue()) {
            case kCopyAlways: copied = true; break;
            case kCopyNever: copied = false; break;
            default: {
                int policy = doc.CopyPolicyValue();
                const Answer a = ui.AskCopyIntoProject(path, policy);
                if (policy >= kCopyAsk && policy <= kCopyNever) doc.SetCopyPolicy(policy);
                copied = a == Answer::Yes;
                break;
            }
        }
    }
    if (alreadyThere) {
        out = wantFullPath ? path : path.substr(dir.size());
        return true;
    }
    if (copied) {
        if (!IsPlainFileName(FileNamePart(path)) || !CopyFile(path, target))
            Log().Report(kLogError | kLogBox, "%s:\r\n%s", path.c_str(), "Unable to copy file to project directory");
        out = wantFullPath ? target : FileNamePart(path);
        return true;
    }
    if (wantFullPath)
        out = path;
    else
        out = StartsWithNoCase(path, dir) ? path.substr(dir.size()) : path;
    return false;
}

}  // namespace sl
