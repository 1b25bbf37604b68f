/*
 * Builds and maintains the entries of a project. AddDocuments reads each page and has
 * AddDocumentWithDependencies enter it with the files it refers to; AddIncludedDocuments then does
 * the same for the pages it includes. Server and publication names are formed as a directory plus
 * the file's place in the project, or its bare name under CGI-BIN, and TargetPropertiesChanged
 * relies on that rule to tell which names to rewrite. AddDocuments, AddFolder and AddFiles save
 * the project themselves; the functions that react to changed properties do not.
 */
#include "project/project_ops.h"

#include "base/settings.h"
#include "base/clog.h"
#include "base/paths.h"
#include "base/reference_paths.h"
#include "base/status_win.h"
#include "base/ui_services.h"
#include "html/chtmldoc.h"
#include "html/tag_kinds.h"
#include "project/cdoc.h"
#include "project/copy_into_project.h"
#include "base/file_kinds.h"
#include "project/thumb_batch.h"

#include <algorithm>
#include <ctime>
#include <unordered_set>

namespace sl {
namespace {

constexpr const char* kHtmlFilter = "HTML files (*.htm)|*.htm|All files|*.*|";

std::uint32_t fileTimeOf(const std::string& path) {
    const long long t = FileTime(path);
    return t < 0 ? 0u : static_cast<std::uint32_t>(t);
}

// Sizes are kept in 32 bits: a negative result counts as 0, and a 5 GiB file is recorded as
// 4294967295.
std::uint32_t fileSizeOf(const std::string& path) {
    const long long s = FileSize(path);
    return s < 0 ? 0u : static_cast<std::uint32_t>(std::min<long long>(s, 0xffffffffLL));
}

// Capped because parseTables refuses a listed entry deeper than kLastLevel; children of the
// deepest level stay on it.
std::uint8_t childLevel(int level) { return static_cast<std::uint8_t>(std::min(level + 1, kLastLevel)); }

int kindOfClass(int cls, bool fromInclude) {
    // Whatever the included file is called, its entry is the include entry
    // the change check watches.
    if (fromInclude) return kKindInclude;
    switch (cls) {
        case kClassImage: return kKindImage;
        case kClassHtml: return kKindInclude;
        case kClassScript: return kKindCgi;
        case kClassImageMap: return kKindMap;
        case kClassJava: return kKindJava;
        default: return kKindOther;
    }
}

void setTitle(CStatusWin* sink, const std::string& text) {
    if (sink) sink->SetTitle(text);
}

std::string openDirectory(const CDoc& doc) { return doc.config().values().openDirectory.str(); }

// An entry whose server or publication name does not fit is left out of
// the project: without its names it would never be uploaded or published.
// The setter has reported the name; this names the file.
void reportNotAdded(const std::string& path) {
    Log().Report(kLogError, "File: %s %s", path.c_str(),
                 "was not added to the project: its server or publication name would be longer than 260 characters");
}

}  // namespace

// With a project directory of "/site/", "/site/img/a.gif" gives "img/a.gif". A path outside it, or
// the directory itself, gives only its file name part. The comparison is plain text, so the
// directory has to end in a slash for the result to be relative.
std::string RelativePartOf(const CDoc& doc, const std::string& path) {
    const std::string dir = doc.ProjectDirectory();
    if (!dir.empty() && path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0)
        return path.substr(dir.size());
    return FileNamePart(path);
}

namespace {

// The file as the project keeps it: inside the project directory, copied
// there when it lay elsewhere and the copy policy allows it. Empty, with
// the reason logged, when it stays outside: its server and publication
// names could not say where it goes.
std::string pathInProject(CDoc& doc, const std::string& file, const std::string& where) {
    // The outcome is judged by where the file now is, not by what CopyIntoProject returns: `in`
    // must lie inside the project directory and exist.
    std::string in;
    CopyIntoProject(doc, doc.ui(), file, in, CopyDecision::FollowPolicy, ResultPath::Full);
    const std::string dir = doc.ProjectDirectory();
    if (IsInsideDirectory(in, dir) && FileExists(in)) return in;
    // An empty `where` means the page itself was refused, which gets a box; a reference gets only
    // a log line, so a page with many outside files does not raise a box for each.
    Log().Report(where.empty() ? kLogWarning | kLogBox : kLogWarning,
                 "%s\"%s\" lies outside the project directory \"%s\" and was not copied into it; not added to project",
                 where.c_str(), file.c_str(), dir.c_str());
    return {};
}

std::string placeOf(const std::string& documentPath, std::int32_t position) {
    return "File: " + documentPath + " Pos: " + std::to_string(position) + " ";
}

}  // namespace

// The page is entered first, then the files its references lead to, on the current target and one
// level deeper (up to the last level); at the end the summed size is written back to the page's
// entry. A reference that fails is skipped without undoing the others.
void AddDocumentWithDependencies(CDoc& doc, int level, CHtmlDoc& html, const CRefList& refs, CStatusWin* sink,
                                 AddProgress progress, int* documentPosition) {
    const bool showProgress = progress == AddProgress::Shown;
    // Set before the first return, so the caller reads -1 for a page that was refused or already
    // present.
    if (documentPosition) *documentPosition = -1;
    const int current = doc.CurrentTargetIndex();
    const std::string given = NormalisePath(html.path());
    // Checked before copying, so a page already listed is not copied again; checked once more
    // below because a copy has another path.
    if (doc.Contains(current, kKindDocument, given)) return;
    const std::string p = pathInProject(doc, given, "");
    if (p.empty()) return;
    if (p != given && doc.Contains(current, kKindDocument, p)) return;
    const Target target = doc.GetTarget(current);
    const std::string projectDir = doc.ProjectDirectory();
    const std::string docName = FileNamePart(p);

    CDocEntry d;
    d.target = static_cast<std::int16_t>(current);
    d.kind = kKindDocument;
    d.level = static_cast<std::uint8_t>(std::clamp(level, 0, kLastLevel));
    d.publishMode = kPublishByDependencies;
    if (!d.SetPath(p)) return;
    // The title is only shown: a page whose title does not fit keeps none.
    static_cast<void>(d.SetName(html.Title()));
    // The page's place under the project directory is its place on the
    // server and in the publication directory, so sub-folders are mirrored.
    const std::string relative = RelativePartOf(doc, p);
    if (!d.SetServerName(target.remoteDir.str() + relative) || !d.SetPublishName(target.publishDir.str() + relative)) {
        reportNotAdded(p);
        return;
    }
    d.permissions = target.upload.filePerm;
    d.fileTime = fileTimeOf(p);
    d.size = fileSizeOf(p);
    const int pos = doc.Insert(-1, d);
    if (pos < 0) return;
    if (documentPosition) *documentPosition = pos;
    unsigned long long total = d.size;

    // A page in the project finds its files from its own directory. A page
    // copied in from elsewhere takes them from where it was, and, as it
    // now stands in the project directory, from there as well.
    const std::string docDir = DirectoryPart(given);
    const bool copiedIn = p != given;
    std::unordered_set<std::string> seen;
    const std::int32_t count = refs.Count();
    for (std::int32_t i = 0; i < count; ++i) {
        const CRef& ref = refs.Entry(i);
        if (showProgress && sink) sink->SetProgress(i + 1, count);
        if (ref.value.empty() || !seen.insert(ref.value).second) continue;
        // "p.gif#top" becomes "p.gif", and a bare "#top" becomes empty: a jump within the page
        // names no file.
        std::string f = ref.value.substr(0, ref.value.find('#'));
        if (f.empty()) continue;
        const bool fromInclude = ref.kind == kTagInclude;
        bool external = false;
        if (IsExternalReference(ref.value)) {
            external = true;
            CDocEntry u;
            u.target = static_cast<std::int16_t>(current);
            u.kind = kKindUrl;
            u.level = childLevel(level);
            u.publishMode = kPublishNever;
            if (u.SetPath(ref.value) && u.SetName(ref.value)) doc.Insert(-1, u);
            setTitle(sink, "Ref: " + docName);
            f = LastUrlSegment(f);
            if (IsExternalReference(f)) continue;
        } else if (HasSchemeOrHost(f)) {
            continue;  // "javascript:", "file:" or "//host/": no file of the site
        } else {
            f = std::string(SplitReference(f).path);
        }
        const int cls = FileClassOf(f);
        // A page that is merely linked is not a dependency and has to be added on its own; an
        // included one is. `f` is tested again because the steps above can leave it empty.
        if (f.empty() || (cls == kClassHtml && !fromInclude)) continue;
        const int kind = kindOfClass(cls, fromInclude);
        // Where the file is looked for: beside the page, from the project
        // directory for "/" (the site's root); beside the page or in the
        // project directory for an address's last segment and for a page
        // copied in.
        const std::string lookedIn = !external && !f.empty() && f[0] == '/' ? projectDir : docDir;
        std::string found = ReferencedFile(f, lookedIn, projectDir);
        // The second place is tried only where it differs from the first. A relative reference in
        // a page that was already in the project gets no second try, since a file of the same name
        // in the project directory need not be the one meant.
        const bool orProjectDir = (external || copiedIn) && lookedIn != projectDir;
        if (!FileExists(found)) {
            found = orProjectDir ? ReferencedFile(f, projectDir, projectDir) : std::string();
            if (!FileExists(found)) found.clear();
        }
        if (found.empty()) {
            // An address needs no local copy, so its absence is passed over without a warning.
            if (external) continue;
            if (orProjectDir)
                Log().Report(kLogWarning,
                             "File: %s Pos: %ld Warning: Could not find local file \"%s\" in \"%s\" or \"%s\"; not "
                             "added to project",
                             p.c_str(), static_cast<long>(ref.position), f.c_str(), lookedIn.c_str(),
                             projectDir.c_str());
            else
                Log().Report(kLogWarning,
                             "File: %s Pos: %ld Warning: Could not find local file \"%s\" in \"%s\"; not added to "
                             "project",
                             p.c_str(), static_cast<long>(ref.position), f.c_str(), lookedIn.c_str());
            continue;
        }
        const std::string q = pathInProject(doc, found, placeOf(p, ref.position));
        if (q.empty()) continue;
        CDocEntry e;
        e.target = static_cast<std::int16_t>(current);
        e.kind = static_cast<std::uint8_t>(kind);
        e.level = childLevel(level);
        if (kind == kKindCgi || kind == kKindMap) {
            // Without the directory the server name would be a bare file name, so the file is left
            // out. The log line gives the place in the page; the box tells the user what to set.
            if (target.cgiDir.empty()) {
                Log().Report(kLogWarning, "File: %s Pos: %ld CGI-BIN directory has not been defined", p.c_str(),
                             static_cast<long>(ref.position));
                Log().Report(kLogWarning | kLogBox,
                             "Warning: File \"%s\" contains one or more files that belong in the CGI-BIN directory "
                             "on the server, but you have not yet specified the location of the directory. Please "
                             "use the Project Properties dialog to specify the location of the directory.",
                             docName.c_str());
                continue;
            }
            // Scripts and maps go straight into the CGI-BIN directory,
            // whatever folder the page reached them through.
            if (!e.SetServerName(target.cgiDir.str() + FileNamePart(q))) {
                reportNotAdded(q);
                continue;
            }
        } else {
            // The file's place under the project directory, which is where the
            // reference finds it when the site is copied as a whole.
            const std::string where = RelativePartOf(doc, q);
            if (!e.SetServerName(target.remoteDir.str() + where) ||
                !e.SetPublishName(target.publishDir.str() + where)) {
                reportNotAdded(q);
                continue;
            }
        }
        if (!e.SetPath(q)) continue;
        // The name is only shown: a reference too long for it leaves it empty.
        static_cast<void>(e.SetName(ref.value));
        e.fileTime = fileTimeOf(q);
        e.size = fileSizeOf(q);
        e.publishMode = kind == kKindInclude ? kPublishNever : kPublishByDependencies;
        e.permissions = kind == kKindCgi ? target.upload.cgiPerm : target.upload.filePerm;
        doc.Insert(-1, e);
        setTitle(sink, "Ref: " + docName);
        // Scripts, maps and other files are left out of the sum: a 2000-byte page with images of
        // 5000 and 300 bytes and a 9000-byte script gives 7300.
        if (kind == kKindImage || kind == kKindUnused || kind == kKindJava || kind == kKindInclude) total += e.size;
    }
    CDocEntry stored;
    // The entry is read back rather than written from `d`, so only the size changes and whatever
    // else the project now holds in it is kept.
    if (doc.Get(pos, stored)) {
        stored.size = static_cast<std::uint32_t>(std::min<unsigned long long>(total, 0xffffffffULL));
        doc.Put(pos, stored);
    }
}

// Works one step deep: the pages included through `refs` are entered with their files, but their
// own includes are not followed as documents, so pages that include each other cannot cause
// endless recursion.
void AddIncludedDocuments(CDoc& doc, int level, CHtmlDoc&, const CRefList& refs, CStatusWin* sink) {
    const std::string projectDir = doc.ProjectDirectory();
    for (const CRef& ref : refs) {
        if (ref.kind != kTagInclude || ref.value.empty()) continue;
        // As the macro expansion finds it: a name beginning with "/" as it
        // is, any other from the project directory.
        const std::string path = NormalisePath(ref.value[0] == '/' ? ref.value : JoinPath(projectDir, ref.value));
        if (doc.Contains(doc.CurrentTargetIndex(), kKindDocument, path)) continue;
        CHtmlDoc included(path);
        if (!included.IsOk()) continue;
        std::unique_ptr<CRefList> own = included.References();
        int pos = -1;
        AddDocumentWithDependencies(doc, level, included, *own, sink, AddProgress::Hidden, &pos);
        CDocEntry e;
        // AddDocumentWithDependencies enters a page with kPublishByDependencies, so the mode is
        // replaced afterwards; at -1 nothing was entered and there is nothing to change.
        if (pos >= 0 && doc.Get(pos, e)) {
            e.publishMode = kPublishNever;
            doc.Put(pos, e);
        }
    }
}

// With no list given, the user is asked for files, and false is returned only when that yields no
// choice. A file that cannot be read is skipped, and the project is saved even so.
bool AddDocuments(CDoc& doc, const std::vector<std::string>* given) {
    UiServices& ui = doc.ui();
    std::vector<std::string> files;
    if (given) {
        files = *given;
    } else {
        FileChooserRequest request;
        request.title = "Add HTML file";
        request.directory = openDirectory(doc);
        request.filter = kHtmlFilter;
        request.mode = 0;
        request.options = kChooseMustExist | kChooseSeveral;
        FileChooserResult result;
        if (!ui.ChooseFile(request, result)) return false;
        for (const std::string& name : result.paths)
            files.push_back(!name.empty() && name[0] == '/' ? name : JoinPath(result.directory, name));
    }
    CStatusWin status(ui);
    const Settings& config = doc.config();
    const int box = config.values().thumbHeight - 8;
    for (const std::string& file : files) {
        if (EqualsNoCase(FileNamePart(file), "korbinet.htm")) continue;
        // The thumbnail loop below starts at this position, so it covers this file's images only
        // as long as Insert(-1, ...) adds at the end.
        const int before = doc.OrderLength();
        status.SetLine1("Adding document");
        status.SetLine2(file);
        status.SetTitle("Reading file");
        status.SetProgress(0, 0);
        Log().Report(kLogStatus, "%s %s", "Reading file", file.c_str());
        CHtmlDoc html(file, &status.GetProgressBar());
        if (!html.IsOk()) continue;
        std::unique_ptr<CRefList> refs = html.References();
        int pos = -1;
        AddDocumentWithDependencies(doc, 1, html, *refs, &status, AddProgress::Shown, &pos);
        // Runs even when the page itself was refused or already listed, so adding a page again can
        // pick up newly included pages.
        AddIncludedDocuments(doc, 1, html, *refs, &status);
        if (pos < 0 || !config.values().autoThumbnails) continue;
        status.SetLine1("Adding images");
        status.SetLine2("Reading file");
        Log().Report(kLogStatus, "Adding images");
        ThumbBatch batch(box);
        for (int p = before; p < doc.OrderLength(); ++p) {
            const CDocEntry* e = doc.EntryAt(p);
            if (e && e->kind == kKindImage && !batch.HasCurrent(e->path())) batch.Add(e->path());
        }
        batch.MakeAll([&](const std::string& path, long done, long totalCount) {
            status.SetTitle(FileNamePart(path));
            status.SetProgress(done, totalCount);
        });
    }
    status.SetProgress(1, 1);
    ui.ReloadMessages(true);
    doc.Save();
    return true;
}

// `pos` only decides the depth: the new folder is one level below that entry, or on level 1 when
// there is none, and is inserted with -1 rather than beside it.
bool AddFolder(CDoc& doc, int pos) {
    const CDocEntry* at = doc.EntryAt(pos);
    const Target& target = doc.CurrentTarget();
    FolderFields fields;
    fields.permissions = target.upload.dirPerm;
    if (!doc.ui().EditFolderProperties(fields)) return false;
    if (fields.name.empty() || (fields.serverDir.empty() && fields.publishDir.empty())) return false;
    CDocEntry f;
    f.target = static_cast<std::int16_t>(doc.CurrentTargetIndex());
    f.kind = kKindFolder;
    f.level = childLevel(at ? at->level : 0);
    f.fileTime = static_cast<std::uint32_t>(std::time(nullptr));
    f.permissions = static_cast<std::int16_t>(fields.permissions);
    // The directories need their ending because AddFiles joins directory and file name directly,
    // as in "/www/pics/" + "a.gif".
    const std::string server = fields.serverDir.empty() ? "" : DirectoryEnding(fields.serverDir);
    const std::string publish = fields.publishDir.empty() ? "" : DirectoryEnding(fields.publishDir);
    // A folder's path is its server directory; TargetPropertiesChanged moves the two together.
    if (!f.SetName(fields.name) || !f.SetServerName(server) || !f.SetPath(server) || !f.SetPublishName(publish))
        return false;
    if (doc.Insert(-1, f) < 0) return false;
    doc.Save();
    return true;
}

// Files go directly behind the folder in the order given, one level deeper and on the folder's
// target, which need not be the current one. They are entered under the path given, without being
// copied into the project directory.
bool AddFiles(CDoc& doc, int folderPos, const std::vector<std::string>* given) {
    CDocEntry folder;
    if (!doc.Get(folderPos, folder)) return false;
    std::vector<std::string> files;
    if (given) {
        files = *given;
    } else {
        FileChooserRequest request;
        request.title = "Add file";
        request.directory = openDirectory(doc);
        request.filter = "All files|*.*|";
        request.options = kChooseMustExist | kChooseSeveral;
        FileChooserResult result;
        if (!doc.ui().ChooseFile(request, result)) return false;
        for (const std::string& name : result.paths)
            files.push_back(!name.empty() && name[0] == '/' ? name : JoinPath(result.directory, name));
    }
    const Target& target = doc.GetTarget(folder.target);
    int at = folderPos + 1;
    for (const std::string& path : files) {
        const std::string name = FileNamePart(path);
        CDocEntry e;
        e.target = folder.target;
        switch (FileClassOf(name)) {
            case kClassImage: e.kind = kKindImage; break;
            case kClassScript: e.kind = kKindCgi; break;
            case kClassImageMap: e.kind = kKindMap; break;
            case kClassJava: e.kind = kKindJava; break;
            default: e.kind = kKindOther; break;
        }
        e.level = childLevel(folder.level);
        e.fileTime = static_cast<std::uint32_t>(std::time(nullptr));
        e.size = fileSizeOf(path);
        e.permissions = (e.kind == kKindImage || e.kind == kKindOther) ? target.upload.filePerm : target.upload.cgiPerm;
        if (!e.SetPath(path) || !e.SetServerName(folder.serverName() + name) ||
            !e.SetPublishName(folder.publishName() + name))
            continue;
        const int placed = doc.Insert(at, e);
        // Moves on only after a successful insert: with a folder at 4, files go to 5, 6 and so on,
        // and a refused one leaves no gap.
        if (placed >= 0) at = placed + 1;
    }
    doc.Save();
    return true;
}

// To be called with the target already changed; `old` is its earlier state. A name is rewritten
// only if it still equals what the old directory would give, so names set by hand stay. The walk
// goes over slots rather than order positions and passes over free ones.
void TargetPropertiesChanged(CDoc& doc, int targetSlot, const Target& old) {
    const Target& now = doc.GetTarget(targetSlot);
    if (now.name.str() != old.name.str()) {
        for (int i = 0; i < doc.SlotCount(); ++i) {
            const CDocEntry* e = doc.Slot(i);
            // The target's entry is found by its old name, and the search stops at the first
            // match.
            if (e->kind == kKindTarget && !e->freeSlot && e->name() == old.name.str()) {
                CDocEntry c = *e;
                c.SetName(now.name);
                doc.PutSlot(i, c);
                break;
            }
        }
    }
    struct Move {
        std::string from, to;
        bool server;  // server names (else publication names)
        bool folderPaths;  // folder entries take the directory as their path too
        bool byFileName;  // the CGI-BIN directory holds files by name; the others mirror the project directory
    };
    std::vector<Move> moves;
    if (now.remoteDir.str() != old.remoteDir.str())
        moves.push_back({old.remoteDir.str(), now.remoteDir.str(), true, true, false});
    if (now.publishDir.str() != old.publishDir.str())
        moves.push_back({old.publishDir.str(), now.publishDir.str(), false, false, false});
    if (now.cgiDir.str() != old.cgiDir.str()) moves.push_back({old.cgiDir.str(), now.cgiDir.str(), true, true, true});
    if (moves.empty()) return;
    for (int i = 0; i < doc.SlotCount(); ++i) {
        const CDocEntry* e = doc.Slot(i);
        if (e->freeSlot || e->target != targetSlot || e->kind == kKindTarget) continue;
        CDocEntry c = *e;
        bool changed = false;
        for (const Move& m : moves) {
            const std::string& current = m.server ? c.serverName() : c.publishName();
            std::string next;
            // A folder moves only when its name is exactly the old directory; one set to a
            // directory below it is left alone.
            if (c.kind == kKindFolder) {
                if (current != m.from) continue;
                next = m.to;
            } else {
                // When "/old/" becomes "/new/", a file at "img/a.gif" named "/old/img/a.gif" turns
                // into "/new/img/a.gif", while the same file named "/old/b.gif" does not match and
                // stays.
                const std::string place = m.byFileName ? FileNamePart(c.path()) : RelativePartOf(doc, c.path());
                if (current != m.from + place) continue;
                next = m.to + place;
            }
            // A new name that does not fit is reported by the setter; the
            // entry then keeps that old name (and a folder its path with it).
            if (m.server) {
                const bool alsoPath = c.kind == kKindFolder && m.folderPaths;
                // Tried on a second copy, so a folder never ends up with a new server name and its
                // old path.
                CDocEntry moved = c;
                if (!moved.SetServerName(next) || (alsoPath && !moved.SetPath(next))) continue;
                c = moved;
            } else if (!c.SetPublishName(next)) {
                continue;
            }
            changed = true;
        }
        if (changed) doc.PutSlot(i, c);
    }
}

// To be called once the folder entry holds its new names; the old ones serve only to show what
// changed. The folder's files are the positions after it with a deeper level: for a folder on
// level 1 followed by levels 2, 2, 1, the first two are renamed.
void FolderPropertiesChanged(CDoc& doc, int pos, const std::string& oldServerName, const std::string& oldPublishName) {
    CDocEntry folder;
    if (!doc.Get(pos, folder)) return;
    const bool server = folder.serverName() != oldServerName;
    const bool publish = folder.publishName() != oldPublishName;
    if (!server && !publish) return;
    for (int p = pos + 1; p < doc.OrderLength(); ++p) {
        CDocEntry e;
        if (!doc.Get(p, e) || e.level <= folder.level) break;
        // A name that does not fit under the new directory is reported by
        // the setter; that file keeps both its old names.
        CDocEntry moved = e;
        // Only the last part of the old name survives: "/old/a.gif" under "/new/" becomes
        // "/new/a.gif". Unlike in TargetPropertiesChanged, the name is not compared with the old
        // directory first, so one set by hand moves too.
        if (server && !moved.SetServerName(folder.serverName() + LastUrlSegment(e.serverName()))) continue;
        if (publish && !moved.SetPublishName(folder.publishName() + FileNamePart(e.publishName()))) continue;
        doc.Put(p, moved);
    }
}

}  // namespace sl
