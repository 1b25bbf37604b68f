// Choosing a tool for a file and handing files to programs.
#include "app/tools.h"

#include "app/cconfig.h"
#include "base/clog.h"
#include "base/paths.h"
#include "app/tool_windows.h"
#include "base/ui_services.h"
#include "platform/default_app.h"
#include "platform/process_list.h"
#include "platform/spawn.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace sl {
namespace {

// " htm" gives "htm", and an item of nothing but blanks gives an empty string.
std::string trimmedItem(std::string_view s) {
    std::size_t a = s.find_first_not_of(" \t");
    if (a == std::string_view::npos) return {};
    std::size_t b = s.find_last_not_of(" \t");
    return std::string(s.substr(a, b - a + 1));
}

// realpath follows links and needs an existing file; on failure the result is empty, which the
// caller takes as "no other path to try".
std::string resolvedPath(const std::string& path) {
    char buf[PATH_MAX];
    return ::realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

}  // namespace

// Splits at spaces before putting in the path, so a path with spaces stays one argument: "-n
// $FILE" with "/a b.htm" gives "-n" and "/a b.htm". Only a whole word is replaced, in either
// letter case, and quotes have no special meaning. A template without words gives the path alone;
// one with words but no $FILE gives arguments without the path.
std::vector<std::string> ToolArguments(const std::string& commandTemplate, const std::string& path) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < commandTemplate.size()) {
        std::size_t space = commandTemplate.find(' ', start);
        if (space == std::string::npos) space = commandTemplate.size();
        // Runs of spaces produce no empty arguments.
        if (space > start) {
            std::string word = commandTemplate.substr(start, space - start);
            words.push_back(EqualsNoCase(word, "$FILE") ? path : word);
        }
        start = space + 1;
    }
    if (words.empty()) words.push_back(path);
    return words;
}

// Adds no quotes, so the text can't be split back into the same words when one of them contains a
// space.
std::string JoinWords(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) {
        if (!out.empty()) out.push_back(' ');
        out += w;
    }
    return out;
}

// The first tool in table order wins when several list the extension. An empty extension is
// refused at once, because it would match an empty item in a list.
std::optional<int> DefaultToolFor(const CConfig& config, const std::string& extension) {
    if (extension.empty()) return std::nullopt;
    for (int i = 0; i < config.toolCount(); ++i) {
        const std::string list = config.tool(i).defaultFor.str();
        std::size_t start = 0;
        // The last item has no comma after it, so the end of the list serves as one. For "htm,
        // css", 8 characters long, the items start at 0 and 4, and then start becomes 9 and ends
        // the loop.
        while (start <= list.size()) {
            std::size_t comma = list.find(',', start);
            if (comma == std::string::npos) comma = list.size();
            if (EqualsNoCase(trimmedItem(std::string_view(list).substr(start, comma - start)), extension)) return i;
            start = comma + 1;
        }
    }
    return std::nullopt;
}

ToolLauncher::ToolLauncher(CConfig& config, UiServices& ui, ToolWindows& windows)
    : config_(config), ui_(ui), windows_(windows) {}

// A process found without visible windows gives a pid with no window handles; callers use that to
// tell "running but unseen" from "not running".
ProgramWindows ToolLauncher::FindProgramWindows(const std::string& program) const {
    ProgramWindows found;
    if (program.empty()) return found;
    found.pid = FindProcessByPath(program);
    // A tool set to a link (/usr/bin/x -> /usr/lib/x/x) runs as the target.
    if (!found.pid) {
        std::string target = resolvedPath(program);
        if (!target.empty() && target != program) found.pid = FindProcessByPath(target);
    }
    if (!found.pid) return found;
    ProcessWindows w = FindWindowsOfProcess(found.pid);
    found.dropWindow = w.dropWindow;
    found.mainWindow = w.mainWindow;
    return found;
}

