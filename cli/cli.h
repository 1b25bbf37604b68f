// siteloom-cli: every operation that needs no window. Commands register
// themselves; main parses the global options and runs one command between
// the program's start-up and shutdown.
#pragma once

#include "base/headless_ui.h"
#include "cli/options.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sl::cli {

enum ExitCode : int {
    kExitOk = 0,
    kExitProblems = 1,
    kExitFailure = 2
};

// The longest reply wait that a timeout option takes, in seconds.
inline constexpr std::int32_t kMostTimeoutSeconds = 3600;

struct Context {
    HeadlessUi& ui;
    int verbosity = 0;  // -1 quiet, 0 normal, 1 verbose
    // Log lines the previous command left, read before start-up, for a
    // command that reads them (Command::readsPreviousLog).
    std::vector<std::string> previousLog;
    long drainMilliseconds = 1000;  // the configuration's, or --drain-ms
    // Set when the project could not be saved as the command ended.
    bool projectSaveFailed = false;
    // The command saved the project as its last change: it is not written again as it closes.
    bool projectSavedLast = false;
    // The command only reads: start-up writes no file for it.
    bool readOnly = false;
    // The command found nothing to change (an upload with every file up to
    // date): it ends as one that only read, writing neither the project nor
    // the configuration.
    bool changedNothing = false;
};

struct Command {
    std::string name;
    std::string summary;  // one line for the command list
    std::string usage;  // full help text for "COMMAND --help"
    std::function<int(Context&, const std::vector<std::string>&)> run;
    // False for a client of a running program: it must neither empty that
    // program's log nor write its configuration, so start-up is skipped.
    bool needsStartup = true;
    // True when the command, with these words, only reads: it starts no new
    // log and writes no file (the configuration, the project) of its own.
    std::function<bool(const std::vector<std::string>&)> readsOnly = {};
    // The command lists the previous command's log (Context::previousLog);
    // no other command pays for reading it.
    bool readsPreviousLog = false;
};

// For Command::readsOnly: always, or only when a word of the command is `flag`.
[[nodiscard]] bool AlwaysReadsOnly(const std::vector<std::string>& args);
[[nodiscard]] std::function<bool(const std::vector<std::string>&)> ReadsOnlyWith(std::string flag);

// Adds a command; called from static registrars in each command file.
void RegisterCommand(Command command);
[[nodiscard]] const std::vector<Command>& Commands();

struct Registrar {
    explicit Registrar(Command c) { RegisterCommand(std::move(c)); }
};

// Reports a failure to stderr: "siteloom-cli: <text>". Only the first
// failure of a run is printed: it is the cause, what follows comes of it.
void Fail(const std::string& text);
// True once Fail was called.
[[nodiscard]] bool Failed();

// The command being run, for the messages that point to its help.
void SetCommandName(std::string name);
[[nodiscard]] const std::string& CommandName();

// The command whose name is nearest to `name` (one or two letters off, or
// two swapped); "" when none is that near.
[[nodiscard]] std::string NearestCommand(const std::string& name);

}  // namespace sl::cli
