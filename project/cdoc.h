// CDoc: the open project. It holds the header, the target slots, the order
// list (the project tree flattened in display order, entries listed by slot
// index, a shared dependency once under each document that uses it) and the
// entry slots, and reads and writes them as one project file.
#pragma once

#include "platform/imaging.h"
#include "project/cdoc_entry.h"
#include "project/entry_index.h"
#include "project/order_list.h"
#include "project/project_file.h"
#include "project/target.h"

#include <ctime>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sl {

class Settings;

// The project file path with its extension replaced by ".bak".
[[nodiscard]] std::string BackupPathOf(const std::string& projectPath);
class UiServices;

inline constexpr const char* kProjectFilter = "%s project files (*.prj)|*.prj|All files|*.*|";

// What the project settings dialogs fill in for a new project or target.
struct ProjectSettings {
    enum Mode : std::int16_t {
        kNewProject = 0,
        kTargetProperties = 1,
        kDirectoryImport = 2,
        kSiteImport = 3
    };
    std::int16_t mode = kNewProject;
    FixedText<261> name;
    FixedText<261> path;
    FixedText<522> importSource;
    Target target;
};

class CDoc {
public:
    using Clock = std::function<std::time_t()>;
    // Told the file the project is about to take or has taken ("" for none)
    // and asked whether it may: a front end that keeps other programs out of
    // the open project locks it here. False refuses the file, the guard
    // having reported why.
    using PathGuard = std::function<bool(const std::string& path)>;

    // Both must outlive the project.
    CDoc(Settings& config, UiServices& ui);
    // Saves first when a project file is in use.
    ~CDoc();
    CDoc(const CDoc&) = delete;
    CDoc& operator=(const CDoc&) = delete;

    // An empty project with one target slot taken from the configuration.
    void Create();
    void SetClock(Clock clock) { clock_ = std::move(clock); }
    void SetPathGuard(PathGuard guard) { guard_ = std::move(guard); }

    [[nodiscard]] bool IsOpen() const { return !header_.name.empty(); }
    [[nodiscard]] std::string Title() const;
    [[nodiscard]] const std::string& FilePath() const { return path_; }
    // The directory of the project file with its "/" ("" without a file).
    [[nodiscard]] std::string ProjectDirectory() const;
    [[nodiscard]] std::string PreviewDirectory() const;
    [[nodiscard]] const ProjectHeader& header() const { return header_; }
    // Site page settings and the other header texts.
    [[nodiscard]] ProjectHeader& header() { return header_; }

    // Targets.
    [[nodiscard]] int TargetCount() const { return static_cast<int>(targets_.size()); }
    [[nodiscard]] const Target& GetTarget(int slot) const;
    [[nodiscard]] Target& TargetAt(int slot);
    // Reuses the first free slot or grows the table; the slot index, or -1.
    [[nodiscard]] int AppendTarget(const Target& target);
    [[nodiscard]] int CurrentTargetIndex() const { return current_; }
    [[nodiscard]] const Target& CurrentTarget() const { return GetTarget(current_); }
    void SetCurrentTargetFromPosition(int pos);
    // Makes a target slot current (ignored when outside the table).
    void SetCurrentTarget(int slot) {
        if (slot >= 0 && slot < TargetCount()) current_ = slot;
    }

    // Entries by order position.
    [[nodiscard]] int OrderLength() const { return static_cast<int>(order_.size()); }
    // False (and nothing copied or stored) when pos is outside the list. A
    // caller storing back the entry it just read at a position cannot be
    // refused, so Put's result is there for callers holding older positions.
    [[nodiscard]] bool Get(int pos, CDocEntry& out) const;
    bool Put(int pos, const CDocEntry& entry);
    // The slot listed at pos; the entry without a copy, or nullptr.
    [[nodiscard]] std::optional<int> SlotAt(int pos) const;
    [[nodiscard]] const CDocEntry* EntryAt(int pos) const;

    // Entries by slot.
    [[nodiscard]] int SlotCount() const { return static_cast<int>(entries_.size()); }
    // False (and nothing copied or stored) when i is outside the table.
    [[nodiscard]] bool GetSlot(int i, CDocEntry& out) const;
    bool PutSlot(int i, const CDocEntry& entry);
    [[nodiscard]] const CDocEntry* Slot(int i) const;