bool ToolLauncher::startProgram(const std::vector<std::string>& argv) {
    WaitCursorScope wait(ui_);
    // Cleared so that an error left by an earlier call isn't reported as the reason, then copied
    // before the log calls can change it.
    errno = 0;
    if (SpawnProgram(argv) > 0) return true;
    int err = errno;
    Log().Report(kLogError | kLogBox, "Unable to start \"%s\": %s", argv.empty() ? "" : argv[0].c_str(),
                 err ? std::strerror(err) : "the program could not be run");
    return false;
}

bool ToolLauncher::StartProgramOnFile(const std::string& program, const std::vector<std::string>& arguments,
                                      bool newCopy) {
    // Looked up before the start, so these are the windows of the copy that was already running.
    ProgramWindows w = FindProgramWindows(program);
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // Both branches start the program with the file; they differ only in whether the older copy's
    // window is brought forward afterwards.
    if (!w.dropWindow || newCopy) return startProgram(argv);
    // The running copy takes files through its command line: the new start
    // passes the file on to it, then its window comes forward.
    const bool ok = startProgram(argv);
    ActivateWindow(w.front());
    return ok;
}

// Returns true for a running program without visible windows although nothing was brought forward.
bool ToolLauncher::StartOrActivateProgram(const std::string& program) {
    ProgramWindows w = FindProgramWindows(program);
    if (w.front()) return ActivateWindow(w.front());
    // Running, but its windows cannot be seen (no display): a second copy
    // would not help.
    if (w.pid) return true;
    return startProgram({program});
}

// Picks the tool by extension and falls back on the desktop's registered application when no tool
// matches or the matching one has no path. If that fails too, it reports the extension and opens
// the preferences.
bool ToolLauncher::EditFile(const std::string& path) {
    const std::string extension = ExtensionPart(FileNamePart(path));
    const std::optional<int> found = DefaultToolFor(config_, extension);
    const int chosen = found.value_or(-1);
    std::string program;
    std::vector<std::string> arguments{path};
    bool newCopy = false;
    if (chosen >= 0) {
        const ToolRecord& t = config_.tool(chosen);
        if (t.builtIn) {
            // The map editor is the one built-in tool that takes a file here; another built-in
            // match returns false without trying the registered application.
            if (chosen == kToolMapEditor) windows_.LoadIntoMapEditor(path, false);
            return chosen == kToolMapEditor;
        }
        program = t.path.str();
        newCopy = t.newCopy != 0;
    }
    if (program.empty()) {
        RegisteredProgram registered;
        if (!DefaultApplicationFor(path, registered)) {
            Log().Report(kLogError | kLogBox, "You have not specified a tool to use for files with this extension: %s",
                         extension.c_str());
            windows_.OpenPreferences();
            return false;
        }
        program = registered.program;
        // The registered application brings its own argument list, which replaces the plain path
        // set above.
        arguments = registered.arguments;
        newCopy = false;
    }
    Log().Report(kLogDetail, "Edit File: Sending %s to %s", path.c_str(), program.c_str());
    WaitCursorScope wait(ui_);
    return StartProgramOnFile(program, arguments, newCopy);
}

// Unlike EditFile, it takes the tool from the caller and applies its command template. A tool
// number outside the table or a built-in tool other than the map editor returns false.
bool ToolLauncher::RunTool(int tool, const std::string& path) {
    if (tool < 0 || tool >= config_.toolCount()) return false;
    const ToolRecord& t = config_.tool(tool);
    if (t.builtIn) {
        if (tool != kToolMapEditor) return false;
        windows_.LoadIntoMapEditor(path, true);
        return true;
    }
    std::vector<std::string> words = ToolArguments(t.commandTemplate.str(), path);
    const std::string joined = JoinWords(words);
    const std::string program = t.path.str();
    Log().Report(kLogDetail, "Run Tool: Sending %s to %s", joined.c_str(), program.c_str());
    WaitCursorScope wait(ui_);
    // The browser gets the joined text as a single string, and its newCopy setting isn't consulted
    // here.
    if (tool == kToolWebBrowser) return ViewInBrowser(joined, true);
    return StartProgramOnFile(program, words, t.newCopy != 0);
}

}  // namespace sl
