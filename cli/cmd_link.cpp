// siteloom-cli link: a client of the editor link of a running Siteloom.
#include "app/editor_link.h"
#include "base/exchange_record.h"
#include "base/program_dir.h"
#include "app/editor_link_server.h"
#include "cli/cli.h"
#include "platform/link_socket.h"

#include <cstdint>
#include <cstdio>
#include <optional>

namespace sl::cli {
namespace {

// Sends one request over the editor link and prints what comes back. A request travels in two
// parts: the message number and two parameters go over the socket, while paths, position, owner
// window and search fields go through an exchange file in the program directory. runLink therefore
// reads that file, overlays the fields named by options and writes it back before it sends
// anything. Afterwards it reads the file again, because answer fields come back through it too.
struct RequestName {
    const char* name;
    int message;
};

const RequestName kRequests[] = {
    {"is-open", kLinkIsProjectOpen},  {"project-dir", kLinkProjectDirectory},
    {"search", kLinkSearchReplace},   {"copy", kLinkCopyIntoProject},
    {"contains", kLinkIsInProject},   {"add", kLinkAddToProject},
    {"tool-menu", kLinkFillToolMenu}, {"windows-menu", kLinkRebuildWindowsMenu},
    {"command", kLinkWindowsCommand}, {"browser-path", kLinkBrowserPath},
    {"messages", kLinkShowMessages},  {"log-path", kLinkLogPath},
    {"edit", kLinkEditFile},
};

// Names are tried first, then the text is read as a whole number within the link's message range.
// A number needs no entry in the table: "search" is found by name, while 1127, which has no name
// here, still passes as a number. On false, message keeps its old value.
[[nodiscard]] bool parseRequest(const std::string& text, int& message) {
    for (const RequestName& r : kRequests)
        if (text == r.name) {
            message = r.message;
            return true;
        }
    long long v = 0;
    if (!ParseWholeNumber(text, kLinkFirstMessage, kLinkLastMessage, v)) return false;
    message = static_cast<int>(v);
    return true;
}

// A template because the record's fields can differ in capacity; the limit in the message comes
// from the field's own type. It relies on assign returning false for text that does not fit.
template <class Field>
[[nodiscard]] bool setField(Field& field, const std::string& value, const char* option) {
    if (field.assign(value)) return true;
    Fail(std::string(option) + " takes at most " + std::to_string(Field::capacity()) + " characters");
    return false;
}

int runLink(Context&, const std::vector<std::string>& args) {
    Options o(args);
    std::string path, secondPath, find, replaceWith;
    // Optionals keep "not given" apart from a given 0: --position 0 overwrites the kept position,
    // while no --position leaves it as the last exchange had it.
    std::optional<std::int32_t> position, first, second;
    std::optional<std::uint32_t> owner;
    bool havePath = o.value("--path", path);
    bool haveSecond = o.value("--second-path", secondPath);
    if (!o.number<std::int32_t>("--position", 0, INT32_MAX, position) ||
        !o.number<std::int32_t>("--wparam", INT32_MIN, INT32_MAX, first) ||
        !o.number<std::int32_t>("--lparam", INT32_MIN, INT32_MAX, second) ||
        !o.number<std::uint32_t>("--owner", 0, UINT32_MAX, owner))
        return kExitFailure;
    bool haveFind = o.value("--find", find);
    bool haveReplace = o.value("--replace-with", replaceWith);
    bool caseSensitive = o.flag("--case");
    bool replaceWanted = o.flag("--replace");
    std::vector<std::string> rest = o.positional();
    // complete() is asked once the options and the positional words have been taken, so a new
    // option has to be read above this point.
    if (!o.complete() || rest.size() != 1) {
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
    if (!ReadExchangeFile(exchange, record)) record = ExchangeRecord{};  // none yet: every field empty
    // A value that is too long ends the command here, before the file is rewritten, so the
    // previous exchange stays on disk unchanged.
    if (havePath && !setField(record.path, path, "--path")) return kExitFailure;
    if (haveSecond && !setField(record.secondPath, secondPath, "--second-path")) return kExitFailure;
    if (haveFind && !setField(record.search.find, find, "--find")) return kExitFailure;
    if (haveReplace && !setField(record.search.replace, replaceWith, "--replace-with")) return kExitFailure;
    if (position) record.position = *position;
    if (owner) record.ownerWindow = *owner;
    // The two switches are stored as a group: any of the four search options sets both. With
    // --find alone, a 1 left in caseSensitive by the last exchange becomes 0, while the old
    // replacement text stays. With none of the four, both switches keep their values.
    if (haveFind || haveReplace || caseSensitive || replaceWanted) {
        record.search.caseSensitive = caseSensitive ? 1 : 0;
        record.search.replaceWanted = replaceWanted ? 1 : 0;
    }
    LinkRequest request;
    request.message = static_cast<std::uint32_t>(message);
    if (first) request.first = *first;
    if (second) request.second = *second;
    // A failed write stops the command before sending, so the running program is not asked to act
    // on fields of an earlier exchange.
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
    // The result is only printed; whatever its value, a request that was answered ends with
    // kExitOk.
    std::printf("answer: %d\n", answer.result);
    ExchangeRecord after;
    if (ReadExchangeFile(exchange, after)) {
        std::printf("path: %s\n", after.path.c_str());
        std::printf("second path: %s\n", after.secondPath.c_str());
        std::printf("position: %d\n", after.position);
    }
    std::size_t start = 0;
    // Prints one line for each piece between newlines. For "a\nb", start 0 and end 1 print a,
    // start 2 and end 3 print b, and start 4 ends the loop. A trailing newline adds no empty line,
    // but an empty piece in the middle is printed.
    while (start < answer.text.size()) {
        std::size_t end = answer.text.find('\n', start);
        if (end == std::string::npos) end = answer.text.size();
        std::printf("menu: %s\n", answer.text.substr(start, end - start).c_str());
        start = end + 1;
    }
    return kExitOk;
}

Registrar link(
    {"link", "send an editor-link request to the running program",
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
