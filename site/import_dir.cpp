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

#include <algorithm>
#include <dirent.h>
#include <memory>

namespace sl {
namespace {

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

std::vector<std::string> plainFileNames(const std::string& dir) {
    std::vector<std::string> names;
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.c_str()), ::closedir);
    if (!d) return names;
    while (dirent* ent = ::readdir(d.get())) {
        const std::string name = ent->d_name;
        if (IsPlainFileName(name) && FileExists(dir + name)) names.push_back(name);
    }
    // The listing's own order depends on the file system; a sorted one
    // gives the same project on every machine.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

ProjectSettings PrefillImportSettings(const CDoc& doc, int mode) {
    ProjectSettings s;
    s.mode = static_cast<std::int16_t>(mode);
    s.name = doc.header().name;
    s.path.assign(doc.FilePath());
    s.target = doc.CurrentTarget();
    s.target.freeFlag = 0;
    return s;
}

int ImportDirectory(CDoc& doc, const ProjectSettings& settings, const std::string& given, CSndMgr* sounds) {
    UiServices& ui = doc.ui();
    Log().StartNew();
    Log().Report(kLogStatus, "Begin directory import");
    const std::string dir = DirectoryEnding(given);
    const std::vector<std::string> extensions = sourceExtensions(doc.config());
    const std::vector<std::string> names = plainFileNames(dir);
    long count = 0;
    for (const std::string& ext : extensions)
        for (const std::string& name : names)
            if (name.size() > ext.size() && EndsWithNoCase(name, ext)) ++count;
    if (count == 0) {
        Log().Report(kLogStatus | kLogBox, "%s \"%s\".", "No source files (*.htm or *.sht) were found in the directory",
                     dir.c_str());
        ui.ReloadMessages(true);
        return 0;
    }
    {
        CStatusWin status(ui);
        status.ShowProgress(true);
        doc.NewProject(settings);
        status.SetTitle("Adding documents");
        long number = 0;
        for (const std::string& ext : extensions) {
            for (const std::string& name : names) {
                if (name.size() <= ext.size() || !EndsWithNoCase(name, ext)) continue;
                const std::string path = dir + name;
                status.SetProgress(++number, count);
                Log().Report(kLogStatus, "%s %s", "Reading file", AsciiLowerCopy(path).c_str());
                if (EqualsNoCase(name, "korbinet.htm")) continue;
                status.SetLine1(path);
                CHtmlDoc html(path);
                if (!html.IsOk()) continue;
                std::unique_ptr<CRefList> refs = html.References();
                AddDocumentWithDependencies(doc, 1, html, *refs, &status, false);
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
            status.SetProgress(1, 1);
        }
        if (sounds) sounds->PlayEvent(kSoundRefreshComplete);
    }
    ui.ReloadMessages(true);
    doc.Save();
    return 1;
}

}  // namespace sl
