// siteloom-cli link: a client of the editor link of a running Siteloom.
#include "app/editor_link.h"
#include "base/exchange_record.h"
#include "base/program_dir.h"
#include "app/editor_link_server.h"
#include "cli/cli.h"
#include "platform/link_socket.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <tuple>

namespace sl::cli {
namespace {

struct RequestName {
    const char* name;
    int message;
};

const RequestName kRequests[] = {
    {"is-open", kLinkIsProjectOpen},       {"project-dir", kLinkProjectDirectory},
    {"search", kLinkSearchReplace},        {"copy", kLinkCopyIntoProject},
    {"contains", kLinkIsInProject},        {"add", kLinkAddToProject},
    {"tool-menu", kLinkFillToolMenu},      {"windows-menu", kLinkRebuildWindowsMenu},
    {"command", kLinkWindowsCommand},      {"browser-path", kLinkBrowserPath},
    {"messages", kLinkShowMessages},       {"log-path", kLinkLogPath},
    {"edit", kLinkEditFile},
};

bool parseNumber(const std::string& text, long low, long high, long& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (errno || !end || *end || v < low || v > high) return false;
    out = v;
    return true;
}

bool parseRequest(const std::string& text, int& message) {
    for (const RequestName& r : kRequests)
        if (text == r.name) {
            message = r.message;
            return true;
        }
    long v = 0;
    if (!parseNumber(text, kLinkFirstMessage, kLinkLastMessage, v)) return false;
    message = static_cast<int>(v);
    return true;
}

template <class Field>
bool setField(Field& field, const std::string& value, const char* option) {
    if (field.assign(value)) return true;
    Fail(std::string(option) + " takes at most " + std::to_string(Field::capacity()) + " characters");
    return false;
}

int runLink(Context&, const std::vector<std::string>& args) {
    Options o(args);
    std::string path, secondPath, position, first, second, find, replaceWith, owner;
    bool havePath = o.value("--path", path);
    bool haveSecond = o.value("--second-path", secondPath);
    bool havePosition = o.value("--position", position);
    bool haveFirst = o.value("--wparam", first);
    bool haveSecondParam = o.value("--lparam", second);
    bool haveFind = o.value("--find", find);
    bool haveReplace = o.value("--replace-with", replaceWith);
    bool haveOwner = o.value("--owner", owner);
    bool caseSensitive = o.flag("--case");
    bool replaceWanted = o.flag("--replace");
    std::vector<std::string> rest = o.positional();
    if (!o.unknown().empty() || rest.size() != 1) {
        Fail("usage: siteloom-cli link REQUEST [options] (see siteloom-cli link --help)");
        return kExitFailure;
    }
    int message = 0;
    if (!parseRequest(rest[0], message)) {
        Fail("unknown request \"" + rest[0] + "\": give 1124 to 1139 or a request name");
        return kExitFailure;
    }

    // The exchange file keeps what the last exchange left; the options
    // change only the fields they name.
    const std::string exchange = ProgramDirectory() + kExchangeFileName;
    ExchangeRecord record;
    ReadExchangeFile(exchange, record);
    long number = 0;
    if (havePath && !setField(record.path, path, "--path")) return kExitFailure;
    if (haveSecond && !setField(record.secondPath, secondPath, "--second-path")) return kExitFailure;
    if (haveFind && !setField(record.search.find, find, "--find")) return kExitFailure;
    if (haveReplace && !setField(record.search.replace, replaceWith, "--replace-with")) return kExitFailure;
    if (havePosition) {
        if (!parseNumber(position, 0, INT32_MAX, number)) {
            Fail("--position needs a byte offset");
            return kExitFailure;
        }
        record.position = static_cast<std::int32_t>(number);
    }
    if (haveOwner) {
        if (!parseNumber(owner, 0, UINT32_MAX, number)) {
            Fail("--owner needs a window number");
            return kExitFailure;
        }
        record.ownerWindow = static_cast<std::uint32_t>(number);
    }
    if (haveFind || haveReplace || caseSensitive || replaceWanted) {
        record.search.caseSensitive = caseSensitive ? 1 : 0;
        record.search.replaceWanted = replaceWanted ? 1 : 0;
    }
    LinkRequest request;
    request.message = static_cast<std::uint32_t>(message);
    for (auto [given, text, target, name] : {std::tuple{haveFirst, &first, &request.first, "--wparam"},
                                             std::tuple{haveSecondParam, &second, &request.second, "--lparam"}}) {
        if (!given) continue;
        if (!parseNumber(*text, INT32_MIN, INT32_MAX, number)) {
            Fail(std::string(name) + " needs a number");
            return kExitFailure;
        }
        *target = static_cast<std::int32_t>(number);
    }
    if (!WriteExchangeFile(exchange, record)) {
        Fail("cannot write " + exchange);
        return kExitFailure;
    }

    LinkAnswer answer;
    std::string error;
    if (!SendLinkRequest(LinkSocketPath(ProgramDirectory()), request, answer, error)) {
        Fail(error);
        return kExitFailure;
    }
    std::printf("answer: %d\n", answer.result);
    ExchangeRecord after;
    if (ReadExchangeFile(exchange, after)) {
        std::printf("path: %s\n", after.path.c_str());
        std::printf("second path: %s\n", after.secondPath.c_str());
        std::printf("position: %d\n", after.position);
    }
    std::size_t start = 0;
    while (start < answer.text.size()) {
        std::size_t end = answer.text.find('\n', start);
        if (end == std::string::npos) end = answer.text.size();
        std::printf("menu: %s\n", answer.text.substr(start, end - start).c_str());
        start = end + 1;
    }
    return kExitOk;
}

Registrar link({"link", "send an editor-link request to the running program",
                "Usage: siteloom-cli link REQUEST [--path P] [--second-path P] [--position N] [--wparam N]\n"
                "                         [--lparam N] [--owner N] [--find T] [--replace-with T] [--case] [--replace]\n\n"
                "Writes \"korbinet.ipc\" with the fields given (the others stay as the last exchange left them),\n"
                "sends the request to the Siteloom that runs from the same program directory, and prints its\n"
                "answer and the answer fields of the exchange file.\n\n"
                "REQUEST is a number from 1124 to 1139 or one of: is-open (1125), project-dir (1126), search (1128),\n"
                "copy (1129), contains (1130), add (1131), tool-menu (1133), windows-menu (1134), command (1135),\n"
                "browser-path (1136), messages (1137), log-path (1138), edit (1139).\n"
                "  --wparam N, --lparam N   the request's two parameters (tool-menu: --wparam is the tool left out;\n"
                "                           command: --wparam is the Windows-menu command, 1000 to 1099)\n"
                "  --find, --replace-with, --case, --replace   the search-and-replace fields",
                runLink, false});

}  // namespace
}  // namespace sl::cli
