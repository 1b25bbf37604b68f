// The sample project: built once from the help pages beside the program
// (into "sample/" there), then opened like any project.
#pragma once

#include <string>

namespace sl {

class CDoc;

// Opens program directory + "sample/sample.prj", building it first when it
// does not exist. True when the project is open.
bool OpenSampleProject(CDoc& doc);
// Copies "help/" into "sample/" and makes the project of its pages.
[[nodiscard]] bool BuildSampleProject(CDoc& doc, const std::string& programDirectory);

}  // namespace sl
