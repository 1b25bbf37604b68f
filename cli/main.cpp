// siteloom-cli [global options] COMMAND [options]
#include "base/bfile.h"
#include "base/clog.h"
#include "base/program_dir.h"
#include "app/registry.h"
#include "platform/sound_output.h"
#include "cli/cli.h"
#include "cli/lifecycle.h"
#include "net/net_settings.h"
#include "project/cdoc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace sl;
using namespace sl::cli;

namespace {

void printUsage() {
    std::printf(
        "Usage: siteloom-cli [global options] COMMAND [options]\n\n"
        "Global options:\n"
        "  --home DIR       the program directory (default: beside the executable)\n"
        "  -v, --verbose    more output\n"
        "  -q, --quiet      less output\n"
        "  --yes            answer every question Yes\n"
        "  --no             answer every question No\n"
        "  --interactive    ask questions on the terminal\n"
        "  --drain-ms N     the silence that ends a protocol drain (default 1000)\n\n"
        "Commands:\n");
    for (const Command& c : Commands()) std::printf("  %-14s %s\n", c.name.c_str(), c.summary.c_str());
    std::printf("\n\"siteloom-cli COMMAND --help\" describes a command.\n");
}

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

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    HeadlessAnswers answers = HeadlessAnswers::Default;
    int verbosity = 0;
    long drainMs = 1000;
    std::size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--home" && i + 1 < args.size()) {
            SetProgramDirectoryOverride(args[++i]);
        } else if (a.rfind("--home=", 0) == 0) {
            SetProgramDirectoryOverride(a.substr(7));
        } else if (a == "-v" || a == "--verbose") {
            verbosity = 1;
        } else if (a == "-q" || a == "--quiet") {
            verbosity = -1;
        } else if (a == "--yes") {
            answers = HeadlessAnswers::Yes;
        } else if (a == "--no") {
            answers = HeadlessAnswers::No;
        } else if (a == "--interactive") {
            answers = HeadlessAnswers::Interactive;
        } else if (a == "--drain-ms" && i + 1 < args.size()) {
            char* end = nullptr;
            drainMs = std::strtol(args[++i].c_str(), &end, 10);
            if (!end || *end || drainMs < 0) {
                Fail("--drain-ms needs a number of milliseconds");
                return kExitFailure;
            }
        } else if (a == "-h" || a == "--help" || a == "help") {
            printUsage();
            return kExitOk;
        } else if (!a.empty() && a[0] == '-') {
            Fail("unknown global option " + a + " (see siteloom-cli --help)");
            return kExitFailure;
        } else {
            break;
        }
    }
    if (i >= args.size()) {
        printUsage();
        return kExitFailure;
    }
    const std::string name = args[i];
    std::vector<std::string> rest(args.begin() + static_cast<long>(i) + 1, args.end());
    const Command* command = nullptr;
    for (const Command& c : Commands())
        if (c.name == name) command = &c;
    if (!command) {
        Fail("unknown command \"" + name + "\" (see siteloom-cli --help)");
        return kExitFailure;
    }
    for (const std::string& a : rest) {
        if (a == "--help" || a == "-h") {
            std::printf("%s\n", command->usage.c_str());
            return kExitOk;
        }
    }

    SetDrainMilliseconds(drainMs);
    HeadlessUi ui(answers);
    ui.SetQuiet(verbosity < 0);
    Context ctx{ui, verbosity, {}, drainMs};
    // The log of the previous command is read before start-up empties it.
    ctx.previousLog = readPreviousLog(ProgramDirectory() + "korbinet.log");

    if (!command->needsStartup) return command->run(ctx, rest);

    Application app(ui, SystemSoundOutput(), CliLifecycleHooks(ctx));
    app.Startup("");
    int code = command->run(ctx, rest);
    // Whatever the command, entries dropped for want of room in the project
    // are lost work: the command failed, and says how much it lost.
    if (App().project && App().project->LeftOutEntries() > 0) {
        Fail("the project is full: " + std::to_string(App().project->LeftOutEntries()) +
             " entries were left out (a project lists at most " + std::to_string(kMaxTableRows) + " entries)");
        code = kExitFailure;
    }
    app.Shutdown();
    return code;
}
