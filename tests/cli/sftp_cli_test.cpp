// siteloom-cli over SFTP: "ftp" sessions, an upload of a project with
// sub-folders and the host-key questions, against a real sshd on loopback.
#include "base/paths.h"
#include "support/sandbox.h"
#include "support/site_tree.h"
#include "support/ssh_server.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sys/stat.h>
#include <sys/wait.h>

using namespace sl;
using namespace sl::test;

namespace {

// What one run leaves behind. The status stays -1 when the shell could not be started or did not
// exit normally, so it can't be mistaken for an exit code. The two streams are kept apart because
// tests look for messages in one and listings in the other.
struct CliRun {
    int status = -1;
    std::string out, err;
};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The mask keeps the permission bits with setuid, setgid and sticky, and drops the file type, so a
// plain file with rw-r----- gives 0640. The result is -1 when stat fails.
int modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// Each test gets its own sandbox and its own server. The sandbox directory is both the --home of
// the program and the default working directory, so trusted_hosts lasts from one run to the next
// within a test. Members are destroyed in reverse order, so the server object goes before the
// sandbox that holds its files.
struct SftpCli : ::testing::Test {
    Sandbox box;
    std::string root;
    std::unique_ptr<SshServer> server;
    void SetUp() override {
        root = box.path("server/");
        ASSERT_TRUE(MakeDirectories(root));
        server = std::make_unique<SshServer>(box.path("sshd/"), root);
        ASSERT_TRUE(server->started());
    }
    std::string hostText(const std::string& host = "127.0.0.1") const {
        // The port follows a colon, so an IPv6 host has to come already in brackets, as "[::1]".
        return "sftp://" + host + ":" + std::to_string(server->port());
    }
    // An "ftp" run against the server with the accepted key.
    std::string session(const std::string& host = "127.0.0.1") const {
        // The leading space lets callers append this straight to a command.
        return " --host " + hostText(host) + " --user " + server->user() + " --ftp-key-file '" + server->clientKey() +
            "' --timeout 10";
    }
    // The command line goes through the shell, so callers must quote names with spaces themselves.
    // Standard output comes through the pipe, while standard error goes to a file that each run
    // overwrites and that is read only after the process has ended.
    CliRun cli(const std::string& args, const std::string& cwd = "") const {
        const std::string errPath = box.path("stderr.txt");
        // Without its own input a run reads from /dev/null, so a question meets end of file at
        // once instead of waiting on the terminal. Arguments containing " < " keep the redirection
        // they bring.
        std::string cmd = "cd '" + (cwd.empty() ? box.dir() : cwd) + "' && " + std::string(SITELOOM_BINARY_DIR) +
            "/siteloom-cli --home '" + box.dir() + "' " + args + " 2>'" + errPath + "'" +
            (args.find(" < ") == std::string::npos ? " </dev/null" : "");  // a run may bring its own answers
        CliRun r;
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return r;
        std::array<char, 4096> buf;
        std::size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
        // pclose waits for the shell and returns a wait status, not the exit code, so it has to be
        // unpacked before a test can compare it with 2.
        const int st = pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        r.err = ReadWholeFile(errPath);
        return r;
    }
};

// The four runs build on each other through trusted_hosts: refused, accepted, remembered, then
// contradicted by a new key.
TEST_F(SftpCli, HostKeyRefusedAcceptedRememberedAndChanged) {
    const std::string local = box.write("page.htm", "<p>hi</p>\n");
    CliRun refused = cli("--no ftp put page.htm" + session());
    EXPECT_EQ(refused.status, 2) << refused.err;
    EXPECT_TRUE(has(refused.err, "was not trusted; the connection is closed and nothing was sent")) << refused.err;
    // A refusal must leave neither the page on the server nor a record of the key.
    EXPECT_FALSE(FileExists(root + "page.htm"));
    EXPECT_FALSE(FileExists(box.path("trusted_hosts")));

    CliRun accepted = cli("--yes ftp put page.htm" + session());
    ASSERT_EQ(accepted.status, 0) << accepted.err;
    EXPECT_EQ(ReadWholeFile(root + "page.htm"), "<p>hi</p>\n");
    EXPECT_TRUE(has(ReadWholeFile(box.path("trusted_hosts")), "ssh 127.0.0.1:" + std::to_string(server->port())));

    // Remembered: no answer is needed any more (without one, a question is refused).
    CliRun again = cli("ftp ls" + session());
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(has(again.out, " page.htm\n")) << again.out;

    ASSERT_TRUE(server->RestartWithNewHostKey());
    // Here --yes is not enough: it accepts an unknown key but not one that differs from the
    // remembered key.
    CliRun changed = cli("--yes ftp ls" + session());
    EXPECT_EQ(changed.status, 2);
    EXPECT_TRUE(has(changed.err, "has changed since it was trusted")) << changed.err;
    EXPECT_TRUE(has(changed.err, "siteloom-cli trust forget 127.0.0.1:" + std::to_string(server->port())))
        << changed.err;
}

TEST_F(SftpCli, FtpCommandsOverSftp) {
    ASSERT_TRUE(MakeDirectories(box.path("here/")));
    // The length is given because the data holds a zero byte, where a plain literal would end
    // after 8 of the 10 bytes. The CR LF pair would also show up a text-mode transfer.
    const std::string binary("\x89PNG\r\n\x1a\n\0\xff", 10);
    box.write("here/my file.png", binary);
    const std::string yes = "--yes ";
    ASSERT_EQ(cli(yes + "ftp mkdir docs" + session()).status, 0);
    EXPECT_EQ(modeOf(root + "docs") & 0700, 0700);
    CliRun put = cli(yes + "ftp put 'here/my file.png' 'docs/my file.png'" + session());
    ASSERT_EQ(put.status, 0) << put.err;
    EXPECT_EQ(ReadWholeFile(root + "docs/my file.png"), binary);

    CliRun ls = cli(yes + "ftp ls docs" + session());
    ASSERT_EQ(ls.status, 0) << ls.err;
    // An "ls -l" line whose name keeps its space.
    EXPECT_TRUE(has(ls.out, "-rw-r--r--")) << ls.out;
    // The space before and the newline after pin the whole name to the end of its line.
    EXPECT_TRUE(has(ls.out, " my file.png\n")) << ls.out;

    // The listing above showed 0644, so 0600 can only come from this command.
    ASSERT_EQ(cli(yes + "ftp chmod 600 'docs/my file.png'" + session()).status, 0);
    EXPECT_EQ(modeOf(root + "docs/my file.png"), 0600);
    ASSERT_EQ(cli(yes + "ftp mv 'docs/my file.png' docs/logo.png" + session()).status, 0);
    EXPECT_FALSE(FileExists(root + "docs/my file.png"));
    // With no local name given, the file lands in the working directory under the last part of the
    // remote path.
    CliRun get = cli(yes + "ftp get docs/logo.png" + session(), box.path("here/"));
    ASSERT_EQ(get.status, 0) << get.err;
    EXPECT_EQ(ReadWholeFile(box.path("here/logo.png")), binary);
    ASSERT_EQ(cli(yes + "ftp rm docs/logo.png" + session()).status, 0);
    EXPECT_FALSE(FileExists(root + "docs/logo.png"));

    CliRun missing = cli(yes + "ftp get docs/none.png" + session(), box.path("here/"));
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(has(missing.err, "no such file or directory")) << missing.err;
    // A failed download must not leave an empty file behind.
    EXPECT_FALSE(FileExists(box.path("here/none.png")));
}

TEST_F(SftpCli, WrongKeyIsRefusedWithAClearMessage) {
    // Spelled out because session() would bring the accepted key. The --yes settles the host key,
    // so that the run gets as far as the login.
    CliRun r = cli("--yes ftp ls --host " + hostText() + " --user " + server->user() + " --ftp-key-file '" +
                   server->strangerKey() + "' --timeout 10");
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(has(r.err, "Login failed for user \"" + server->user() + "\": the host refused the key file")) << r.err;
    CliRun unreadable = cli("ftp ls --host " + hostText() + " --user u --ftp-key-file " + box.path("none"));
    EXPECT_EQ(unreadable.status, 2);
    EXPECT_TRUE(has(unreadable.err, "--ftp-key-file: cannot read " + box.path("none"))) << unreadable.err;
}

TEST_F(SftpCli, Ipv6Loopback) {
    if (!server->ipv6()) GTEST_SKIP() << "::1 is not available";
    box.write("v6.htm", "six");
    CliRun put = cli("--yes ftp put v6.htm" + session("[::1]"));
    ASSERT_EQ(put.status, 0) << put.err;
    EXPECT_EQ(ReadWholeFile(root + "v6.htm"), "six");
    EXPECT_TRUE(has(ReadWholeFile(box.path("trusted_hosts")), "ssh [::1]:" + std::to_string(server->port())));
}

// A site with sub-folders made into a project by import-dir and uploaded:
// every file arrives byte for byte, with the modes the "set by FTP"
// method sets through SFTP's chmod; the key file is kept beside the project.
TEST_F(SftpCli, UploadOfASiteWithSubFolders) {
    box.write("site/index.htm", "<HTML><a href=\"sub/page.htm\">x</a><img src=\"img/logo.gif\"></HTML>\n");
    box.write("site/sub/page.htm", "<HTML><p>sub</p><a href=\"deeper/end.htm\">e</a></HTML>\n");
    box.write("site/sub/deeper/end.htm", "<HTML><p>end</p></HTML>\n");
    box.write("site/img/logo.gif", std::string("GIF89a\0\x01\r\n", 10));
    const std::string project = box.path("site/site.prj");
    CliRun made = cli("import-dir '" + box.path("site") + "' --project '" + project + "' --name Site --remote-dir '" +
                      root + "www/' --home-local index.htm --home-remote index.htm" + " --ftp-host " + hostText() +
                      " --ftp-user " + server->user() + " --ftp-key-file '" + server->clientKey() +
                      "' --ftp-timeout 10 --perm-method ftp --file-perm 640 --dir-perm 750");
    ASSERT_EQ(made.status, 0) << made.out << made.err;
    EXPECT_TRUE(has(ReadWholeFile(box.path("site/site.hosts")), "\t" + server->clientKey() + "\n"));

    CliRun up = cli("--yes upload '" + project + "'");
    ASSERT_EQ(up.status, 0) << up.out << up.err;
    std::map<std::string, std::string> sent = TreeFiles(root + "www");
    std::map<std::string, std::string> site = TreeFiles(box.path("site"));
    for (const auto& [name, bytes] : site) {
        // The project's own files, such as site.prj and site.hosts, lie in the same folder but are
        // not part of the upload. The prefix test matches only at the top level, since names in
        // sub-folders start with the folder.
        if (name.rfind("site.", 0) == 0 || name.find("korbinet") != std::string::npos) continue;
        ASSERT_TRUE(sent.count(name)) << name;
        EXPECT_EQ(sent[name], bytes) << name;
        EXPECT_EQ(modeOf(root + "www/" + name), 0640) << name;
    }
    // The loop only proves that the site's files arrived. The count, two pages in sub-folders plus
    // index.htm and logo.gif, proves that nothing else was sent.
    EXPECT_EQ(sent.size(), 4u);
    EXPECT_EQ(modeOf(root + "www/sub/deeper"), 0750);

    // Nothing changed: nothing to send the second time, and nothing is asked.
    CliRun again = cli("upload '" + project + "'");
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(has(again.err, "no files to send")) << again.err;
}

}  // namespace

