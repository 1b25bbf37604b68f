/*
 * Moves settings between the key store, the fields of ConfigValues and plain text, driven by one
 * static table whose rows pair a key with a typed field descriptor. std::visit picks the code for
 * a row's kind: fieldOf turns the descriptor into a reference to the field, then the readValue and
 * writeValue overloads convert it to or from stored bytes. The text side works the same way, with
 * ConfigValueLines printing a value and SetConfigValue parsing one. Rows are read and written in
 * table order, and two of the FTP rows depend on that order because they extend a list loaded by
 * an earlier row.
 */
#include "app/config_keys.h"

#include "base/cini.h"
#include "base/paths.h"

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace sl {
namespace {

using namespace config_field;

// Joins several lambdas into one callable for std::visit. A lambda that names its exact type wins
// over a generic "const auto&" one, so the generic lambda serves as the fallback for the remaining
// kinds.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Lets Overloaded{...} work out its base classes from the lambdas, whose types cannot be written
// by name.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// Keeps the thumbnail width at three times the height: heights 90, 70 and 40 give 270, 210 and
// 120. It runs only after a successful set; loading reads both keys as stored.
void thumbWidthFollowsHeight(ConfigValues& v) { v.thumbWidth = static_cast<std::int16_t>(v.thumbHeight * 3); }

// The single list of rows, built on first use and constant afterwards. FindConfigKey hands out
// pointers into it, so it must not be changed or rebuilt while the program runs.
const std::vector<ConfigKey>& table() {
    // Values left out at the end of a row take the defaults of ConfigKey: settable, nothing to run
    // after a set, written even at its default. The order of rows matters for loading: "043" and
    // "046" size their buffers from the setups that "036" has loaded, so placed earlier they would
    // be measured against the list that was there before. A new row of a kind already in the
    // variant needs no other change here.
    static const std::vector<ConfigKey> keys = {
        {"000", "directory", Directory{&ConfigValues::keptDirectory}},
        {"001", "open-project directory", Directory{&ConfigValues::openDirectory}},
        {"002", "save-as directory", Directory{&ConfigValues::saveAsDirectory}},
        {"003", "text colour", Colour{&ConfigValues::textColour}},
        {"004", "background colour", Colour{&ConfigValues::backColour}},
        {"007", "highlight colour", Colour{&ConfigValues::highlightColour}},
        {"008", "document view style", Choice{&ConfigValues::docViewStyle, {0, 1, 2}}},
        {"009", "resource view style", Choice{&ConfigValues::resViewStyle, {0, 1, 2}}},
        {"010", "message level", Choice{&ConfigValues::messageLevel, {0, 1, 3}}},
        {"011", "thumbnail width", Number{&ConfigValues::thumbWidth, 0, 32767}, false},
        {"012", "thumbnail height", Choice{&ConfigValues::thumbHeight, {90, 70, 40}}, true, thumbWidthFollowsHeight},
        {"013", "project splitter", Number{&ConfigValues::projSplitter, 0, 32767}},
        {"014", "resource splitter", Number{&ConfigValues::resSplitter, 0, 32767}},
        {"015", "only resource files", Choice{&ConfigValues::resOnlyResources, {0, 1}}},
        {"016", "automatic thumbnails", Choice{&ConfigValues::autoThumbnails, {0, 1}}},
        {"018", "map editor toolbox", Choice{&ConfigValues::mapToolbox, {0, 1}}},
        {"019", "file dialog options", Number{&ConfigValues::fileDialogOptions, -32768, 32767}},
        {"020", "list font", Font{&ConfigValues::listFont}, false},
        {"022", "reserved block", Reserved{&ConfigValues::reserved}, false},
        {"023", "upload defaults", Upload{&ConfigValues::uploadDefaults}, false},
        {"024", "sounds off", Choice{&ConfigValues::soundsOff, {0, 1}}},
        {"025", "sound", Sound{kSoundUploadComplete}},
        {"026", "sound", Sound{kSoundRefreshComplete}},
        {"027", "sound", Sound{kSoundStartup}},
        {"028", "sound", Sound{kSoundExit}},
        {"029", "sound", Sound{kSoundAbout}},
        {"030", "sound", Sound{kSoundConnectionComplete}},
        {"031", "sound", Sound{kSoundError}},
        {"033", "recent project", Recent{&ConfigValues::recent}, false},
        // The current setups are picked in the FTP and Telnet dialogs, among the setups they list.
        {"034", "current FTP setup", Number{&ConfigValues::currentFtp, 0, 32767}, false},
        {"035", "current Telnet setup", Number{&ConfigValues::currentTelnet, 0, 32767}, false},
        {"036", "FTP setups", List<FtpSetup>{&ConfigValues::ftpSetups, "037"}, false},
        {"038", "Telnet setups", List<TelnetSetup>{&ConfigValues::telnetSetups, "039"}, false},
        {"040", "Tools", List<ToolRecord>{&ConfigValues::tools, "041"}, false},
        // Written after the lists, so a file from before the key reads as the plain check.
        {"042", "deep check", Choice{&ConfigValues::deepCheck, {0, 1}}, true, nullptr, false},
        // Set on the FTP pages of the preferences; written only when a setup is passive.
        {"043", "passive FTP setups", PassiveFlags{&ConfigValues::ftpSetups}, false, nullptr, false},
        {"044", "upload deletes unused files", Choice{&ConfigValues::deleteUnused, {0, 1}}, true, nullptr, false},
        {"045", "drain before each command (ms)",
         Number{&ConfigValues::drainMilliseconds, 0, kMostConfigDrainMilliseconds}, true, nullptr, false},
        // Set on the FTP pages of the preferences; written only when a setup names a key file.
        {"046", "FTP setup key files", KeyFiles{&ConfigValues::ftpSetups}, false, nullptr, false},
        {"047", "upload connections per target", Number{&ConfigValues::uploadConnections, 1, kMostUploadConnections},
         true, nullptr, false},
    };
    return keys;
}

// ---- the field of a row, whatever its kind

template <class Field>
auto& fieldOf(ConfigValues& v, const Field& f) {
    // Applies the descriptor's pointer to member. The result is a reference, so what readValue or
    // a setter assigns lands in the caller's ConfigValues.
    return v.*f.member;
}
template <class Field>
const auto& fieldOf(const ConfigValues& v, const Field& f) {
    return v.*f.member;
}
// A Sound descriptor carries an event number instead of a member pointer, so it needs its own
// overloads, which are preferred over the templates. at() throws when the number is outside the
// sounds array, where plain indexing would touch other memory.
SoundEvent& fieldOf(ConfigValues& v, const Sound& f) { return v.sounds.at(static_cast<std::size_t>(f.event)); }
const SoundEvent& fieldOf(const ConfigValues& v, const Sound& f) {
    return v.sounds.at(static_cast<std::size_t>(f.event));
}

// ---- the stored bytes: integers little-endian, texts zero-padded, records raw

template <class T>
concept StoredRecord = requires {
    T::kSize;
};

// Reads into a temporary so that a missing key or one of another width leaves the field as it was.
template <std::size_t N>
void readValue(CIni& ini, const ConfigKey& k, FixedText<N>& t) {
    FixedText<N> read;
    if (!ini.Read(k.key, read.bytes.data(), N)) return;
    // The stored bytes may fill the whole width without a terminator; forcing the last one to zero
    // keeps c_str() inside the array. A 257-byte field thus yields at most 256 characters.
    read.bytes[N - 1] = 0;
    t = read;
}

// Writes the full width, padding included, because the reader accepts the key only at exactly that
// width.
template <std::size_t N>
void writeValue(CIni& ini, const ConfigKey& k, const FixedText<N>& t) {
    ini.Write(k.key, t.bytes.data(), N);
}

// Handles two-byte and four-byte integers, the width following from the field's type. The bytes
// are read as unsigned and cast back, so a stored FF FF becomes -1 in an int16 field.
template <std::integral Int>
void readValue(CIni& ini, const ConfigKey& k, Int& value) {
    std::uint8_t buf[sizeof(Int)];
    if (!ini.Read(k.key, buf, sizeof buf)) return;
    ByteReader r(buf, sizeof buf);
    if constexpr (sizeof(Int) == 2)
        value = static_cast<Int>(r.u16());
    else
        value = static_cast<Int>(r.u32());
}

// Takes the bare key so that the count of a list can be written with the same code. Going through
// ByteWriter keeps the byte order independent of the machine: a 16-bit 300 is stored as 2C 01.
template <std::integral Int>
void writeValue(CIni& ini, const char* key, Int value) {
    std::vector<std::uint8_t> out;
    ByteWriter w(out);
    if constexpr (sizeof(Int) == 2)
        w.u16(static_cast<std::uint16_t>(value));
    else
        w.u32(static_cast<std::uint32_t>(value));
    ini.Write(key, out.data(), out.size());
}

template <std::integral Int>
void writeValue(CIni& ini, const ConfigKey& k, Int value) {
    writeValue(ini, k.key, value);
}

// Covers the fixed-size records, such as the list font, the upload defaults and a sound event.
// Decoding starts only once the whole record has been read, so a failed read cannot leave the
// field half changed.
template <StoredRecord T>
void readValue(CIni& ini, const ConfigKey& k, T& value) {
    std::uint8_t buf[T::kSize];
    if (!ini.Read(k.key, buf, T::kSize)) return;
    ByteReader r(buf, T::kSize);
    Decode(r, value);
}

template <StoredRecord T>
void writeValue(CIni& ini, const ConfigKey& k, const T& value) {
    const auto bytes = EncodeRecord(value);
    ini.Write(k.key, bytes.data(), bytes.size());
}

template <std::size_t N>
void readValue(CIni& ini, const ConfigKey& k, std::array<std::uint8_t, N>& bytes) {
    std::array<std::uint8_t, N> read;
    if (ini.Read(k.key, read.data(), N)) bytes = read;
}

template <std::size_t N>
void writeValue(CIni& ini, const ConfigKey& k, const std::array<std::uint8_t, N>& bytes) {
    ini.Write(k.key, bytes.data(), N);
}

// Reads the entries as one block of Width x Count bytes, for the recent projects 261 x 8 = 2088.
// Either the whole block is there and the entries are replaced in order, or none of them changes.
template <std::size_t Width, std::size_t Count>
void readValue(CIni& ini, const ConfigKey& k, std::array<FixedText<Width>, Count>& entries) {
    std::vector<std::uint8_t> bytes(Width * Count);
    if (!ini.Read(k.key, bytes.data(), bytes.size())) return;
    ByteReader r(bytes);
    for (auto& entry : entries) r.text(entry);
}

template <std::size_t Width, std::size_t Count>
void writeValue(CIni& ini, const ConfigKey& k, const std::array<FixedText<Width>, Count>& entries) {
    std::vector<std::uint8_t> out;
    ByteWriter w(out);
    for (const auto& entry : entries) w.text(entry);
    ini.Write(k.key, out.data(), out.size());
}

// A list is taken only when its count was read and the list key's length
// is exactly count x record size; otherwise the field keeps its default.
template <StoredRecord T>
void readValue(CIni& ini, const ConfigKey& k, std::vector<T>& list) {
    std::uint8_t countBytes[2];
    if (!ini.Read(k.key, countBytes, 2)) return;
    // The count is put together low byte first: 02 00 is 2 and 00 01 is 256. Multiplied by the
    // record size it gives the exact length the list key must have.
    const std::size_t size = (countBytes[0] | (countBytes[1] << 8)) * T::kSize;
    // A count whose records could not fit into one store value cannot be genuine, so it is refused
    // before memory is set aside for it.
    if (size > kIniMaxValue) return;
    std::vector<std::uint8_t> bytes(size);
    if (!ini.Read(k.listKey(), bytes.data(), size)) return;
    list = DecodeList<T>(bytes, size / T::kSize);
}

template <StoredRecord T>
void writeValue(CIni& ini, const ConfigKey& k, const std::vector<T>& list) {
    // A store value holds at most 65535 bytes: longer lists keep their head.
    const std::size_t count = std::min(list.size(), kIniMaxValue / T::kSize);
    // The count written is the shortened one, matching the records that follow; with the full
    // count the reader would expect a longer value and refuse the list. The cast loses nothing, as
    // the quotient is never above the largest value size.
    writeValue(ini, k.key, static_cast<std::uint16_t>(count));
    const std::vector<T> kept(list.begin(), list.begin() + static_cast<long>(count));
    const auto bytes = EncodeList(kept);
    ini.Write(k.listKey(), bytes.data(), bytes.size());
}

// One byte a setup; a store whose length is not the list's keeps every setup active.
void readValue(CIni& ini, const ConfigKey& k, std::vector<FtpSetup>& setups, const PassiveFlags&) {
    if (setups.empty()) return;
    std::vector<std::uint8_t> bytes(setups.size());
    if (!ini.Read(k.key, bytes.data(), bytes.size())) return;
    // Only the byte 1 means passive; 0 and other values make the setup active.
    for (std::size_t i = 0; i < setups.size(); ++i) setups[i].passive = bytes[i] == 1;
}

void writeValue(CIni& ini, const ConfigKey& k, const std::vector<FtpSetup>& setups, const PassiveFlags&) {
    // The same head of the list as the list itself keeps.
    const std::size_t count = std::min(setups.size(), kIniMaxValue / FtpSetup::kSize);
    std::vector<std::uint8_t> bytes(count);
    bool any = false;
    for (std::size_t i = 0; i < count; ++i) {
        bytes[i] = setups[i].passive ? 1 : 0;
        any = any || setups[i].passive;
    }
    // With no passive setup the key is not written at all, so this kind decides for itself what
    // WriteConfigKey decides for numbers and choices.
    if (any) ini.Write(k.key, bytes.data(), bytes.size());
}

// A 261-byte path field a setup (the path, NUL-padded), in the order of the
// list; a store whose length is not the list's leaves every setup without one.
void readValue(CIni& ini, const ConfigKey& k, std::vector<FtpSetup>& setups, const KeyFiles&) {
    for (FtpSetup& s : setups) s.keyFile.clear();
    if (setups.empty()) return;
    std::vector<char> bytes(setups.size() * kKeyFileField);
    if (!ini.Read(k.key, bytes.data(), bytes.size())) return;
    for (std::size_t i = 0; i < setups.size(); ++i) {
        // Fields have a fixed stride, so the path of setup 2 starts at byte 2 x 261 = 522.
        const char* field = bytes.data() + i * kKeyFileField;
        // The search for the end stops after 260 characters, so a field without a NUL does not run
        // on into the next setup's path.
        setups[i].keyFile.assign(field, strnlen(field, kKeyFileField - 1));
    }
}

void writeValue(CIni& ini, const ConfigKey& k, const std::vector<FtpSetup>& setups, const KeyFiles&) {
    const std::size_t count = std::min(setups.size(), kIniMaxValue / kKeyFileField);
    // The zero fill supplies the padding after each path, and a setup that is skipped below keeps
    // an all-zero field, which reads back as no key file.
    std::vector<char> bytes(count * kKeyFileField, '\0');
    bool any = false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& path = setups[i].keyFile;
        // A path that does not fit is not kept cut short: it would name another file.
        if (path.empty() || path.size() >= kKeyFileField || path.find('\0') != std::string::npos) continue;
        std::copy(path.begin(), path.end(), bytes.begin() + static_cast<long>(i * kKeyFileField));
        any = true;
    }
    if (any) ini.Write(k.key, bytes.data(), bytes.size());
}

// One line for all setups, as "name (path)" joined by commas. Setups without a key file are left
// out, so positions in this text are not positions in the list.
std::string keyFileNames(const std::vector<FtpSetup>& setups) {
    std::string names;
    for (const FtpSetup& s : setups)
        if (!s.keyFile.empty()) names += (names.empty() ? "" : ", ") + s.name.str() + " (" + s.keyFile + ")";
    return names.empty() ? "(none)" : names;
}

std::string passiveNames(const std::vector<FtpSetup>& setups) {
    std::string names;
    for (const FtpSetup& s : setups)
        if (s.passive) names += (names.empty() ? "" : ", ") + s.name.str();
    return names.empty() ? "(none)" : names;
}

// ---- the text of a value

std::string printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats into a fixed buffer; vsnprintf cuts longer results at 1023 characters and still
// terminates them. Text that must not be shortened should be joined as std::string instead, as
// keyFileNames does.
std::string printed(const char* format, ...) {
    char buf[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    return buf;
}

// Shows only whether a password is set, never the password, since this text goes to the
// configuration listing.
std::string recordLine(const FtpSetup& s) {
    return printed("%-24s host %s, user %s, password %s, timeout %d%s", s.name.c_str(), s.host.c_str(), s.user.c_str(),
                   s.password.empty() ? "(none)" : "(set)", s.timeout, s.passive ? ", passive" : "");
}

// A prompt character of zero is shown as a blank, because a NUL printed with %c would end the line
// early.
std::string recordLine(const TelnetSetup& s) {
    return printed("%-24s host %s, timeout %d, prompt '%c'", s.name.c_str(), s.host.c_str(), s.timeout,
                   s.promptChar ? s.promptChar : ' ');
}

// Calls the recordLine overload for the record type; tools have their own overload below since one
// tool can take two lines.
template <class T>
std::vector<std::string> recordLines(const std::vector<T>& list) {
    std::vector<std::string> lines;
    for (const T& record : list) lines.push_back(recordLine(record));
    return lines;
}

// Numbering starts at 0 and so equals the index by which the rest of the program looks up a tool.
// The second line appears only when the template or one of the extension lists has text.
std::vector<std::string> recordLines(const std::vector<ToolRecord>& tools) {
    std::vector<std::string> lines;
    int n = 0;
    for (const ToolRecord& t : tools) {
        lines.push_back(printed("%d. %-18s %s%s", n++, t.name.c_str(), t.builtIn ? "(built-in) " : "", t.path.c_str()));
        if (!t.commandTemplate.empty() || !t.useFor.empty() || !t.defaultFor.empty())
            lines.push_back(printed("   template \"%s\", use for \"%s\", default for \"%s\"", t.commandTemplate.c_str(),
                                    t.useFor.c_str(), t.defaultFor.c_str()));
    }
    return lines;
}

std::string fontText(const ListFontSpec& f) {
    return f.face.str() + ", " + std::to_string(f.height) + ", weight " + std::to_string(f.weight);
}

std::string uploadText(const UploadSettings& u) {
    return printed(
        "dirs %d, files %d, CGI %d, method %d, stop on transfer error %d, stop on permission error %d, "
        "suffix \"%s\"",
        u.dirPerm, u.filePerm, u.cgiPerm, u.permMethod, u.stopOnTransferError, u.stopOnPermError, u.nameSuffix.c_str());
}

// Two digits a byte, with a leading zero, so the 136 reserved bytes give 272 characters.
std::string hexText(const std::uint8_t* bytes, std::size_t size) {
    std::string text;
    for (std::size_t i = 0; i < size; ++i) text += printed("%02X", bytes[i]);
    return text;
}

// ---- a value from its text

std::string named(const ConfigKey& k) { return std::string(k.key) + " (" + k.label + ")"; }

// Accepts text only when the number takes up all of it: "12" passes, while "", "12a", " 12" and
// "+12" fail. A number too large for long long fails as well, through the error code.
bool wholeNumber(const std::string& text, long long& out) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, out);
    return !text.empty() && error == std::errc() && stop == end;
}

