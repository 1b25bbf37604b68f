// CopyIntoProject: makes sure a file lies in the project directory, copying
// it there according to the project's copy policy (or asking).
#pragma once

#include <string>

namespace sl {

class CDoc;
class UiServices;

// Whether the project's copy policy decides (asking when it says so), or
// the file is copied without asking.
enum class CopyDecision {
    FollowPolicy,
    Force
};
// The form of the path handed back: the part after the project directory,
// or the full path.
enum class ResultPath {
    InsideProject,
    Full
};

// True when the file is (or was meant to be) copied into the project
// directory. `out` receives the path to use in the form asked for. A file anywhere
// under the project directory already belongs to it: it is neither copied
// nor asked about. A copy never replaces a different file of the same name:
// a file of the same bytes there counts as the copy, otherwise the user is
// offered another name ("index-2.html") and without a Yes the copy is
// refused with a report naming both files. With no project open nothing
// happens and false returns.
bool CopyIntoProject(CDoc& doc, UiServices& ui, const std::string& path, std::string& out, CopyDecision decision,
                     ResultPath form);

}  // namespace sl