namespace {

TEST_F(SftpCli, AnEncryptedKeyTakesItsPassphraseAtInteractiveWhichIsNeverLogged) {
    // Written straight into the server's root, to give the listing something to show.
    box.write("server/seen.txt", "x");
    const std::string locked = " --host " + hostText() + " --user " + server->user() + " --ftp-key-file '" +
        server->lockedKey() + "' --timeout 10";
    // The --yes answers the host-key question but can't supply a passphrase. This run also leaves
    // the host key trusted, which the next one relies on.
    CliRun without = cli("--yes ftp ls" + locked);
    EXPECT_EQ(without.status, 2) << without.err;
    EXPECT_TRUE(has(without.err, "its passphrase was not given")) << without.err;

    // The host key is trusted by now: the one question is the passphrase, from standard input.
    box.write("answers.txt", std::string(SshServer::kKeyPassphrase) + "\n");
    CliRun asked = cli("--interactive ftp ls" + locked + " < '" + box.path("answers.txt") + "'");
    EXPECT_EQ(asked.status, 0) << asked.err;
    EXPECT_TRUE(has(asked.out, "seen.txt")) << asked.out;
    EXPECT_TRUE(has(asked.err, "needs its passphrase")) << asked.err;
    // The prompt may name the key but must not echo what was typed, on either stream.
    EXPECT_FALSE(has(asked.err + asked.out, SshServer::kKeyPassphrase));
    EXPECT_FALSE(has(ReadWholeFile(box.path("korbinet.log")), SshServer::kKeyPassphrase));
}

}  // namespace