// The range is checked on the wide number before it is narrowed. Casting first would turn 70000
// into 4464 and let it through.
bool setNumber(const ConfigKey& k, std::int16_t& field, const Number& f, const std::string& text, std::string& error) {
    long long n = 0;
    if (!wholeNumber(text, n) || n < f.low || n > f.high) {
        error = named(k) + " needs a whole number from " + std::to_string(f.low) + " to " + std::to_string(f.high);
        return false;
    }
    field = static_cast<std::int16_t>(n);
    return true;
}

// Compares the wide number with the allowed values, so 65537 is not mistaken for 1.
bool setChoice(const ConfigKey& k, std::int16_t& field, const Choice& f, const std::string& text, std::string& error) {
    long long n = 0;
    if (wholeNumber(text, n) && std::find(f.values.begin(), f.values.end(), n) != f.values.end()) {
        field = static_cast<std::int16_t>(n);
        return true;
    }
    error = named(k) + " needs one of";
    // Builds the list as a phrase: the values 0, 1 and 3 give "needs one of 0, 1 or 3".
    for (std::size_t i = 0; i < f.values.size(); ++i)
        error += (i == 0 ? " " : i + 1 == f.values.size() ? " or " : ", ") + std::to_string(f.values[i]);
    return false;
}

// The "0x" is required and must be skipped by hand, because from_chars does not accept a prefix in
// base 16. "0xFF" gives 255, while "FF" and a bare "0x" are refused.
bool setColour(const ConfigKey& k, std::uint32_t& field, const std::string& text, std::string& error) {
    std::uint32_t value = 0;
    const bool prefixed = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* end = text.data() + text.size();
    // Ten characters are the prefix and eight digits, the most that 32 bits can hold.
    if (prefixed && text.size() <= 10) {
        const auto [stop, failure] = std::from_chars(text.data() + 2, end, value, 16);
        if (failure == std::errc() && stop == end) {
            field = value;
            return true;
        }
    }
    error = named(k) + " needs a colour as 0x and up to eight hexadecimal digits (0x00BBGGRR)";
    return false;
}

