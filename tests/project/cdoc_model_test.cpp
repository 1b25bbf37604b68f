// The project model's tables: shared entries, free slots, the order of
// targets' runs, removal of containers, and the indexes kept in step.
#include "base/paths.h"
#include "project_fixture.h"

#include <gtest/gtest.h>

using namespace sl;
using namespace sl::test;

namespace {

// Main (with CGI-BIN) and Mirror, each with one document.
void twoTargets(CDoc& doc) {
    doc.NewProject(ProjectRecord("Two", "", NamedTarget("Main", "/cgi-bin/")));
    EXPECT_GE(doc.Insert(-1, MakeEntry(0, kKindDocument, 1, "/s/a.htm", "A")), 0);
    doc.NewTarget(ProjectRecord("", "", NamedTarget("Mirror")));
    EXPECT_GE(doc.Insert(-1, MakeEntry(1, kKindDocument, 1, "/s/m.htm", "M")), 0);
}

std::vector<std::string> paths(const CDoc& doc) {
    std::vector<std::string> out;
    for (int p = 0; p < doc.OrderLength(); ++p) {
        const CDocEntry* e = doc.EntryAt(p);
        out.push_back(e->kind == kKindTarget ? "[" + e->name() + "]" : e->path());
    }
    return out;
}

int positionOf(const CDoc& doc, const std::string& label) {
    const std::vector<std::string> all = paths(doc);
    for (std::size_t p = 0; p < all.size(); ++p)
        if (all[p] == label) return static_cast<int>(p);
    return -1;
}

}  // namespace

TEST(ProjectModel, NewProjectAndTitle) {
    ProjectWorld w;
    EXPECT_FALSE(w.doc->IsOpen());
    EXPECT_EQ(w.doc->Title(), "<No project>");
    EXPECT_EQ(w.doc->TargetCount(), 1);
    w.doc->NewProject(ProjectRecord("Site", "/home/u/web/site.prj", NamedTarget("Main", "/cgi-bin/")));
    EXPECT_EQ(w.doc->Title(), "Site (site.prj)");
    EXPECT_EQ(w.doc->ProjectDirectory(), "/home/u/web/");
    EXPECT_EQ(w.doc->PreviewDirectory(), "/home/u/web/preview/");
    EXPECT_EQ(w.config->values().openDirectory.str(), "/home/u/web/");
    ASSERT_EQ(paths(*w.doc), (std::vector<std::string>{"[Main]", "/cgi-bin/"}));
    const CDocEntry* cgi = w.doc->EntryAt(1);
    EXPECT_EQ(cgi->name(), "CGI-BIN");
    EXPECT_EQ(cgi->serverName(), "/cgi-bin/");
    EXPECT_EQ(cgi->permissions, 755);
    EXPECT_EQ(cgi->level, 1);
    EXPECT_EQ(cgi->fileTime, static_cast<std::uint32_t>(w.clock));
    w.doc->SetCurrentTargetFromPosition(1);
    EXPECT_EQ(w.doc->CurrentTarget().name.str(), "Main");
}

TEST(ProjectModel, InsertAtTheEndOfEachTargetsRun) {
    ProjectWorld w;
    CDoc& d = *w.doc;
    twoTargets(d);
    EXPECT_EQ(d.Insert(-1, MakeEntry(1, kKindDocument, 1, "/s/m2.htm")), 5);
    EXPECT_EQ(d.Insert(-1, MakeEntry(0, kKindDocument, 1, "/s/a2.htm")), 3);
    EXPECT_EQ(d.Insert(2, MakeEntry(0, kKindImage, 2, "/s/a.gif")), 2);
    EXPECT_EQ(paths(d),
              (std::vector<std::string>{"[Main]", "/cgi-bin/", "/s/a.gif", "/s/a.htm", "/s/a2.htm", "[Mirror]",
                                        "/s/m.htm", "/s/m2.htm"}));
    // A target without entries yet gets its first one at the end of the list.
    int t = d.AppendTarget(NamedTarget("Bare"));
    const int end = d.OrderLength();
    EXPECT_EQ(d.Insert(-1, MakeEntry(t, kKindDocument, 1, "/s/b.htm")), end);
    // An entry naming a target the project lacks is refused.
    EXPECT_EQ(d.Insert(-1, MakeEntry(9, kKindDocument, 1, "/s/x.htm")), -1);
}

