// The number and port options of the real siteloom-cli binary: a value is
// taken wholly or the command is refused with one line naming the option.
#include "support/cli_runner.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>

using sl::test::Sandbox;

namespace {

// Runs rows of command lines through the binary and checks exit status, standard output and
// standard error. The two tables pair arguments with text that the error must contain, and a
// refusal must give status 2, nothing on standard output and exactly one newline on standard
// error. The other tests cover accepted numbers, words after a double dash, and which stream gets
// the usage text. RunCliApart returns the two streams as out and err; RunCli is used where status
// and out are enough.
struct BadNumber {
    const char* args;
    // The name alone, also where the arguments join it to a value: "--timeout=+5" is still
    // expected to be reported as "--timeout".
    const char* option;
};

// Every command that takes a number or a port, each with a value that is
// not wholly a number in range. The project need not exist: the options are
// refused before it is read.
const BadNumber kBadNumbers[] = {
    {"--drain-ms '' version", "--drain-ms"},
    {"--drain-ms 5x version", "--drain-ms"},
    {"--drain-ms -1 version", "--drain-ms"},
    {"--drain-ms 99999999999999999999 version", "--drain-ms"},
    {"log --level 2", "--level"},
    {"log --level ' 1'", "--level"},
    {"ftp --host 127.0.0.1 --user u --timeout 5x ls", "--timeout"},
    {"ftp --host 127.0.0.1 --user u --timeout 0 ls", "--timeout"},
    {"ftp --host 127.0.0.1 --user u --timeout=+5 ls", "--timeout"},
    {"ftp --host 127.0.0.1 --user u --port 70000 ls", "--port"},
    {"ftp --host 127.0.0.1 --user u --port 0 ls", "--port"},
    {"ftp --host 127.0.0.1 --user u --data-port -1 ls", "--data-port"},
    {"ftp --host 127.0.0.1 --user u --data-port 65536 ls", "--data-port"},
    {"telnet --setup x --port 65536", "--port"},
    {"import-site --project p --name n --port 1e3 http://127.0.0.1/", "--port"},
    {"new p --name n --ftp-timeout 3601", "--ftp-timeout"},
    {"upload p.prj --target x", "--target"},
    {"upload p.prj --port ''", "--port"},
    {"upload p.prj --telnet-port 0x17", "--telnet-port"},
    {"upload p.prj --data-port 65536", "--data-port"},
    {"publish p.prj --target -1", "--target"},
    {"preview p.prj --target 40000", "--target"},
    {"thumb x.gif --box 0", "--box"},
    {"thumb x.gif --box 12px", "--box"},
    {"index p.prj --size 8", "--size"},
    {"refresh p.prj --mode 3", "--mode"},
    {"link open --position -1", "--position"},
    {"link open --wparam 2147483648", "--wparam"},
    {"link open --owner 4294967296", "--owner"},
};

TEST(CliOptions, ANumberOrPortOutOfShapeIsRefusedWithOneLineNamingIt) {
    Sandbox box;
    // The checks in the loop are EXPECT, so a failing row does not hide the rows after it; the
    // streamed arguments tell which row failed.
    for (const BadNumber& c : kBadNumbers) {
        const sl::test::CliResult r = sl::test::RunCliApart(box.dir(), c.args, box.dir());
        EXPECT_EQ(r.status, 2) << c.args;
        // The rows ending in "version" name a command that succeeds with a good number, so empty
        // output shows it did not run with some fallback value.
        EXPECT_EQ(r.out, "") << c.args;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << ": " << r.err;
        // The leading dashes are part of the search, so a message about "--data-port" cannot
        // satisfy a row that expects "--port".
        EXPECT_NE(r.err.find(c.option), std::string::npos) << c.args << ": " << r.err;
    }
}

TEST(CliOptions, NumbersInRangeAreTaken) {
    Sandbox box;
    // Each takes its number and goes on to the work or to the next fault.
    EXPECT_EQ(sl::test::RunCli(box.dir(), "--drain-ms 0 version").status, 0);
    // 3600000 ms is one hour. The value is joined with "=" here and set apart by a space in the
    // call before, and both spellings must be accepted.
    EXPECT_EQ(sl::test::RunCli(box.dir(), "--drain-ms=3600000 version").status, 0);
    EXPECT_EQ(sl::test::RunCli(box.dir(), "log --level=3").status, 0);
    // The sandbox has no missing.gif, so the command cannot make a thumbnail. Its status is left
    // unchecked; what counts is that 1024 draws no complaint about the option.
    const sl::test::CliResult r = sl::test::RunCli(box.dir(), "thumb missing.gif --box 1024", box.dir());
    EXPECT_EQ(r.out.find("--box"), std::string::npos) << r.out;
}

struct BadOptions {
    const char* args;
    // A fragment of the error line, not always its start: the "exprot" row checks only the
    // suggested command.
    const char* says;
};

// Position matters: "--bogus" before the command is reported as a global option, but after "info"
// the message points to that command's own help. A repeat is recognised across spellings, as in
// "--box 5 --box=6". An option that ends the line, such as "--out" after "--no-browser", has no
// value left to take.
const BadOptions kBadOptions[] = {
    {"check p.prj -v", "unknown option -v (see siteloom-cli check --help)"},
    {"info p.prj --bogus", "unknown option --bogus (see siteloom-cli info --help)"},
    {"--home", "--home needs a value"},
    {"--drain-ms", "--drain-ms needs a value"},
    {"--bogus version", "unknown global option --bogus"},
    {"--yes --no version", "--yes and --no cannot be given together"},
    {"--interactive --yes version", "--interactive and --yes cannot be given together"},
    {"-v -q version", "-v and -q cannot be given together"},
    {"--yes --yes version", "--yes is given more than once"},
    {"ftp --host 127.0.0.1 --user u --ascii --binary ls", "--ascii and --binary cannot be given together"},
    {"upload p.prj --target 1 --target 2", "--target is given more than once"},
    {"thumb x.gif --box 5 --box=6", "--box is given more than once"},
    {"clean p.prj --list --list", "--list is given more than once"},
    {"index p.prj --no-browser --out", "--out needs a value"},
    {"new p.prj --name", "--name needs a value"},
    {"import-dir . --project p.prj --name", "--name needs a value"},
    {"chek p.prj", "unknown command \"chek\" (did you mean \"check\"?)"},
    {"exprot p.prj out", "(did you mean \"export\"?)"},
    {"frobnicate", "unknown command \"frobnicate\" (see siteloom-cli --help)"},
};

TEST(CliOptions, AnUnknownRepeatedValuelessOrConflictingOptionIsNamedInOneLine) {
    Sandbox box;
    for (const BadOptions& c : kBadOptions) {
        const sl::test::CliResult r = sl::test::RunCliApart(box.dir(), c.args, box.dir());
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << ": " << r.err;
        // Looks for the wording as well as the option, so a repeated option reported as an unknown
        // one would fail here.
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
    }
}

TEST(CliOptions, WordsAfterADoubleDashAreNeverOptions) {
    Sandbox box;
    // The file name starts with a dash and the text contains "--case", so both words given to grep
    // look like options yet have a real use as operands.
    box.write("-dash.htm", "<HTML><TITLE>Dash</TITLE><P>--case in point</HTML>");
    const sl::test::CliResult found = sl::test::RunCliApart(box.dir(), "grep -- -dash.htm --case", box.dir());
    EXPECT_EQ(found.status, 0) << found.err;
    // rfind with position 0 can match only at the start of the string, which makes this a "starts
    // with" check.
    EXPECT_EQ(found.out.rfind("-dash.htm:", 0), 0u) << found.out;  // the file, searched for "--case"
    EXPECT_NE(found.out.find("--case in point"), std::string::npos) << found.out;
    const sl::test::CliResult html = sl::test::RunCliApart(box.dir(), "html -- -dash.htm", box.dir());
    EXPECT_EQ(html.status, 0) << html.err;
    EXPECT_NE(html.out.find("Title: Dash\n"), std::string::npos) << html.out;
    // Without it the file name is an option this command does not know.
    EXPECT_EQ(sl::test::RunCliApart(box.dir(), "html -dash.htm", box.dir()).status, 2);
    // "--" also keeps "--help" from asking for help.
    const sl::test::CliResult help = sl::test::RunCliApart(box.dir(), "html -- --help", box.dir());
    // Granted help would exit with 0, as the help test expects of "check --help"; status 2 shows
    // that the word was taken as a file name.
    EXPECT_EQ(help.status, 2);
    EXPECT_NE(help.err.find("no such file: --help"), std::string::npos) << help.err;
}

// Help that was asked for is a success and is printed as output. A call without a command, even
// with "-q", is an error that prints the same usage on the other stream.
TEST(CliOptions, HelpGoesToStandardOutputAndErrorsToStandardError) {
    Sandbox box;
    const struct {
        const char* args;
        int status;
        bool usageOnOut;
    } cases[] = {
        {"--help", 0, true},          {"help", 0, true}, {"check --help", 0, true},
        {"map show --help", 0, true}, {"", 2, false},    {"-q", 2, false},
    };
    for (const auto& c : cases) {
        const sl::test::CliResult r = sl::test::RunCliApart(box.dir(), c.args, box.dir());
        EXPECT_EQ(r.status, c.status) << c.args;
        // Comparing two truth values checks presence and absence alike. For "-q" usageOnOut is
        // false, so the usage must be missing here and found in err by the next check.
        EXPECT_EQ(r.out.find("Usage: siteloom-cli") != std::string::npos, c.usageOnOut) << c.args << r.out;
        EXPECT_EQ(r.err.find("Usage: siteloom-cli") != std::string::npos, !c.usageOnOut) << c.args << r.err;
    }
}

}  // namespace