// Empty text clears the directory without passing through the path functions. Otherwise the length
// limit applies to the finished absolute path, so a short relative name can still be refused when
// the directory it stands in is long.
template <std::size_t N>
bool setDirectory(const ConfigKey& k, FixedText<N>& field, const std::string& text, std::string& error) {
    // A directory is kept absolute and with its "/", as the file dialogs store it.
    const std::string directory = text.empty() ? std::string() : DirectoryEnding(AbsolutePath(text));
    if (field.assign(directory)) return true;
    error = named(k) + " takes a directory of at most " + std::to_string(N - 1) + " characters";
    return false;
}

// Changes only the file of the event; its name, which ConfigLabel shows, stays.
bool setSoundFile(const ConfigKey& k, SoundEvent& event, const std::string& text, std::string& error) {
    // A name without a directory is played from the program directory, so it is kept as given.
    if (event.file.assign(text)) return true;
    error = named(k) + " takes a file name of at most " + std::to_string(event.file.capacity()) + " characters";
    return false;
}

}  // namespace

// Only the three list kinds carry a second key. Callers use the null of the other kinds as the
// test for "not a list".
const char* ConfigKey::listKey() const {
    return std::visit(Overloaded{[](const List<FtpSetup>& f) { return f.listKey; },
                                 [](const List<TelnetSetup>& f) { return f.listKey; },
                                 [](const List<ToolRecord>& f) { return f.listKey; },
                                 [](const auto&) -> const char* { return nullptr; }},
                      field);
}

