/*
 * Keeps the passive switch and key file of each target's FTP setup in a text file next to the
 * project file, one line per setting. Reading first resets both settings in every target, then
 * gathers the bytes into lines of limited length and offers each line to two matchers, which
 * accept it only when its index and name agree with the target list. Writing builds the whole text
 * in memory, then either replaces the file or removes it when there is nothing to store. An index
 * is a position in the target list, so the list must be in the same order for writing and reading.
 */
#include "project/target_hosts.h"

#include "base/atomic_file.h"
#include "base/clog.h"
#include "base/paths.h"

#include <cerrno>
#include <charconv>
#include <fstream>
#include <unistd.h>

namespace sl {
namespace {

constexpr std::size_t kMostLines = 65535;
constexpr std::size_t kMostLine = 512;

// "passive <index> <name>": the index, when the line is one and its name matches.
bool passiveLine(const std::string& line, const std::vector<Target>& targets, std::size_t& index) {
    // The trailing space belongs to the word, so the index starts right behind it.
    static const std::string word = "passive ";
    if (line.compare(0, word.size(), word) != 0) return false;
    // Only the first space after the index separates, so names may hold spaces: "passive 2 My
    // site" gives index 2 and the name "My site".
    const std::size_t space = line.find(' ', word.size());
    if (space == std::string::npos) return false;
    const char* first = line.data() + word.size();
    const char* last = line.data() + space;
    // The number must fill the whole field, so "2x", an empty field and "-1" are refused. The
    // caller may use `index` only after a true result, as it can be set before the name fails to
    // match.
    const auto [stop, error] = std::from_chars(first, last, index);
    if (error != std::errc() || stop != last || index >= targets.size()) return false;
    return targets[index].name.str() == line.substr(space + 1);
}

// "key-file <index> <name>\t<path>": the index and the path, when the line
// is one and its name matches (the path follows the last tab).
bool keyFileLine(const std::string& line, const std::vector<Target>& targets, std::size_t& index, std::string& path) {
    static const std::string word = "key-file ";
    if (line.compare(0, word.size(), word) != 0) return false;
    const std::size_t tab = line.rfind('\t');
    if (tab == std::string::npos || tab < word.size()) return false;
    // Rebuilt as a passive line so that both kinds share one check of index and name: "key-file 1
    // Main<TAB>/k" is tested as "passive 1 Main".
    const std::string head = "passive " + line.substr(word.size(), tab - word.size());
    if (!passiveLine(head, targets, index)) return false;
    path = line.substr(tab + 1);
    return !path.empty();
}

}  // namespace

std::string HostsPathOf(const std::string& projectPath) {
    // The extension is looked for in the file name alone, so a dot in a directory name is not
    // taken for the start of one.
    const std::string ext = ExtensionPart(FileNamePart(projectPath));
    return projectPath.substr(0, projectPath.size() - ext.size()) + ".hosts";
}

void ReadTargetHosts(const std::string& projectPath, std::vector<Target>& targets) {
    // Reset before the file is opened, so settings from an earlier read do not survive a missing
    // file or a deleted line.
    for (Target& t : targets) {
        t.ftp.passive = false;
        t.ftp.keyFile.clear();
    }
    std::ifstream in(HostsPathOf(projectPath), std::ios::binary);
    if (!in) return;
    std::string line;
    std::size_t lines = 0;
    const auto take = [&] {
        // The file is opened in binary mode, so the "\r" of a "\r\n" line end is still there and
        // would spoil the comparison of the name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::size_t index = 0;
        std::string path;
        if (passiveLine(line, targets, index))
            targets[index].ftp.passive = true;
        else if (keyFileLine(line, targets, index, path))
            targets[index].ftp.keyFile = path;
        line.clear();
        // Counts empty and unmatched lines too, so the limit on lines holds for a file of any
        // content.
        ++lines;
    };
    char c = 0;
    // By hand, so that a line without an end cannot grow without bound.
    while (lines < kMostLines && in.get(c)) {
        if (c == '\n') {
            take();
        } else if (line.size() < kMostLine) {
            // Bytes past the 512th are dropped until the next line end, so the rest of a long line
            // is not read as a line of its own.
            line.push_back(c);
        }
    }
    // A last line without a line end still counts.
    if (!line.empty()) take();
}

bool WriteTargetHosts(const std::string& projectPath, const std::vector<Target>& targets) {
    const std::string path = HostsPathOf(projectPath);
    std::string text;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const Target& t = targets[i];
        // Free slots get no line but still use up their number: with slot 1 free, the target after
        // it is written as 2.
        if (t.freeFlag) continue;
        if (t.ftp.passive) text += "passive " + std::to_string(i) + " " + t.name.str() + "\n";
        // A path with a line break or a tab would not read back as it is.
        const std::string& key = t.ftp.keyFile;
        // The length 4 is passed so that the set includes the NUL, at which the literal would
        // otherwise end.
        if (!key.empty() && key.size() < kMostLine / 2 &&
            key.find_first_of(std::string("\r\n\t\0", 4)) == std::string::npos)
            text += "key-file " + std::to_string(i) + " " + t.name.str() + "\t" + key + "\n";
    }
    if (text.empty()) {
        // A file that was not there to begin with (ENOENT) is the wanted state, so it counts as
        // success.
        if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
        Log().Report(kLogWarning, "%s\r\n\"%s\"", "Unable to delete file", path.c_str());
        return false;
    }
    // Mode 0600 leaves the file to its owner. Commit is reached only after the whole text has been
    // written.
    AtomicFile file(path, 0600);
    if (file.isOpen() && file.write(text) && file.Commit()) return true;
    Log().Report(kLogError | kLogBox, "%s\r\n\"%s\"", "Unable to write to file", path.c_str());
    return false;
}

}  // namespace sl
