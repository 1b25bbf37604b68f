// What the map editor needs of the open project, kept apart from the map
// document's headers: the project directory, the current target's site URL
// and default map type, and the recently used map URLs.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace sl::ui {

struct ProjectMapInfo {
    bool open = false;  // a project with a directory is open
    std::string directory;  // ends in "/"; "" without a project
    std::string siteUrl;  // the current target's
    int mapType = 0;  // the current target's default image map type
    std::vector<std::string> recentUrls;  // the non-empty ones, newest first
};

struct MapEditorServices {
    std::function<ProjectMapInfo()> project;
    std::function<void(const std::string& url)> rememberUrl;
    // Offers to copy a picture into the project directory (the project's
    // copy policy decides); empty: nothing is offered.
    std::function<void(const std::string& path)> copyIntoProject;
};

// The services bound to the registry's open project.
MapEditorServices RegistryMapServices();

}  // namespace sl::ui
