/*
 * Keeps an open project as a table of entry slots, a list of slot numbers that gives the visible
 * order, and a table of targets. A position leads through order_ to a slot in entries_; several
 * positions can share one slot, and refs_ counts them. Changing a filled slot follows the pattern
 * detach, change, attach, which keeps index_ and the free lists in step with the tables. Removal
 * only marks slots and targets as free, so the numbers of the others stay valid and Insert and
 * AppendTarget can reuse the gaps. When the tables have been filled by other means, rebuildIndexes
 * works out the derived data again.
 */
#include "project/cdoc.h"

#include "base/settings.h"
#include "base/clog.h"
#include "base/paths.h"

#include <algorithm>

namespace sl {

namespace {
// GetTarget returns a reference to this for a slot out of range, so its callers never need a null
// check.
const Target kNoTarget{};
}

CDoc::CDoc(Settings& config, UiServices& ui) : config_(config), ui_(ui) { palette_ = DrawingPalette(false); }

// A project without a path has nowhere to go and is dropped here without saving.
CDoc::~CDoc() {
    if (!path_.empty()) Save();
}

// Empties the tables and what is derived from them; header_, path_ and palette_ are left for the
// caller to set. Resetting leftOut_ also lets refuseEntry report again for the next project.
void CDoc::clearTables() {
    targets_.clear();
    order_.clear();
    entries_.clear();
    refs_.clear();
    freeSlots_.clear();
    freeTargets_.clear();
    index_.Clear();
    runOrderValid_ = false;
    current_ = 0;
    leftOut_ = 0;
}

// Makes an unnamed project with one target in slot 0 but no entries, so unlike NewProject it gives
// that target no row in the list.
void CDoc::Create() {
    clearTables();
    header_ = ProjectHeader{};
    const std::time_t t = now();
    header_.creationTime = static_cast<std::uint32_t>(t);
    header_.lastSaveTime = static_cast<std::int32_t>(t);
    header_.stretchStart = static_cast<std::int32_t>(t);
    path_.clear();
    (void)guarded(path_);
    Target target;
    const ConfigValues& v = config_.values();
    // A stored choice outside the list of setups, such as -1, leaves the target's default settings
    // in place.
    if (v.currentFtp >= 0 && v.currentFtp < config_.ftpSetupCount()) target.ftp = config_.ftpSetup(v.currentFtp);
    if (v.currentTelnet >= 0 && v.currentTelnet < config_.telnetSetupCount())
        target.telnet = config_.telnetSetup(v.currentTelnet);
    target.upload = v.uploadDefaults;
    targets_.push_back(target);
    palette_ = DrawingPalette(false);
}

std::string CDoc::Title() const {
    if (!IsOpen()) return "<No project>";
    return header_.name.str() + " (" + FileNamePart(path_) + ")";
}

std::string CDoc::ProjectDirectory() const { return DirectoryPart(path_); }

std::string CDoc::PreviewDirectory() const {
    // An empty directory stays empty, so a project without a path does not end up with "preview/"
    // under the working directory.
    std::string d = ProjectDirectory();
    return d.empty() ? d : d + "preview/";
}

const Target& CDoc::GetTarget(int slot) const {
    if (slot < 0 || slot >= TargetCount()) return kNoTarget;
    return targets_[static_cast<std::size_t>(slot)];
}

Target& CDoc::TargetAt(int slot) {
    // Writes to a slot out of range land in this shared object and are wiped by the next such
    // call. A reference to a real slot lasts only until AppendTarget grows the table.
    static Target scratch;
    if (slot < 0 || slot >= TargetCount()) {
        scratch = Target{};
        return scratch;
    }
    return targets_[static_cast<std::size_t>(slot)];
}

// Returns the slot used, or -1 when the table is full. Freed slots are taken first, so the new
// target does not necessarily come last.
int CDoc::AppendTarget(const Target& target) {
    int slot;
    if (!freeTargets_.empty()) {
        slot = *freeTargets_.begin();
        freeTargets_.erase(freeTargets_.begin());
    } else {
        if (targets_.size() >= kMaxTableRows) {
            Log().Report(kLogError | kLogBox, "Memory allocation error");
            return -1;
        }
        slot = TargetCount();
        targets_.emplace_back();
    }
    targets_[static_cast<std::size_t>(slot)] = target;
    // Keeps freeTargets_ in step with the flag when a target is added that is already marked free.
    if (target.freeFlag) freeTargets_.insert(slot);
    return slot;
}

// Keeps the current target while it is in use, otherwise takes the first one that is. With none
// left it settles on 0, so current_ may then name a free or absent slot.
void CDoc::fixCurrentTarget() {
    if (current_ >= 0 && current_ < TargetCount() && !targets_[static_cast<std::size_t>(current_)].freeFlag) return;
    for (int i = 0; i < TargetCount(); ++i)
        if (!targets_[static_cast<std::size_t>(i)].freeFlag) {
            current_ = i;
            return;
        }
    current_ = 0;
}

void CDoc::SetCurrentTargetFromPosition(int pos) {
    const CDocEntry* e = EntryAt(pos);
    if (e && e->target >= 0 && e->target < TargetCount()) current_ = e->target;
}

std::optional<int> CDoc::SlotAt(int pos) const {
    if (pos < 0 || pos >= OrderLength()) return std::nullopt;
    return order_[static_cast<std::size_t>(pos)];
}

// The pointer leads into entries_, so do not keep it across an Insert, which may grow and move the
// table.
const CDocEntry* CDoc::EntryAt(int pos) const {
    const std::optional<int> s = SlotAt(pos);
    return s ? &entries_[static_cast<std::size_t>(*s)] : nullptr;
}

const CDocEntry* CDoc::Slot(int i) const {
    if (i < 0 || i >= SlotCount()) return nullptr;
    return &entries_[static_cast<std::size_t>(i)];
}

long CDoc::References(int i) const {
    if (i < 0 || i >= SlotCount()) return 0;
    return refs_[static_cast<std::size_t>(i)];
}

bool CDoc::Get(int pos, CDocEntry& out) const {
    const CDocEntry* e = EntryAt(pos);
    if (!e) return false;
    out = *e;
    return true;
}

// Call this after refs_ and the entry have their new values, since both go into the index. A slot
// is open for reuse only when it is marked free and no position points to it; either condition
// alone is not enough.
void CDoc::attach(std::uint16_t slot) {
    const CDocEntry& e = entries_[slot];
    index_.Attach(slot, e, refs_[slot]);
    if (e.freeSlot && refs_[slot] == 0)
        freeSlots_.insert(slot);
    else
        freeSlots_.erase(slot);
}

// The change is made in the slot, so it shows at every position that shares it.
bool CDoc::Put(int pos, const CDocEntry& entry) {
    const std::optional<int> s = SlotAt(pos);
    return s && PutSlot(*s, entry);
}

bool CDoc::GetSlot(int i, CDocEntry& out) const {
    const CDocEntry* e = Slot(i);
    if (!e) return false;
    out = *e;
    return true;
}

bool CDoc::PutSlot(int i, const CDocEntry& entry) {
    if (i < 0 || i >= SlotCount()) return false;
    auto slot = static_cast<std::uint16_t>(i);
    // detach has to come before the overwrite, while the slot still holds the values it was
    // indexed under.
    detach(slot);
    if (entries_[slot].target != entry.target) runOrderValid_ = false;
    entries_[slot] = entry;
    attach(slot);
    return true;
}

// Lists the target of each run of neighbouring positions. Positions with targets 0, 0, 1, 1, 0
// give the runs 0, 1, 0, and the second 0 clears runsContiguous_. It fills a cache, which is why
// it can be const.
void CDoc::rebuildRunOrder() const {
    runOrder_.clear();
    runsContiguous_ = true;
    std::set<int> seen;
    int previous = -1;
    for (int p = 0; p < OrderLength(); ++p) {
        const int t = targetAt(p);
        if (p > 0 && t == previous) continue;
        if (!seen.insert(t).second) runsContiguous_ = false;  // a target's entries in two places
        runOrder_.push_back(t);
        previous = t;
    }
    runOrderValid_ = true;
}

int CDoc::endOfTargetRun(int target) const {
    if (index_.PositionsOfTarget(target) == 0) return OrderLength();
    if (!runOrderValid_) rebuildRunOrder();
    // When each target has a single run, its end is the sum of the position counts up to and
    // including it: with 3 positions for target 0 and then 4 for target 2, the run of target 2
    // ends at 7. That saves a walk over all positions.
    if (runsContiguous_) {
        long end = 0;
        for (int t : runOrder_) {
            end += index_.PositionsOfTarget(t);
            if (t == target) break;
        }
        // The sum is used only if the list really changes target at that place; otherwise the scan
        // below finds the last position from the back.
        if (end > 0 && end <= OrderLength() && targetAt(static_cast<int>(end) - 1) == target &&
            (end == OrderLength() || targetAt(static_cast<int>(end)) != target))
            return static_cast<int>(end);
    }
    for (int p = OrderLength() - 1; p >= 0; --p)
        if (targetAt(p) == target) return p + 1;
    return OrderLength();
}

// Adds a position for the entry and returns it, or -1 if the entry was refused. A negative `pos`
// means the end of the target's run, and one past the end means the end of the list.
int CDoc::Insert(int pos, const CDocEntry& entry) {
    if (entry.target < 0 || entry.target >= TargetCount()) {
        Log().Report(kLogError, "The entry \"%s\" names target %d, which the project does not have.",
                     entry.path().c_str(), entry.target);
        return -1;
    }
    if (order_.size() >= kMaxTableRows) return refuseEntry(FullTable::Order);
    // The position is settled before any slot changes.
    if (pos < 0 || pos > OrderLength()) pos = pos < 0 ? endOfTargetRun(entry.target) : OrderLength();
    // A new run, or an entry placed away from its target's run, changes the runs.
    const bool joinsRun = index_.PositionsOfTarget(entry.target) > 0 &&
        ((pos > 0 && targetAt(pos - 1) == entry.target) || (pos < OrderLength() && targetAt(pos) == entry.target));
    // An entry that lands beside its own target only lengthens a run. The counts come from index_,
    // so the cached order of runs stays right.
    if (!joinsRun) runOrderValid_ = false;
    int found = index_.FindMatch(entry, [this](std::uint16_t s) -> const CDocEntry& { return entries_[s]; });
    std::uint16_t slot;
    // A match shares the existing slot and keeps its texts, permissions, publish mode and dates.
    // The state fields further down are overwritten in either case, for all positions of that
    // slot.
    if (found >= 0) {
        slot = static_cast<std::uint16_t>(found);
        detach(slot);
    } else {
        if (!freeSlots_.empty()) {
            slot = *freeSlots_.begin();
            detach(slot);
        } else {
            if (entries_.size() >= kMaxTableRows) return refuseEntry(FullTable::Slots);
            // Slot numbers have 16 bits, so kMaxTableRows must not exceed 65536. entries_ and
            // refs_ grow together and must keep the same length.
            slot = static_cast<std::uint16_t>(entries_.size());
            entries_.emplace_back();
            refs_.push_back(0);
        }
        CDocEntry& e = entries_[slot];
        e.CopyTextsFrom(entry);
        e.permissions = entry.permissions;
        e.publishMode = entry.publishMode;
        e.notBefore = entry.notBefore;
        e.notAfter = entry.notAfter;
        // A reused slot must not keep the date switches of the entry that
        // had it before; they belong with the dates just copied.
        e.notBeforeOn = entry.notBeforeOn;
        e.notAfterOn = entry.notAfterOn;
    }
    // Taken only now, because emplace_back above may have moved the table.
    CDocEntry& e = entries_[slot];
    e.needsPublish = entry.needsPublish;
    e.fileTime = entry.fileTime;
    e.size = entry.size;
    e.level = entry.level;
    e.changed = entry.changed;
    e.freeSlot = entry.freeSlot;
    e.visited = entry.visited;
    e.kind = entry.kind;
    e.target = entry.target;

    order_.insert(static_cast<std::size_t>(pos), slot);
    // The count has to rise before attach, which passes it to the index and decides whether the
    // slot is free.
    ++refs_[slot];
    attach(slot);
    // Adding a target's own row puts the target back in use, the reverse of what releasePosition
    // does.
    if (e.kind == kKindTarget) {
        Target& t = targets_[static_cast<std::size_t>(e.target)];
        t.freeFlag = 0;
        freeTargets_.erase(e.target);
    }
    return pos;
}

int CDoc::refuseEntry(FullTable table) {
    // One report per run of refusals: an import that overflows the project
    // would otherwise show a box for every entry it drops. The count tells
    // the caller how many were dropped.
    if (leftOut_++ == 0) {
        if (table == FullTable::Slots)
            Log().Report(kLogError | kLogBox, "Memory allocation error");
        else
            Log().Report(kLogError | kLogBox, "The project is full: it can list at most %zu entries.", kMaxTableRows);
    }
    return -1;
}

// Gives up one position's hold on a slot. It does not touch order_, so the caller must erase the
// position as well. The slot becomes free only when its last position goes.
void CDoc::releasePosition(std::uint16_t slot) {
    detach(slot);
    if (--refs_[slot] <= 0) {
        refs_[slot] = 0;
        entries_[slot].freeSlot = true;
    }
    attach(slot);
    const CDocEntry& e = entries_[slot];
    if (e.kind == kKindTarget && e.target >= 0 && e.target < TargetCount()) {
        targets_[static_cast<std::size_t>(e.target)].freeFlag = 1;
        freeTargets_.insert(e.target);
    }
}

// The cached run order needs no reset here: a run that becomes empty adds 0 to the sum in
// endOfTargetRun, and starting it again later makes Insert reset the cache.
void CDoc::Remove(int pos) {
    const std::optional<int> s = SlotAt(pos);
    if (!s) return;
    order_.erase(static_cast<std::size_t>(pos));
    releasePosition(static_cast<std::uint16_t>(*s));
    fixCurrentTarget();
}

void CDoc::RemoveWithChildren(int pos) {
    const CDocEntry* head = EntryAt(pos);
    if (!head) return;
    if (head->IsContainer()) {
        const int level = head->level;
        // The block ends at the next container of the same or a higher rank. For a level 1 folder
        // at 4, with a file at 5, a level 2 folder at 6, a file at 7 and a level 1 folder at 8,
        // positions 5 to 7 go first and then 4. Levels of plain files are not looked at.
        int end = pos + 1;
        while (end < OrderLength()) {
            const CDocEntry& e = entries_[order_[static_cast<std::size_t>(end)]];
            if (e.IsContainer() && e.level <= level) break;
            ++end;
        }
        // The children go in one block: the same result as removing them one
        // at a time, without moving the rest of the list once per child.
        for (int p = pos + 1; p < end; ++p) releasePosition(order_[static_cast<std::size_t>(p)]);
        order_.erase(static_cast<std::size_t>(pos) + 1, static_cast<std::size_t>(end));
    }
    Remove(pos);
}

bool CDoc::Contains(int target, int kind, const std::string& path) const { return index_.Contains(target, kind, path); }

long long CDoc::EntrySize(const CDocEntry& entry) const {
    // For a container the stored size is used, and 0 there is returned as -1. Other entries are
    // measured through their path, not by the stored size.
    if (entry.IsContainer()) return entry.size == 0 ? -1 : static_cast<long long>(entry.size);
    return FileSize(entry.path());
}

void CDoc::rebuildIndexes() {
    index_.Clear();
    freeSlots_.clear();
    freeTargets_.clear();
    runOrderValid_ = false;
    // The counts must be complete before any attach, which reads them. Every number in order_ must
    // already be a valid index into entries_, as it is used here unchecked.
    refs_.assign(entries_.size(), 0);
    order_.forEach([this](std::uint16_t s) { ++refs_[s]; });
    for (std::size_t i = 0; i < entries_.size(); ++i) attach(static_cast<std::uint16_t>(i));
    for (int t = 0; t < TargetCount(); ++t)
        if (targets_[static_cast<std::size_t>(t)].freeFlag) freeTargets_.insert(t);
}

// Puts a new URL at the front and lets the oldest drop off the end. One already listed keeps its
// place and causes no save, and one that is too long is refused, not cut.
void CDoc::RememberMapUrl(const std::string& url) {
    if (url.empty()) return;
    for (const auto& u : header_.mapUrls)
        if (u.str() == url) return;
    FixedText<261> first;
    if (!first.assign(url)) {
        Log().Report(kLogError, "The image map URL \"%.60s...\" is longer than %zu characters.", url.c_str(),
                     first.capacity());
        return;
    }
    // Runs from the back so that no value is overwritten before it has moved: a, b, c becomes a,
    // a, b, and then the front is replaced.
    for (std::size_t i = header_.mapUrls.size() - 1; i > 0; --i) header_.mapUrls[i] = header_.mapUrls[i - 1];
    header_.mapUrls[0] = first;
    Save();
}

// Gives a target its head row at the end of the list and, if it has a CGI directory, a folder
// below it. The -1 in the second Insert finds the end of the target's run, which is right after
// the head row.
void CDoc::addTargetEntries(int slot) {
    const Target& t = targets_[static_cast<std::size_t>(slot)];
    current_ = slot;
    CDocEntry head;
    head.kind = kKindTarget;
    head.level = 0;
    head.target = static_cast<std::int16_t>(slot);
    head.SetName(t.name);
    head.fileTime = static_cast<std::uint32_t>(header_.stretchStart);
    // Insert reports a full project; the folder then has no row to go under.
    if (Insert(OrderLength(), head) < 0) return;
    if (!t.cgiDir.empty()) {
        CDocEntry cgi;
        cgi.kind = kKindFolder;
        cgi.level = 1;
        cgi.target = static_cast<std::int16_t>(slot);
        static_cast<void>(cgi.SetName("CGI-BIN"));  // always fits
        cgi.SetPath(t.cgiDir);
        cgi.SetServerName(t.cgiDir);
        cgi.permissions = t.upload.cgiPerm;
        cgi.fileTime = static_cast<std::uint32_t>(header_.stretchStart);
        static_cast<void>(Insert(-1, cgi));
    }
}

void CDoc::NewProject(const ProjectSettings& settings) {
    const std::string path = settings.path.str();
    if (!path.empty()) {
        config_.SetOpenProjectDirectory(path);
        config_.RememberRecentProject(path);
    }
    path_ = path;
    // A new project is made whatever the guard says; it has reported a refusal.
    (void)guarded(path_);
    clearTables();
    const std::time_t t = now();
    // The header must be filled before NewTarget, which takes the file times of the new rows from
    // stretchStart.
    header_ = ProjectHeader{};
    header_.name = settings.name;
    header_.creationTime = static_cast<std::uint32_t>(t);
    header_.lastSaveTime = static_cast<std::int32_t>(t);
    header_.stretchStart = static_cast<std::int32_t>(t);
    NewTarget(settings);
}

void CDoc::NewTarget(const ProjectSettings& settings) {
    Target t = settings.target;
    // Cleared because AppendTarget would list a target marked free as open for reuse.
    t.freeFlag = 0;
    int slot = AppendTarget(t);
    if (slot >= 0) addTargetEntries(slot);
}

// Hands the old order to the caller and leaves the list empty, with every count at 0. Slots in use
// are not marked free, so Insert can match them again but will not give them to other entries.
// FreeUnlistedSlots can then release those that were not put back.
std::vector<std::uint16_t> CDoc::TakeOrderForRebuild() {
    std::vector<std::uint16_t> old;
    old.reserve(order_.size());
    order_.forEach([&old](std::uint16_t s) { old.push_back(s); });
    order_.clear();
    // Only the counts of positions change; the slots keep their entries.
    for (std::size_t i = 0; i < entries_.size(); ++i) detach(static_cast<std::uint16_t>(i));
    std::fill(refs_.begin(), refs_.end(), 0);
    for (std::size_t i = 0; i < entries_.size(); ++i) attach(static_cast<std::uint16_t>(i));
    runOrderValid_ = false;
    return old;
}

// Marks as free the slots that no position uses and returns how many there were. Call it only once
// the order is complete, since with an empty order it would free every slot.
int CDoc::FreeUnlistedSlots() {
    int freed = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        auto slot = static_cast<std::uint16_t>(i);
        if (refs_[slot] > 0 || entries_[slot].freeSlot) continue;
        detach(slot);
        entries_[slot].freeSlot = true;
        attach(slot);
        ++freed;
        const CDocEntry& e = entries_[slot];
        // A target whose own row was left out is freed too, so current_ may need to move
        // afterwards.
        if (e.kind == kKindTarget && e.target >= 0 && e.target < TargetCount()) {
            targets_[static_cast<std::size_t>(e.target)].freeFlag = 1;
            freeTargets_.insert(e.target);
        }
    }
    fixCurrentTarget();
    return freed;
}

}  // namespace sl
