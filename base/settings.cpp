/*
 * Builds the default settings from fixed tables and the program directory, and keeps the recent
 * projects, the last used directories and the window layouts up to date in memory. The constructor
 * fills the values through Defaults, which other code can also call for a fresh set without
 * touching the current one. Texts go into fields of fixed width, so long paths are either cut or
 * turned away, depending on the field.
 */
#include "base/settings.h"

#include "base/paths.h"

#include <utility>

namespace sl {
namespace {

constexpr std::uint32_t kButtonFaceColour = 0x00C0C0C0;

struct ToolRow {
    const char *name, *description, *menu, *templ, *useFor, *defaultFor;
    std::int16_t builtIn, locked;
};

// The rows stand in the order of ToolIndex, because tools are found by position; moving a row
// means moving its index. A missing row would still compile and leave null pointers in the last
// entry.
const ToolRow kToolRows[kDefaultTools] = {
    {"Project manager", "Manages web site and source files", "&Project manager", "", "", "", 1, 1},
    {"Messages", "Displays error and informational messages", "&Messages", "", "", "", 1, 1},
    {"FTP session", "Conducts an FTP session with a server", "&FTP session", "", "", "", 1, 0},
    {"Telnet session", "Conducts a Telnet session with a server", "&Telnet session", "", "", "", 1, 0},
    {"Resource browser", "Previews multimedia files on local drives", "&Resource browser", "", "", "", 1, 0},
    {"Map editor", "Creates and edits clickable image map files", "&Image map editor", "$FILE", ".map", ".map", 1, 0},
    {"HTML editor", "Creates and edits HTML and CGI-BIN files", "&HTML editor", "$FILE", ".htm,.html,.cgi,.pl,.txt",
     ".htm,.html,.cgi,.pl,.txt", 0, 0},
    {"Graphics editor", "Creates and edits graphics files", "&Graphics editor", "$FILE", ".gif,.jpg,.png,.bmp",
     ".gif,.jpg,.png,.bmp", 0, 0},
    {"Web browser", "Displays web page previews and help topics", "&Web browser", "$FILE", ".htm,.html,.gif,.jpg", "",
     0, 0},
};

// Names and files run in parallel, both in the order of SoundEventIndex. Events 1 and 5 share
// "ready.wav".
const char* kSoundNames[kSoundEvents] = {"Upload complete", "Refresh complete",    "Startup", "Exit",
                                         "About",           "Connection complete", "Error"};
const char* kSoundFiles[kSoundEvents] = {"upload.wav", "ready.wav", "startup.wav", "exit.wav",
                                         "about.wav",  "ready.wav", "error.wav"};

}  // namespace

// programDir_ is declared before v_ and set before the body runs, which Defaults relies on for its
// paths.
Settings::Settings(std::string programDirectory) : programDir_(std::move(programDirectory)) { v_ = Defaults(); }

std::string DefaultHtmlEditorPath(const std::string& programDirectory) {
    std::string dir = programDirectory;
    // Without this the last slash would be the trailing one and the search would find the
    // directory itself, not its parent: "/opt/siteloom/" becomes "/opt/siteloom", then "/opt/",
    // then "/opt/zerkel/zerkel.exe".
    if (!dir.empty() && dir.back() == '/') dir.pop_back();
    auto slash = dir.find_last_of('/');
    dir = slash == std::string::npos ? std::string() : dir.substr(0, slash + 1);
    return dir + "zerkel/zerkel.exe";
}

std::vector<ToolRecord> Settings::DefaultTools(const std::string& programDirectory) {
    std::vector<ToolRecord> tools(kDefaultTools);
    for (int i = 0; i < kDefaultTools; ++i) {
        const ToolRow& row = kToolRows[i];
        ToolRecord& t = tools[static_cast<std::size_t>(i)];
        t.name = row.name;
        t.description = row.description;
        t.menuText = row.menu;
        t.commandTemplate = row.templ;
        t.useFor = row.useFor;
        t.defaultFor = row.defaultFor;
        t.builtIn = row.builtIn;
        // permanent and onMenu are 1 for each default tool, so the table has no columns for them.
        t.permanent = 1;
        t.locked = row.locked;
        t.onMenu = 1;
    }
    tools[kToolHtmlEditor].path.assignCut(DefaultHtmlEditorPath(programDirectory));
    return tools;
}

FtpSetup Settings::DefaultFtpSetup() {
    FtpSetup s;
    s.name = "<Untitled>";
    s.timeout = 30;
    return s;
}

TelnetSetup Settings::DefaultTelnetSetup() {
    TelnetSetup s;
    s.name = "<Untitled>";
    s.timeout = 30;
    s.promptChar = '%';
    return s;
}

ConfigValues Settings::Defaults() const {
    ConfigValues d;
    d.keptDirectory.assignCut(programDir_);
    d.openDirectory.assignCut(programDir_);
    d.saveAsDirectory.assignCut(programDir_);
    d.backColour = kButtonFaceColour;
    d.reserved[130] = 1;
    for (int i = 0; i < kSoundEvents; ++i) {
        d.sounds[static_cast<std::size_t>(i)].name = kSoundNames[i];
        d.sounds[static_cast<std::size_t>(i)].file.assignCut(programDir_ + kSoundFiles[i]);
    }
    // One untitled setup in each list gives the default selection, index 0, a record to refer to;
    // ftpSetup(0) would throw on an empty list.
    d.ftpSetups = {DefaultFtpSetup()};
    d.telnetSetups = {DefaultTelnetSetup()};
    d.tools = DefaultTools(programDir_);
    return d;
}

void Settings::RememberRecentProject(const std::string& path) {
    FixedText<261> entry;
    if (!entry.assign(path)) return;  // a path over 260 bytes cannot be kept
    auto& r = v_.recent;
    for (std::size_t i = 0; i < r.size(); ++i) {
        if (r[i] == entry) {
            // A known project trades places with the first entry, and the others stay put: with A,
            // B, C, D, reopening C gives C, B, A, D.
            if (i > 0) std::swap(r[0], r[i]);
            return;
        }
    }
    // Runs from the end so that each entry is copied before it is overwritten. The eighth, last
    // entry drops out.
    for (std::size_t i = r.size() - 1; i > 0; --i) r[i] = r[i - 1];
    r[0] = entry;
}

void Settings::SetOpenProjectDirectory(const std::string& path) {
    // The field has 257 bytes, which leaves one beyond the 256 kept here. A longer directory is
    // cut at that point, even in the middle of a name.
    v_.openDirectory.assignCut(DirectoryPart(path).substr(0, 256));
}

void Settings::SetSaveAsDirectory(const std::string& path) {
    v_.saveAsDirectory.assignCut(DirectoryPart(path).substr(0, 256));
}

void Settings::SaveLayout(int toolIndex, const WindowLayout& l) {
    // Tools after the ninth have no stored layout. The count is checked as well, since the list
    // can be replaced through values() by a shorter one, and tool() throws beyond its end.
    if (toolIndex < 0 || toolIndex > 8 || toolIndex >= toolCount()) return;
    ToolRecord& t = tool(toolIndex);
    // The record's fields have 16 bits, so only values from -32768 to 32767 come back unchanged.
    t.left = static_cast<std::int16_t>(l.left);
    t.top = static_cast<std::int16_t>(l.top);
    t.width = static_cast<std::int16_t>(l.width);
    t.height = static_cast<std::int16_t>(l.height);
    t.showState = static_cast<std::int16_t>(l.showState);
}

bool Settings::GetLayout(int toolIndex, WindowLayout& l) const {
    if (toolIndex < 0 || toolIndex > 8 || toolIndex >= toolCount()) return false;
    const ToolRecord& t = tool(toolIndex);
    // Filled even when the result is false for a zero size; only a bad index leaves l untouched.
    // The default tools have no size, so they give false until a layout is saved.
    l = {t.left, t.top, t.width, t.height, t.showState};
    return t.width > 0 && t.height > 0;
}

}  // namespace sl
