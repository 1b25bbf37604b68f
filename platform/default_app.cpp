// Default applications through xdg-mime and the .desktop entries.
#include "platform/default_app.h"

#include "platform/spawn.h"

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace sl {
namespace {

// Line ends are taken off the back alone, since command output and file lines carry them there;
// the front loses just spaces and tabs. Text made of blanks comes back empty, which the callers
// test for.
std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
    std::size_t start = s.find_first_not_of(" \t");
    return start == std::string::npos ? std::string() : s.substr(start);
}

// Splits at colons and drops empty elements: "/a::/b:" gives "/a" and "/b", and an empty list
// gives nothing.
std::vector<std::string> splitList(const std::string& list) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // start ends up at size() + 1 once the last element is taken, because colon then stands at
    // size(), and that is what stops the loop.
    while (start <= list.size()) {
        std::size_t colon = list.find(':', start);
        if (colon == std::string::npos) colon = list.size();
        if (colon > start) out.push_back(list.substr(start, colon - start));
        start = colon + 1;
    }
    return out;
}

bool isRegularFile(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Splits the Exec value into words: double quotes group, and inside them a
// backslash escapes '"', '`', '$' and '\'.
bool splitExec(std::string_view exec, std::vector<std::string>& words) {
    std::string word;
    bool inWord = false, quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        char c = exec[i];
        if (quoted) {
            if (c == '\\' && i + 1 < exec.size()) {
                // The character after the backslash is taken as it is, so \" adds a quote to the
                // word without ending the group.
                word.push_back(exec[++i]);
            } else if (c == '"') {
                quoted = false;
            } else {
                word.push_back(c);
            }
        } else if (c == '"') {
            // inWord is set here as well as quoted so that "" counts as a word, an empty argument,
            // instead of vanishing.
            quoted = inWord = true;
        } else if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word.push_back(c);
            inWord = true;
        }
    }
    // An unclosed quote rejects the whole value; words may already hold earlier ones, and the
    // caller discards them.
    if (quoted) return false;
    if (inWord) words.push_back(word);
    return true;
}

}  // namespace

std::vector<std::string> ExpandDesktopExec(std::string_view exec, const std::string& file) {
    std::vector<std::string> words, out;
    if (!splitExec(exec, words) || words.empty()) return {};
    bool placed = false;
    for (const std::string& w : words) {
        // A field code that is a word of its own takes or drops the word.
        if (w == "%f" || w == "%F" || w == "%u" || w == "%U") {
            // The file goes in once, at the first code that asks for it: "app %f %u" gives "app"
            // and the file, and the second code is just dropped.
            if (!placed) out.push_back(file);
            placed = true;
            continue;
        }
        // Another code standing alone, such as %i, takes its word with it, so no empty argument is
        // left behind. "%%" goes on to the loop below and becomes "%".
        if (w.size() == 2 && w[0] == '%' && w[1] != '%') continue;
        std::string expanded;
        for (std::size_t i = 0; i < w.size(); ++i) {
            // A percent sign that ends the word has no code after it and is kept as text.
            if (w[i] != '%' || i + 1 >= w.size()) {
                expanded.push_back(w[i]);
                continue;
            }
            // Inside a longer word the code alone is replaced: "--open=%f" with the file /tmp/a
            // becomes "--open=/tmp/a". An unknown code disappears and the text around it stays.
            char code = w[++i];
            if (code == '%') {
                expanded.push_back('%');
            } else if (code == 'f' || code == 'F' || code == 'u' || code == 'U') {
                if (!placed) expanded += file;
                placed = true;
            }
        }
        out.push_back(expanded);
    }
    if (!placed) out.push_back(file);
    return out;
}

