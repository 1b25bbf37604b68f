// Whole directory trees in tests: copying a fixture site and listing what a
// tree holds, to compare a site with its copy on a server.
#pragma once

#include <map>
#include <string>

namespace sl::test {

// Copies every file and folder under `from` into `to` (both with or
// without "/"); every copied file gets the modification time `fileTime`
// (seconds), so that a later change made by the test is newer.
bool CopyTree(const std::string& from, const std::string& to, long long fileTime);

// Every regular file under `dir`, by its path relative to `dir`, with its bytes.
std::map<std::string, std::string> TreeFiles(const std::string& dir);

}  // namespace sl::test
