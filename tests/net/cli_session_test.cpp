// siteloom-cli ftp and telnet against real servers on loopback.
#include "app/cconfig.h"
#include "base/paths.h"
#include "net_support.h"

#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs the command-line program as a child process against FTP and Telnet servers that each test
// starts on loopback, and judges it by exit status, captured output and the files left on both
// sides. Each test's sandbox is at once the program's home, its working directory and the place of
// the server's root, so its runs build on one another and their order matters. Configuration
// reaches the program only through arguments and files written in that home before it starts.
extern char** environ;

using namespace sl;
using namespace sl::test;

namespace {

// An exit of -1 means that the program could not be started or did not end by exiting, so it can't
// be mistaken for a real status.
struct CliRun {
    int exit = -1;
    std::string out, err;
};

// Spawns the program with its two output streams on pipes, drains both until they close, then
// reaps it. The streams stay separate so that tests can tell error text from normal output.
CliRun runCli(const Sandbox& home, std::vector<std::string> args) {
    std::vector<std::string> argv = {std::string(SITELOOM_BINARY_DIR) + "/siteloom-cli", "--home", home.dir(),
                                     "--drain-ms", "0"};
    argv.insert(argv.end(), args.begin(), args.end());
    int out[2], err[2];
    CliRun r;
    // Close-on-exec keeps the original pipe ends out of the program. The copies made on
    // descriptors 1 and 2 lose that flag, so they alone survive the exec.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return r;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_adddup2(&fa, err[1], 2);
    // A relative local name, such as the one "get index.htm" writes, therefore lands in the
    // sandbox.
    posix_spawn_file_actions_addchdir_np(&fa, home.dir().c_str());
    std::vector<char*> a;
    // These pointers refer into the strings of argv, which must not be changed or resized before
    // the spawn.
    for (std::string& s : argv) a.push_back(s.data());
    a.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, a[0], &fa, nullptr, a.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(out[1]);
    ::close(err[1]);
    if (rc != 0) return r;
    pollfd p[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open = 2;
    // Both pipes are polled together: reading one to its end first could leave the program blocked
    // on a full second pipe. The 30 seconds limit each wait for output, not the whole run.
    while (open > 0 && ::poll(p, 2, 30000) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (p[i].fd < 0 || !p[i].revents) continue;
            char buf[4096];
            ssize_t n = ::read(p[i].fd, buf, sizeof buf);
            if (n <= 0) {
                ::close(p[i].fd);
                // poll skips negative descriptors, so a finished stream no longer wakes the loop
                // while the other goes on.
                p[i].fd = -1;
                --open;
            } else {
                (i == 0 ? r.out : r.err).append(buf, static_cast<std::size_t>(n));
            }
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace

// The steps form one chain on the server's root: the file uploaded as index.htm is given a mode,
// listed, fetched, renamed and deleted, so an early failure also breaks later checks.
TEST(CliSessions, FtpActionsAgainstARealServer) {
    Sandbox box;
    std::string root = box.path("server/");
    EXPECT_TRUE(MakeDirectories(root));
    PeerProcess server({"/usr/bin/python3", PeerPath("ftp_server.py"), root, "webmaster", "s3cret"});
    ASSERT_TRUE(server.started());
    // The line break ending the file is not part of the password the server was given.
    box.write("secret.txt", "s3cret\n");
    box.write("page.htm", "<p>x</p>\r\n");
    std::vector<std::string> login = {"--host",          "127.0.0.1",
                                      "--user",          "webmaster",
                                      "--password-file", box.path("secret.txt"),
                                      "--port",          std::to_string(server.port()),
                                      "--data-port",     "0"};
    auto ftp = [&](std::vector<std::string> words) {
        std::vector<std::string> args = {"ftp"};
        args.insert(args.end(), words.begin(), words.end());
        args.insert(args.end(), login.begin(), login.end());
        return runCli(box, args);
    };
    CliRun put = ftp({"put", box.path("page.htm"), "index.htm"});
    EXPECT_EQ(put.exit, 0) << put.err;
    // The local page ends in CR LF but is stored with a bare LF, which shows that the upload went
    // as text; the download below turns it back.
    EXPECT_EQ(ReadWholeFile(root + "index.htm"), "<p>x</p>\n");
    EXPECT_EQ(ftp({"chmod", "604", "index.htm"}).exit, 0);
    struct stat st {};
    ASSERT_EQ(::stat((root + "index.htm").c_str(), &st), 0);
    // The mode argument is read as octal: "604" must give 0604.
    EXPECT_EQ(st.st_mode & 0777, 0604u);
    ::chmod((root + "index.htm").c_str(), 0644);
    CliRun ls = ftp({"ls"});
    EXPECT_EQ(ls.exit, 0);
    EXPECT_NE(ls.out.find("index.htm"), std::string::npos);
    EXPECT_EQ(ftp({"get", "index.htm"}).exit, 0);
    EXPECT_EQ(ReadWholeFile(box.path("index.htm")), "<p>x</p>\r\n");  // fetched as ASCII
    EXPECT_EQ(ftp({"mkdir", "img"}).exit, 0);
    EXPECT_TRUE(DirectoryExists(root + "img"));
    EXPECT_EQ(ftp({"mv", "index.htm", "home.htm"}).exit, 0);
    EXPECT_EQ(ftp({"rm", "home.htm"}).exit, 0);
    EXPECT_FALSE(FileExists(root + "home.htm"));
    // The file went with the previous command, so the server has nothing to delete and its refusal
    // must become status 2.
    CliRun missing = ftp({"rm", "home.htm"});
    EXPECT_EQ(missing.exit, 2);
    EXPECT_NE(missing.err.find("Delete command failed"), std::string::npos);
    CliRun unsafe = ftp({"get", ".."});
    EXPECT_EQ(unsafe.exit, 2);
    // A refused download leaves the local file of that name as it was.
    box.write("kept.htm", "local copy");
    CliRun refused = ftp({"get", "nowhere.htm", box.path("kept.htm")});
    EXPECT_EQ(refused.exit, 2);
    EXPECT_EQ(ReadWholeFile(box.path("kept.htm")), "local copy");
    // A line break in a name never reaches the server as a second command.
    box.write("server/victim.htm", "v");
    // Both CR LF and a bare LF are tried, since either could end a command line. The victim file
    // shows whether the DELE took effect.
    for (const std::string& name : {std::string("x\r\nDELE victim.htm"), std::string("x\nDELE victim.htm")}) {
        CliRun injected = ftp({"rm", name});
        EXPECT_EQ(injected.exit, 2);
        EXPECT_NE(injected.err.find("line break"), std::string::npos) << injected.err;
        EXPECT_TRUE(FileExists(root + "victim.htm"));
    }
    // All the runs above shared this home, so the log covers the successful log-ins as well as the
    // failures.
    const std::string logText = ReadWholeFile(box.path("korbinet.log"));
    EXPECT_EQ(logText.find("s3cret"), std::string::npos);
    struct stat logStat {};
    ASSERT_EQ(::stat(box.path("korbinet.log").c_str(), &logStat), 0);
    EXPECT_EQ(logStat.st_mode & 0777, 0600u);
}

TEST(CliSessions, TelnetSetupRunsItsScript) {
    Sandbox box;
    PeerProcess server({"/usr/bin/python3", PeerPath("telnet_server.py"), PeerPath("login.sh")});
    ASSERT_TRUE(server.started());
    {
        CConfig config(box.dir());
        config.Load();
        // In the script below, action 0 goes with text the server prints, such as "login:", and
        // action 1 with the answers, which alone ask for a carriage return.
        auto step = [](int action, const char* text, bool cr) {
            TelnetScriptStep s;
            s.action = static_cast<std::int16_t>(action);
            s.sendCr = cr ? 1 : 0;
            s.text = text;
            return s;
        };
        TelnetSetup good = CConfig::DefaultTelnetSetup();
        good.name = "web";
        good.host = "127.0.0.1";
        good.timeout = 10;
        const TelnetScriptStep steps[] = {step(0, "login:", false), step(1, "webmaster", true),
                                          step(0, "Password:", false), step(1, "s3cret", true),
                                          step(0, "Welcome", false)};
        // Every slot is assigned, so no step of the default setup remains after the five used
        // here.
        for (int i = 0; i < TelnetSetup::kSteps; ++i) good.steps[i] = i < 5 ? steps[i] : TelnetScriptStep{};
        // A copy that differs only in its name, its password step and a shorter timeout, so the
        // wrong password is what makes its script fail.
        TelnetSetup bad = good;
        bad.name = "bad";
        bad.steps[3] = step(1, "wrong", true);
        bad.timeout = 1;
        config.values().telnetSetups = {good, bad};
        ASSERT_TRUE(config.Save());
    }
    const std::string port = std::to_string(server.port());
    // The server's port is known only at run time, so it is passed as an argument and not saved in
    // the setup.
    CliRun ok = runCli(box, {"telnet", "--setup", "web", "--port", port});
    EXPECT_EQ(ok.exit, 0) << ok.err;
    EXPECT_EQ(ok.out, "log-on script of \"web\" succeeded\n");
    CliRun bad = runCli(box, {"telnet", "--setup", "bad", "--port", port});
    EXPECT_EQ(bad.exit, 2);
    EXPECT_NE(bad.err.find("log-on script of \"bad\" failed"), std::string::npos);
    CliRun none = runCli(box, {"telnet", "--setup", "nobody", "--port", port});
    EXPECT_EQ(none.exit, 2);
    EXPECT_NE(none.err.find("no Telnet setup named \"nobody\""), std::string::npos);
}

// The server refuses active transfers and records the commands it receives, so the test can check
// both which transfer mode was used and what was never sent.
TEST(CliSessions, FtpHostFormsAndPassiveTransfers) {
    Sandbox box;
    std::string root = box.path("server/");
    ASSERT_TRUE(MakeDirectories(root));
    const std::string commands = box.path("commands.log");
    PeerProcess server({"/usr/bin/python3", PeerPath("ftp_server.py"), "--refuse-active", "--command-log", commands,
                        root, "webmaster", "s3cret"});
    ASSERT_TRUE(server.started());
    box.write("secret.txt", "s3cret\n");
    box.write("page.htm", "<p>x</p>\n");
    const std::string port = std::to_string(server.port());
    // Unlike the other test's helper this one passes no port option, so the port has to come from
    // the host text.
    auto ftp = [&](const std::string& host, std::vector<std::string> words) {
        std::vector<std::string> args = {"ftp"};
        args.insert(args.end(), words.begin(), words.end());
        for (const std::string& w : {std::string("--host"), host, std::string("--user"), std::string("webmaster"),
                                     std::string("--password-file"), box.path("secret.txt")})
            args.push_back(w);
        return runCli(box, args);
    };
    // The port comes from the host's URL form; this server serves passive transfers only.
    CliRun put = ftp("ftp://127.0.0.1:" + port + "/", {"put", "--passive", box.path("page.htm"), "index.htm"});
    EXPECT_EQ(put.exit, 0) << put.err;
    EXPECT_EQ(ReadWholeFile(root + "index.htm"), "<p>x</p>\n");
    // Without --passive the program asks for an active transfer with PORT, which this server turns
    // down.
    CliRun active = ftp("127.0.0.1:" + port, {"ls"});
    EXPECT_EQ(active.exit, 2);
    EXPECT_NE(active.err.find("FTP PORT command failed"), std::string::npos) << active.err;

    // Hosts that ask for another protocol, or that are malformed, send nothing.
    ::unlink(commands.c_str());
    struct Case {
        std::string host, error;
    } refusals[] = {
        {"127.0.0.1:70000", "--host: the host \"127.0.0.1:70000\" names no port from 1 to 65535"},
        {"[::1", "--host: the host \"[::1\" has an unbalanced bracket"},
    };
    for (const Case& c : refusals) {
        CliRun r = ftp(c.host, {"ls"});
        EXPECT_EQ(r.exit, 2) << c.host;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
        // Exactly one line break means one error line, with no further message after the refusal.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    // The log was removed before these runs, so any text in it would be a command that one of the
    // refused hosts let through.
    EXPECT_EQ(ReadWholeFile(commands), "");
    // An sftp:// host is spoken to over SSH: an FTP server on its port fails
    // the SSH handshake, and neither the user name nor the password goes to it.
    CliRun ssh = ftp("sftp://127.0.0.1:" + port, {"ls", "--timeout", "2"});
    EXPECT_EQ(ssh.exit, 2);
    EXPECT_NE(ssh.err.find("Unable to open the SSH connection"), std::string::npos) << ssh.err;
    // The log held nothing before the SSH attempt, so whatever stands here now was sent by that
    // run alone.
    const std::string seen = ReadWholeFile(commands);
    EXPECT_EQ(seen.find("USER"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("PASS"), std::string::npos) << seen;
}