TEST(ProjectModel, SharedImageAndTheFreedSlotReused) {
    ProjectWorld w;
    CDoc& d = *w.doc;
    twoTargets(d);
    const CDocEntry img = MakeEntry(0, kKindImage, 2, "/s/logo.gif", "logo");
    const int first = d.Insert(3, img);
    EXPECT_GE(d.Insert(-1, MakeEntry(0, kKindDocument, 1, "/s/b.htm")), 0);
    const int second = d.Insert(-1, img);
    const int slot = d.SlotAt(first).value();
    ASSERT_EQ(d.SlotAt(second), slot);  // one entry listed twice
    const int slots = d.SlotCount();
    EXPECT_EQ(d.References(slot), 2);

    d.Remove(second);
    EXPECT_FALSE(d.Slot(slot)->freeSlot);
    EXPECT_TRUE(d.Contains(0, kKindImage, "/s/logo.gif"));
    EXPECT_FALSE(d.Contains(0, kKindImage, "/s/LOGO.gif"));
    d.Remove(first);
    EXPECT_TRUE(d.Slot(slot)->freeSlot);
    EXPECT_FALSE(d.Contains(0, kKindImage, "/s/logo.gif"));

    // The next insert takes the freed slot; the date switches of the entry
    // that had it do not come along.
    CDocEntry dated = MakeEntry(0, kKindImage, 2, "/s/dated.gif");
    dated.notBefore = 5;
    dated.notBeforeOn = true;
    EXPECT_GE(d.Insert(-1, dated), 0);
    d.Remove(positionOf(d, "/s/dated.gif"));
    const int pos = d.Insert(-1, MakeEntry(0, kKindOther, 2, "/s/notes.txt"));
    EXPECT_EQ(d.SlotAt(pos), slot);
    EXPECT_EQ(d.SlotCount(), slots);
    EXPECT_FALSE(d.EntryAt(pos)->notBeforeOn);
    EXPECT_FALSE(d.EntryAt(pos)->freeSlot);
}

