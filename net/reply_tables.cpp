#include "net/reply_tables.h"

#include <cstddef>

namespace sl {
namespace {

struct CodeText {
    int code;
    const char* text;
};

constexpr CodeText kFtpReplies[] = {
    {110, "Restart marker reply."},
    {120, "Service ready in nnn minutes."},
    {125, "Data connection already open; transfer starting."},
    {150, "File status okay; about to open data connection."},
    {200, "Command okay."},
    {202, "Command not implemented, superfluous at this site."},
    {211, "System status, or system help reply."},
    {212, "Directory status."},
    {213, "File status."},
    {214, "Help message."},
    {215, "NAME system type."},
    {220, "Service ready for new user."},
    {221, "Service closing control connection."},
    {225, "Data connection open; no transfer in progress."},
    {226, "Closing data connection."},
    {227, "Entering Passive Mode (h1,h2,h3,h4,p1,p2)."},
    {229, "Entering Extended Passive Mode (|||port|)."},
    {230, "User logged in, proceed."},
    {234, "Security data exchange complete."},
    {250, "Requested file action okay, completed."},
    {257, "PATHNAME created."},
    {331, "User name okay, need password."},
    {332, "Need account for login."},
    {350, "Requested file action pending further information."},
    {421, "Service not available, closing control connection."},
    {425, "Can't open data connection."},
    {426, "Connection closed; transfer aborted."},
    {431, "Need some unavailable resource to process security."},
    {450, "Requested file action not taken, file unavailable (e.g., file busy)."},
    {451, "Requested action aborted: local error in processing."},
    {452, "Requested action not taken, insufficient storage space in system."},
    {500, "Syntax error, command unrecognized."},
    {501, "Syntax error in parameters or arguments."},
    {502, "Command not implemented."},
    {503, "Bad sequence of commands."},
    {504, "Command not implemented for that parameter."},
    {521, "Data connection cannot be opened with this PROT setting."},
    {522, "Network protocol not supported."},
    {530, "Not logged in."},
    {532, "Need account for storing files."},
    {533, "Command protection level denied for policy reasons."},
    {534, "Request denied for policy reasons."},
    {536, "Requested PROT level not supported by mechanism."},
    {550, "Requested action not taken, file unavailable (e.g., file not found, no access)."},
    {551, "Requested action aborted: page type unknown."},
    {552, "Requested file action aborted, exceeded storage allocation."},
    {553, "Requested action not taken."},
};

// A code missing here counts as unknown even when HTTP defines it: 206 gives nullptr, while 404
// gives "Not found".
constexpr CodeText kHttpStatuses[] = {
    {200, "OK"},
    {202, "Accepted"},
    {204, "No content"},
    {300, "Multiple choices"},
    {301, "Moved permanently"},
    {302, "Moved temporarily"},
    {303, "See other"},
    {304, "Not modified"},
    {307, "Temporary redirect"},
    {308, "Permanent redirect"},
    {400, "Bad request"},
    {401, "Unauthorized"},
    {403, "Forbidden"},
    {404, "Not found"},
    {500, "Internal server error"},
    {501, "Not implemented"},
    {502, "Bad gateway"},
    {503, "Service unavailable"},
};

// N is deduced from the array passed in, so a table can gain or lose rows with no count to keep in
// step.
template <std::size_t N>
const char* find(const CodeText (&table)[N], int code) {
    for (const CodeText& e : table)
        if (e.code == code) return e.text;
    return nullptr;
}

}  // namespace

// Test the result for nullptr before it goes to StoredReply::Set, which assigns it to a
// std::string.
const char* FtpReplyText(int code) { return find(kFtpReplies, code); }
const char* HttpStatusText(int code) { return find(kHttpStatuses, code); }

}  // namespace sl
