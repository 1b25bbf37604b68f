#include "app/cconfig.h"

#include "app/cini.h"
#include "app/clog.h"
#include "app/paths.h"
#include "app/program_dir.h"

#include <algorithm>
#include <cstdio>

namespace sl {
namespace {

constexpr std::uint32_t kButtonFaceColour = 0x00C0C0C0;

struct ToolRow {
    const char *name, *description, *menu, *templ, *useFor, *defaultFor;
    std::int16_t builtIn, locked;
};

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

const char* kSoundNames[kSoundEvents] = {"Upload complete", "Refresh complete", "Startup", "Exit",
                                         "About", "Connection complete", "Error"};
const char* kSoundFiles[kSoundEvents] = {"upload.wav", "ready.wav", "startup.wav", "exit.wav",
                                         "about.wav", "ready.wav", "error.wav"};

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

std::string DefaultHtmlEditorPath(const std::string& programDirectory) {
    std::string dir = programDirectory;
    if (!dir.empty() && dir.back() == '/') dir.pop_back();
    auto slash = dir.find_last_of('/');
    dir = slash == std::string::npos ? std::string() : dir.substr(0, slash + 1);
    return dir + "zerkel/zerkel.exe";
}

std::vector<ToolRecord> CConfig::DefaultTools(const std::string& programDirectory) {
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
        t.permanent = 1;
        t.locked = row.locked;
        t.onMenu = 1;
    }
    tools[kToolHtmlEditor].path.assignCut(DefaultHtmlEditorPath(programDirectory));
    return tools;
}

FtpSetup CConfig::DefaultFtpSetup() {
    FtpSetup s;
    s.name = "<Untitled>";
    s.timeout = 30;
    return s;
}

TelnetSetup CConfig::DefaultTelnetSetup() {
    TelnetSetup s;
    s.name = "<Untitled>";
    s.timeout = 30;
    s.promptChar = '%';
    return s;
}

ConfigValues CConfig::Defaults() const {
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
    d.ftpSetups = {DefaultFtpSetup()};
    d.telnetSetups = {DefaultTelnetSetup()};
    d.tools = DefaultTools(programDir_);
    return d;
}

CConfig::CConfig() : programDir_(ProgramDirectory()) { init(); }

CConfig::CConfig(const std::string& programDirectory) : programDir_(DirectoryEnding(programDirectory)) { init(); }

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

void CConfig::RememberRecentProject(const std::string& path) {
    FixedText<261> entry;
    if (!entry.assign(path)) return;  // a path over 260 bytes cannot be kept
    auto& r = v_.recent;
    for (std::size_t i = 0; i < r.size(); ++i) {
        if (r[i] == entry) {
            if (i > 0) std::swap(r[0], r[i]);
            return;
        }
    }
    for (std::size_t i = r.size() - 1; i > 0; --i) r[i] = r[i - 1];
    r[0] = entry;
}

void CConfig::SetOpenProjectDirectory(const std::string& path) {
    v_.openDirectory.assignCut(DirectoryPart(path).substr(0, 256));
}

void CConfig::SetSaveAsDirectory(const std::string& path) {
    v_.saveAsDirectory.assignCut(DirectoryPart(path).substr(0, 256));
}

void CConfig::SaveLayout(int toolIndex, const WindowLayout& l) {
    if (toolIndex < 0 || toolIndex > 8 || toolIndex >= toolCount()) return;
    ToolRecord& t = tool(toolIndex);
    t.left = static_cast<std::int16_t>(l.left);
    t.top = static_cast<std::int16_t>(l.top);
    t.width = static_cast<std::int16_t>(l.width);
    t.height = static_cast<std::int16_t>(l.height);
    t.showState = static_cast<std::int16_t>(l.showState);
}

bool CConfig::GetLayout(int toolIndex, WindowLayout& l) const {
    if (toolIndex < 0 || toolIndex > 8 || toolIndex >= toolCount()) return false;
    const ToolRecord& t = tool(toolIndex);
    l = {t.left, t.top, t.width, t.height, t.showState};
    return t.width > 0 && t.height > 0;
}

}  // namespace sl
