/*
 * Turns command-line words into a project's target settings and its file path. TakeProjectOptions
 * first lays the configured defaults over the target, then lets each option present overwrite one
 * field through small helpers, which all treat an absent option as success. The record is written
 * in place, so a failure leaves it partly filled. The project name must be set before the call, as
 * the target's name starts from it.
 */
#include "cli/project_options.h"

#include "cli/host_option.h"

#include "app/cconfig.h"
#include "base/paths.h"
#include "app/registry.h"

#include <cstdlib>
#include <fstream>

namespace sl::cli {

const char* const kProjectOptionsHelp =
    "  --target NAME           the first target's name (default: the project name)\n"
    "  --site-url URL          the web site's URL\n"
    "  --remote-dir DIR        home directory on the server\n"
    "  --publish-dir DIR       publication directory on this computer\n"
    "  --home-local FILE       the home page's file name here\n"
    "  --home-remote FILE      the home page's file name on the server\n"
    "  --cgi-dir DIR           CGI-BIN directory on the server (adds the CGI-BIN folder)\n"
    "  --map-type ncsa|cern|client   default image map type\n"
    "  --ftp-host H  --ftp-user U  --ftp-account A  --ftp-timeout S\n"
    "  --ftp-password-file F   the FTP password, read from the first line of F\n"
    "  --passive               passive FTP transfers (kept in <project>.hosts)\n"
    "  --ftp-key-file F        the private key for an sftp:// host (kept in <project>.hosts)\n"
    "  --perm-method ftp|telnet|none   how access permissions are set\n"
    "  --dir-perm N  --file-perm N  --cgi-perm N   permissions as octal digits (755)\n"
    "  --telnet-host H         Telnet host\n"
    "  --prompt C              the Telnet prompt character\n";

namespace {

// Writes the option's value to the field. A directory gets its closing slash before the length
// check, so the slash counts towards the N - 1 characters.
template <std::size_t N>
[[nodiscard]] bool text(Options& o, const char* name, FixedText<N>& field, bool directory = false) {
    std::string v;
    // A refused option, such as one given twice, also lands here as success; only complete() on
    // the Options tells it from an absent one.
    if (!o.value(name, v)) return true;
    // An empty directory stays empty, since a lone "/" would name the root.
    if (directory && !v.empty() && v.back() != '/') v += '/';
    if (!field.assign(v)) {
        Fail(std::string(name) + " is longer than " + std::to_string(N - 1) + " characters");
        return false;
    }
    return true;
}

[[nodiscard]] bool permission(Options& o, const char* name, std::int16_t& field) {
    std::string v;
    if (!o.value(name, v)) return true;
    // Three digits at most, so the largest value, 777, fits the 16-bit field.
    if (v.empty() || v.size() > 3 || v.find_first_not_of("01234567") != std::string::npos) {
        Fail(std::string(name) + " needs octal digits such as 755");
        return false;
    }
    // The digits are kept as written, read in base ten: "755" is stored as 755, not as 493.
    field = static_cast<std::int16_t>(std::atoi(v.c_str()));
    return true;
}

// Stores the position of the matching name, so the order of `names` fixes the stored number:
// "cern" in ncsa, cern, client gives 1. Matching is exact, and a mismatch leaves the field alone.
[[nodiscard]] bool choice(Options& o, const char* name, std::initializer_list<const char*> names, std::int16_t& field) {
    std::string v;
    if (!o.value(name, v)) return true;
    std::int16_t i = 0;
    for (const char* n : names) {
        if (v == n) {
            field = i;
            return true;
        }
        ++i;
    }
    std::string error = std::string(name) + " must be one of";
    for (const char* n : names) error += std::string(" ") + n;
    Fail(error);
    return false;
}

}  // namespace

bool TakeProjectOptions(Options& o, ProjectSettings& s) {
    Target& t = s.target;
    const CConfig& c = *App().config;
    const ConfigValues& v = c.values();
    // An index outside the list copies nothing, and the target keeps the FTP values it came with.
    if (v.currentFtp >= 0 && v.currentFtp < c.ftpSetupCount())
        t.ftp = v.ftpSetups[static_cast<std::size_t>(v.currentFtp)];
    if (v.currentTelnet >= 0 && v.currentTelnet < c.telnetSetupCount())
        t.telnet = v.telnetSetups[static_cast<std::size_t>(v.currentTelnet)];
    t.upload = v.uploadDefaults;
    t.name = s.name;
    if (!text(o, "--target", t.name) || !text(o, "--site-url", t.siteUrl) ||
        !text(o, "--remote-dir", t.remoteDir, true) || !text(o, "--publish-dir", t.publishDir, true) ||
        !text(o, "--home-local", t.homePageLocal) || !text(o, "--home-remote", t.homePageRemote) ||
        !text(o, "--cgi-dir", t.cgiDir, true) || !text(o, "--ftp-host", t.ftp.host) ||
        !text(o, "--ftp-user", t.ftp.user) || !text(o, "--ftp-account", t.ftp.account) ||
        !text(o, "--telnet-host", t.telnet.host))
        return false;
    // Checks the host in effect, so one that came from the configured setup is checked even
    // without the option.
    if (!CheckHostOption("--ftp-host", t.ftp.host.str())) return false;
    // The flag can only switch passive on; its absence keeps the setup's choice.
    if (o.flag("--passive")) t.ftp.passive = true;
    if (!TakeKeyFileOption(o, t.ftp.keyFile)) return false;
    if (!choice(o, "--map-type", {"ncsa", "cern", "client"}, t.mapType) ||
        !choice(o, "--perm-method", {"ftp", "telnet", "none"}, t.upload.permMethod) ||
        !permission(o, "--dir-perm", t.upload.dirPerm) || !permission(o, "--file-perm", t.upload.filePerm) ||
        !permission(o, "--cgi-perm", t.upload.cgiPerm))
        return false;
    if (!o.number<std::int32_t>("--ftp-timeout", 1, kMostTimeoutSeconds, t.ftp.timeout)) return false;
    std::string prompt;
    if (o.value("--prompt", prompt)) {
        // Counts bytes, so a character that UTF-8 encodes in two is refused, as is an empty value.
        if (prompt.size() != 1) {
            Fail("--prompt needs one character");
            return false;
        }
        t.telnet.promptChar = prompt[0];
    }
    std::string passwordFile;
    if (o.value("--ftp-password-file", passwordFile)) {
        // The password never appears on a command line, where others could see it.
        std::ifstream in(passwordFile);
        std::string password;
        // An empty file fails here, but a blank first line is read as an empty password.
        if (!in || !std::getline(in, password)) {
            Fail("cannot read the password from " + passwordFile);
            return false;
        }
        // getline drops only the "\n", so a file with CRLF line ends would leave "\r" in the
        // password.
        if (!password.empty() && password.back() == '\r') password.pop_back();
        if (!t.ftp.password.assign(password)) {
            Fail("the FTP password is longer than " + std::to_string(t.ftp.password.capacity()) + " characters");
            return false;
        }
    }
    return true;
}

bool TakeProjectPath(const std::string& given, ProjectSettings& settings) {
    std::string path = AbsolutePath(given);
    // Looks at the file name alone, so a dot in a directory's name does not count as an extension:
    // "v1.2/site" ends in "site.prj".
    if (ExtensionPart(FileNamePart(path)).empty()) path += ".prj";
    if (settings.path.assign(path)) return true;
    Fail("the project file path is longer than " + std::to_string(settings.path.capacity()) + " characters");
    return false;
}

}  // namespace sl::cli
