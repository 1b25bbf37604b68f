// The editor link's requests against a real project.
#include "base/exchange_record.h"
#include "site/doc_link_project.h"
#include "project/site_fixture.h"

#include <gtest/gtest.h>

using namespace sl;
using namespace sl::test;

TEST(DocLinkProject, AnswersForTheOpenProject) {
    SiteWorld w("deps");
    CDocLinkProject link(*w.doc, w.ui);
    ASSERT_TRUE(link.IsOpen());
    EXPECT_EQ(link.Directory(), w.site);
    EXPECT_FALSE(link.HasLiveEntry(w.site + "index.htm"));

    ASSERT_EQ(link.AddDocument(w.site + "index.htm", 0), 1);
    EXPECT_TRUE(link.HasLiveEntry(w.site + "index.htm"));
    // The same name in other letters is another file on this file system.
    EXPECT_FALSE(link.HasLiveEntry(w.site + "INDEX.HTM"));

    // A file outside the project is copied in only when the policy allows it;
    // one already inside is used where it is.
    std::string result;
    EXPECT_EQ(link.CopyIntoProject(w.site + "index.htm", 0, result), 1);
    EXPECT_EQ(result, w.site + "index.htm");

    // The search runs over the project's documents and reports each match.
    SearchRequest find;
    find.find = "TITLE>Home";
    EXPECT_EQ(link.SearchProject(find, 0), 1);
    find.find = "no such text anywhere";
    EXPECT_EQ(link.SearchProject(find, 0), 0);
}
