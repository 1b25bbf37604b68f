// The keys of "siteloom.cfg": one row a key, in the order the configuration
// writes them, each with the field of ConfigValues it holds and the kind of
// that field. Loading, saving and the command line's "config" listing, get
// and set all go through this one table.
#pragma once

#include "base/settings.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sl {

class CIni;

// The bytes of a key file path in the configuration: 260 and a NUL.
constexpr std::size_t kKeyFileField = 261;

// Where a key's value lives, one type a kind; ConfigKind names them in the same order.
namespace config_field {
struct Directory {  // char[257]: a directory, with its trailing "/"
    FixedText<257> ConfigValues::*member;
};
struct Colour {  // uint32: a 0x00BBGGRR colour value
    std::uint32_t ConfigValues::*member;
};
struct Number {  // int16 from `low` to `high`
    std::int16_t ConfigValues::*member;
    std::int16_t low, high;
};
struct Choice {  // int16 that takes only the listed values
    std::int16_t ConfigValues::*member;
    std::vector<std::int16_t> values;
};
struct Font {  // the 37-byte list font record
    ListFontSpec ConfigValues::*member;
};
struct Reserved {  // 136 bytes carried unchanged
    std::array<std::uint8_t, 136> ConfigValues::*member;
};
struct Upload {  // the 83-byte default UploadSettings record
    UploadSettings ConfigValues::*member;
};
struct Sound {  // the 286-byte record of sound event `event`
    int event;
};
struct Recent {  // eight paths of char[261], most recent first
    std::array<FixedText<261>, kRecentProjects> ConfigValues::*member;
};
// The passive switch of each FTP setup, one byte a setup in the order of
// the list (which is read before it); written only when a setup is passive.
struct PassiveFlags {
    std::vector<FtpSetup> ConfigValues::*member;
};
// The private key file of each FTP setup (for sftp:// hosts), a path field
// of kKeyFileField bytes a setup in the order of the list (which is read
// before it); written only when a setup names one.
struct KeyFiles {
    std::vector<FtpSetup> ConfigValues::*member;
};
// A list: its count under the row's key, its records under `listKey`.
template <class Record>
struct List {
    std::vector<Record> ConfigValues::*member;
    const char* listKey;
};
}  // namespace config_field

using ConfigField =
    std::variant<config_field::Directory, config_field::Colour, config_field::Number, config_field::Choice,
                 config_field::Font, config_field::Reserved, config_field::Upload, config_field::Sound,
                 config_field::Recent, config_field::List<FtpSetup>, config_field::List<TelnetSetup>,
                 config_field::List<ToolRecord>, config_field::PassiveFlags, config_field::KeyFiles>;

enum class ConfigKind {
    Directory,
    Colour,
    Number,
    Choice,
    Font,
    Reserved,
    Upload,
    Sound,
    Recent,
    FtpSetups,
    TelnetSetups,
    Tools,
    PassiveFlags,
    KeyFiles,
};

struct ConfigKey {
    const char* key;  // "000"
    const char* label;  // what the "config" listing calls it
    ConfigField field;
    // False for the keys that the program and the preferences keep in step
    // with others (records, lists, the thumbnail width).
    bool settable = true;
    // Brings the keys that follow this one in step after a set.
    void (*afterSet)(ConfigValues&) = nullptr;
    // False for a key added after the file's layout was fixed: it is written
    // only when its value is not its default, so a file with the setting as
    // it always was holds exactly the keys it always held.
    bool writtenWhenDefault = true;

    [[nodiscard]] ConfigKind kind() const { return static_cast<ConfigKind>(field.index()); }
    // A list's record key ("037" after "036"); null for every other kind.
    [[nodiscard]] const char* listKey() const;
};

// Every key, in the order of the file.
[[nodiscard]] const std::vector<ConfigKey>& ConfigKeys();
// The row of `key`, which may also be a list's record key; null when there is none.
[[nodiscard]] const ConfigKey* FindConfigKey(std::string_view key);

// Reads the key into its field when the store holds it with exactly its
// width (a list: its count, then count records); otherwise the field keeps
// what it holds.
void ReadConfigKey(CIni& ini, const ConfigKey& key, ConfigValues& values);
// Writes the key's field with its width (a list: the count, then the records).
void WriteConfigKey(CIni& ini, const ConfigKey& key, const ConfigValues& values);

// The label with what the value itself names: "sound \"Startup\"", "FTP setups (2)".
[[nodiscard]] std::string ConfigLabel(const ConfigKey& key, const ConfigValues& values);
// The value as the "config" command shows it: one line, except for the
// recent projects (one line an entry that is set) and the lists (one line a
// record, a tool with extension lists two).
[[nodiscard]] std::vector<std::string> ConfigValueLines(const ConfigKey& key, const ConfigValues& values);
// How many records a list holds; 0 for every other kind.
[[nodiscard]] std::size_t ConfigListCount(const ConfigKey& key, const ConfigValues& values);
// Sets a settable key from its text; false, with the reason in `error`,
// when the text is not one of the key's values or the key is not settable.
[[nodiscard]] bool SetConfigValue(const ConfigKey& key, ConfigValues& values, const std::string& text,
                                  std::string& error);

}  // namespace sl
