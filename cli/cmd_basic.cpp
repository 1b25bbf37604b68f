// The basic commands: version, config, log.
#include "app/cconfig.h"
#include "base/clog.h"
#include "base/log_reader.h"
#include "app/registry.h"
#include "cli/cli.h"

#include <cstdio>
#include <cstdlib>

namespace sl::cli {
namespace {

int runVersion(Context&, const std::vector<std::string>& args) {
    Options o(args);
    if (!o.unknown().empty() || !o.positional().empty()) {
        Fail("version takes no arguments");
        return kExitFailure;
    }
    std::printf("%s %s\n", kProductName, kVersionBanner);
    return kExitOk;
}

void printSetting(const char* key, const char* what, const std::string& value) {
    std::printf("%s  %-34s %s\n", key, what, value.c_str());
}

std::string num(long v) { return std::to_string(v); }

std::string colour(std::uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", v);
    return buf;
}

std::string perm(int v) { return std::to_string(v); }

int runConfig(Context&, const std::vector<std::string>& args) {
    Options o(args);
    if (!o.unknown().empty() || !o.positional().empty()) {
        Fail("config takes no arguments");
        return kExitFailure;
    }
    const CConfig& c = *App().config;
    const ConfigValues& v = c.values();
    std::printf("Program directory: %s\nConfiguration file: %s%s\n\n", c.programDirectory().c_str(),
                c.configPath().c_str(), c.firstRun() ? " (first run)" : "");
    printSetting("000", "directory", v.keptDirectory.str());
    printSetting("001", "open-project directory", v.openDirectory.str());
    printSetting("002", "save-as directory", v.saveAsDirectory.str());
    printSetting("003", "text colour", colour(v.textColour));
    printSetting("004", "background colour", colour(v.backColour));
    printSetting("007", "highlight colour", colour(v.highlightColour));
    printSetting("008", "document view style", num(v.docViewStyle));
    printSetting("009", "resource view style", num(v.resViewStyle));
    printSetting("010", "message level", num(v.messageLevel));
    printSetting("011", "thumbnail width", num(v.thumbWidth));
    printSetting("012", "thumbnail height", num(v.thumbHeight));
    printSetting("013", "project splitter", num(v.projSplitter));
    printSetting("014", "resource splitter", num(v.resSplitter));
    printSetting("015", "only resource files", num(v.resOnlyResources));
    printSetting("016", "automatic thumbnails", num(v.autoThumbnails));
    printSetting("018", "map editor toolbox", num(v.mapToolbox));
    printSetting("019", "file dialog options", num(v.fileDialogOptions));
    printSetting("020", "list font",
                 v.listFont.face.str() + ", " + num(v.listFont.height) + ", weight " + num(v.listFont.weight));
    const UploadSettings& u = v.uploadDefaults;
    printSetting("023", "upload defaults",
                 "dirs " + perm(u.dirPerm) + ", files " + perm(u.filePerm) + ", CGI " + perm(u.cgiPerm) +
                     ", method " + num(u.permMethod) + ", stop on transfer error " + num(u.stopOnTransferError) +
                     ", stop on permission error " + num(u.stopOnPermError) + ", suffix \"" +
                     u.nameSuffix.str() + "\"");
    printSetting("024", "sounds off", num(v.soundsOff));
    for (int i = 0; i < kSoundEvents; ++i) {
        const SoundEvent& e = v.sounds[static_cast<std::size_t>(i)];
        char key[8];
        std::snprintf(key, sizeof key, "%03d", 25 + i);
        printSetting(key, ("sound \"" + e.name.str() + "\"").c_str(), e.file.str());
    }
    for (int i = 0; i < kRecentProjects; ++i)
        if (!v.recent[static_cast<std::size_t>(i)].empty())
            printSetting("033", ("recent project " + num(i + 1)).c_str(), v.recent[static_cast<std::size_t>(i)].str());
    printSetting("034", "current FTP setup", num(v.currentFtp));
    printSetting("035", "current Telnet setup", num(v.currentTelnet));
    std::printf("\nFTP setups (%zu):\n", v.ftpSetups.size());
    for (const FtpSetup& s : v.ftpSetups)
        std::printf("  %-24s host %s, user %s, password %s, timeout %d\n", s.name.c_str(), s.host.c_str(),
                    s.user.c_str(), s.password.empty() ? "(none)" : "(set)", s.timeout);
    std::printf("\nTelnet setups (%zu):\n", v.telnetSetups.size());
    for (const TelnetSetup& s : v.telnetSetups)
        std::printf("  %-24s host %s, timeout %d, prompt '%c'\n", s.name.c_str(), s.host.c_str(), s.timeout,
                    s.promptChar ? s.promptChar : ' ');
    std::printf("\nTools (%zu):\n", v.tools.size());
    int n = 0;
    for (const ToolRecord& t : v.tools) {
        std::printf("  %d. %-18s %s%s\n", n++, t.name.c_str(), t.builtIn ? "(built-in) " : "", t.path.c_str());
        if (!t.commandTemplate.empty() || !t.useFor.empty() || !t.defaultFor.empty())
            std::printf("     template \"%s\", use for \"%s\", default for \"%s\"\n", t.commandTemplate.c_str(),
                        t.useFor.c_str(), t.defaultFor.c_str());
    }
    return kExitOk;
}

int runLog(Context& ctx, const std::vector<std::string>& args) {
    Options o(args);
    std::string levelText;
    int level = App().config ? App().config->values().messageLevel : 1;
    if (o.value("--level", levelText)) {
        char* end = nullptr;
        long l = std::strtol(levelText.c_str(), &end, 10);
        if (!end || *end || (l != 0 && l != 1 && l != 3)) {
            Fail("--level must be 0, 1 or 3");
            return kExitFailure;
        }
        level = static_cast<int>(l);
    }
    if (!o.unknown().empty() || !o.positional().empty()) {
        Fail("log takes only --level");
        return kExitFailure;
    }
    for (const std::string& line : ctx.previousLog) {
        for (std::size_t at = 0; at < line.size() || (at == 0 && line.empty()); at += kLogReadLine) {
            std::string piece = line.substr(at, kLogReadLine);
            if (piece.empty() || !LogLineVisible(piece[0], level)) break;
            LogEntry e = ParseLogLine(piece);
            if (e.file.empty())
                std::printf("%s\n", e.text.c_str());
            else
                std::printf("%s:%ld: %s\n", e.file.c_str(), e.position, e.text.c_str());
        }
    }
    return kExitOk;
}

Registrar version({"version", "print the version", "Usage: siteloom-cli version\n\nPrints the program's version.", runVersion});
Registrar config({"config", "print the configuration",
                  "Usage: siteloom-cli config\n\nPrints every setting of \"siteloom.cfg\" readably; passwords are "
                  "shown only as set or not.",
                  runConfig});
Registrar log({"log", "list the messages of the previous command",
               "Usage: siteloom-cli log [--level 0|1|3]\n\nLists the message log that the previous command left, "
               "as the message window shows it.\n  --level 0   errors and warnings\n  --level 1   also status "
               "messages (default: the configured level)\n  --level 3   everything",
               runLog});

}  // namespace
}  // namespace sl::cli
