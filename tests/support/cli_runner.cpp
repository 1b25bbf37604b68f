#include "support/cli_runner.h"

#include <array>
#include <cstdio>
#include <sys/wait.h>

namespace sl::test {

CliResult RunCli(const std::string& home, const std::string& args, const std::string& cwd) {
    std::string cmd = std::string(SITELOOM_BINARY_DIR) + "/siteloom-cli --home '" + home + "' " + args + " 2>&1";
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

}  // namespace sl::test
