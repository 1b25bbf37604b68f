// The hosts file beside a project: the passive switch of each target.
#include "base/paths.h"
#include "project/target_hosts.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

namespace sl {
namespace {

std::vector<Target> targetsNamed(std::initializer_list<const char*> names) {
    std::vector<Target> out;
    for (const char* n : names) {
        Target t;
        t.name = n;
        out.push_back(t);
    }
    return out;
}

TEST(TargetHosts, WrittenOnlyWhenATargetIsPassiveAndReadBack) {
    test::Sandbox box;
    const std::string project = box.path("site.prj");
    EXPECT_EQ(HostsPathOf(project), box.path("site.hosts"));
    std::vector<Target> targets = targetsNamed({"Live", "Test server", "Old"});
    targets[1].ftp.passive = true;
    targets[2].ftp.passive = true;
    targets[2].freeFlag = 1;  // a free slot is no target
    ASSERT_TRUE(WriteTargetHosts(project, targets));
    EXPECT_EQ(test::ReadWholeFile(HostsPathOf(project)), "passive 1 Test server\n");
    std::vector<Target> read = targetsNamed({"Live", "Test server", "Old"});
    read[0].ftp.passive = true;  // whatever was set before, the file decides
    ReadTargetHosts(project, read);
    EXPECT_FALSE(read[0].ftp.passive);
    EXPECT_TRUE(read[1].ftp.passive);
    EXPECT_FALSE(read[2].ftp.passive);
    // No passive target left: the file goes.
    read[1].ftp.passive = false;
    ASSERT_TRUE(WriteTargetHosts(project, read));
    EXPECT_FALSE(FileExists(HostsPathOf(project)));
}

TEST(TargetHosts, LinesThatDoNotMatchATargetAreSkipped) {
    test::Sandbox box;
    const std::string project = box.path("site.prj");
    box.write("site.hosts",
              "passive 0 Renamed\n"  // the name no longer matches
              "passive 7 Live\n"  // no such target
              "passive x Live\n"  // no index
              "passive 1\n"  // no name
              "active 1 Staging\n"  // not a line of the file
              "passive 1 Staging\r\n"  // written on another system
                  + std::string(2000, 'z') +  // a line without end, cut
                  "\npassive 2 Third");  // the last line without its end
    std::vector<Target> targets = targetsNamed({"Live", "Staging", "Third"});
    ReadTargetHosts(project, targets);
    EXPECT_FALSE(targets[0].ftp.passive);
    EXPECT_TRUE(targets[1].ftp.passive);
    EXPECT_TRUE(targets[2].ftp.passive);
}

}  // namespace
}  // namespace sl

namespace sl {
namespace {

TEST(TargetHosts, KeyFilesAreKeptBesideThePassiveSwitch) {
    test::Sandbox box;
    const std::string project = box.path("site.prj");
    std::vector<Target> targets = targetsNamed({"Live", "My host", "Bad"});
    targets[0].ftp.passive = true;
    targets[1].ftp.keyFile = "/home/me/keys/id ed25519";
    targets[2].ftp.keyFile = "/home/me/bad\nkey";  // would not read back as it is: left out
    ASSERT_TRUE(WriteTargetHosts(project, targets));
    EXPECT_EQ(test::ReadWholeFile(HostsPathOf(project)),
              "passive 0 Live\nkey-file 1 My host\t/home/me/keys/id ed25519\n");
    std::vector<Target> read = targetsNamed({"Live", "My host", "Bad"});
    read[2].ftp.keyFile = "/left/over";  // whatever was set before, the file decides
    ReadTargetHosts(project, read);
    EXPECT_TRUE(read[0].ftp.passive);
    EXPECT_EQ(read[0].ftp.keyFile, "");
    EXPECT_EQ(read[1].ftp.keyFile, "/home/me/keys/id ed25519");
    EXPECT_FALSE(read[1].ftp.passive);
    EXPECT_EQ(read[2].ftp.keyFile, "");

    box.write("site.hosts",
              "key-file 0 Renamed\t/k\n"  // the name no longer matches
              "key-file 1 My host\n"  // no path
              "key-file 2 Bad\t\n"  // an empty path
              "key-file 1 My host\t/a b\r\n");  // written on another system
    read = targetsNamed({"Live", "My host", "Bad"});
    ReadTargetHosts(project, read);
    EXPECT_EQ(read[0].ftp.keyFile, "");
    EXPECT_EQ(read[1].ftp.keyFile, "/a b");
    EXPECT_EQ(read[2].ftp.keyFile, "");
}

}  // namespace
}  // namespace sl