std::string DesktopEntryExec(const std::string& desktopFilePath) {
    std::ifstream in(desktopFilePath, std::ios::binary);
    if (!in) return {};
    std::string line, exec;
    bool inEntry = false, hidden = false;
    while (std::getline(in, line)) {
        line = trimmed(line);
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            // Other groups may have Exec lines of their own, so their lines are skipped until the
            // main group's heading is seen.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry) continue;
        if (line.rfind("Exec", 0) == 0) {
            std::size_t eq = line.find('=');
            // Just blanks may stand between the key and the "=": "Exec = app" is taken, while a
            // longer key that begins with Exec is not. A later Exec line in the group replaces an
            // earlier one.
            if (eq != std::string::npos && trimmed(line.substr(4, eq - 4)).empty()) exec = trimmed(line.substr(eq + 1));
        } else if (line.rfind("Hidden", 0) == 0 && line.find("true") != std::string::npos) {
            hidden = true;
        }
    }
    // Decided after the whole file is read, so the order of the Hidden and Exec lines does not
    // matter. The empty result makes ExpandDesktopExec return no words, and DefaultApplicationFor
    // then tries the next id.
    return hidden ? std::string() : exec;
}

std::string FindDesktopEntry(const std::string& desktopId) {
    // The id is pasted into a path below, so one that could lead out of the applications folder is
    // refused.
    if (desktopId.empty() || desktopId.find('/') != std::string::npos || desktopId.find("..") != std::string::npos)
        return {};
    std::vector<std::string> dirs;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // The user's own folder goes in first, so an entry there wins over a system one with the same
    // id.
    if (dataHome && *dataHome)
        dirs.push_back(dataHome);
    else if (home && *home)
        dirs.push_back(std::string(home) + "/.local/share");
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    for (const std::string& d : splitList(dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share"))
        dirs.push_back(d);
    // An id "vendor-app.desktop" may also live as "vendor/app.desktop".
    std::string nested = desktopId;
    // The first dash alone becomes a slash: "a-b-c.desktop" is also looked for as "a/b-c.desktop".
    std::size_t dash = nested.find('-');
    if (dash != std::string::npos) nested[dash] = '/';
    for (const std::string& d : dirs) {
        std::string p = d + "/applications/" + desktopId;
        if (isRegularFile(p)) return p;
        if (dash != std::string::npos && isRegularFile(d + "/applications/" + nested))
            return d + "/applications/" + nested;
    }
    return {};
}

std::string FindOnPath(const std::string& name) {
    if (name.empty()) return {};
    if (name.find('/') != std::string::npos) return name;
    const char* path = std::getenv("PATH");
    // The built-in list stands in when PATH is unset; a PATH that is set but empty searches
    // nothing.
    for (const std::string& d : splitList(path ? path : "/usr/local/bin:/usr/bin:/bin")) {
        std::string p = d + "/" + name;
        // Execute permission alone would also match a folder that can be entered, hence the test
        // for a regular file.
        if (isRegularFile(p) && ::access(p.c_str(), X_OK) == 0) return p;
    }
    return {};
}

// Asks for the file's type, then for the ids registered for that type, and takes the first id that
// leads to an entry, a usable Exec line and a program that is found. out is written on success
// alone.
bool DefaultApplicationFor(const std::string& path, RegisteredProgram& out) {
    std::string mime, desktopId;
    if (!RunAndCapture({"xdg-mime", "query", "filetype", path}, mime)) return false;
    mime = trimmed(mime);
    // "text/plain; charset=us-ascii" from some back ends: the type alone.
    if (std::size_t semi = mime.find(';'); semi != std::string::npos) mime = trimmed(mime.substr(0, semi));
    if (mime.empty() || mime.find('/') == std::string::npos) return false;
    if (!RunAndCapture({"xdg-mime", "query", "default", mime}, desktopId)) return false;
    desktopId = trimmed(desktopId);
    // Several ids separated by ";": the first one that exists wins.
    std::size_t start = 0;
    while (start < desktopId.size()) {
        std::size_t semi = desktopId.find(';', start);
        if (semi == std::string::npos) semi = desktopId.size();
        std::string id = trimmed(desktopId.substr(start, semi - start));
        // Moved on before the checks below, since each of them may continue the loop and would
        // otherwise meet the same id again.
        start = semi + 1;
        std::string entry = FindDesktopEntry(id);
        if (entry.empty()) continue;
        std::vector<std::string> argv = ExpandDesktopExec(DesktopEntryExec(entry), path);
        if (argv.empty()) continue;
        std::string program = FindOnPath(argv[0]);
        if (program.empty()) continue;
        out.program = program;
        out.arguments.assign(argv.begin() + 1, argv.end());
        return true;
    }
    return false;
}

}  // namespace sl
