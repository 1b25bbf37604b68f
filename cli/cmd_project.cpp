// The project commands: new, info.
#include "app/cconfig.h"
#include "base/paths.h"
#include "app/registry.h"
#include "cli/cli.h"
#include "cli/file_checks.h"
#include "cli/project_options.h"
#include "cli/site_support.h"
#include "project/cdoc.h"

#include <cstdio>
#include <ctime>

namespace sl::cli {
namespace {

// Every check returns kExitFailure at the first problem, and they all come before LockCliProject()
// and Save(), so a refused command does not get as far as replacing a project. The settings are
// filled step by step: name first, then the project options, then the path.
int runNew(Context&, const std::vector<std::string>& args) {
    Options o(args);
    std::string name;
    const bool force = o.flag("--force");
    // An empty name is refused like a missing one.
    if (!o.value("--name", name) || name.empty()) {
        Fail("new needs --name NAME");
        return kExitFailure;
    }
    ProjectSettings settings;
    // assign() returns false when the text does not fit the field, so a long name is refused here
    // and not cut short.
    if (!settings.name.assign(name)) {
        Fail("--name is longer than 260 characters");
        return kExitFailure;
    }
    if (!TakeProjectOptions(o, settings)) return kExitFailure;
    const auto pos = o.positional();
    if (!o.complete() || pos.size() != 1) {
        Fail("new takes one PROJECT file");
        return kExitFailure;
    }
    if (!TakeProjectPath(pos[0], settings)) return kExitFailure;
    // The path is read back from the settings and not from pos[0], because TakeProjectPath() may
    // have changed it: "site" becomes "site.prj". The checks, the lock and the final message then
    // all speak of the file that is really written.
    const std::string path = settings.path.str();
    // This check does not look at --force: the option only lifts the refusal of an existing file
    // in the next step.
    if (!RegularOrMissing(path)) return kExitFailure;
    if (FileExists(path) && !force) {
        Fail(path + " already exists (--force replaces it)");
        return kExitFailure;
    }
    // The lock comes before the program's shared project is touched. Filling the project first
    // would change it even when the lock is refused.
    if (!LockCliProject(path)) return kExitFailure;
    CDoc& doc = *App().project;
    doc.NewProject(settings);
    if (!doc.Save()) return kExitFailure;
    // Saved once: a second save at the end would make the replaced project's ".bak" a copy of the new one.
    CloseCliProjectUnsaved();
    std::printf("Created %s\n", path.c_str());
    return kExitOk;
}

// Gives the time in the local time zone. The text is 19 characters for a four-digit year, well
// within buf, and is returned as a std::string, so the caller keeps a copy and not a pointer into
// the local buffer.
std::string when(std::uint32_t t) {
    // Zero stands for a time that was never set; without this test it would print as a date around
    // the start of 1970.
    if (t == 0) return "never";
    std::time_t tt = static_cast<std::time_t>(t);
    char buf[64];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", std::localtime(&tt));
    return buf;
}

// The kind is the index into the table, so the names must keep the order of the kind numbers, and
// a larger kLastKind needs a new name here. Kind 1 gives "folder"; -1 or a number above kLastKind
// gives "?".
const char* kindName(int kind) {
    static const char* const names[] = {"target", "folder", "document", "image", "cgi",    "file",
                                        "unused", "map",    "java",     "url",   "include"};
    return kind >= 0 && kind <= kLastKind ? names[kind] : "?";
}

int runInfo(Context&, const std::vector<std::string>& args) {
    Options o(args);
    const auto pos = o.positional();
    if (!o.complete() || pos.size() != 1) {
        Fail("info takes one PROJECT file");
        return kExitFailure;
    }
    // A private model: looking at a project does not save it.
    CDoc doc(*App().config, *App().ui);
    doc.Create();
    // Loading remembers the path among the recent projects: it is kept whole.
    const std::string path = AbsolutePath(pos[0]);
    // The order matters: Load() runs only when the file check has passed.
    if (!RegularOrMissing(pos[0]) || !doc.Load(path)) return kExitFailure;
    const ProjectHeader& h = doc.header();
    static const char* const policies[] = {"ask each time", "always copy", "never copy"};
    // The time in use is split as seconds into hours and minutes, and the seconds left over are
    // dropped: 7500 gives 7500 / 3600 = 2 and 300 / 60 = 5, printed as "2:05". A copy policy
    // outside 0 to 2 prints "?" and does not index the table.
    std::printf(
        "Project: %s\nFile: %s\nCreated: %s\nLast accessed on: %s\nLast upload: %s\n"
        "Total time in use: %ld:%02ld\nCopy policy: %s\n",
        h.name.c_str(), path.c_str(), when(h.creationTime).c_str(),
        when(static_cast<std::uint32_t>(h.lastSaveTime)).c_str(), when(h.lastUploadTime).c_str(),
        static_cast<long>(h.totalTimeInUse) / 3600, (static_cast<long>(h.totalTimeInUse) % 3600) / 60,
        h.copyPolicy >= 0 && h.copyPolicy <= 2 ? policies[h.copyPolicy] : "?");
    std::printf("Targets: %d, order positions: %d, entry slots: %d\n\n", doc.TargetCount(), doc.OrderLength(),
                doc.SlotCount());
    static const char* const mapTypes[] = {"NCSA", "CERN", "client-side"};
    for (int i = 0; i < doc.TargetCount(); ++i) {
        const Target& t = doc.GetTarget(i);
        // Free slots are listed too, with their number only, so the numbers shown stay the ones
        // that --target takes in the other commands.
        std::printf("Target %d: %s%s\n", i, t.name.c_str(), t.freeFlag ? " (free slot)" : "");
        if (t.freeFlag) continue;
        std::printf("  site URL %s\n  remote dir %s, publish dir %s, CGI-BIN %s\n  home page %s / %s, maps %s\n",
                    t.siteUrl.c_str(), t.remoteDir.c_str(), t.publishDir.c_str(), t.cgiDir.c_str(),
                    t.homePageLocal.c_str(), t.homePageRemote.c_str(),
                    t.mapType >= 0 && t.mapType <= 2 ? mapTypes[t.mapType] : "?");
        // Only whether a password is set is printed, not its text. A prompt character of zero
        // becomes a space, which keeps a NUL byte out of the output.
        std::printf("  FTP %s user %s password %s timeout %d%s; Telnet %s prompt '%c'\n", t.ftp.host.c_str(),
                    t.ftp.user.c_str(), t.ftp.password.empty() ? "(none)" : "(set)", t.ftp.timeout,
                    t.ftp.passive ? " passive" : "", t.telnet.host.c_str(),
                    t.telnet.promptChar ? t.telnet.promptChar : ' ');
        std::printf("  permissions: dirs %d, files %d, CGI %d, set by %s\n", t.upload.dirPerm, t.upload.filePerm,
                    t.upload.cgiPerm,
                    t.upload.permMethod == 0       ? "FTP"
                        : t.upload.permMethod == 1 ? "Telnet"
                                                   : "nothing");
    }
    std::printf("\nTree:\n");
    // Goes by order position and not by slot, so the entries come out in tree order. Each position
    // below OrderLength() must have an entry, as the pointer is used at once.
    for (int p = 0; p < doc.OrderLength(); ++p) {
        const CDocEntry& e = *doc.EntryAt(p);
        std::string flags;
        if (e.changed) flags += " changed";
        if (e.needsPublish) flags += " needs-publishing";
        if (e.publishMode == kPublishAlways) flags += " always";
        if (e.publishMode == kPublishNever) flags += " never";
        if (e.notBeforeOn) flags += " not-before";
        if (e.notAfterOn) flags += " not-after";
        // Kinds up to kKindFolder are shown by name, the others by path. The line below adds what
        // this leaves out: a folder's path, and a document's name in quotes when it has one.
        const std::string shown = e.kind <= kKindFolder ? e.name() : e.path();
        // "%*s" with an empty string prints level * 2 spaces, so an entry at level 2 is indented
        // by four. The strings put together inside the call live until printf returns, which is
        // what makes their c_str() pointers usable here.
        std::printf("%4d %*s%-8s %s%s%s  [level %d, %u bytes%s]\n", p, e.level * 2, "", kindName(e.kind), shown.c_str(),
                    e.kind == kKindDocument && !e.name().empty() ? (" \"" + e.name() + "\"").c_str() : "",
                    e.kind == kKindFolder ? (" " + e.path()).c_str() : "", e.level, e.size, flags.c_str());
    }
    return kExitOk;
}

Registrar newCommand({"new", "create a project",
                      std::string("Usage: siteloom-cli new PROJECT --name NAME [options]\n\nCreates the project file "
                                  "PROJECT (\".prj\" is added when it has no extension) with one target.\n"
                                  "  --name NAME             the project's name\n"
                                  "  --force                 replace an existing file\n") +
                          kProjectOptionsHelp,
                      runNew});
Registrar infoCommand({"info", "describe a project file",
                       "Usage: siteloom-cli info PROJECT\n\nPrints the project's header, its targets and its tree "
                       "with kinds, levels, sizes and flags.",
                       runInfo, true, AlwaysReadsOnly});

}  // namespace
}  // namespace sl::cli
