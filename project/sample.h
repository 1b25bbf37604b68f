// The sample project: built once from the help pages beside the program
// (into "sample/" there), then opened like any project.
#pragma once

#include <string>

namespace sl {

class CDoc;

// Opens program directory + "sample/sample.prj", building it first when it
// does not exist. 1 when the project is open.
int OpenSampleProject(CDoc& doc);
// Copies "help/" into "sample/" and makes the project of its pages.
[[nodiscard]] int BuildSampleProject(CDoc& doc, const std::string& programDirectory);

}  // namespace sl
