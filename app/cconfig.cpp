#include "app/cconfig.h"

#include "base/cini.h"
#include "base/clog.h"
#include "base/paths.h"
#include "base/program_dir.h"

#include <algorithm>
#include <cstdio>

namespace sl {
namespace {

std::string key(int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%03d", n);
    return buf;
}

template <class T>
void readRecord(CIni& ini, const std::string& k, T& value) {
    std::uint8_t buf[T::kSize];
    if (!ini.Read(k, buf, T::kSize)) return;
    ByteReader r(buf, T::kSize);
    Decode(r, value);
}

template <class T>
void writeRecord(CIni& ini, const std::string& k, const T& value) {
    auto bytes = EncodeRecord(value);
    ini.Write(k, bytes.data(), bytes.size());
}

template <class Int>
void readInt(CIni& ini, const std::string& k, Int& value) {
    std::uint8_t buf[sizeof(Int)];
    if (!ini.Read(k, buf, sizeof buf)) return;
    ByteReader r(buf, sizeof buf);
    if constexpr (sizeof(Int) == 2) value = static_cast<Int>(r.u16());
    else value = static_cast<Int>(r.u32());
}

template <class Int>
void writeInt(CIni& ini, const std::string& k, Int value) {
    std::vector<std::uint8_t> out;
    ByteWriter w(out);
    if constexpr (sizeof(Int) == 2) w.u16(static_cast<std::uint16_t>(value));
    else w.u32(static_cast<std::uint32_t>(value));
    ini.Write(k, out.data(), out.size());
}

template <std::size_t N>
void readText(CIni& ini, const std::string& k, FixedText<N>& t) {
    FixedText<N> tmp;
    if (ini.Read(k, tmp.bytes.data(), N)) {
        tmp.bytes[N - 1] = 0;
        t = tmp;
    }
}

template <std::size_t N>
void writeText(CIni& ini, const std::string& k, const FixedText<N>& t) {
    ini.Write(k, t.bytes.data(), N);
}

// A list is taken only when its count was read and the list key's length
// is exactly count x record size; otherwise the whole default applies.
template <class T>
void readList(CIni& ini, const std::string& countKey, const std::string& listKey, std::vector<T>& list) {
    std::uint8_t countBytes[2];
    if (!ini.Read(countKey, countBytes, 2)) return;
    std::size_t count = countBytes[0] | (countBytes[1] << 8);
    std::size_t size = count * T::kSize;
    if (size > kIniMaxValue) return;
    std::vector<std::uint8_t> bytes(size);
    if (!ini.Read(listKey, bytes.data(), size)) return;
    list = DecodeList<T>(bytes, count);
}

template <class T>
void writeList(CIni& ini, const std::string& countKey, const std::string& listKey, const std::vector<T>& list) {
    // A store value holds at most 65535 bytes: longer lists keep their head.
    std::size_t count = std::min(list.size(), kIniMaxValue / T::kSize);
    writeInt<std::uint16_t>(ini, countKey, static_cast<std::uint16_t>(count));
    std::vector<T> kept(list.begin(), list.begin() + static_cast<long>(count));
    auto bytes = EncodeList(kept);
    ini.Write(listKey, bytes.data(), bytes.size());
}

}  // namespace

CConfig::CConfig() : Settings(ProgramDirectory()) { init(); }

CConfig::CConfig(const std::string& programDirectory) : Settings(DirectoryEnding(programDirectory)) { init(); }

void CConfig::init() {
    firstRun_ = !FileExists(configPath());
    Load();
}

CConfig::~CConfig() {
    if (saveOnDestroy_) Save();
}

void CConfig::Load() {
    v_ = Defaults();
    if (firstRun_ && !FileExists(configPath())) return;  // nothing to read; created by the first save
    CIni ini;
    ini.Create(configPath(), false, 0600);
    readText(ini, "000", v_.keptDirectory);
    readText(ini, "001", v_.openDirectory);
    readText(ini, "002", v_.saveAsDirectory);
    readInt(ini, "003", v_.textColour);
    readInt(ini, "004", v_.backColour);
    readInt(ini, "007", v_.highlightColour);
    readInt(ini, "008", v_.docViewStyle);
    readInt(ini, "009", v_.resViewStyle);
    readInt(ini, "010", v_.messageLevel);
    readInt(ini, "011", v_.thumbWidth);
    readInt(ini, "012", v_.thumbHeight);
    readInt(ini, "013", v_.projSplitter);
    readInt(ini, "014", v_.resSplitter);
    readInt(ini, "015", v_.resOnlyResources);
    readInt(ini, "016", v_.autoThumbnails);
    readInt(ini, "018", v_.mapToolbox);
    readInt(ini, "019", v_.fileDialogOptions);
    readRecord(ini, "020", v_.listFont);
    {
        std::array<std::uint8_t, 136> tmp;
        if (ini.Read("022", tmp.data(), tmp.size())) v_.reserved = tmp;
    }
    readRecord(ini, "023", v_.uploadDefaults);
    readInt(ini, "024", v_.soundsOff);
    for (int i = 0; i < kSoundEvents; ++i) readRecord(ini, key(25 + i), v_.sounds[static_cast<std::size_t>(i)]);
    {
        std::vector<std::uint8_t> tmp(kRecentProjects * 261);
        if (ini.Read("033", tmp.data(), tmp.size())) {
            ByteReader r(tmp);
            for (auto& entry : v_.recent) r.text(entry);
        }
    }
    readInt(ini, "034", v_.currentFtp);
    readInt(ini, "035", v_.currentTelnet);
    readList(ini, "036", "037", v_.ftpSetups);
    readList(ini, "038", "039", v_.telnetSetups);
    readList(ini, "040", "041", v_.tools);
    // Positions 0 to 8 are found by index: a shorter table is not usable.
    if (v_.tools.size() < kDefaultTools) v_.tools = DefaultTools(programDir_);
    if (v_.ftpSetups.empty()) v_.ftpSetups = {DefaultFtpSetup()};
    if (v_.telnetSetups.empty()) v_.telnetSetups = {DefaultTelnetSetup()};
    ini.Destroy();
}

int CConfig::Save() {
    CIni ini;
    ini.Create(configPath(), true, 0600);
    writeText(ini, "000", v_.keptDirectory);
    writeText(ini, "001", v_.openDirectory);
    writeText(ini, "002", v_.saveAsDirectory);
    writeInt(ini, "003", v_.textColour);
    writeInt(ini, "004", v_.backColour);
    writeInt(ini, "007", v_.highlightColour);
    writeInt(ini, "008", v_.docViewStyle);
    writeInt(ini, "009", v_.resViewStyle);
    writeInt(ini, "010", v_.messageLevel);
    writeInt(ini, "011", v_.thumbWidth);
    writeInt(ini, "012", v_.thumbHeight);
    writeInt(ini, "013", v_.projSplitter);
    writeInt(ini, "014", v_.resSplitter);
    writeInt(ini, "015", v_.resOnlyResources);
    writeInt(ini, "016", v_.autoThumbnails);
    writeInt(ini, "018", v_.mapToolbox);
    writeInt(ini, "019", v_.fileDialogOptions);
    writeRecord(ini, "020", v_.listFont);
    ini.Write("022", v_.reserved.data(), v_.reserved.size());
    writeRecord(ini, "023", v_.uploadDefaults);
    writeInt(ini, "024", v_.soundsOff);
    for (int i = 0; i < kSoundEvents; ++i) writeRecord(ini, key(25 + i), v_.sounds[static_cast<std::size_t>(i)]);
    {
        std::vector<std::uint8_t> out;
        ByteWriter w(out);
        for (const auto& entry : v_.recent) w.text(entry);
        ini.Write("033", out.data(), out.size());
    }
    writeInt(ini, "034", v_.currentFtp);
    writeInt(ini, "035", v_.currentTelnet);
    writeList(ini, "036", "037", v_.ftpSetups);
    writeList(ini, "038", "039", v_.telnetSetups);
    writeList(ini, "040", "041", v_.tools);
    if (ini.Destroy()) return 1;
    Log().Report(kLogError | kLogBox, "%s\r\n\"%s\"", "Unable to write to file", configPath().c_str());
    return 0;
}

}  // namespace sl
