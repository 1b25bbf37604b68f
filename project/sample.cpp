/*
 * Makes a ready project out of the help pages and opens it. The build copies the help files into
 * the sample directory, fills in the settings, creates the project, adds each page with its
 * dependencies and finally makes thumbnails for the images those pages brought in. The order
 * matters: pages can only be added once NewProject has set up the document, and the image slots
 * exist only after the pages were read.
 */
#include "project/sample.h"

#include "base/settings.h"
#include "base/clog.h"
#include "base/paths.h"
#include "base/status_win.h"
#include "base/ui_services.h"
#include "html/chtmldoc.h"
#include "project/cdoc.h"
#include "base/file_kinds.h"
#include "project/project_ops.h"
#include "project/thumb_batch.h"
#include "platform/dir_list.h"

#include <memory>

namespace sl {

bool BuildSampleProject(CDoc& doc, const std::string& programDirectory) {
    // The names are joined as plain text, so programDirectory must end in "/".
    const std::string help = programDirectory + "help/";
    const std::string sample = programDirectory + "sample/";
    CStatusWin status(doc.ui());
    status.SetLine1("Building sample project, please stand by...");
    WaitCursorScope wait(doc.ui());
    if (!MakeDirectories(sample)) {
        Log().Report(kLogError | kLogBox, "File: %s %s", sample.c_str(), "Unable to create file");
        return false;
    }
    // The first file that cannot be copied ends the build before NewProject is reached; the files
    // copied so far stay and are copied again at the next attempt.
    for (const std::string& name : SortedFileNames(help)) {
        if (!CopyFile(help + name, sample + name)) {
            Log().Report(kLogError | kLogBox, "File: %s %s", (help + name).c_str(), "Unable to copy file");
            return false;
        }
    }
    // Placeholders only: the sample is for looking at, and it carries no
    // password.
    ProjectSettings s;
    s.mode = ProjectSettings::kNewProject;
    s.name = "Sample project";
    Target& t = s.target;
    t.siteUrl = "http://www.example.com/";
    t.remoteDir = "/home/sample/public_html/";
    t.cgiDir = "/home/sample/cgi-bin/";
    if (!s.path.assign(sample + "sample.prj") || !t.publishDir.assign(sample + "publish/") ||
        !s.importSource.assign(sample) || sample.size() > kMaxPath) {
        Log().Report(kLogError | kLogBox, "The sample directory \"%s\" is too long for the publication directory.",
                     sample.c_str());
        return false;
    }
    t.homePageRemote = "index.html";
    t.homePageLocal = "index.htm";
    t.mapType = kMapClient;
    t.ftp.name = "Sample";
    t.ftp.host = "ftp.example.com";
    t.ftp.user = "sample";
    t.ftp.timeout = 60;
    t.upload.permMethod = 0;
    // Decimal literals whose digits spell the octal mode. Written as 0755 the value would be 493,
    // not 755.
    t.upload.dirPerm = 755;
    t.upload.filePerm = 644;
    t.upload.cgiPerm = 755;
    t.upload.stopOnTransferError = 1;
    t.upload.stopOnPermError = 1;
    doc.NewProject(s);
    // The pages lie in the project directory, so nothing is copied or asked.
    doc.SetCopyPolicy(kCopyNever);

    std::vector<std::string> pages;
    // The names are collected first so that the progress bar knows its end. The comparison ignores
    // case but wants the name to end in ".htm", so "A.HTM" is taken and "a.html" is not.
    for (const std::string& name : SortedFileNames(sample))
        if (EndsWithNoCase(name, ".htm") && !EqualsNoCase(name, "korbinet.htm")) pages.push_back(name);
    long done = 0;
    for (const std::string& name : pages) {
        status.SetProgress(++done, static_cast<long>(pages.size()));
        const std::string path = sample + name;
        Log().Report(kLogStatus, "%s %s", "Reading file", path.c_str());
        CHtmlDoc html(path);
        if (!html.IsOk()) continue;
        std::unique_ptr<CRefList> refs = html.References();
        AddDocumentWithDependencies(doc, 1, html, *refs, &status, AddProgress::Hidden);
    }
    status.SetLine1("Adding images");
    status.SetLine2("Reading file");
    Log().Report(kLogStatus, "Adding images");
    // The same box as the project update uses; with another size its look-up would not count these
    // thumbnails as current and would make them again.
    ThumbBatch batch(doc.config().values().thumbHeight - 8);
    for (int i = 0; i < doc.SlotCount(); ++i) {
        const CDocEntry* e = doc.Slot(i);
        if (!e->freeSlot && e->kind == kKindImage && !batch.HasCurrent(e->path())) batch.Add(e->path());
    }
    batch.MakeAll();
    return doc.Save();
}

bool OpenSampleProject(CDoc& doc) {
    const std::string dir = doc.config().programDirectory();
    const std::string file = dir + "sample/sample.prj";
    if (!FileExists(file) && !BuildSampleProject(doc, dir)) return false;
    // After a build the document already stands at this path, and so it does when the sample was
    // open before; neither case needs another Open.
    if (doc.FilePath() == file) return true;
    return doc.Open(file);
}

}  // namespace sl
