// import-site: a new project fetched from a live web site.
#include "base/cancel.h"
#include "base/clog.h"
#include "base/paths.h"
#include "app/registry.h"
#include "cli/cli.h"
#include "cli/file_checks.h"
#include "cli/kept_project.h"
#include "cli/project_options.h"
#include "cli/site_support.h"
#include "site/import_site.h"
#include "project/cdoc.h"
#include "net/http_fetch.h"

#include <csignal>
#include <cstdio>

namespace sl::cli {
namespace {

// volatile sig_atomic_t is the type that the language lets a signal handler write while the
// program reads it.
volatile std::sig_atomic_t g_interrupted = 0;

// Only sets the flag. The cancel request is made later from the pump, in ordinary code, because
// little may be called inside a signal handler.
void onInterrupt(int) { g_interrupted = 1; }

// Ctrl-C during the import works as the status window's Cancel: the walk
// stops before its next link and the project is saved as far as it got.
class InterruptAsCancel {
public:
    explicit InterruptAsCancel(HeadlessUi& ui) : ui_(ui) {
        // Cleared before the handler is installed, so an interrupt noted in an earlier run cannot
        // cancel this one.
        g_interrupted = 0;
        // Zeroed, so sa_flags holds no SA_RESTART: a system call that is blocked when Ctrl-C
        // arrives can return with EINTR instead of being resumed.
        struct sigaction action {};
        action.sa_handler = onInterrupt;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, &previous_);
        // The flag has an effect only when the interface runs its pump, so Ctrl-C cancels at the
        // next pump call and not at once.
        ui_.SetPump([] {
            if (g_interrupted) RequestCancel();
        });
    }
    // Undoes both steps of the constructor: the pump is emptied and the earlier SIGINT action put
    // back. A cancel already requested stays in force, which lets the caller ask for it
    // afterwards.
    ~InterruptAsCancel() {
        ui_.SetPump({});
        ::sigaction(SIGINT, &previous_, nullptr);
    }
    // A copy would restore the signal action a second time from its own destructor, perhaps while
    // the import still runs.
    InterruptAsCancel(const InterruptAsCancel&) = delete;
    InterruptAsCancel& operator=(const InterruptAsCancel&) = delete;

private:
    // Used again in the destructor, so the interface must outlive this object.
    HeadlessUi& ui_;
    struct sigaction previous_ {};
};

// Whether the run's errors include a certificate the user did not trust
// (the question answered No, as a command line without --yes answers it).
bool certificateNotTrusted() {
    // Recognises the case by the wording of the logged message; both fragments must stand in the
    // same line. Whoever rewords that message must change them here too, or the hint in
    // runImportSite no longer appears.
    for (const std::string& line : Log().problems())
        if (line.find("The certificate of ") != std::string::npos && line.find("was not trusted") != std::string::npos)
            return true;
    return false;
}

// Builds the settings, claims the project path, runs the import and then closes the project. The
// order matters: command line checks come before anything is created, and the lock and the hold on
// the previous project come before the import writes the file.
int runImportSite(Context& ctx, const std::vector<std::string>& args) {
    Options o(args);
    std::string project, name;
    const bool haveProject = o.value("--project", project);
    const bool haveName = o.value("--name", name);
    const bool force = o.flag("--force");
    int port = 0;  // the scheme's own
    if (!o.port("--port", port)) return kExitFailure;
    if (!haveProject || !haveName || name.empty()) {
        Fail("import-site needs --project FILE and --name NAME");
        return kExitFailure;
    }
    CDoc& doc = *App().project;
    ProjectSettings settings = PrefillSiteImportSettings(doc);
    // A fresh target drops whatever the prefill brought for it, so only the defaults below and the
    // options of this command count.
    settings.target = Target{};
    settings.target.homePageLocal = "index.htm";
    settings.target.homePageRemote = "index.html";
    if (!settings.name.assign(name)) {
        Fail("--name is longer than 260 characters");
        return kExitFailure;
    }
    // Taken after the defaults are set, so that an option replaces them and not the reverse.
    if (!TakeProjectOptions(o, settings)) return kExitFailure;
    const std::vector<std::string> pos = o.positional();
    if (!o.complete() || pos.size() != 1) {
        Fail("import-site takes one URL");
        return kExitFailure;
    }
    std::string url = pos[0];
    if (url.find("://") == std::string::npos) url = "http://" + url;
    if (!StartsWithNoCase(url, "http://") && !IsHttpsUrl(url)) {
        Fail("only http:// and https:// addresses can be imported: " + pos[0]);
        return kExitFailure;
    }
    if (settings.target.siteUrl.empty()) {
        // Without --site-url the site's own absolute links are those that
        // begin with the home page's directory.
        const std::string site =
            std::string(IsHttpsUrl(url) ? "https://" : "http://") + UrlHostPart(url) + SplitHomePageUrl(url, "").base;
        if (!settings.target.siteUrl.assign(site)) {
            Fail("the site URL is longer than " + std::to_string(settings.target.siteUrl.capacity()) + " characters");
            return kExitFailure;
        }
    }
    // Holds the URL with its scheme, also when the user typed none.
    if (!settings.importSource.assign(url)) {
        Fail("the URL is longer than " + std::to_string(settings.importSource.capacity()) + " characters");
        return kExitFailure;
    }
    if (!TakeProjectPath(project, settings)) return kExitFailure;
    const std::string path = settings.path.str();
    if (!RegularOrMissing(path)) return kExitFailure;
    if (FileExists(path) && !force) {
        Fail(path + " already exists (--force replaces it)");
        return kExitFailure;
    }
    // Comes after the refusals above, so a mistyped command or an existing project without --force
    // does not leave a new directory behind.
    if (!MakeDirectories(DirectoryPart(path))) {
        Fail("cannot create the directory of " + path);
        return kExitFailure;
    }
    if (!LockCliProject(path)) return kExitFailure;
    // Set up before the import, which saves over the file at this path. Keep() is called only once
    // the import has succeeded.
    KeptProject previous(path);
    if (!previous.ready()) return kExitFailure;
    int ran = 0;
    {
        // The block limits the handler to the import: after it Ctrl-C has its former effect again,
        // while the results are printed and the project closed.
        InterruptAsCancel interrupt(ctx.ui);
        ran = ImportWebSite(doc, settings, App().sound, port);
    }
    // A cancelled walk can still count as run, so the two are kept apart: `ran` decides whether
    // there is a project at all, `cancelled` only the wording and the exit status.
    const bool cancelled = IsCancelRequested();
    // Called before the result is tested, so the logged problems are printed for a failed import
    // too.
    const int problems = PrintLoggedProblems();
    if (!ran) {
        if (certificateNotTrusted())
            std::fprintf(stderr, "%s\n",
                         "The site's certificate was not trusted, so nothing was imported: answer the question "
                         "with --yes (or --interactive), or trust the host first with \"siteloom-cli trust\"");
        // The failure path closes the project as well, without writing it, and leaves before
        // Keep().
        CloseCliProjectUnsaved();
        return kExitFailure;
    }
    // Counted before the project is closed, which empties it.
    const int listed = doc.OrderLength();
    // Saved by the import; a second save would overwrite the ".bak" of the project it replaced.
    CloseCliProjectUnsaved();
    if (!previous.Keep()) return kExitFailure;
    std::printf("%s %s: %d entries listed\n", cancelled ? "Cancelled; saved" : "Created", path.c_str(), listed);
    // A project was made, but with logged problems or a cancelled walk it may lack files, so the
    // status is 1 and not 0.
    return problems || cancelled ? kExitProblems : kExitOk;
}

// Registered without readsOnly, as the command writes a project.
Registrar importSite({"import-site", "make a new project by fetching a web site",
                      std::string("Usage: siteloom-cli import-site URL --project FILE --name NAME [--port N] "
                                  "[options]\n\n"
                                  "Creates the project FILE in its directory and fills it from the web site at URL "
                                  "over HTTP or HTTPS: the home page, then every page, picture and file its pages "
                                  "link to on the same site, each fetched once. A URL naming an .htm page starts "
                                  "there; any other URL is a directory whose home page is --home-remote "
                                  "(index.html). An https:// site's certificate is checked against the system's "
                                  "CA store; one it does not vouch for is a question (--yes trusts and remembers "
                                  "it).\n"
                                  "Ctrl-C stops the walk and keeps what was fetched.\n"
                                  "Exit status 1 when files failed or the walk was stopped, 2 when the site could "
                                  "not be contacted or its certificate was not trusted.\n\n"
                                  "  --port N                the server's port when the URL names none (default 80, "
                                  "443 for https://)\n"
                                  "  --force                 replace an existing project FILE (kept as .bak)\n") +
                          kProjectOptionsHelp,
                      runImportSite});

}  // namespace
}  // namespace sl::cli
