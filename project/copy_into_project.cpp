#include "project/copy_into_project.h"

#include "base/clog.h"
#include "base/paths.h"
#include "base/ui_services.h"
#include "project/cdoc.h"
#include "base/file_kinds.h"

namespace sl {
namespace {

constexpr const char* kCopyCaption = "Copy file to project directory";

// Whether an outside file is to be copied: the project's copy policy, or
// the user's answer (which may set a new policy).
bool wantsCopy(CDoc& doc, UiServices& ui, const std::string& path, bool force) {
    if (force) return true;
    switch (doc.CopyPolicyValue()) {
        case kCopyAlways: return true;
        case kCopyNever: return false;
        default: {
            int policy = doc.CopyPolicyValue();
            const Answer a = ui.AskCopyIntoProject(path, policy);
            if (policy >= kCopyAsk && policy <= kCopyNever) doc.SetCopyPolicy(policy);
            return a == Answer::Yes;
        }
    }
}

// "name-N.ext" for "name.ext" (the extension is what follows the last dot).
std::string numberedName(const std::string& name, int n) {
    const std::size_t dot = name.rfind('.');
    const std::size_t cut = dot == std::string::npos || dot == 0 ? name.size() : dot;
    return name.substr(0, cut) + "-" + std::to_string(n) + name.substr(cut);
}

// The first of "name-2.ext", "name-3.ext", ... in dir that is free or
// already holds the source's bytes; empty when every one is taken.
std::string otherNameFor(const std::string& source, const std::string& dir, const std::string& name) {
    constexpr int kLastNumber = 999;
    for (int n = 2; n <= kLastNumber; ++n) {
        std::string candidate = numberedName(name, n);
        if (!FileExists(dir + candidate) || SameFileBytes(source, dir + candidate)) return candidate;
    }
    return {};
}

bool copyFailed(const std::string& path) {
    Log().Report(kLogError | kLogBox, "%s:\r\n%s", path.c_str(), "Unable to copy file to project directory");
    return false;
}

bool refused(const std::string& path, const std::string& taken) {
    Log().Report(kLogWarning | kLogBox, "%s:\r\n%s\r\n%s", "Not copied to project directory", path.c_str(),
                 ("would replace the different file " + taken).c_str());
    return false;
}

// Puts a copy of `path` into dir without ever replacing a different file.
// A file of the same name and the same bytes is the copy already; one of
// different bytes leaves the choice of another name to the user, and a
// copy under it is made only when the user agrees. `placed` receives the
// full path of the copy.
bool placeCopy(UiServices& ui, const std::string& path, const std::string& dir, std::string& placed) {
    const std::string name = FileNamePart(path);
    if (!IsPlainFileName(name)) return copyFailed(path);
    const std::string target = dir + name;
    if (!FileExists(target)) {
        placed = target;
        return CopyFile(path, target, CopyMode::NewOnly) || copyFailed(path);
    }
    if (SameFileBytes(path, target)) {
        placed = target;
        return true;
    }
    const std::string other = otherNameFor(path, dir, name);
    if (other.empty()) return refused(path, target);
    placed = dir + other;
    if (FileExists(placed)) return true;  // the same bytes under the other name
    const std::string question = "\"" + target + "\" already exists and is a different file.\r\nCopy \"" + path +
        "\" to the project directory as \"" + other + "\"?";
    if (ui.AskYesNo(kCopyCaption, question) != Answer::Yes) return refused(path, target);
    return CopyFile(path, placed, CopyMode::NewOnly) || copyFailed(path);
}

}  // namespace

bool CopyIntoProject(CDoc& doc, UiServices& ui, const std::string& given, std::string& out, CopyDecision decision,
                     ResultPath form) {
    const bool force = decision == CopyDecision::Force;
    const bool wantFullPath = form == ResultPath::Full;
    const std::string dir = doc.ProjectDirectory();
    if (!doc.IsOpen() || dir.empty()) return false;
    const std::string path = NormalisePath(given);
    const std::string target = dir + FileNamePart(path);
    // A file in the project directory, or in one of its subdirectories, is
    // already part of the site: copying it to the top would break the
    // relative links that reach it where it is.
    if (IsInsideDirectory(path, dir)) {
        out = wantFullPath ? path : path.substr(dir.size());
        return true;
    }
    std::string placed;
    if (wantsCopy(doc, ui, path, force) && placeCopy(ui, path, dir, placed)) {
        out = wantFullPath ? placed : placed.substr(dir.size());
        return true;
    }
    // Not copied: the file is used where it is.
    if (wantFullPath)
        out = path;
    else
        out = path.compare(0, dir.size(), dir) == 0 ? path.substr(dir.size()) : path;
    return false;
}

}  // namespace sl
