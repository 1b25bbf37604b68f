// The project operation commands: add, refresh, thumbs, export, listing,
// clean, sample, import-dir.
#include "app/cconfig.h"
#include "base/paths.h"
#include "app/registry.h"
#include "cli/cli.h"
#include "cli/file_checks.h"
#include "cli/kept_project.h"
#include "publish/upload_query.h"
#include "cli/project_options.h"
#include "cli/site_support.h"
#include "site/import_dir.h"
#include "project/cdoc.h"
#include "project/change_check.h"
#include "project/clean.h"
#include "project/export.h"
#include "project/project_ops.h"
#include "project/project_update.h"
#include "project/sample.h"
#include "project/upload_record_query.h"

#include <cstdio>

namespace sl::cli {
namespace {

// Runs one operation on a project for each command and turns the outcome into an exit status.
// Handlers for an existing project take their options and words, open it through OpenCliProject,
// leave when that gives null, and then call the project function. Problems met on the way collect
// in the log, which some handlers print and count for their status. runSample and runImportDir
// work on the application's own document instead, and the import also locks and replaces a project
// file, which makes its order of steps strict.
int runAdd(Context&, const std::vector<std::string>& args) {
    Options o(args);
    std::vector<std::string> pos = o.positional();
    if (!o.complete() || pos.size() < 2) {
        Fail("usage: siteloom-cli add PROJECT FILE...");
        return kExitFailure;
    }
    CDoc* doc = OpenCliProject(pos[0]);
    if (!doc) return kExitFailure;
    std::vector<std::string> files;
    // The whole list is checked before AddDocuments sees any of it, so one missing or unsuitable
    // FILE means that nothing is added.
    for (std::size_t i = 1; i < pos.size(); ++i) {
        const std::string f = AbsolutePath(pos[i]);
        if (!RegularOrMissing(f)) return kExitFailure;
        if (!FileExists(f)) {
            Fail("no such file: " + pos[i]);
            return kExitFailure;
        }
        files.push_back(f);
    }
    const int before = doc->OrderLength();
    // With a list there is no chooser to cancel; problems are in the log.
    static_cast<void>(AddDocuments(*doc, &files));
    // The signed figure is the change in listed entries, not the number of files given: 12 before
    // and 15 after print "15 entries listed (+3)". One document can bring several entries, and no
    // change prints +0.
    std::printf("%d entries listed (%+d)\n", doc->OrderLength(), doc->OrderLength() - before);
    return PrintLoggedProblems() ? kExitProblems : kExitOk;
}

int runRefresh(Context&, const std::vector<std::string>& args) {
    Options o(args);
    int mode = 1;
    // The default of 1 set above stands when --mode is left out; a value outside 1 to 2 ends the
    // command before the project is opened.
    if (!o.number("--mode", 1, 2, mode)) return kExitFailure;
    std::vector<std::string> pos = o.positional();
    if (!o.complete() || pos.size() != 1) {
        Fail("usage: siteloom-cli refresh PROJECT [--mode 1|2]");
        return kExitFailure;
    }
    CDoc* doc = OpenCliProject(pos[0]);
    if (!doc) return kExitFailure;
    // The change check sets each entry's needs-publishing bit from the upload record.
    UploadQueryFor<UploadRecordQuery> record(*doc, *App().ui);
    const int changed = ChangeCheck(*doc, record);
    // The mode decides two things that must stay in step: 1 makes all thumbnails and starts a new
    // update log, 2 makes the missing ones and continues the log.
    ProjectUpdate(*doc, mode == 1 ? kUpdateAllThumbnails : kUpdateMissingThumbnails,
                  mode == 1 ? UpdateLog::StartNew : UpdateLog::Continue);
    // The outcome of the change check only picks the sentence; the exit status is the same either
    // way.
    std::printf("%s\n", changed ? "Documents changed on disk were read again." : "No document changed on disk.");
    return kExitOk;
}

int runThumbs(Context&, const std::vector<std::string>& args) {
    Options o(args);
    const bool all = o.flag("--all");
    std::vector<std::string> pos = o.positional();
    if (!o.complete() || pos.size() != 1) {
        Fail("usage: siteloom-cli thumbs PROJECT [--all]");
        return kExitFailure;
    }
    CDoc* doc = OpenCliProject(pos[0]);
    if (!doc) return kExitFailure;
    // Unlike refresh, this calls neither ChangeCheck nor ProjectUpdate. --all selects the same
    // thumbnail scope as refresh's mode 1, and its absence that of mode 2.
    ThumbnailUpdate(*doc, all ? kUpdateAllThumbnails : kUpdateMissingThumbnails);
    return kExitOk;
}

int runExport(Context&, const std::vector<std::string>& args) {
    Options o(args);
    std::vector<std::string> pos = o.positional();
    if (!o.complete() || pos.size() != 2) {
        Fail("usage: siteloom-cli export PROJECT DIR");
        return kExitFailure;
    }
    CDoc* doc = OpenCliProject(pos[0]);
    if (!doc) return kExitFailure;
    // File names are appended to dir by plain concatenation below, so it must end as a directory
    // path does.
    const std::string dir = DirectoryEnding(AbsolutePath(pos[1]));
    // A file copied into the directory it lies in would be copied onto itself.
    for (int i = 0; i < doc->SlotCount(); ++i) {
        const CDocEntry* e = doc->Slot(i);
        if (!e || e->freeSlot || e->kind == kKindTarget || e->kind == kKindFolder || e->kind == kKindUrl) continue;
        if (!DistinctFiles(e->path(), dir + FileNamePart(e->path()))) return kExitFailure;
    }
    const int ok = ExportToDirectory(*doc, &dir);
    // The log is printed before ok is tested, so a failed export shows its reasons too. Failure
    // outranks problems in the exit status.
    const int problems = PrintLoggedProblems();
    if (!ok) return kExitFailure;
    return problems ? kExitProblems : kExitOk;
}

int runListing(Context&, const std::vector<std::string>& args) {
    Options o(args);
    std::vector<std::string> pos = o.positional();
    if (!o.complete() || pos.size() != 2) {
        Fail("usage: siteloom-cli listing PROJECT FILE");
        return kExitFailure;
    }
    CDoc* doc = OpenCliProject(pos[0]);
    if (!doc) return kExitFailure;
    const std::string file = AbsolutePath(pos[1]);
    // FILE is checked against the project before the listing is written, so that the listing does
    // not replace a file the project uses.
    if (!NotAProjectFile(*doc, file)) return kExitFailure;
    return ExportListing(*doc, &file) ? kExitOk : kExitFailure;
}

int runClean(Context& ctx, const std::vector<std::string>& args) {
    Options o(args);
    const bool list = o.flag("--list");
    const bool backup = o.flag("--backup");
    std::vector<std::string> pos = o.positional();
    if (!o.complete() || pos.size() != 1) {
        Fail("usage: siteloom-cli clean PROJECT [--list] [--backup]");
        return kExitFailure;
    }
    CDoc* doc = OpenCliProject(pos[0]);
    if (!doc) return kExitFailure;
    // The candidates are gathered once, and the same list is printed, counted in the question and
    // handed to the deletion. Gathering them again after the question could delete a file the user
    // was never shown.
    const std::vector<std::string> files = CleanCandidates(*doc);
    for (const std::string& f : files) std::printf("%s\n", f.c_str());
    // --list leaves before the question and the deletion, which is what lets the command be
    // registered as read-only with that option.
    if (list || files.empty()) return kExitOk;
    // Deleting is never the default: it takes --yes, or a Yes at --interactive.
    const std::string question = "Delete the " + std::to_string(files.size()) + " files listed?";
    // Any answer other than Yes keeps the files. That ends with kExitOk although a message is
    // printed, because declining is a valid outcome.
    if (ctx.ui.AskYesNo("Clean project directory", question) != Answer::Yes) {
        Fail("nothing deleted (--yes deletes the listed files)");
        return kExitOk;
    }
    return DeleteCleanedFiles(*doc, files, backup) ? kExitOk : kExitFailure;
}

int runSample(Context&, const std::vector<std::string>& args) {
    Options o(args);
    if (!o.complete() || !o.positional().empty()) {
        Fail("usage: siteloom-cli sample");
        return kExitFailure;
    }
    CDoc& doc = *App().project;
    if (!OpenSampleProject(doc)) return kExitFailure;
    // The user names no project here, so the path is read back from the document once the sample
    // is open.
    std::printf("%s\n", doc.FilePath().c_str());
    return kExitOk;
}

// Arguments and paths are checked first; then the project file is locked, the previous project is
// taken in hand, and only then does the import run. Closing the new project comes before Keep(),
// the last step that can fail.
int runImportDir(Context&, const std::vector<std::string>& args) {
    Options o(args);
    std::string project, name;
    const bool haveProject = o.value("--project", project);
    const bool haveName = o.value("--name", name);
    const bool force = o.flag("--force");
    const bool topOnly = o.flag("--top-only");
    CDoc& doc = *App().project;
    ProjectSettings settings = PrefillImportSettings(doc, ProjectSettings::kDirectoryImport);
    // The prefilled target is replaced by a blank one, so none of its values reach the new
    // project. The two home page names are set before TakeProjectOptions runs, which leaves them
    // as defaults for the options to work on.
    settings.target = Target{};
    settings.target.homePageLocal = "index.htm";
    settings.target.homePageRemote = "index.html";
    // An empty NAME is refused just like a missing one.
    if (!haveProject || !haveName || name.empty()) {
        Fail("import-dir needs --project FILE and --name NAME");
        return kExitFailure;
    }
    if (!settings.name.assign(name)) {
        Fail("--name is longer than 260 characters");
        return kExitFailure;
    }
    // This takes its options from the same object, so it has to run before complete() is asked.
    if (!TakeProjectOptions(o, settings)) return kExitFailure;
    std::vector<std::string> pos = o.positional();
    if (!o.complete() || pos.size() != 1) {
        Fail("import-dir takes one DIR");
        return kExitFailure;
    }
    if (!TakeProjectPath(project, settings)) return kExitFailure;
    // The path is read back from the settings instead of using the --project text, so the checks,
    // the lock and the import all work with the same one.
    const std::string path = settings.path.str();
    const std::string dir = DirectoryEnding(AbsolutePath(pos[0]));
    if (!DirectoryExists(dir)) {
        Fail("no such directory: " + pos[0]);
        return kExitFailure;
    }
    // With DIR /site, a project file directly in /site fits, while one in /site/sub or in the
    // folder above does not.
    if (!ProjectFileFitsImport(path, dir)) {
        Fail("the project file " + path + " must lie in " + dir +
             " itself: the imported directory is the project's directory");
        return kExitFailure;
    }
    if (!RegularOrMissing(path)) return kExitFailure;
    // --force only gets past this check; the old file itself is handled by KeptProject below.
    if (FileExists(path) && !force) {
        Fail(path + " already exists (--force replaces it)");
        return kExitFailure;
    }
    // The lock comes before the existing project is handled, so a project that cannot be locked
    // ends the command before KeptProject or the import is reached.
    if (!LockCliProject(path)) return kExitFailure;
    // This must be set up before ImportDirectory, because the import saves to the same path.
    KeptProject previous(path);
    if (!previous.ready()) return kExitFailure;
    const bool imported =
        ImportDirectory(doc, settings, dir, App().sound, topOnly ? ImportDepth::TopOnly : ImportDepth::WholeTree);
    // The count returned here is not used: the final status asks for errors alone, so that
    // warnings do not change it. Printing comes before the test of imported so that a failed
    // import is explained as well.
    PrintLoggedProblems();
    // Counted before the project closes: closing empties it.
    const int listed = doc.OrderLength();
    // Saved by the import; a second save would overwrite the ".bak" of the project it replaced.
    CloseCliProjectUnsaved();
    // A failed import leaves without calling Keep() and reports kExitProblems, unlike the refusals
    // above, which give kExitFailure.
    if (!imported) return kExitProblems;
    // Keep() is reached only after a successful import and a closed project; if it fails, the
    // command fails although the new project has been saved.
    if (!previous.Keep()) return kExitFailure;
    std::printf("Created %s: %d entries listed\n", path.c_str(), listed);
    // Files left out (names that do not fit, copies refused or failed) are
    // errors; warnings about missing pictures alone keep the status 0.
    return LoggedErrorCount() > 0 ? kExitProblems : kExitOk;
}

Registrar add({"add", "add HTML documents with the files they use",
               "Usage: siteloom-cli add PROJECT FILE...\n\nAdds each HTML FILE to the project's current target "
               "with an entry for every picture, script, map and address it uses.\nExit status 1 when warnings "
               "were logged (missing files and the like).",
               runAdd});
Registrar refresh({"refresh", "bring the project in step with the files on disk",
                   "Usage: siteloom-cli refresh PROJECT [--mode 1|2]\n\nRuns the change check, then the project "
                   "update: mode 1 (default) reads the changed documents and makes every thumbnail again; mode 2 "
                   "makes only missing or stale thumbnails.",
                   runRefresh});
Registrar thumbs({"thumbs", "make the project's thumbnails",
                  "Usage: siteloom-cli thumbs PROJECT [--all]\n\nMakes the missing or stale thumbnails of the "
                  "project's pictures; --all makes every one again.",
                  runThumbs});
Registrar exportDir({"export", "copy every file of the project into a directory",
                     "Usage: siteloom-cli export PROJECT DIR\n\nCopies each file the project lists into DIR "
                     "(created when missing). Exit status 1 when some files were missing, 2 when a copy failed.",
                     runExport});
Registrar listing({"listing", "write the list of the project's files",
                   "Usage: siteloom-cli listing PROJECT FILE\n\nWrites the project's header and one line per file "
                   "(name, size in KB, date and time) to FILE.",
                   runListing});
Registrar clean({"clean", "delete the files of the project directory that the project does not use",
                 "Usage: siteloom-cli clean PROJECT [--list] [--backup]\n\nLists the files of the project "
                 "directory that no entry uses; with the global --yes (or a Yes at --interactive) it deletes "
                 "them, otherwise nothing is deleted. --list only lists them, --backup first copies each into "
                 "\"cleaned/\". Hidden files, the program's own files and links out of the directory are "
                 "never listed.",
                 runClean, true, ReadsOnlyWith("--list")});
Registrar sample({"sample", "build (once) and open the sample project",
                  "Usage: siteloom-cli sample\n\nBuilds the sample project from the help pages into the program "
                  "directory's \"sample/\" unless it exists, and prints its project file.",
                  runSample});
// The std::string around the literals gives + a string to work on, so that the help for the shared
// project options can be appended instead of repeated here.
Registrar importDir({"import-dir", "make a new project of a directory's HTML documents",
                     std::string("Usage: siteloom-cli import-dir DIR --project FILE --name NAME [--top-only] "
                                 "[--force] [options]\n\n"
                                 "Creates the project FILE, which must lie in DIR itself, and adds every document "
                                 "of DIR and its sub-folders whose name ends in one of the HTML editor's "
                                 "extensions, with the files they use. Hidden folders and the program's own "
                                 "(preview/, cleaned/) are passed over. An existing FILE is replaced only with "
                                 "--force, and kept as its .bak. The errors and warnings of the import are "
                                 "printed; exit status 1 when an error left a file out or the project could not be "
                                 "saved.\n"
                                 "  --top-only              only the documents of DIR itself, not of its sub-folders\n"
                                 "  --force                 replace an existing project FILE\n") +
                         kProjectOptionsHelp,
                     runImportDir});

}  // namespace
}  // namespace sl::cli
