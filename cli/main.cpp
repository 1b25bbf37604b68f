// siteloom-cli [global options] COMMAND [options]
#include "app/cconfig.h"
#include "base/cancel.h"
#include "base/bfile.h"
#include "base/clog.h"
#include "base/program_dir.h"
#include "app/registry.h"
#include "platform/sound_output.h"
#include "cli/cli.h"
#include "cli/lifecycle.h"
#include "cli/site_support.h"
#include "net/net_settings.h"
#include "project/cdoc.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace sl;
using namespace sl::cli;

#ifndef SITELOOM_VERSION
#error "the build defines SITELOOM_VERSION, the release number"
#endif

namespace {

// A longer silence would be no drain; far longer ones overflow the clock's deadline.
constexpr long kMostDrainMilliseconds = 3'600'000;

void printUsage(std::FILE* to) {
    std::fprintf(to,
                 "Usage: siteloom-cli [global options] COMMAND [options]\n\n"
                 "Global options:\n"
                 "  --home DIR       the program directory (default: ~/.local/share/siteloom/ when\n"
                 "                   installed, the executable's directory in a build tree)\n"
                 "  -v, --verbose    more output\n"
                 "  -q, --quiet      less output\n"
                 "  --yes            answer every question Yes\n"
                 "  --no             answer every question No\n"
                 "  --interactive    ask questions on the terminal\n"
                 "  --drain-ms N     the silence that ends a protocol drain, 0 to 3600000 ms\n"
                 "                   (default: the configuration's, 1000 unless set)\n"
                 "  -h, --help       this text\n"
                 "  --version        print the version\n\n"
                 "Commands:\n");
    for (const Command& c : Commands()) std::fprintf(to, "  %-14s %s\n", c.name.c_str(), c.summary.c_str());
    std::fprintf(to,
                 "\n\"siteloom-cli COMMAND --help\" describes a command; \"man siteloom-cli\" is the\n"
                 "manual page, with the exit codes, the files and examples.\n");
}

void printVersion() { std::printf("siteloom-cli %s\n%s %s\n", SITELOOM_VERSION, kProductName, kVersionBanner); }

std::vector<std::string> readPreviousLog(const std::string& path) {
    std::vector<std::string> lines;
    BFile f(path, O_RDONLY);
    if (!f.isOpen()) return lines;
    std::string line;
    char buf[4096];
    long n;
    while ((n = f.read(buf, sizeof buf)) > 0) {
        for (long i = 0; i < n; ++i) {
            if (buf[i] == '\n') {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                lines.push_back(line);
                line.clear();
            } else {
                line.push_back(buf[i]);
            }
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The global options stand before the command's name: the first word that
// is neither an option nor the value of one names the command.
std::size_t commandPosition(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--home" || a == "--drain-ms")
            ++i;
        else if (a.empty() || a[0] != '-')
            return i;
    }
    return args.size();
}

// Output that did not reach standard output (a full disk, say) fails the command.
int finished(int code) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        Fail(std::string("cannot write to standard output: ") + std::strerror(errno));
        return kExitFailure;
    }
    return code;
}

int run(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const std::size_t i = commandPosition(args);
    Options global(std::vector<std::string>(args.begin(), args.begin() + static_cast<long>(i)));
    if (global.flag("-h") || global.flag("--help") || (i < args.size() && args[i] == "help")) {
        printUsage(stdout);
        return kExitOk;
    }
    if (global.flag("--version")) {
        printVersion();
        return kExitOk;
    }
    std::string home;
    if (global.value("--home", home)) SetProgramDirectoryOverride(home);
    std::string verbosityFlag, answerFlag;
    if (!global.oneOf({"-v", "--verbose", "-q", "--quiet"}, verbosityFlag) ||
        !global.oneOf({"--yes", "--no", "--interactive"}, answerFlag))
        return kExitFailure;
    const int verbosity = verbosityFlag.empty() ? 0 : verbosityFlag == "-q" || verbosityFlag == "--quiet" ? -1 : 1;
    const HeadlessAnswers answers = answerFlag == "--yes" ? HeadlessAnswers::Yes
        : answerFlag == "--no"                            ? HeadlessAnswers::No
        : answerFlag.empty()                              ? HeadlessAnswers::Default
                                                          : HeadlessAnswers::Interactive;
    std::optional<long> drainGiven;
    if (!global.number("--drain-ms", 0L, kMostDrainMilliseconds, drainGiven) || Failed()) return kExitFailure;
    // Until the configuration is read: the default, or what the option says.
    long drainMs = drainGiven.value_or(kDefaultDrainMilliseconds);
    if (!global.unknown().empty()) {
        Fail("unknown global option " + global.unknown().front() + " (see siteloom-cli --help)");
        return kExitFailure;
    }
    if (i >= args.size()) {
        printUsage(stderr);
        return kExitFailure;
    }
    const std::string name = args[i];
    std::vector<std::string> rest(args.begin() + static_cast<long>(i) + 1, args.end());
    const Command* command = nullptr;
    for (const Command& c : Commands())
        if (c.name == name) command = &c;
    if (!command) {
        const std::string nearest = NearestCommand(name);
        Fail("unknown command \"" + name + "\"" +
             (nearest.empty() ? std::string(" (see siteloom-cli --help)") : " (did you mean \"" + nearest + "\"?)"));
        return kExitFailure;
    }
    SetCommandName(name);
    for (const std::string& a : rest) {
        if (a == "--") break;
        if (a == "--help" || a == "-h") {
            std::printf("%s\n", command->usage.c_str());
            return kExitOk;
        }
    }

    SetDrainMilliseconds(drainMs);
    // Ctrl-C, a terminal closing or a polite kill stops the command as its
    // Cancel would: what it finished stays written.
    CancelOnTerminationSignals();
    HeadlessUi ui(answers);
    ui.SetQuiet(verbosity < 0);
    Context ctx{ui, verbosity, {}, drainMs};
    // The log of the previous command is read before start-up empties it.
    if (command->readsPreviousLog) ctx.previousLog = readPreviousLog(ProgramDirectory() + "korbinet.log");

    if (!command->needsStartup) return command->run(ctx, rest);

    const bool readOnly = command->readsOnly && command->readsOnly(rest);
    SetCliProjectChanges(!readOnly);
    ctx.readOnly = readOnly;
    LifecycleHooks hooks = CliLifecycleHooks(ctx);
    hooks.readOnly = readOnly;
    Application app(ui, SystemSoundOutput(), std::move(hooks));
    app.Startup("");
    // The configuration's drain, unless the option set one for this run.
    if (!drainGiven) {
        ctx.drainMilliseconds = std::max<long>(0, App().config->values().drainMilliseconds);
        SetDrainMilliseconds(ctx.drainMilliseconds);
    }
    int code = command->run(ctx, rest);
    // Whatever the command, entries dropped for want of room in the project
    // are lost work: the command failed, and says how much it lost.
    if (App().project && App().project->LeftOutEntries() > 0) {
        Fail("the project is full: " + std::to_string(App().project->LeftOutEntries()) +
             " entries were left out (a project lists at most " + std::to_string(kMaxTableRows) + " entries)");
        code = kExitFailure;
    }
    // A command that only read a project leaves it as it found it.
    if (readOnly || ctx.changedNothing) {
        CloseCliProjectUnsaved();
    } else {
        // Written here, not at shutdown, so that a failed write fails the command.
        CConfig& config = *App().config;
        if (!config.Save()) {
            Fail("cannot write the configuration " + config.configPath());
            code = kExitFailure;
        }
        config.SetWriteOnDestroy(false);
    }
    app.Shutdown();
    return ctx.projectSaveFailed ? kExitFailure : code;
}

}  // namespace

int main(int argc, char** argv) { return finished(run(argc, argv)); }
