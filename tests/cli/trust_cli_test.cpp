// siteloom-cli trust: the trusted hosts listed and forgotten, the file kept private.
#include "support/cli_runner.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace sl::test {
namespace {

// Seeds a fresh home with three trusted_hosts entries, then drives the trust command against that
// one file, first listing the entries and then forgetting them in turn. The runs share the file,
// so the order of the forget cases matters, and by the end the file must still exist, be empty and
// have mode 0600.
TEST(TrustCli, ListsAndForgetsHostsByTheirListedNameOrUrl) {
    Sandbox home;
    EXPECT_NE(RunCli(home.dir(), "trust").out.find("(none)"), std::string::npos);
    const std::string v6 = "tls [::1]:990 SHA256:" + std::string(64, 'a') + " CN=one";
    const std::string ssh = "ssh shell.example:22 SHA256:" + std::string(64, 'b') + " ssh-ed25519";
    const std::string https = "tls www.example:443 SHA256:" + std::string(64, 'c') + " CN=www";
    ASSERT_TRUE(WriteWholeFile(home.path("trusted_hosts"), v6 + "\n" + ssh + "\n" + https + "\n"));
    ASSERT_EQ(::chmod(home.path("trusted_hosts").c_str(), 0600), 0);

    const CliResult listed = RunCli(home.dir(), "trust list");
    EXPECT_EQ(listed.status, 0);
    for (const std::string& line : {v6, ssh, https}) EXPECT_NE(listed.out.find(line), std::string::npos) << line;

    struct Case {
        const char* words;
        int status;
        const char* said;
    };
    // The two failing cases come first and must remove nothing, since the later ones still expect
    // to forget exactly one entry each. A bare host needs its port, while a URL may leave it to
    // the scheme: sftp gives 22 and https gives 443, matching the seeded lines.
    const Case cases[] = {
        {"trust forget shell.example", 2, "name the port"},
        {"trust forget [::1]:991", 1, "is not among the trusted hosts"},
        {"trust forget ftps://[::1]:990", 0, "Forgot 1 entry of [::1]:990"},
        {"trust forget sftp://shell.example", 0, "Forgot 1 entry of shell.example:22"},
        {"trust forget https://www.example/", 0, "Forgot 1 entry of www.example:443"},
        {"trust forget", 2, "usage: siteloom-cli trust"},
    };
    for (const Case& c : cases) {
        const CliResult r = RunCli(home.dir(), c.words);
        EXPECT_EQ(r.status, c.status) << c.words << "\n" << r.out;
        EXPECT_NE(r.out.find(c.said), std::string::npos) << c.words << "\n" << r.out;
    }
    EXPECT_EQ(ReadWholeFile(home.path("trusted_hosts")), "");
    struct stat st {};
    ASSERT_EQ(::stat(home.path("trusted_hosts").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace sl::test
