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

bool AlwaysReadsOnly(const std::vector<std::string>&) { return true; }

std::function<bool(const std::vector<std::string>&)> ReadsOnlyWith(std::string flag) {
    return [flag = std::move(flag)](const std::vector<std::string>& args) {
        for (const std::string& a : args)
            if (a == flag) return true;
        return false;
    };
}

void Fail(const std::string& text) { std::fprintf(stderr, "siteloom-cli: %s\n", text.c_str()); }

}  // namespace sl::cli
