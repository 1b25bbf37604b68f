// Long operations pump the message loop; a window command handled in that
// pump may replace the open project (File > New, File > Open). The
// operations then go on with the project as it is now and never touch an
// entry that is gone.
#include "../project/site_fixture.h"
#include "project/project_ops.h"
#include "project/project_update.h"
#include "site/check_project.h"

#include <gtest/gtest.h>

#include <functional>

using namespace sl;
using namespace sl::test;

TEST(PumpedOperations, SurviveTheProjectBeingReplacedInThePump) {
    const struct {
        const char* name;
        std::function<void(CDoc&)> run;
    } operations[] = {
        {"check project", [](CDoc& doc) { (void)CheckProject(doc); }},
        {"refresh", [](CDoc& doc) { ProjectUpdate(doc, kUpdateAllThumbnails, UpdateLog::StartNew); }},
    };
    for (const auto& op : operations) {
        SCOPED_TRACE(op.name);
        SiteWorld w;
        // Enough documents and references that the loop pumps between them.
        std::vector<std::string> files;
        for (int i = 0; i < 12; ++i) {
            const std::string name = "page" + std::to_string(i) + ".htm";
            WriteWholeFile(w.site + name,
                           "<HTML><IMG SRC=\"gone" + std::to_string(i) +
                               ".gif\"><A HREF=\"other.htm\">o</A><IMG SRC=\"more.gif\"></HTML>");
            files.push_back(w.site + name);
        }
        ASSERT_TRUE(AddDocuments(*w.doc, &files));
        for (int p = 0; p < w.doc->OrderLength(); ++p) {
            CDocEntry e;
            ASSERT_TRUE(w.doc->Get(p, e));
            e.changed = true;
            w.doc->Put(p, e);
        }
        const int before = w.doc->SlotCount();
        ASSERT_GT(before, 12);
        int pumps = 0;
        w.ui.onPump = [&] {
            if (pumps++ == 1) w.doc->Create();  // the command of the pump: a new, empty project
        };
        op.run(*w.doc);
        EXPECT_GE(pumps, 2) << "the operation pumped while it ran";
        EXPECT_LT(w.doc->SlotCount(), before);
        w.ui.onPump = nullptr;
    }
}
