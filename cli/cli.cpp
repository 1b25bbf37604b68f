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

bool Options::flag(const std::string& name) {
    for (std::size_t i = 0; i < args_.size(); ++i) {
        if (!taken_[i] && args_[i] == name) {
            taken_[i] = true;
            return true;
        }
    }
    return false;
}

bool Options::value(const std::string& name, std::string& out) {
    for (std::size_t i = 0; i < args_.size(); ++i) {
        if (taken_[i]) continue;
        if (args_[i] == name && i + 1 < args_.size()) {
            taken_[i] = taken_[i + 1] = true;
            out = args_[i + 1];
            return true;
        }
        if (args_[i].rfind(name + "=", 0) == 0) {
            taken_[i] = true;
            out = args_[i].substr(name.size() + 1);
            return true;
        }
    }
    return false;
}

std::vector<std::string> Options::positional() const {
    std::vector<std::string> r;
    for (std::size_t i = 0; i < args_.size(); ++i)
        if (!taken_[i] && (args_[i].empty() || args_[i][0] != '-' || args_[i] == "-")) r.push_back(args_[i]);
    return r;
}

std::vector<std::string> Options::unknown() const {
    std::vector<std::string> r;
    for (std::size_t i = 0; i < args_.size(); ++i)
        if (!taken_[i] && args_[i].size() > 1 && args_[i][0] == '-') r.push_back(args_[i]);
    return r;
}

}  // namespace sl::cli