const std::vector<ConfigKey>& ConfigKeys() { return table(); }

// Both keys of a list lead to the same row, so "036" and "037" each find the FTP setups.
const ConfigKey* FindConfigKey(std::string_view key) {
    for (const ConfigKey& k : table()) {
        if (key == k.key) return &k;
        // The null check must come before the comparison, since a string_view cannot be made from
        // a null pointer.
        if (const char* list = k.listKey(); list && key == list) return &k;
    }
    return nullptr;
}

// PassiveFlags and KeyFiles point at the same vector of FTP setups as the list row does. Their
// descriptor is passed as an extra argument to select the right readValue; without it the call
// would resolve to the list overload and read the key as a record count.
void ReadConfigKey(CIni& ini, const ConfigKey& key, ConfigValues& values) {
    std::visit(Overloaded{[&](const PassiveFlags& f) { readValue(ini, key, fieldOf(values, f), f); },
                          [&](const KeyFiles& f) { readValue(ini, key, fieldOf(values, f), f); },
                          [&](const auto& f) { readValue(ini, key, fieldOf(values, f)); }},
               key.field);
}

void WriteConfigKey(CIni& ini, const ConfigKey& key, const ConfigValues& values) {
    if (!key.writtenWhenDefault) {
        // Default-constructed values serve as the reference for "unchanged". Only Choice and
        // Number rows are compared with it; the passive flags and key files make their own check
        // in writeValue.
        static const ConfigValues initial{};
        const auto* choice = std::get_if<Choice>(&key.field);
        // Leaving the key out loses nothing when its field starts from that same default on
        // loading, as a missing key does not touch the field.
        if (choice && fieldOf(values, *choice) == fieldOf(initial, *choice)) return;
        const auto* number = std::get_if<Number>(&key.field);
        if (number && fieldOf(values, *number) == fieldOf(initial, *number)) return;
    }
    std::visit(Overloaded{[&](const PassiveFlags& f) { writeValue(ini, key, fieldOf(values, f), f); },
                          [&](const KeyFiles& f) { writeValue(ini, key, fieldOf(values, f), f); },
                          [&](const auto& f) { writeValue(ini, key, fieldOf(values, f)); }},
               key.field);
}

