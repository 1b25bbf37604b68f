/*
 * Checks that text placed in HTML has its markup characters and quotes escaped, while references
 * already in it are left alone.
 */
#include "base/html_escaped.h"

#include <gtest/gtest.h>

namespace {

TEST(HtmlEscaped, MarkupAndQuotesBecomeReferences) {
    // Only the form of a reference counts, not whether its name exists: "&b;" in "a&b;c" stays,
    // while the "&" in "Tom & Jerry" is followed by a space and is escaped.
    struct Case {
        const char *text, *escaped;
    } cases[] = {
        {"Arial, Helvetica", "Arial, Helvetica"},
        {"x\"><script>alert(1)</script>", "x&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"it's", "it&#39;s"},
        {"Tom & Jerry", "Tom &amp; Jerry"},
        {"a&b;c", "a&b;c"},
        // Already HTML: not escaped twice.
        {"Caf&eacute; &#233; &#xE9; &amp;", "Caf&eacute; &#233; &#xE9; &amp;"},
        // Not references: "&" alone, "&#;", "&#x;", a name without ";", a decimal with letters.
        {"&", "&amp;"},
        {"&#;", "&amp;#;"},
        {"&#x;", "&amp;#x;"},
        {"&amp", "&amp;amp"},
        {"&#12a;", "&amp;#12a;"},
        {"&\"x;", "&amp;&quot;x;"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(sl::HtmlEscaped(c.text), c.escaped) << c.text;
}

}  // namespace
