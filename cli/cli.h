// siteloom-cli: every operation that needs no window. Commands register
// themselves; main parses the global options and runs one command between
// the program's start-up and shutdown.
#pragma once

#include "base/headless_ui.h"

#include <functional>
#include <string>
#include <vector>

namespace sl::cli {

enum ExitCode : int { kExitOk = 0, kExitProblems = 1, kExitFailure = 2 };

struct Context {
    HeadlessUi& ui;
    int verbosity = 0;  // -1 quiet, 0 normal, 1 verbose
    // Log lines the previous command left, read before start-up emptied the log.
    std::vector<std::string> previousLog;
    long drainMilliseconds = 1000;
};

struct Command {
    std::string name;
    std::string summary;  // one line for the command list
    std::string usage;    // full help text for "COMMAND --help"
    std::function<int(Context&, const std::vector<std::string>&)> run;
    // False for a client of a running program: it must neither empty that
    // program's log nor write its configuration, so start-up is skipped.
    bool needsStartup = true;
};

// Adds a command; called from static registrars in each command file.
void RegisterCommand(Command command);
const std::vector<Command>& Commands();

struct Registrar {
    explicit Registrar(Command c) { RegisterCommand(std::move(c)); }
};

// Reports a failure to stderr: "siteloom-cli: <text>".
void Fail(const std::string& text);

// Tiny option parser: "--name value", "--name=value" and flags.
class Options {
public:
    Options(const std::vector<std::string>& args) : args_(args) {}
    bool flag(const std::string& name);
    bool value(const std::string& name, std::string& out);
    // Everything that is not an option, after options were taken.
    std::vector<std::string> positional() const;
    // Options left untaken; a command fails on them.
    std::vector<std::string> unknown() const;

private:
    std::vector<std::string> args_;
    std::vector<bool> taken_ = std::vector<bool>(args_.size(), false);
};

}  // namespace sl::cli
