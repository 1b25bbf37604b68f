// The project's hosts file, "<project>.hosts" beside the project file: the
// host settings that the 2726-byte target record has no room for (today
// the passive switch and the SSH key file of each target's FTP setup). The project file itself
// is unchanged, so every program that reads it still does; a project
// without the file has every target active.
//
// One line a passive target, "passive <index> <target name>", and one a
// target with a key file, "key-file <index> <target name><TAB><path>"; a line whose
// index and name do not both match a target is skipped, so a file left
// behind by an older copy of the project never switches the wrong target.
#pragma once

#include "project/target.h"

#include <string>
#include <vector>

namespace sl {

// "<directory>/<project name without extension>.hosts".
[[nodiscard]] std::string HostsPathOf(const std::string& projectPath);
// Sets each target's passive switch and key file from the file (all off when it is
// missing or unreadable). Reads at most a bounded amount of any bytes.
void ReadTargetHosts(const std::string& projectPath, std::vector<Target>& targets);
// Writes the file when a target is passive or names a key file, and removes it otherwise;
// false after reporting a failed write.
[[nodiscard]] bool WriteTargetHosts(const std::string& projectPath, const std::vector<Target>& targets);

}  // namespace sl
