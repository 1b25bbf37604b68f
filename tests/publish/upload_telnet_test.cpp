// Permissions set through a Telnet session (busybox telnetd) after an FTP upload.
#include "publish/cupload.h"
#include "publish_world.h"

#include <algorithm>

using namespace sl;
using namespace sl::test;

namespace {

// Action 0 is used below with text the peer prints and action 1 with the answer to it; `cr` adds
// the line end that completes an answer.
TelnetScriptStep step(int action, const std::string& text, bool cr) {
    TelnetScriptStep s;
    s.action = static_cast<std::int16_t>(action);
    s.sendCr = cr ? 1 : 0;
    s.text = text;
    return s;
}

// A log-in program whose shell understands one command, chmod, and applies
// it below `root`, parsing the path as a POSIX shell word. The prompt is "$ ".
std::string loginScript(const std::string& root) {
    // For "chmod 640 /www/a.htm" the mode is 640 and the rest becomes the path. `eval` parses that
    // rest again as shell input, so quoting that leaves a space bare gives two words and no chmod,
    // and an unquoted $(...) would run. `root` is pasted inside double quotes, so it must hold no
    // quote, dollar sign, backquote or backslash. The carriage return is stripped first, or it
    // would end up in the path.
    return "#!/bin/sh\n"
           "printf 'login: '\nread -r user\n"
           "printf 'Password: '\nstty -echo 2>/dev/null\nread -r password\nstty echo 2>/dev/null\n"
           "printf '\\r\\nWelcome\\r\\n'\n"
           "while printf '$ ' && read -r line; do\n"
           "  line=$(printf '%s' \"$line\" | tr -d '\\r')\n"
           "  case \"$line\" in\n"
           "    bye) exit 0 ;;\n"
           "    'chmod '*) rest=${line#chmod }; mode=${rest%% *}; words=${rest#* }\n"
           "      eval \"set -- $words\"\n"
           "      [ $# -eq 1 ] && chmod \"$mode\" \"" +
        root +
        "$1\" && printf 'ok\\r\\n' ;;\n"
        "    *) printf 'unknown\\r\\n' ;;\n"
        "  esac\n"
        "done\n";
}

}  // namespace

TEST_F(PublishWorld, PermissionsThroughTelnetAfterTheUpload) {
    PeerProcess ftp({"/usr/bin/python3", PeerPath("ftp_server.py"), server, "webmaster", "s3cret"});
    ASSERT_TRUE(ftp.started());
    // The shell works below the FTP server's own directory, so a chmod on /www/a.htm reaches the
    // file that was just uploaded.
    const std::string login = box.write("login-shell.sh", loginScript(NormalisePath(server)));
    ::chmod(login.c_str(), 0755);
    PeerProcess telnet({"/usr/bin/python3", PeerPath("telnet_server.py"), login});
    ASSERT_TRUE(telnet.started());
    EXPECT_TRUE(MakeDirectories(server + "www/img/"));

    Target t = MakeTarget("Live", "/www/");
    t.upload.permMethod = 1;
    t.telnet.promptChar = '$';
    // The waits must match the prompts of loginScript in order. The last one waits for the welcome
    // text, and the "$" set above marks the shell's prompt after it.
    const TelnetScriptStep script[] = {step(0, "login:", false), step(1, "webmaster", true),
                                       step(0, "Password:", false), step(1, "s3cret", true), step(0, "Welcome", false)};
    for (std::size_t i = 0; i < std::size(script); ++i) t.telnet.steps[i] = script[i];
    NewProject(t);
    // Permissions are decimal numbers whose digits read as octal: 640 here is checked as mode 0640
    // below.
    AddFile(0, kKindDocument, "a.htm", "a\n", "/www/a.htm", 640);
    AddFile(0, kKindDocument, "odd name's $(touch x).htm", "b\n", "/www/odd name's $(touch x).htm", 604);
    AddFile(0, kKindImage, "old.png", "x", "/www/old.png", 600);
    CDocEntry folder;
    folder.kind = kKindFolder;
    folder.level = 1;
    EXPECT_TRUE(folder.SetPath(site + "img/"));
    EXPECT_TRUE(folder.SetName("img"));
    EXPECT_TRUE(folder.SetServerName("/www/img/"));
    folder.permissions = 711;
    EXPECT_GE(doc->Insert(-1, folder), 0);
    // old.png was sent before: no chmod for it this time.
    CUpload upload(*doc, ui, nullptr);
    ASSERT_TRUE(upload.IsValid());
    ASSERT_TRUE(upload.RecordAll());
    // RecordAll has noted the files as sent, so the new times make these two due again while
    // old.png stays as recorded. The folder starts at 0755, so finding 0711 later proves that a
    // chmod reached it.
    SetTime(site + "a.htm", 1000000000);
    SetTime(site + "odd name's $(touch x).htm", 1000000000);
    ::chmod((server + "www/img").c_str(), 0755);

    CUpload run(*doc, ui, nullptr);
    run.SetPorts(ftp.port(), telnet.port());
    ASSERT_TRUE(run.Run());
    EXPECT_EQ(ModeOf(server + "www/a.htm"), 0640);
    EXPECT_EQ(ModeOf(server + "www/odd name's $(touch x).htm"), 0604);
    EXPECT_EQ(ModeOf(server + "www/img"), 0711);
    EXPECT_FALSE(FileExists(server + "www/old.png"));
    EXPECT_TRUE(log.Has("8 SEND \"chmod 640 /www/a.htm\""));
    // An apostrophe cannot stand inside single quotes: the quote is closed, \' is added and the
    // quote is opened again. The plain path above goes unquoted.
    EXPECT_TRUE(log.Has("8 SEND \"chmod 604 '/www/odd name'\\''s $(touch x).htm'\""));
    EXPECT_TRUE(log.Matching("SITE chmod").empty());  // permissions went by Telnet only
    // A file named x in either place would mean that a shell had run the $(touch x) in the page's
    // name.
    EXPECT_FALSE(FileExists(box.path("x")));
    EXPECT_FALSE(FileExists(server + "x"));
    EXPECT_TRUE(ui.transfer.events.back() == "status:Logging off" ||
                std::find(ui.transfer.events.begin(), ui.transfer.events.end(), "status:Done!") !=
                    ui.transfer.events.end());
}
