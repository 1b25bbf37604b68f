/*
 * Runs the built siteloom-cli through the shell and collects what it prints and its exit status.
 * Both entry points build on one helper and differ only in where stderr goes: into the same pipe
 * as stdout, or into a temporary file that is read back after the command has ended.
 */
#include "support/cli_runner.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace sl::test {

namespace {

CliResult run(const std::string& home, const std::string& args, const std::string& cwd, const std::string& errors) {
    // The redirection comes last, so it applies to the final command in `args`.
    std::string cmd = std::string(SITELOOM_BINARY_DIR) + "/siteloom-cli --home '" + home + "' " + args + " " + errors;
    // With `&&`, a failed cd means the binary is not run and the shell's non-zero status is
    // returned.
    if (!cwd.empty()) cmd = "cd '" + cwd + "' && " + cmd;
    CliResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

}  // namespace

CliResult RunCli(const std::string& home, const std::string& args, const std::string& cwd) {
    return run(home, args, cwd, "2>&1");
}

CliResult RunCliApart(const std::string& home, const std::string& args, const std::string& cwd) {
    char name[] = "/tmp/siteloom-stderr-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return {};
    close(fd);
    // run() returns only after pclose() has waited for the command, so the file is complete when
    // it is read.
    CliResult r = run(home, args, cwd, std::string("2>'") + name + "'");
    if (FILE* f = std::fopen(name, "rb")) {
        std::array<char, 4096> buf;
        std::size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) r.err.append(buf.data(), n);
        std::fclose(f);
    }
    unlink(name);
    return r;
}

}  // namespace sl::test
