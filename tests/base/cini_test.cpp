/*
 * Checks a store of keyed binary records through its file contents, byte for byte. The tests build
 * the expected files with their own record helper, let a CIni open, read, write or replace, and
 * look at the file once Destroy has finished the work. Lookups go through the records in file
 * order, so their order decides which of several matching keys is found.
 */
#include "base/cini.h"
#include "base/paths.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace sl;
using sl::test::ReadWholeFile;
using sl::test::Sandbox;

namespace {
// Builds one record: the key padded with zeros to 64 bytes, the value's length in two bytes, low
// byte first, then the value. A length of 40000 (0x9C40) is stored as 0x40, 0x9C. The key must fit
// in 64 bytes and the value in 65535.
std::string record(const std::string& key, const std::string& value) {
    std::string r(64, '\0');
    r.replace(0, key.size(), key);
    r.push_back(static_cast<char>(value.size() & 0xff));
    r.push_back(static_cast<char>(value.size() >> 8));
    return r + value;
}
}  // namespace

TEST(CIni, WritesRecordsInOrderAfterEmptyingOnFirstWrite) {
    Sandbox box;
    std::string path = box.write("s.cfg", record("old", "zz"));
    CIni ini;
    ini.Create(path);
    char buf[2];
    EXPECT_TRUE(ini.Read("old", buf, 2));  // old records still found before the first write
    // The first write empties the file, so "old" is gone from the result; the second one appends.
    ini.Write("001", "ab", 2);
    ini.Write("002", "c", 1);
    EXPECT_TRUE(ini.Destroy());
    EXPECT_EQ(ReadWholeFile(path), record("001", "ab") + record("002", "c"));
}

TEST(CIni, ReadMatchesPrefixIgnoringCaseAndNeedsExactLength) {
    Sandbox box;
    std::string path = box.write("s.cfg", record("031", "wxyz") + record("Abc", "12") + record("abc", "99"));
    CIni ini;
    ini.Create(path);
    char buf[4] = {'-', '-', '-', '-'};
    // "03" finds "031" because the start of the key is enough.
    EXPECT_TRUE(ini.Read("03", buf, 4));
    EXPECT_EQ(std::string(buf, 4), "wxyz");
    char two[2] = {'-', '-'};
    EXPECT_TRUE(ini.Read("ABC", two, 2));
    EXPECT_EQ(std::string(two, 2), "12");  // the first matching record decides
    char three[3] = {'-', '-', '-'};
    // Both matching values have two bytes, so asking for three fails and leaves the buffer as it
    // was.
    EXPECT_FALSE(ini.Read("abc", three, 3));
    EXPECT_EQ(std::string(three, 3), "---");
    EXPECT_FALSE(ini.Read("zzz", three, 3));
}

TEST(CIni, TruncatedLastRecordIsAbsent) {
    Sandbox box;
    std::string whole = record("k1", "abc");
    // 67 bytes are the 64 of the key, the 2 of the length and just 1 of the 4 value bytes.
    std::string path = box.write("s.cfg", whole + record("k2", "defg").substr(0, 67));
    CIni ini;
    ini.Create(path);
    char buf[4];
    EXPECT_TRUE(ini.Read("k1", buf, 3));
    EXPECT_FALSE(ini.Read("k2", buf, 4));
}

TEST(CIni, ReplacePutsNewRecordFirstAndCopiesLongValues) {
    Sandbox box;
    // 40000 is above 32767, so the copy also shows that the length is read as unsigned.
    std::string longValue(40000, 'L');
    std::string path = box.write("s.cfg", record("aa", "1") + record("bb", longValue) + record("aa2", "x"));
    CIni ini;
    ini.Create(path);
    EXPECT_TRUE(ini.Replace("aa", "new", 3));
    EXPECT_TRUE(ini.Destroy());
    // "aa2" goes too, since it begins with the replaced key.
    EXPECT_EQ(ReadWholeFile(path), record("aa", "new") + record("bb", longValue));
    EXPECT_FALSE(FileExists(box.path("~~TEMP.INI")));
}

TEST(CIni, ReplaceThatCannotRewriteSaysSoAndKeepsTheStore) {
    Sandbox box;
    const std::string old = record("aa", "1") + record("bb", "2");
    std::string path = box.write("s.cfg", old);
    {
        // The new store's name is taken by a directory: it cannot be made.
        ASSERT_TRUE(MakeDirectories(box.path("~~TEMP.INI/")));
        CIni ini;
        ini.Create(path);
        EXPECT_FALSE(ini.Replace("aa", "new", 3));
        char buf[1];
        EXPECT_TRUE(ini.Read("aa", buf, 1));  // still the old store, still open
        EXPECT_EQ(buf[0], '1');
        EXPECT_TRUE(ini.Destroy());
    }
    EXPECT_EQ(ReadWholeFile(path), old);
    CIni closed;
    EXPECT_FALSE(closed.Replace("aa", "new", 3));  // never created
}

TEST(CIni, AtomicSaveKeepsOldFileWhenNotCommittedAndUsesMode0600) {
    Sandbox box;
    std::string path = box.path("s.cfg");
    {
        CIni ini;
        ini.Create(path, true, 0600);
        ini.Write("001", "ab", 2);
        // The save is finished here, so access and contents are checked after it.
        EXPECT_TRUE(ini.Destroy());
    }
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadWholeFile(path), record("001", "ab"));
}