TEST(ProjectModel, RemoveWithChildren) {
    struct Case {
        const char* remove;  // the path (or [target]) removed with its children
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {"/s/a.htm", {"[Main]", "/cgi-bin/", "/s/b.htm", "/s/shared.gif", "[Mirror]", "/s/m.htm"}},
        {"/s/shared.gif",
         {"[Main]", "/cgi-bin/", "/s/a.htm", "/s/a.gif", "/s/b.htm", "/s/shared.gif", "[Mirror]", "/s/m.htm"}},
        {"[Main]", {"[Mirror]", "/s/m.htm"}},
        {"[Mirror]", {"[Main]", "/cgi-bin/", "/s/a.htm", "/s/a.gif", "/s/shared.gif", "/s/b.htm", "/s/shared.gif"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remove);
        ProjectWorld w;
        CDoc& d = *w.doc;
        twoTargets(d);
        EXPECT_GE(d.Insert(3, MakeEntry(0, kKindImage, 2, "/s/a.gif")), 0);
        EXPECT_GE(d.Insert(4, MakeEntry(0, kKindImage, 2, "/s/shared.gif")), 0);
        EXPECT_GE(d.Insert(-1, MakeEntry(0, kKindDocument, 1, "/s/b.htm")), 0);
        EXPECT_GE(d.Insert(-1, MakeEntry(0, kKindImage, 2, "/s/shared.gif")), 0);
        d.RemoveWithChildren(positionOf(d, c.remove));
        EXPECT_EQ(paths(d), c.left);
        // Every slot is free exactly when nothing lists it.
        for (int s = 0; s < d.SlotCount(); ++s) EXPECT_EQ(d.Slot(s)->freeSlot, d.References(s) == 0) << s;
        if (std::string(c.remove) == "[Main]") {
            EXPECT_EQ(d.GetTarget(0).freeFlag, 1);
            EXPECT_EQ(d.CurrentTargetIndex(), 1);  // the current target stays a live one
            EXPECT_EQ(d.AppendTarget(NamedTarget("Again")), 0);  // and its slot is reused
        }
    }
}

TEST(ProjectModel, IndexesFollowPutAndPutSlot) {
    ProjectWorld w;
    CDoc& d = *w.doc;
    twoTargets(d);
    CDocEntry e;
    ASSERT_TRUE(d.Get(2, e));
    EXPECT_TRUE(e.SetPath("/s/renamed.htm"));
    ASSERT_TRUE(d.Put(2, e));
    EXPECT_FALSE(d.Contains(0, kKindDocument, "/s/a.htm"));
    EXPECT_TRUE(d.Contains(0, kKindDocument, "/s/renamed.htm"));
    EXPECT_FALSE(d.Contains(0, kKindDocument, "/S/RENAMED.HTM"));
    // A new entry equal to the renamed one is the same entry.
    const int pos = d.Insert(-1, MakeEntry(0, kKindDocument, 1, "/s/renamed.htm", "A"));
    EXPECT_EQ(d.SlotAt(pos), d.SlotAt(2));
    e.target = 1;
    ASSERT_TRUE(d.PutSlot(d.SlotAt(2).value(), e));
    EXPECT_TRUE(d.Contains(1, kKindDocument, "/s/renamed.htm"));
    EXPECT_FALSE(d.Contains(0, kKindDocument, "/s/renamed.htm"));
    EXPECT_FALSE(d.Put(99, e));
    EXPECT_FALSE(d.PutSlot(99, e));
    EXPECT_FALSE(d.GetSlot(99, e));
}

TEST(ProjectModel, EntryTextsAndSizes) {
    ProjectWorld w;
    CDocEntry e;
    EXPECT_TRUE(e.SetPath(std::string(260, 'p')));
    EXPECT_FALSE(e.SetPath(std::string(261, 'p')));
    EXPECT_EQ(e.path(), std::string(260, 'p'));  // the old value stays
    EXPECT_NE(ReadWholeFile(w.box.path("korbinet.log")).find("is longer than 260 characters"), std::string::npos);

    const std::string file = w.box.write("page.htm", std::string(321, 'x'));
    struct Case {
        int kind;
        std::uint32_t stored;
        std::string path;
        long long size;
    };
    const Case cases[] = {
        {kKindDocument, 5000, file, 5000},
        {kKindFolder, 0, file, -1},
        {kKindImage, 5000, file, 321},
        {kKindImage, 5000, w.box.path("gone.gif"), -1},
    };
    for (const Case& c : cases) {
        CDocEntry x = MakeEntry(0, c.kind, 1, c.path);
        x.size = c.stored;
        EXPECT_EQ(w.doc->EntrySize(x), c.size) << c.kind;
    }
}

TEST(ProjectModel, RememberMapUrl) {
    ProjectWorld w;
    const std::string path = w.box.path("maps.prj");
    w.doc->NewProject(ProjectRecord("Maps", path, NamedTarget("Main")));
    for (int i = 0; i < 13; ++i) w.doc->RememberMapUrl("http://x/" + std::to_string(i) + ".map");
    w.doc->RememberMapUrl("http://x/5.map");  // already there: stays where it is
    w.doc->RememberMapUrl("");
    EXPECT_EQ(w.doc->MapUrl(0), "http://x/12.map");
    EXPECT_EQ(w.doc->MapUrl(11), "http://x/1.map");
    auto again = w.NewDoc();
    ASSERT_TRUE(again->Load(path));  // each new URL was saved
    EXPECT_EQ(again->MapUrl(0), "http://x/12.map");
}

// A project at the 65535-row limit refuses further entries: one report for
// the run of refusals, and a count of every entry left out, which a new
// project starts again from zero.
TEST(ProjectModel, AFullProjectCountsTheEntriesItLeavesOut) {
    ProjectWorld w;
    CDoc& d = *w.doc;
    d.NewProject(ProjectRecord("Full", "", NamedTarget("Main")));
    const int room = static_cast<int>(kMaxTableRows) - d.OrderLength();
    for (int i = 0; i < room; ++i) ASSERT_GE(d.Insert(-1, MakeEntry(0, kKindImage, 1, "/s/p" + std::to_string(i))), 0);
    EXPECT_EQ(d.OrderLength(), static_cast<int>(kMaxTableRows));
    EXPECT_EQ(d.LeftOutEntries(), 0);
    EXPECT_TRUE(w.ui.messages.empty());
    // A new entry, and a second listing of an entry already held: both need a row.
    EXPECT_EQ(d.Insert(-1, MakeEntry(0, kKindDocument, 1, "/s/new.htm")), -1);
    EXPECT_EQ(d.Insert(-1, MakeEntry(0, kKindImage, 1, "/s/p0")), -1);
    EXPECT_EQ(d.Insert(-1, MakeEntry(0, kKindDocument, 1, "/s/other.htm")), -1);
    EXPECT_EQ(d.LeftOutEntries(), 3);
    ASSERT_EQ(w.ui.messages.size(), 1u);
    EXPECT_EQ(w.LastMessage(), "The project is full: it can list at most 65535 entries.");
    // Room again after a removal: the next entry is stored.
    d.Remove(d.OrderLength() - 1);
    EXPECT_GE(d.Insert(-1, MakeEntry(0, kKindDocument, 1, "/s/new.htm")), 0);
    EXPECT_EQ(d.LeftOutEntries(), 3);
    d.NewProject(ProjectRecord("Next", "", NamedTarget("Main")));
    EXPECT_EQ(d.LeftOutEntries(), 0);
}
