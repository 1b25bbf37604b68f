// The fixed records kept raw in "siteloom.cfg" and in project files.
#pragma once

#include "base/bytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sl {

struct FtpSetup {  // 233 bytes
    static constexpr std::size_t kSize = 233;
    FixedText<65> name, host;
    FixedText<33> user, password, account;
    std::int32_t timeout = 30;
    // Passive transfers. Not part of the 233-byte record: the configuration
    // and the project keep it beside the record, so files written without
    // it read unchanged (as active).
    bool passive = false;
    // The private key file of an sftp:// host's log-on; kept beside the
    // record as the passive switch is. Empty: ssh-agent or the password.
    std::string keyFile;
    // Compares passive as well, so two setups that encode to the same bytes can still be unequal.
    bool operator==(const FtpSetup&) const = default;
};

// 2 + 2 + 33 = 37 bytes.
struct TelnetScriptStep {  // 37 bytes
    static constexpr std::size_t kSize = 37;
    std::int16_t action = 0;  // 0 wait for the text, 1 send it
    std::int16_t sendCr = 0;  // 1 send a carriage return after the text
    FixedText<33> text;
    bool operator==(const TelnetScriptStep&) const = default;
};

// Two texts of 65 bytes, a 4-byte number, one character and twelve steps of 37 bytes: 130 + 4 + 1
// + 444 = 579.
struct TelnetSetup {  // 579 bytes
    static constexpr std::size_t kSize = 579;
    static constexpr int kSteps = 12;
    FixedText<65> name, host;
    std::int32_t timeout = 30;
    char promptChar = '%';
    TelnetScriptStep steps[kSteps];
    bool operator==(const TelnetSetup&) const = default;
};

// Six 16-bit numbers, six reserved bytes and a text of 65: 12 + 6 + 65 = 83.
struct UploadSettings {  // 83 bytes
    static constexpr std::size_t kSize = 83;
    // Permissions are decimal numbers whose digits look like the octal mode: this is seven hundred
    // and fifty-five, not 0755 (493). Code that needs mode bits has to convert the digits.
    std::int16_t dirPerm = 755;
    std::int16_t filePerm = 644;
    std::int16_t cgiPerm = 755;
    std::uint8_t reserved[6] = {};
    std::int16_t permMethod = 0;  // 0 FTP, 1 Telnet, 2 do not set
    std::int16_t stopOnTransferError = 1;
    std::int16_t stopOnPermError = 1;
    FixedText<65> nameSuffix;
    bool operator==(const UploadSettings&) const = default;
};

// Six texts of 64 bytes, a path of 261 and eleven 16-bit numbers: 384 + 261 + 22 = 667.
struct ToolRecord {  // 667 bytes
    static constexpr std::size_t kSize = 667;
    FixedText<64> name, description, menuText, commandTemplate, useFor, defaultFor;
    FixedText<261> path;
    std::int16_t builtIn = 0, permanent = 0, locked = 0, newCopy = 0, onMenu = 0, reserved = 0;
    std::int16_t left = 0, top = 0, width = 0, height = 0, showState = 0;
    bool operator==(const ToolRecord&) const = default;
};

// 25 + 261 = 286 bytes.
struct SoundEvent {  // 286 bytes
    static constexpr std::size_t kSize = 286;
    FixedText<25> name;
    FixedText<261> file;
    bool operator==(const SoundEvent&) const = default;
};

// 2 + 2 + 33 = 37 bytes, the same size as a Telnet step but a different layout.
struct ListFontSpec {  // 37 bytes
    static constexpr std::size_t kSize = 37;
    std::int16_t height = 8;
    std::int16_t weight = 400;
    FixedText<33> face{"MS Sans Serif"};
    bool operator==(const ListFontSpec&) const = default;
};

// The templates below pick the overload by the record's type, so a new record type needs its own
// Encode and Decode pair, and a kSize before it can go into a list.
void Encode(ByteWriter& w, const FtpSetup& r);
void Encode(ByteWriter& w, const TelnetScriptStep& r);
void Encode(ByteWriter& w, const TelnetSetup& r);
void Encode(ByteWriter& w, const UploadSettings& r);
void Encode(ByteWriter& w, const ToolRecord& r);
void Encode(ByteWriter& w, const SoundEvent& r);
void Encode(ByteWriter& w, const ListFontSpec& r);
void Decode(ByteReader& r, FtpSetup& v);
void Decode(ByteReader& r, TelnetScriptStep& v);
void Decode(ByteReader& r, TelnetSetup& v);
void Decode(ByteReader& r, UploadSettings& v);
void Decode(ByteReader& r, ToolRecord& v);
void Decode(ByteReader& r, SoundEvent& v);
void Decode(ByteReader& r, ListFontSpec& v);

template <class T>
[[nodiscard]] std::vector<std::uint8_t> EncodeRecord(const T& value) {
    std::vector<std::uint8_t> out;
    ByteWriter w(out);
    Encode(w, value);
    return out;
}

template <class T>
[[nodiscard]] std::vector<std::uint8_t> EncodeList(const std::vector<T>& values) {
    std::vector<std::uint8_t> out;
    // Reserves the whole result at once: three FTP setups take 3 * 233 = 699 bytes. The records
    // follow each other without a count or separator.
    out.reserve(values.size() * T::kSize);
    ByteWriter w(out);
    for (const T& v : values) Encode(w, v);
    return out;
}

template <class T>
[[nodiscard]] std::vector<T> DecodeList(const std::vector<std::uint8_t>& bytes, std::size_t count) {
    // The count has to come from the caller, who must keep it apart from the bytes. The result has
    // exactly that many entries, and none for a count of zero.
    std::vector<T> values(count);
    ByteReader r(bytes);
    for (T& v : values) Decode(r, v);
    return values;
}

}  // namespace sl