// kind() casts the variant's index to ConfigKind, so both must list the kinds in the same order.
// If they drifted apart, std::get would throw here for a row that is not really a sound.
std::string ConfigLabel(const ConfigKey& key, const ConfigValues& values) {
    if (key.kind() == ConfigKind::Sound)
        return std::string(key.label) + " \"" + fieldOf(values, std::get<Sound>(key.field)).name.str() + "\"";
    if (key.listKey()) return std::string(key.label) + " (" + std::to_string(ConfigListCount(key, values)) + ")";
    return key.label;
}

// Counts the records in memory, which can be more than the store will hold, since writing may
// shorten a long list.
std::size_t ConfigListCount(const ConfigKey& key, const ConfigValues& values) {
    return std::visit(Overloaded{[&](const List<FtpSetup>& f) { return fieldOf(values, f).size(); },
                                 [&](const List<TelnetSetup>& f) { return fieldOf(values, f).size(); },
                                 [&](const List<ToolRecord>& f) { return fieldOf(values, f).size(); },
                                 [](const auto&) -> std::size_t { return 0; }},
                      key.field);
}

std::vector<std::string> ConfigValueLines(const ConfigKey& key, const ConfigValues& v) {
    using Lines = std::vector<std::string>;
    // The generic lambda at the end is meant for the three lists. A new kind of field needs its
    // own lambda here unless recordLines can take it.
    return std::visit(Overloaded{
                          [&](const Directory& f) { return Lines{fieldOf(v, f).str()}; },
                          [&](const Colour& f) { return Lines{printed("0x%08X", fieldOf(v, f))}; },
                          [&](const Number& f) { return Lines{std::to_string(fieldOf(v, f))}; },
                          [&](const Choice& f) { return Lines{std::to_string(fieldOf(v, f))}; },
                          [&](const Font& f) { return Lines{fontText(fieldOf(v, f))}; },
                          [&](const Reserved& f) { return Lines{hexText(fieldOf(v, f).data(), fieldOf(v, f).size())}; },
                          [&](const Upload& f) { return Lines{uploadText(fieldOf(v, f))}; },
                          [&](const Sound& f) { return Lines{fieldOf(v, f).file.str()}; },
                          [&](const PassiveFlags& f) { return Lines{passiveNames(fieldOf(v, f))}; },
                          [&](const KeyFiles& f) { return Lines{keyFileNames(fieldOf(v, f))}; },
                          [&](const Recent& f) {
                              Lines lines;
                              for (const auto& entry : fieldOf(v, f)) lines.push_back(entry.str());
                              return lines;
                          },
                          [&](const auto& list) { return recordLines(fieldOf(v, list)); },
                      },
                      key.field);
}

