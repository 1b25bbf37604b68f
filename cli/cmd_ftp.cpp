// "siteloom-cli ftp" and "siteloom-cli telnet": scripted sessions through
// the same client the upload and the session windows use.
#include "app/cconfig.h"
#include "base/clog.h"
#include "base/paths.h"
#include "app/registry.h"
#include "cli/cli.h"
#include "cli/host_option.h"
#include "net/chost.h"
#include "net/net_settings.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>

namespace sl::cli {
namespace {

const char* kFtpUsage =
    "Usage: siteloom-cli ftp ACTION ARGS (--setup NAME | --host H --user U --password-file F)\n"
    "                        [--account-file F] [--timeout S] [--port N] [--data-port N]\n"
    "                        [--ascii | --binary] [--passive] [--ftp-key-file F]\n\n"
    "Actions:\n"
    "  ls [PATH]          list a host directory\n"
    "  get REMOTE [LOCAL] fetch a file (LOCAL defaults to the remote file's name here)\n"
    "  put LOCAL [REMOTE] send a file (REMOTE defaults to the local file's name)\n"
    "  mkdir DIR          create a host directory\n"
    "  rm FILE            delete a host file\n"
    "  mv FROM TO         rename a host file\n"
    "  chmod MODE FILE    set access permissions with SITE chmod, or SFTP's chmod (MODE as 644)\n\n"
    "--setup names one of the FTP setups of the configuration. Files go as ASCII or\n"
    "binary by their kind unless --ascii or --binary is given. The server connects\n"
    "back to local data ports from --data-port on (default 1025; 0 lets the system\n"
    "choose a free port for each transfer); with --passive the data connections go\n"
    "from here to the server instead (EPSV, or PASV where the server lacks it).\n"
    "--timeout is the wait for each reply, 1 to 3600 seconds (default: the setup's,\n"
    "else 30).\n\n"
    "The host may name a port and be written as a URL: ftp.example.org,\n"
    "ftp.example.org:2121, ftp://ftp.example.org:2121/, [2001:db8::1]:21. A port\n"
    "written in the host wins over --port. An sftp://host[:port] host is reached\n"
    "over SSH (port 22 unless one is written or --port names another than 21): its\n"
    "host key is checked against the trusted hosts (--yes or --no answer the\n"
    "question about an unknown one), and the log-on uses --ftp-key-file (the\n"
    "setup's key file), else ssh-agent when it runs, else the password. SFTP moves\n"
    "every file as it is (--ascii changes nothing there). An ftps:// host speaks FTP\n"
    "over TLS (AUTH TLS before the log-on, every data connection under TLS): a\n"
    "certificate this system does not vouch for is trusted only with --yes or\n"
    "--interactive, and remembered (siteloom-cli trust list).";

const char* kTelnetUsage =
    "Usage: siteloom-cli telnet --setup NAME [--port N]\n\n"
    "Connects to the host of the named Telnet setup, runs its log-on script and\n"
    "reports whether it succeeded; then logs off.";

// First line of a file, without its line end; false when unreadable.
[[nodiscard]] bool readSecret(const std::string& path, std::string& out) {
    // Opened as binary, so the bytes of the secret arrive unchanged and a CR of a CR LF line end
    // has to be removed below.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // The result of getline is not looked at: an empty file counts as readable and gives an empty
    // secret. Only a file that cannot be opened returns false.
    std::getline(in, out);
    if (!out.empty() && out.back() == '\r') out.pop_back();
    return true;
}

// Copies a value into a fixed-size field and reports one that does not fit instead of letting it
// be cut short. The limit in the message is N - 1, so a field of 64 names 63 characters. `name` is
// the wording for the user; the value itself is never printed, as it may be a password.
template <std::size_t N>
[[nodiscard]] bool put(FixedText<N>& field, const std::string& value, const char* name) {
    if (field.assign(value)) return true;
    Fail(std::string(name) + " is longer than " + std::to_string(N - 1) + " characters");
    return false;
}

// Fills `setup` from a stored setup or from --host, --user and the password file, then lays the
// account, key file and timeout options over either. Returns false once something was refused;
// `setup` may then be half filled, so the caller must not connect with it.
[[nodiscard]] bool ftpSetupFrom(Options& o, FtpSetup& setup) {
    std::string name, host, user, passwordFile, accountFile;
    if (o.value("--setup", name)) {
        // The first setup of that name wins. It is copied, so the options applied later change
        // this session only and not the stored configuration.
        for (const FtpSetup& s : App().config->values().ftpSetups) {
            if (s.name.str() == name) {
                setup = s;
                break;
            }
        }
        // The name doubles as the mark of success: without a match `setup` still has its initial
        // name, which differs from the one asked for.
        if (setup.name.str() != name) {
            Fail("no FTP setup named \"" + name + "\"");
            return false;
        }
    } else {
        // Host and user are both required here, the password file is not: without it the password
        // stays empty, as a log-on by key file or ssh-agent needs none.
        if (!o.value("--host", host) || !o.value("--user", user)) {
            Fail("ftp needs --setup NAME or --host H --user U --password-file F");
            return false;
        }
        std::string password;
        if (o.value("--password-file", passwordFile) && !readSecret(passwordFile, password)) {
            Fail("cannot read the password file " + passwordFile);
            return false;
        }
        // The checks run left to right and stop at the first that fails, so the failure reported
        // belongs to the first bad value.
        if (!put(setup.host, host, "--host") || !CheckHostOption("--host", host) || !put(setup.user, user, "--user") ||
            !put(setup.password, password, "the password"))
            return false;
    }
    std::string account;
    // Outside the branches above, so an account file also replaces the account of a stored setup.
    if (o.value("--account-file", accountFile)) {
        if (!readSecret(accountFile, account)) {
            Fail("cannot read the account file " + accountFile);
            return false;
        }
        if (!put(setup.account, account, "the account")) return false;
    }
    if (!TakeKeyFileOption(o, setup.keyFile)) return false;
    // The setup's own timeout is passed in as the starting value and gives way only to an option
    // from 1 to kMostTimeoutSeconds.
    return o.number<std::int32_t>("--timeout", 1, kMostTimeoutSeconds, setup.timeout);
}

// Checks the whole command line before it opens a connection, then runs exactly one action and
// disconnects. A wrong action, word count, name or mode therefore never reaches the server. Every
// failure gives exit status 2.
int runFtp(Context& ctx, const std::vector<std::string>& args) {
    Options o(args);
    FtpSetup setup;
    int port = kFtpPort;
    // Optional because 0 is a valid choice (the system picks the port) and must stay distinct from
    // an option that was not given.
    std::optional<int> dataPort;
    if (!ftpSetupFrom(o, setup) || !o.port("--port", port) || !o.port("--data-port", dataPort, AnyPort::Allowed))
        return kExitFailure;
    if (dataPort) {
        // Both values are set, and before the connection is made, so that the transfers of this
        // session start from the given port. Without the option neither is touched.
        SetFirstDataPort(*dataPort);
        SetNextDataPort(*dataPort);
    }
    // --passive switches a stored setup to passive as well; it never switches one off.
    if (o.flag("--passive")) setup.passive = true;
    std::string modeFlag;
    if (!o.oneOf({"--ascii", "--binary"}, modeFlag)) return kExitFailure;
    // With neither flag modeFlag is empty and the kind of each file decides.
    const int mode = modeFlag == "--ascii" ? kModeAscii : modeFlag == "--binary" ? kModeBinary : kModeAutomatic;
    std::vector<std::string> words = o.positional();
    if (!o.complete()) return kExitFailure;
    if (words.empty()) {
        Fail("ftp needs an action (see siteloom-cli ftp --help)");
        return kExitFailure;
    }
    const std::string action = words[0];
    // The action word itself is not counted: "get a.txt b.txt" gives n = 2.
    const std::size_t n = words.size() - 1;
    // The fewest and most words each action takes after its name. The code below indexes `words`
    // on the strength of this table, so an action added to the chain at the end needs a row here
    // too. For "mv a.htm" n is 1, below the least of 2, and the command is refused before words[2]
    // is read.
    struct Arity {
        const char* name;
        std::size_t least, most;
    } arities[] = {{"ls", 0, 1}, {"get", 1, 2}, {"put", 1, 2},  {"mkdir", 1, 1},
                   {"rm", 1, 1}, {"mv", 2, 2},  {"chmod", 2, 2}};
    const Arity* arity = nullptr;
    for (const Arity& a : arities)
        if (action == a.name) arity = &a;
    if (!arity) {
        Fail("unknown ftp action \"" + action + "\" (see siteloom-cli ftp --help)");
        return kExitFailure;
    }
    if (n < arity->least || n > arity->most) {
        Fail("wrong number of arguments for ftp " + action + " (see siteloom-cli ftp --help)");
        return kExitFailure;
    }
    // A line break in a name would end the FTP command and start another.
    for (std::size_t i = 1; i < words.size(); ++i) {
        // Local names are checked as well as host names. words[0] is left out because it has
        // already matched a name of the table.
        if (HasLineBreak(words[i])) {
            Fail("ftp " + action + ": a name holds a line break or NUL character; nothing was sent");
            return kExitFailure;
        }
    }
    std::string local;
    int permissions = 0;
    if (action == "get") {
        if (n == 2) {
            local = words[2];
        } else {
            // The name comes from the server side: it must be a plain file
            // name so the file lands in the current directory and nowhere else.
            local = FileNamePart(words[1]);
            // "get /pub/a.txt" saves to "a.txt". A remote path that leaves no usable name is
            // refused, and the user has to name the local file. A LOCAL given by the user is taken
            // as it stands, directories included.
            if (!IsPlainFileName(local)) {
                Fail("\"" + words[1] + "\" gives no plain local file name; name the local file");
                return kExitFailure;
            }
        }
    } else if (action == "chmod") {
        const std::string& m = words[1];
        // One to four digits from 0 to 7: "644" and "0755" pass, while "888", "u+x" and "00644"
        // are refused.
        bool octal = !m.empty() && m.size() <= 4;
        for (char c : m) octal = octal && c >= '0' && c <= '7';
        if (!octal) {
            Fail("chmod needs a mode of octal digits such as 644");
            return kExitFailure;
        }
        // The digits are read as a decimal number, not converted from octal: "644" becomes the int
        // 644, not 420. The digit check above limits the value to 7777, so atoi cannot overflow.
        permissions = std::atoi(m.c_str());
    }

    CHost host(ctx.ui);
    // A failed connection returns at once; DisconnectFtp below is reached only after a successful
    // one.
    if (!host.ConnectFtp(setup, port)) return kExitFailure;
    bool ok = false;
    UploadSettings settings;
    // Of the actions only chmod hands these settings on.
    settings.stopOnPermError = 1;
    if (action == "ls") {
        std::vector<std::string> lines;
        // Without a path an empty one is passed. The lines are gathered first and printed only on
        // success, so a listing that broke off prints nothing to stdout.
        ok = host.ListDirectory(n ? words[1] : "", lines);
        if (ok)
            for (const std::string& l : lines) std::printf("%s\n", l.c_str());
    } else if (action == "get") {
        ok = host.ReceiveFile(words[1], local, mode);
    } else if (action == "put") {
        // Without REMOTE the local file name loses its directory: "put out/a.htm" sends to
        // "a.htm".
        ok = host.SendFile(words[1], n == 2 ? words[2] : FileNamePart(words[1]), mode);
    } else if (action == "mkdir") {
        ok = host.MakeDirectory(words[1]);
    } else if (action == "rm") {
        ok = host.Delete(words[1]);
    } else if (action == "mv") {
        ok = host.Rename(words[1], words[2]);
    } else if (action == "chmod") {
        // The command line has the mode first and the file second, the call the other way round.
        // Success also needs noSiteCommand() to be false, since a server without the SITE command
        // has changed no permissions.
        ok = host.SetPermissions(words[2], permissions, settings) && !host.noSiteCommand();
    }
    // Reached whether the action worked or not, so an open session is closed on both paths before
    // the exit status is given.
    host.DisconnectFtp();
    return ok ? kExitOk : kExitFailure;
}

// Connects with a stored Telnet setup, which has its log-on script, and reports how the script
// ended. There is no --host form as there is for ftp.
int runTelnet(Context& ctx, const std::vector<std::string>& args) {
    Options o(args);
    std::string name;
    int port = kTelnetPort;
    if (!o.value("--setup", name)) {
        Fail("telnet needs --setup NAME");
        return kExitFailure;
    }
    if (!o.port("--port", port)) return kExitFailure;
    if (!o.complete() || !o.positional().empty()) {
        Fail("telnet takes only --setup and --port (see siteloom-cli telnet --help)");
        return kExitFailure;
    }
    const TelnetSetup* setup = nullptr;
    // The loop does not stop at a match, so the last of several setups with one name is used,
    // whereas ftp takes the first. The pointer refers to the configuration's own entry, which has
    // to stay in place until the session ends.
    for (const TelnetSetup& s : App().config->values().telnetSetups)
        if (s.name.str() == name) setup = &s;
    if (!setup) {
        Fail("no Telnet setup named \"" + name + "\"");
        return kExitFailure;
    }
    CHost host(ctx.ui);
    if (!host.ConnectTelnet(*setup, true, port)) {
        // Written directly and not through Fail, which prints only the first failure of a run:
        // this line appears even after an earlier message.
        std::fprintf(stderr, "log-on script of \"%s\" failed\n", name.c_str());
        return kExitFailure;
    }
    std::printf("log-on script of \"%s\" succeeded\n", name.c_str());
    host.LogOff();
    return kExitOk;
}

// Both commands keep the default needsStartup, because they look up their setups in the
// configuration that start-up provides.
Registrar ftpCommand({"ftp", "an FTP session: ls, get, put, mkdir, rm, mv, chmod", kFtpUsage, runFtp});
Registrar telnetCommand({"telnet", "run a Telnet setup's log-on script", kTelnetUsage, runTelnet});

}  // namespace
}  // namespace sl::cli
