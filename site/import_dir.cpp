/*
 * Fills a new project from a directory on disk. The import first lists the files, counts those
 * with a wanted extension and checks where the project file lies, and only then replaces the open
 * project, so a refused import leaves it untouched. Matching files are parsed and added with their
 * dependencies; thumbnails come afterwards, because they are made from the image entries those
 * additions left. Saving is the last step and decides the result.
 */
#include "site/import_dir.h"

#include "base/settings.h"
#include "base/clog.h"
#include "base/csndmgr.h"
#include "base/paths.h"
#include "base/status_win.h"
#include "base/ui_services.h"
#include "html/chtmldoc.h"
#include "project/cdoc.h"
#include "project/project_ops.h"
#include "project/thumb_batch.h"
#include "platform/dir_list.h"

#include <algorithm>
#include <memory>

namespace sl {
namespace {

// Splits the tool's comma-separated list, dropping blanks around an item, empty items and those of
// 256 characters or more. With "htm, sht" (8 characters) the first pass takes "htm" and moves
// start to 4; the second finds no comma, trims " sht" and moves start to 9, which ends the loop. A
// missing tool or an empty list gives no extensions, so the import finds nothing.
std::vector<std::string> sourceExtensions(const Settings& config) {
    std::vector<std::string> out;
    if (config.toolCount() <= kToolHtmlEditor) return out;
    const std::string list = config.tool(kToolHtmlEditor).useFor.str();
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        std::string ext = list.substr(start, comma - start);
        while (!ext.empty() && ext.front() == ' ') ext.erase(ext.begin());
        while (!ext.empty() && ext.back() == ' ') ext.pop_back();
        if (!ext.empty() && ext.size() < 256) out.push_back(ext);
        start = comma + 1;
    }
    return out;
}

bool matches(const std::string& relative, const std::string& extension) {
    const std::string name = FileNamePart(relative);
    // The name must be longer than the extension, so a file called just ".htm" does not match
    // ".htm".
    return name.size() > extension.size() && EndsWithNoCase(name, extension);
}

}  // namespace

ProjectSettings PrefillImportSettings(const CDoc& doc, int mode) {
    ProjectSettings s;
    s.mode = static_cast<std::int16_t>(mode);
    s.name = doc.header().name;
    // The project never holds a path longer than the field.
    static_cast<void>(s.path.assign(doc.FilePath()));
    s.target = doc.CurrentTarget();
    s.target.freeFlag = 0;
    return s;
}

bool ProjectFileFitsImport(const std::string& projectFile, const std::string& directory) {
    if (projectFile.empty() || directory.empty()) return false;
    // Both sides are normalised and compared whole, so a project file in "/site/sub/" does not fit
    // an import of "/site".
    return DirectoryPart(NormalisePath(projectFile)) == DirectoryEnding(NormalisePath(directory));
}

bool ImportDirectory(CDoc& doc, const ProjectSettings& settings, const std::string& given, CSndMgr* sounds,
                     ImportDepth depth) {
    UiServices& ui = doc.ui();
    Log().StartNew();
    Log().Report(kLogStatus, "Begin directory import");
    const std::string dir = DirectoryEnding(given);
    const std::vector<std::string> extensions = sourceExtensions(doc.config());
    const std::vector<std::string> files = ListSiteFiles(dir, depth);
    long count = 0;
    // Uses the same loops and test as the import below, so the progress number ends exactly at
    // count.
    for (const std::string& ext : extensions)
        for (const std::string& file : files)
            if (matches(file, ext)) ++count;
    if (count == 0) {
        Log().Report(kLogStatus | kLogBox, "%s \"%s\".", "No source files (*.htm or *.sht) were found in the directory",
                     dir.c_str());
        ui.ReloadMessages(true);
        return false;
    }
    if (!ProjectFileFitsImport(settings.path.str(), dir)) {
        Log().Report(kLogError | kLogBox,
                     "The project file \"%s\" does not lie in the imported directory \"%s\"; the pages would be "
                     "outside the project's directory.",
                     settings.path.c_str(), dir.c_str());
        ui.ReloadMessages(true);
        return false;
    }
    {
        CStatusWin status(ui);
        status.ShowProgress(true);
        doc.NewProject(settings);
        status.SetTitle("Adding documents");
        long number = 0;
        for (const std::string& ext : extensions) {
            for (const std::string& file : files) {
                if (!matches(file, ext)) continue;
                const std::string path = dir + file;
                status.SetProgress(++number, count);
                // The path as it is on disk: a lower-cased one may name no file here.
                Log().Report(kLogStatus, "%s %s", "Reading file", path.c_str());
                // Skipped only after the progress step, since the count included it.
                if (EqualsNoCase(FileNamePart(file), "korbinet.htm")) continue;
                status.SetLine1(path);
                CHtmlDoc html(path);
                // A file that cannot be read is left out and the import goes on with the next.
                if (!html.IsOk()) continue;
                std::unique_ptr<CRefList> refs = html.References();
                AddDocumentWithDependencies(doc, 1, html, *refs, &status, AddProgress::Hidden);
                AddIncludedDocuments(doc, 1, html, *refs, &status);
            }
        }
        const ConfigValues& v = doc.config().values();
        if (v.autoThumbnails) {
            status.SetTitle("Adding images");
            status.SetLine1("Reading file");
            Log().Report(kLogStatus, "Adding images");
            ThumbBatch batch(v.thumbHeight - 8);
            const int length = doc.OrderLength();
            for (int p = 0; p < length; ++p) {
                const CDocEntry* e = doc.EntryAt(p);
                if (e && e->kind == kKindImage && !batch.HasCurrent(e->path())) batch.Add(e->path());
            }
            batch.MakeAll([&](const std::string& path, long done, long total) {
                status.SetLine2(FileNamePart(path));
                status.SetProgress(done, total);
            });
            // Leaves the bar full whatever the batch last reported.
            status.SetProgress(1, 1);
        }
        if (sounds) sounds->PlayEvent(kSoundRefreshComplete);
    }
    ui.ReloadMessages(true);
    // The status window's block has ended by now. A failed save returns false although the new
    // project has already replaced the old one.
    return doc.Save();
}

}  // namespace sl