// Refuses rows that are not settable first, then lets the setter for the row's kind parse the
// text. The setters fill in the error only when they refuse, so it carries meaning only after a
// false result.
bool SetConfigValue(const ConfigKey& key, ConfigValues& v, const std::string& text, std::string& error) {
    const std::string notSettable = named(key) + " is kept by the program and its preferences, not set on its own";
    if (!key.settable) {
        error = notSettable;
        return false;
    }
    const bool set = std::visit(Overloaded{
                                    [&](const Directory& f) { return setDirectory(key, fieldOf(v, f), text, error); },
                                    [&](const Colour& f) { return setColour(key, fieldOf(v, f), text, error); },
                                    [&](const Number& f) { return setNumber(key, fieldOf(v, f), f, text, error); },
                                    [&](const Choice& f) { return setChoice(key, fieldOf(v, f), f, text, error); },
                                    [&](const Sound& f) { return setSoundFile(key, fieldOf(v, f), text, error); },
                                    [&](const auto&) {
                                        // Catches a row marked settable whose kind has no text
                                        // form, such as a font or a list, so a slip in the table
                                        // ends in a message and not in a changed value.
                                        error = notSettable;
                                        return false;
                                    },
                                },
                                key.field);
    // Dependent fields follow only a successful set: "012" set to 70 also makes the thumbnail
    // width 210, while a refused 71 changes neither.
    if (set && key.afterSet) key.afterSet(v);
    return set;
}

}  // namespace sl
