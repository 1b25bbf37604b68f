#include "cli/project_options.h"

#include "app/cconfig.h"
#include "base/paths.h"
#include "app/registry.h"

#include <cerrno>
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
    "  --perm-method ftp|telnet|none   how access permissions are set\n"
    "  --dir-perm N  --file-perm N  --cgi-perm N   permissions as octal digits (755)\n"
    "  --telnet-host H         Telnet host\n"
    "  --prompt C              the Telnet prompt character\n";

namespace {

template <std::size_t N>
bool text(Options& o, const char* name, FixedText<N>& field, std::string& error, bool directory = false) {
    std::string v;
    if (!o.value(name, v)) return true;
    if (directory && !v.empty() && v.back() != '/') v += '/';
    if (!field.assign(v)) {
        error = std::string(name) + " is longer than " + std::to_string(N - 1) + " characters";
        return false;
    }
    return true;
}

bool number(Options& o, const char* name, long low, long high, long& out, bool& given, std::string& error) {
    std::string v;
    given = o.value(name, v);
    if (!given) return true;
    char* end = nullptr;
    errno = 0;
    long n = std::strtol(v.c_str(), &end, 10);
    if (v.empty() || *end || errno || n < low || n > high) {
        error = std::string(name) + " needs a number from " + std::to_string(low) + " to " + std::to_string(high);
        return false;
    }
    out = n;
    return true;
}

bool permission(Options& o, const char* name, std::int16_t& field, std::string& error) {
    std::string v;
    if (!o.value(name, v)) return true;
    if (v.empty() || v.size() > 3 || v.find_first_not_of("01234567") != std::string::npos) {
        error = std::string(name) + " needs octal digits such as 755";
        return false;
    }
    field = static_cast<std::int16_t>(std::atoi(v.c_str()));
    return true;
}

bool choice(Options& o, const char* name, std::initializer_list<const char*> names, std::int16_t& field,
            std::string& error) {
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
    error = std::string(name) + " must be one of";
    for (const char* n : names) error += std::string(" ") + n;
    return false;
}

}  // namespace

bool TakeProjectOptions(Options& o, ProjectSettings& s, std::string& error) {
    Target& t = s.target;
    const CConfig& c = *App().config;
    const ConfigValues& v = c.values();
    if (v.currentFtp >= 0 && v.currentFtp < c.ftpSetupCount()) t.ftp = v.ftpSetups[static_cast<std::size_t>(v.currentFtp)];
    if (v.currentTelnet >= 0 && v.currentTelnet < c.telnetSetupCount())
        t.telnet = v.telnetSetups[static_cast<std::size_t>(v.currentTelnet)];
    t.upload = v.uploadDefaults;
    t.name = s.name;
    if (!text(o, "--target", t.name, error) || !text(o, "--site-url", t.siteUrl, error) ||
        !text(o, "--remote-dir", t.remoteDir, error, true) || !text(o, "--publish-dir", t.publishDir, error, true) ||
        !text(o, "--home-local", t.homePageLocal, error) || !text(o, "--home-remote", t.homePageRemote, error) ||
        !text(o, "--cgi-dir", t.cgiDir, error, true) || !text(o, "--ftp-host", t.ftp.host, error) ||
        !text(o, "--ftp-user", t.ftp.user, error) || !text(o, "--ftp-account", t.ftp.account, error) ||
        !text(o, "--telnet-host", t.telnet.host, error))
        return false;
    if (!choice(o, "--map-type", {"ncsa", "cern", "client"}, t.mapType, error) ||
        !choice(o, "--perm-method", {"ftp", "telnet", "none"}, t.upload.permMethod, error) ||
        !permission(o, "--dir-perm", t.upload.dirPerm, error) ||
        !permission(o, "--file-perm", t.upload.filePerm, error) ||
        !permission(o, "--cgi-perm", t.upload.cgiPerm, error))
        return false;
    long timeout = 0;
    bool given = false;
    if (!number(o, "--ftp-timeout", 1, 3600, timeout, given, error)) return false;
    if (given) t.ftp.timeout = static_cast<std::int32_t>(timeout);
    std::string prompt;
    if (o.value("--prompt", prompt)) {
        if (prompt.size() != 1) {
            error = "--prompt needs one character";
            return false;
        }
        t.telnet.promptChar = prompt[0];
    }
    std::string passwordFile;
    if (o.value("--ftp-password-file", passwordFile)) {
        // The password never appears on a command line, where others could see it.
        std::ifstream in(passwordFile);
        std::string password;
        if (!in || !std::getline(in, password)) {
            error = "cannot read the password from " + passwordFile;
            return false;
        }
        if (!password.empty() && password.back() == '\r') password.pop_back();
        if (!t.ftp.password.assign(password)) {
            error = "the FTP password is longer than " + std::to_string(t.ftp.password.capacity()) + " characters";
            return false;
        }
    }
    return true;
}

}  // namespace sl::cli
