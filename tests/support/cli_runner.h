// Runs the real siteloom-cli binary of this build with a program directory.
#pragma once

#include <string>

namespace sl::test {

struct CliResult {
    int status = -1;  // the exit status, -1 when it did not exit normally
    std::string out;  // stdout and stderr together
    std::string err;  // stderr alone, with RunCliApart
};

// `args` is passed to the shell as written (quote paths with spaces);
// with `cwd`, the command runs in that directory.
CliResult RunCli(const std::string& home, const std::string& args, const std::string& cwd = "");
// As RunCli, but `out` holds stdout alone and `err` stderr alone.
CliResult RunCliApart(const std::string& home, const std::string& args, const std::string& cwd = "");

}  // namespace sl::test
