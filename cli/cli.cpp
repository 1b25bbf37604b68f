/*
 * Holds what the commands of the command line program share: the table they register in, the name
 * of the current one and the first failure. It also suggests a registered name for a mistyped one.
 */
#include "cli/cli.h"

#include <algorithm>
#include <cstdio>

namespace sl::cli {
namespace {
// Built on first use, so a command may register during static initialisation, whatever the order
// of the source files.
std::vector<Command>& table() {
    static std::vector<Command> commands;
    return commands;
}
}  // namespace

void RegisterCommand(Command command) { table().push_back(std::move(command)); }
const std::vector<Command>& Commands() { return table(); }

bool AlwaysReadsOnly(const std::vector<std::string>&) { return true; }

std::function<bool(const std::vector<std::string>&)> ReadsOnlyWith(std::string flag) {
    // The closure owns the flag, since it outlives this call.
    return [flag = std::move(flag)](const std::vector<std::string>& args) {
        for (const std::string& a : args)
            if (a == flag) return true;
        return false;
    };
}

namespace {
bool g_failed = false;
std::string g_commandName;

// Letters to change, add or remove, a swap of two neighbours counting one.
std::size_t distance(const std::string& a, const std::string& b) {
    // d[i][j] is the cost of turning the first i letters of a into the first j of b.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
            // "biuld" for "build" thus costs 1, not 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}
}  // namespace

// The first failure wins: later ones are not printed.
void Fail(const std::string& text) {
    if (g_failed) return;
    g_failed = true;
    std::fprintf(stderr, "siteloom-cli: %s\n", text.c_str());
}

bool Failed() { return g_failed; }

void SetCommandName(std::string name) { g_commandName = std::move(name); }
const std::string& CommandName() { return g_commandName; }

std::string NearestCommand(const std::string& name) {
    std::string best;
    // Accepts at most 2 changes. On a tie the command registered first stays; with none near
    // enough the result is empty.
    std::size_t bestDistance = 3;
    for (const Command& c : Commands()) {
        const std::size_t d = distance(name, c.name);
        if (d < bestDistance) {
            bestDistance = d;
            best = c.name;
        }
    }
    return best;
}

}  // namespace sl::cli
