#include "cli/site_support.h"

#include "base/clog.h"
#include "base/log_reader.h"
#include "base/paths.h"
#include "app/registry.h"
#include "project/cdoc.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace sl::cli {

std::string AbsolutePath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return NormalisePath(path);
    char buf[4096];
    if (!::getcwd(buf, sizeof buf)) return path;
    return NormalisePath(JoinPath(buf, path));
}

CDoc* OpenCliProject(const std::string& path) {
    CDoc* doc = App().project;
    if (!doc) {
        Fail("no project model");
        return nullptr;
    }
    if (!doc->Open(AbsolutePath(path))) {
        Fail("cannot open the project \"" + path + "\"");
        return nullptr;
    }
    return doc;
}

int LoggedErrorCount() {
    std::vector<LogEntry> entries;
    if (!App().log || !ReadLogFile(App().log->path(), 0, entries)) return 0;
    return static_cast<int>(std::count_if(entries.begin(), entries.end(), [](const LogEntry& e) { return e.kind == 1; }));
}

int PrintLoggedProblems() {
    std::vector<LogEntry> entries;
    if (!App().log || !ReadLogFile(App().log->path(), 0, entries)) return 0;
    int n = 0;
    for (const LogEntry& e : entries) {
        if (e.kind != 1 && e.kind != 2) continue;
        std::printf("%s\n", e.text.c_str());
        ++n;
    }
    return n;
}

}  // namespace sl::cli
