// Settings: every user setting held in memory, with the program directory
// that the defaults point into. The configuration file reads and writes them.
#pragma once

#include "base/records.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sl {

constexpr int kRecentProjects = 8;
constexpr int kSoundEvents = 7;
constexpr int kDefaultTools = 9;

enum SoundEventIndex : int {
    kSoundUploadComplete = 0,
    kSoundRefreshComplete = 1,
    kSoundStartup = 2,
    kSoundExit = 3,
    kSoundAbout = 4,
    kSoundConnectionComplete = 5,
    kSoundError = 6,
};

// Tool positions that the program finds by index.
enum ToolIndex : int {
    kToolProjectManager = 0,
    kToolMessages = 1,
    kToolFtpSession = 2,
    kToolTelnetSession = 3,
    kToolResourceBrowser = 4,
    kToolMapEditor = 5,
    kToolHtmlEditor = 6,
    kToolGraphicsEditor = 7,
    kToolWebBrowser = 8,
};

struct WindowLayout {
    int left = 0, top = 0, width = 0, height = 0, showState = 0;
};

// The drain setting's default and its largest value, in milliseconds.
inline constexpr std::int16_t kDefaultDrainMilliseconds = 1000;
inline constexpr std::int16_t kMostConfigDrainMilliseconds = 30000;
// The FTP connections of an upload to one target: 1 sends one file after
// the other, as always; more send whole files side by side. Each sender
// holds a few buffered files open at once (the file, its expanded copy and
// the pages it includes), which the most keeps well inside kBFileSlots.
inline constexpr std::int16_t kDefaultUploadConnections = 1;
inline constexpr std::int16_t kMostUploadConnections = 8;

struct ConfigValues {
    FixedText<257> keptDirectory;  // "000"
    FixedText<257> openDirectory;  // "001"
    FixedText<257> saveAsDirectory;  // "002"
    std::uint32_t textColour = 0;  // "003"
    std::uint32_t backColour = 0;  // "004"
    std::uint32_t highlightColour = 0x0000FFFF;  // "007"
    std::int16_t docViewStyle = 0;  // "008"
    std::int16_t resViewStyle = 0;  // "009"
    std::int16_t messageLevel = 1;  // "010"
    std::int16_t thumbWidth = 270;  // "011"
    std::int16_t thumbHeight = 90;  // "012"
    std::int16_t projSplitter = 210;  // "013"
    std::int16_t resSplitter = 160;  // "014"
    std::int16_t resOnlyResources = 1;  // "015"
    std::int16_t autoThumbnails = 1;  // "016"
    std::int16_t mapToolbox = 1;  // "018"
    std::int16_t fileDialogOptions = 0;  // "019"
    ListFontSpec listFont;  // "020"
    std::array<std::uint8_t, 136> reserved{};  // "022"
    UploadSettings uploadDefaults;  // "023"
    std::int16_t soundsOff = 0;  // "024"
    std::array<SoundEvent, kSoundEvents> sounds;  // "025".."031"
    std::array<FixedText<261>, kRecentProjects> recent;  // "033"
    std::int16_t currentFtp = 0;  // "034"
    std::int16_t currentTelnet = 0;  // "035"
    std::vector<FtpSetup> ftpSetups;  // "036"/"037"
    std::vector<TelnetSetup> telnetSetups;  // "038"/"039"
    std::vector<ToolRecord> tools;  // "040"/"041"
    // 1: the check of the project verifies every reference of the site
    // (folders, "/" paths, "#" anchors, image map areas); 0: plain names
    // only. A file written before the key existed reads as 0.
    std::int16_t deepCheck = 0;  // "042"
    // The silence that ends the wait before each command to a server, in
    // milliseconds: what a slow server sends late is not taken for the next
    // reply. A file written before the key existed reads as the 1000 default.
    std::int16_t drainMilliseconds = kDefaultDrainMilliseconds;  // "045"
    // 1: an upload also deletes on the server the files the project sent
    // earlier and no longer uses. A file written before the key reads as 0.
    std::int16_t deleteUnused = 0;  // "044"
    // How many FTP connections an upload opens to a target, each sending
    // whole files. A file written before the key existed reads as 1.
    std::int16_t uploadConnections = kDefaultUploadConnections;  // "047"
};

class Settings {
public:
    // The defaults, with their paths in `programDirectory` (given with its trailing "/").
    explicit Settings(std::string programDirectory);
    virtual ~Settings() = default;
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    [[nodiscard]] const std::string& programDirectory() const { return programDir_; }

    [[nodiscard]] ConfigValues& values() { return v_; }
    [[nodiscard]] const ConfigValues& values() const { return v_; }

    [[nodiscard]] const SoundEvent& soundEvent(int n) const { return v_.sounds.at(static_cast<std::size_t>(n)); }
    [[nodiscard]] std::string recent(int n) const { return v_.recent.at(static_cast<std::size_t>(n)).str(); }
    void RememberRecentProject(const std::string& path);
    // Stores the directory part of the path, cut to 256 characters.
    void SetOpenProjectDirectory(const std::string& path);
    void SetSaveAsDirectory(const std::string& path);

    [[nodiscard]] int toolCount() const { return static_cast<int>(v_.tools.size()); }
    [[nodiscard]] ToolRecord& tool(int n) { return v_.tools.at(static_cast<std::size_t>(n)); }
    [[nodiscard]] const ToolRecord& tool(int n) const { return v_.tools.at(static_cast<std::size_t>(n)); }
    [[nodiscard]] int ftpSetupCount() const { return static_cast<int>(v_.ftpSetups.size()); }
    [[nodiscard]] FtpSetup& ftpSetup(int n) { return v_.ftpSetups.at(static_cast<std::size_t>(n)); }
    [[nodiscard]] int telnetSetupCount() const { return static_cast<int>(v_.telnetSetups.size()); }
    [[nodiscard]] TelnetSetup& telnetSetup(int n) { return v_.telnetSetups.at(static_cast<std::size_t>(n)); }

    // Window layouts live in the first nine tool records.
    void SaveLayout(int toolIndex, const WindowLayout& layout);
    // True when the stored width and height are both above zero.
    [[nodiscard]] bool GetLayout(int toolIndex, WindowLayout& layout) const;

    [[nodiscard]] static std::vector<ToolRecord> DefaultTools(const std::string& programDirectory);
    [[nodiscard]] static FtpSetup DefaultFtpSetup();
    [[nodiscard]] static TelnetSetup DefaultTelnetSetup();
    [[nodiscard]] ConfigValues Defaults() const;

protected:
    std::string programDir_;
    ConfigValues v_;
};

// The parent of the program directory + "zerkel/zerkel.exe"; stops at the
// start of the string when the program directory is the root.
[[nodiscard]] std::string DefaultHtmlEditorPath(const std::string& programDirectory);

}  // namespace sl
