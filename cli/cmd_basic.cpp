// The basic commands: version, log.
#include "app/cconfig.h"
#include "base/clog.h"
#include "base/log_reader.h"
#include "app/registry.h"
#include "cli/cli.h"

#include <cstdio>

namespace sl::cli {
namespace {

// The words are parsed even though none is wanted, so a stray one ends with exit status 2 and no
// version line.
int runVersion(Context&, const std::vector<std::string>& args) {
    Options o(args);
    if (!o.complete() || !o.positional().empty()) {
        Fail("version takes no arguments");
        return kExitFailure;
    }
    std::printf("%s %s\n", kProductName, kVersionBanner);
    return kExitOk;
}

// Works on the lines handed over in ctx.previousLog and never opens the log itself, so start-up
// may begin a new one first. Exit status 0 even when nothing is listed.
int runLog(Context& ctx, const std::vector<std::string>& args) {
    Options o(args);
    // The configured level is only the starting value, 1 when there is no configuration; --level
    // replaces it.
    int level = App().config ? App().config->values().messageLevel : 1;
    if (!o.number("--level", 0, 3, level)) return kExitFailure;
    if (level == 2) {
        Fail("--level must be 0, 1 or 3");
        return kExitFailure;
    }
    if (!o.complete() || !o.positional().empty()) {
        Fail("log takes only --level");
        return kExitFailure;
    }
    for (const std::string& line : ctx.previousLog) {
        // A stored line is cut into pieces of kLogReadLine characters, and each piece is filtered
        // and parsed as a line of its own: one two and a half times that long gives up to three
        // entries.
        for (std::size_t at = 0; at < line.size() || (at == 0 && line.empty()); at += kLogReadLine) {
            std::string piece = line.substr(at, kLogReadLine);
            // The first character of a piece decides whether it shows at this level. One hidden
            // piece ends the whole stored line, so its later pieces are not listed either.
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

Registrar version({"version", "print the version", "Usage: siteloom-cli version\n\nPrints the program's version.",
                   runVersion, true, AlwaysReadsOnly});
// The last true is readsPreviousLog: it asks for the lines that runLog prints.
Registrar log({"log", "list the messages of the previous command",
               "Usage: siteloom-cli log [--level 0|1|3]\n\nLists the message log that the previous command left, "
               "as the message window shows it.\n  --level 0   errors and warnings\n  --level 1   also status "
               "messages (default: the configured level)\n  --level 3   everything",
               runLog, true, AlwaysReadsOnly, true});

}  // namespace
}  // namespace sl::cli