    // Inserts at pos (-1: the end of the entry's target's run); returns the
    // position used, or -1 when the entry could not be stored. A full
    // project is reported once per run of refusals and counted below, so a
    // caller adding many entries need not look at each answer.
    int Insert(int pos, const CDocEntry& entry);
    // How many entries Insert refused because the project's tables were
    // full, since the project was created, loaded or replaced.
    [[nodiscard]] long LeftOutEntries() const { return leftOut_; }
    void Remove(int pos);
    void RemoveWithChildren(int pos);
    [[nodiscard]] bool Contains(int target, int kind, const std::string& path) const;
    // A container's stored size (or -1 when 0); a file's size on disk (or -1).
    long long EntrySize(const CDocEntry& entry) const;
    // How many positions list slot i.
    [[nodiscard]] long References(int i) const;

    void RememberMapUrl(const std::string& url);
    [[nodiscard]] std::string MapUrl(int i) const { return header_.mapUrls.at(static_cast<std::size_t>(i)).str(); }
    [[nodiscard]] int CopyPolicyValue() const { return header_.copyPolicy; }
    void SetCopyPolicy(int policy) { header_.copyPolicy = static_cast<std::int16_t>(policy); }
    void SetLastUploadTime(std::time_t t) { header_.lastUploadTime = static_cast<std::uint32_t>(t); }

    // Open (with the file chooser when no path is given), Load, Save, Save
    // as; false when the file was not read or written (the reason is
    // reported) or the chooser was cancelled. A failed Save leaves the
    // project open as it was and its report in the log, which is all most
    // callers need; the command line turns logged problems into its exit code.
    [[nodiscard]] bool Open(const std::string& path = std::string());
    [[nodiscard]] bool Load(const std::string& path);
    bool Save();
    [[nodiscard]] bool SaveAs();
    void NewProject(const ProjectSettings& settings);
    void NewTarget(const ProjectSettings& settings);

    // The configuration and the front end the project was made with.
    [[nodiscard]] Settings& config() const { return config_; }
    [[nodiscard]] UiServices& ui() const { return ui_; }

    // The project update rebuilds the order list from the old one: this
    // hands the old list over and leaves an empty one, with every slot kept
    // (so that inserting an entry again finds its old slot).
    [[nodiscard]] std::vector<std::uint16_t> TakeOrderForRebuild();
    // Marks free every slot that no position lists; the number freed.
    int FreeUnlistedSlots();

private:
    [[nodiscard]] std::time_t now() const { return clock_ ? clock_() : std::time(nullptr); }
    [[nodiscard]] bool guarded(const std::string& path) const { return !guard_ || guard_(path); }
    void clearTables();
    void rebuildIndexes();
    void detach(std::uint16_t slot) { index_.Detach(slot, entries_[slot], refs_[slot]); }
    void attach(std::uint16_t slot);
    // Takes one position's reference from its slot (the slot is freed when
    // no position lists it any more).
    void releasePosition(std::uint16_t slot);
    // Counts an entry refused for want of room and reports the first one; -1.
    enum class FullTable {
        Order,
        Slots
    };
    int refuseEntry(FullTable table);
    void fixCurrentTarget();
    [[nodiscard]] int endOfTargetRun(int target) const;
    void rebuildRunOrder() const;
    [[nodiscard]] int targetAt(int pos) const { return entries_[order_[static_cast<std::size_t>(pos)]].target; }
    void addTargetEntries(int slot);
    [[nodiscard]] bool writeFile();

    Settings& config_;
    UiServices& ui_;
    Clock clock_;
    PathGuard guard_;
    ProjectHeader header_;
    std::vector<Target> targets_;
    OrderList order_;
    std::vector<CDocEntry> entries_;
    std::vector<long> refs_;  // positions listing each slot
    std::set<std::uint16_t> freeSlots_;  // free and listed nowhere
    std::set<int> freeTargets_;
    EntryIndex index_;
    // The targets in the order their runs appear, for finding the end of a
    // run from the runs' lengths; rebuilt when a run starts or an entry
    // changes target. Only trusted while every target's run is contiguous.
    mutable std::vector<int> runOrder_;
    mutable bool runOrderValid_ = false;
    mutable bool runsContiguous_ = false;
    std::string path_;
    int current_ = 0;
    long leftOut_ = 0;
    Palette palette_{};
};

}  // namespace sl
