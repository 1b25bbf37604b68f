// siteloom-cli config: the settings of "siteloom.cfg", listed whole, or read
// and set key by key, all through the configuration's table of keys.
#include "app/cconfig.h"
#include "app/config_keys.h"
#include "app/registry.h"
#include "cli/cli.h"

#include <cstdio>

namespace sl::cli {
namespace {

// The description is padded to 34 characters to line the values up. A longer one is not cut; it
// pushes its value to the right.
void printSetting(const char* key, const std::string& what, const std::string& value) {
    std::printf("%s  %-34s %s\n", key, what.c_str(), value.c_str());
}

// A key is a list when it names a second key for its records. listAll and get both branch on this.
[[nodiscard]] bool isList(const ConfigKey& key) { return key.listKey() != nullptr; }

int listAll(const CConfig& c) {
    const ConfigValues& v = c.values();
    std::printf("Program directory: %s\nConfiguration file: %s%s\n\n", c.programDirectory().c_str(),
                c.configPath().c_str(), c.firstRun() ? " (first run)" : "");
    for (const ConfigKey& key : ConfigKeys()) {
        const std::vector<std::string> lines = ConfigValueLines(key, v);
        if (key.kind() == ConfigKind::Reserved) continue;  // carried unchanged, no setting
        // The number in the label is the slot, not a running count: with the second of three slots
        // empty, the entries are printed as 1 and 3.
        if (key.kind() == ConfigKind::Recent) {
            for (std::size_t i = 0; i < lines.size(); ++i)
                if (!lines[i].empty()) printSetting(key.key, key.label + (" " + std::to_string(i + 1)), lines[i]);
        } else if (isList(key)) {
            std::printf("\n%s:\n", ConfigLabel(key, v).c_str());
            for (const std::string& line : lines) std::printf("  %s\n", line.c_str());
        } else {
            // front() needs at least one line, so ConfigValueLines has to give one for every
            // single setting, even an empty one.
            printSetting(key.key, ConfigLabel(key, v), lines.front());
        }
    }
    return kExitOk;
}

// Reports an unknown key itself, so get and set need only return kExitFailure on null.
[[nodiscard]] const ConfigKey* findKey(const std::string& name) {
    const ConfigKey* key = FindConfigKey(name);
    if (!key) Fail("no configuration key \"" + name + "\" (\"siteloom-cli config\" lists them)");
    return key;
}

// Both keys of a list lead to the same entry, so the typed name decides: "036" equals key->key and
// prints the count, while "037" does not and falls through to the records.
int get(const CConfig& c, const std::string& name) {
    const ConfigKey* key = findKey(name);
    if (!key) return kExitFailure;
    // A list's own key holds its count; the records lie under the next key.
    if (isList(*key) && name == key->key) {
        std::printf("%zu\n", ConfigListCount(*key, c.values()));
        return kExitOk;
    }
    for (const std::string& line : ConfigValueLines(*key, c.values())) std::printf("%s\n", line.c_str());
    return kExitOk;
}

int set(CConfig& c, const std::string& name, const std::string& text) {
    const ConfigKey* key = findKey(name);
    if (!key) return kExitFailure;
    std::string error;
    // The new value goes into the configuration in memory first; a refused one leaves here with
    // its reason, before anything is written.
    if (!SetConfigValue(*key, c.values(), text, error)) {
        Fail(error);
        return kExitFailure;
    }
    // A failed save returns before the setting is printed, so the printed line means that the file
    // was written. The value is read back from the configuration rather than echoed from the typed
    // text.
    if (!c.Save()) return kExitFailure;
    printSetting(key->key, ConfigLabel(*key, c.values()), ConfigValueLines(*key, c.values()).front());
    return kExitOk;
}

// Listing and get only read; set writes the file.
bool readsOnly(const std::vector<std::string>& words) { return words.empty() || words[0] != "set"; }

// The words are a key and a value, not options: a value may begin with "-".
int runConfig(Context&, const std::vector<std::string>& words) {
    // Needs the configuration that start-up loads, which is why the command is registered with
    // needsStartup true.
    CConfig& c = *App().config;
    if (words.empty()) return listAll(c);
    if (words[0] == "get" && words.size() == 2) return get(c, words[1]);
    // The word count is exact: a value with spaces has to arrive as one word, since "set KEY a b"
    // makes four and ends in the usage message.
    if (words[0] == "set" && words.size() == 3) return set(c, words[1], words[2]);
    Fail("usage: siteloom-cli config [get KEY | set KEY VALUE] (see siteloom-cli config --help)");
    return kExitFailure;
}

Registrar config({"config", "print, read or set the configuration",
                  "Usage: siteloom-cli config\n"
                  "       siteloom-cli config get KEY\n"
                  "       siteloom-cli config set KEY VALUE\n\n"
                  "Without words, prints every setting of \"siteloom.cfg\" readably; passwords are shown only\n"
                  "as set or not. get prints the value of one key (\"036\" the number of FTP setups, \"037\"\n"
                  "the setups, one a line). set changes a directory, colour (0x00BBGGRR), number or sound\n"
                  "file and writes the file; the records and lists are changed in the preferences.",
                  runConfig, true, readsOnly});

}  // namespace
}  // namespace sl::cli
