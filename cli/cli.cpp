#include "cli/cli.h"

#include <cstdio>

namespace sl::cli {
namespace {
std::vector<Command>& table() {
    static std::vector<Command> commands;
    return commands;
}
}  // namespace

void RegisterCommand(Command command) { table().push_back(std::move(command)); }
const std::vector<Command>& Commands() { return table(); }

void Fail(const std::string& text) { std::fprintf(stderr, "siteloom-cli: %s\n", text.c_str()); }

}  // namespace sl::cli
