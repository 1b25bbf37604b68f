// The editor link: the exchange file, every request and its answer, the
// outbound "open in editor", and a round trip through the real socket.
#include "app/coordinator.h"
#include "app/editor_link.h"
#include "app/editor_link_server.h"
#include "platform/process_list.h"
#include "base/file_kinds.h"
#include "tool_fixture.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program; posix_spawn is given it below so that the client
// inherits the test's environment.
extern char** environ;

using namespace sl;
using namespace sl::test;

// The offsets add up: 4 bytes of owner window, two texts of 65 bytes at 4 and 69, three 16-bit
// numbers at 134, the 32-bit position at 140, then two paths of 261 bytes at 144 and 405, which
// end at 666. Both programs depend on these places, so a field can't be moved or widened on one
// side alone.
TEST(ExchangeRecord, LayoutIs666BytesWithTheFieldsAtTheirOffsets) {
    ExchangeRecord r;
    // All four bytes differ, so a swapped byte order can't pass unseen; the low byte comes first
    // in the file.
    r.ownerWindow = 0x04030201;
    r.search.find = "find me";
    r.search.replace = "with this";
    r.search.caseSensitive = 1;
    r.search.unused = 0x0203;
    r.search.replaceWanted = -1;
    r.position = 0x11223344;
    r.path = "/site/a.htm";
    r.secondPath = "/site/b.htm";
    std::vector<std::uint8_t> b = EncodeExchange(r);
    ASSERT_EQ(b.size(), 666u);
    auto text = [&](std::size_t at) { return std::string(reinterpret_cast<const char*>(&b[at])); };
    EXPECT_EQ((std::vector<std::uint8_t>(b.begin(), b.begin() + 4)), (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(text(4), "find me");
    EXPECT_EQ(text(69), "with this");
    // Read in pairs: 1 for case, 0x0203 as 3 2, -1 as ff ff, and then the position with its low
    // byte 44 first. The unused field is carried too, so that decoding gives back an equal record.
    EXPECT_EQ((std::vector<std::uint8_t>(b.begin() + 134, b.begin() + 144)),
              (std::vector<std::uint8_t>{1, 0, 3, 2, 0xff, 0xff, 0x44, 0x33, 0x22, 0x11}));
    EXPECT_EQ(text(144), "/site/a.htm");
    EXPECT_EQ(text(405), "/site/b.htm");
    EXPECT_EQ(b[665], 0);

    ExchangeRecord back;
    ASSERT_TRUE(DecodeExchange(b, back));
    EXPECT_EQ(back, r);
    // Fields without their NUL are cut at their last byte, never run on.
    std::vector<std::uint8_t> full(666, 'x');
    ASSERT_TRUE(DecodeExchange(full, back));
    // The field has 261 bytes and the last is kept for the NUL, which leaves 260 characters.
    EXPECT_EQ(back.path.str(), std::string(260, 'x'));
    // With 665 bytes the record is refused outright; a short one is not filled up with zeros.
    full.pop_back();
    EXPECT_FALSE(DecodeExchange(full, back));
}

namespace {

// A project of entries held in memory, with the copy step copying for real.
class TestProject : public LinkProject {
public:
    struct Entry {
        std::string path;
        bool freeSlot;
    };
    bool IsOpen() const override { return open; }
    std::string Directory() const override { return directory; }
    bool HasLiveEntry(const std::string& path) const override {
        // A freed slot may still hold its old path, so it has to be skipped before the names are
        // compared.
        for (const Entry& e : entries)
            if (!e.freeSlot && EqualsNoCase(e.path, path)) return true;
        return false;
    }
    int CopyIntoProject(const std::string& path, std::uint32_t owner, std::string& result) override {
        // The three calls that take an owner put it in the same list, so a test can check both
        // their number and the window each was given.
        owners.push_back(owner);
        // The result is set even when the copy fails; the return value alone tells whether the
        // file is there.
        result = directory + FileNamePart(path);
        return CopyFile(path, result) ? 1 : 0;
    }
    int AddDocument(const std::string& path, std::uint32_t owner) override {
        owners.push_back(owner);
        added.push_back(path);
        return 1;
    }
    int SearchProject(const SearchRequest& request, std::uint32_t owner) override {
        owners.push_back(owner);
        searches.push_back(request);
        return searchResult;
    }
    bool open = true;
    std::string directory;
    std::vector<Entry> entries;
    std::vector<std::string> added;
    std::vector<SearchRequest> searches;
    std::vector<std::uint32_t> owners;
    int searchResult = 3;
};

}  // namespace

// The link keeps working with main, so main is made first. As members are destroyed in reverse
// order, it also outlives the link.
struct EditorLink : ToolFixture {
    std::unique_ptr<CMainWin> main;
    std::unique_ptr<CEditorLink> link;
    TestProject project;

    void SetUp() override {
        ToolFixture::SetUp();
        main = std::make_unique<CMainWin>(*config, ui, *tools, windows);
        link = std::make_unique<CEditorLink>(*config, *tools, *main, windows);
        project.directory = box.path("site/");
        EXPECT_TRUE(MakeDirectories(project.directory));
        // One live entry and one freed slot, to tell a file that is in the project from one that
        // merely was.
        project.entries = {{box.path("site/index.htm"), false}, {box.path("site/old.htm"), true}};
        link->SetProject(&project);
    }
    // What the editor does before a request: write the exchange file.
    void editorWrites(const std::string& path, std::uint32_t owner = 77) {
        ExchangeRecord r;
        r.ownerWindow = owner;
        // The assignment reports a path that does not fit, and the test must not go on with a cut
        // one.
        ASSERT_TRUE(r.path.assign(path));
        r.search.find = "Title";
        r.search.replace = "Heading";
        r.search.replaceWanted = 1;
        ASSERT_TRUE(WriteExchangeFile(box.path("korbinet.ipc"), r));
    }
    ExchangeRecord answerFile() {
        // If the file can't be read, the caller gets an empty record along with the failure.
        ExchangeRecord r;
        EXPECT_TRUE(ReadExchangeFile(box.path("korbinet.ipc"), r));
        return r;
    }
    int ask(int message, int first = 0, int second = 0) { return link->HandleRequest(message, first, second).result; }
};

TEST_F(EditorLink, ProjectQuestions) {
    EXPECT_EQ(ask(kLinkIsProjectOpen), 1);
    EXPECT_EQ(ask(kLinkProjectDirectory), 1);
    EXPECT_EQ(answerFile().path.str(), box.path("site/"));

    struct Case {
        std::string path;
        int answer;
    } cases[] = {
        {box.path("site/index.htm"), 1},
        {box.path("SITE/INDEX.HTM"), 1},  // ignoring case
        {box.path("site/old.htm"), 0},  // only a freed entry has it
        {box.path("site/other.htm"), 0},
        {box.path("site/index.gif"), 0},  // not an HTML file
        {"", 0},
    };
    for (const Case& c : cases) {
        editorWrites(c.path);
        EXPECT_EQ(ask(kLinkIsInProject), c.answer) << c.path;
    }
    // The entry is still live in the list, so the answer 0 has to come from the project being
    // closed.
    project.open = false;
    editorWrites(box.path("site/index.htm"));
    EXPECT_EQ(ask(kLinkIsInProject), 0);
    EXPECT_EQ(ask(kLinkIsProjectOpen), 0);
    // No project: the directory answer is written, empty.
    EXPECT_EQ(ask(kLinkProjectDirectory), 1);
    EXPECT_EQ(answerFile().path.str(), "");
    link->SetProject(nullptr);
    EXPECT_EQ(ask(kLinkIsProjectOpen), 0);
}

TEST_F(EditorLink, CopyAddAndSearchUseTheExchangeFileAndTheEditorsWindow) {
    std::string outside = box.write("elsewhere/new page.htm", "<html>");
    editorWrites(outside, 4242);
    EXPECT_EQ(ask(kLinkCopyIntoProject), 1);
    ExchangeRecord after = answerFile();
    // The new path is answered in the second field, and the first keeps the path that was asked
    // for.
    EXPECT_EQ(after.secondPath.str(), box.path("site/new page.htm"));
    EXPECT_EQ(ReadWholeFile(box.path("site/new page.htm")), "<html>");

    // The exchange file was not written anew, so this adds the outside file named in the request
    // and not the copy just made.
    EXPECT_EQ(ask(kLinkAddToProject), 1);
    EXPECT_EQ(project.added, (std::vector<std::string>{outside}));
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"redraw project"}));

    project.searchResult = 70000;  // the answer is a 16-bit value
    // 70000 does not fit 16 bits: 70000 - 65536 = 4464 is what the editor sees.
    EXPECT_EQ(ask(kLinkSearchReplace), static_cast<std::int16_t>(70000));
    ASSERT_EQ(project.searches.size(), 1u);
    EXPECT_EQ(project.searches[0].find.str(), "Title");
    EXPECT_EQ(project.searches[0].replace.str(), "Heading");
    EXPECT_EQ(project.searches[0].replaceWanted, 1);
    EXPECT_EQ(project.owners, (std::vector<std::uint32_t>{4242, 4242, 4242}));

    // An empty path is turned away before the project is asked, so the count of added files stays
    // at 1.
    editorWrites("");
    EXPECT_EQ(ask(kLinkCopyIntoProject), 0);
    EXPECT_EQ(ask(kLinkAddToProject), 0);
    EXPECT_EQ(project.added.size(), 1u);
}

TEST_F(EditorLink, AMissingOrShortExchangeFileAnswersZeroAndDoesNothing) {
    useRecorderFor(kToolHtmlEditor);
    // In the first round there is no exchange file at all, because nothing is written for the
    // empty text; in the second there is one of 5 bytes, far below 666.
    for (const char* contents : {"", "short"}) {
        if (*contents) box.write("korbinet.ipc", contents);
        for (int message :
             {kLinkSearchReplace, kLinkCopyIntoProject, kLinkIsInProject, kLinkAddToProject, kLinkEditFile})
            EXPECT_EQ(ask(message), 0) << message;
    }
    EXPECT_TRUE(project.searches.empty());
    EXPECT_TRUE(project.added.empty());
    EXPECT_TRUE(project.owners.empty());
    EXPECT_EQ(FindProcessByPath(recorder), 0);
}

TEST_F(EditorLink, PathsMenusCommandsAndTheRest) {
    useRecorderFor(kToolWebBrowser);
    EXPECT_EQ(ask(kLinkBrowserPath), 1);
    EXPECT_EQ(answerFile().path.str(), recorder);
    EXPECT_EQ(ask(kLinkLogPath), 1);
    EXPECT_EQ(answerFile().path.str(), box.path("korbinet.log"));

    // The first number is the tool that asks, and its own item is left out. Rebuilding the menu
    // further down has no such tool, so the HTML editor is in it again.
    LinkReply menu = link->HandleRequest(kLinkFillToolMenu, kToolHtmlEditor, 0x1234);
    EXPECT_EQ(menu.result, 0);
    // The menu travels as text, one item a line: "-" for a separator, otherwise the number, a tab
    // and the caption. These two lines are 2 + 22 characters long.
    EXPECT_EQ(menu.text.substr(0, 24), "-\n1005\t&Project manager\n");
    EXPECT_EQ(menu.text.find("&HTML editor"), std::string::npos);
    EXPECT_NE(link->HandleRequest(kLinkRebuildWindowsMenu, 0, 0).text.find("1011\t&HTML editor\n"), std::string::npos);

    // The answer is 0 even though the command is carried out, as the recorded "show 2" proves; the
    // editor can't read success from it.
    EXPECT_EQ(ask(kLinkWindowsCommand, 1005 + kToolFtpSession), 0);
    EXPECT_EQ(ask(kLinkShowMessages), 0);
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"show 2"}));
    EXPECT_EQ(ui.reloads, (std::vector<bool>{true}));

    useRecorderFor(kToolHtmlEditor);
    std::string page = box.write("site/edit me.htm", "x");
    editorWrites(page);
    EXPECT_EQ(ask(kLinkEditFile), 0);
    // The space in the name must not split it: the editor receives the whole path as one argument.
    EXPECT_EQ(started(1), (std::vector<std::vector<std::string>>{{page}}));

    for (int message : {1124, 1127, 1132, 1000, 1140}) EXPECT_EQ(ask(message), 0) << message;
}

TEST_F(EditorLink, APathThatDoesNotFitIsRefusedNotCut) {
    // The directory is 302 characters long, more than a path field can take. The request fails
    // before anything is written, so the editor never reads half a path.
    project.directory = "/" + std::string(300, 'd') + "/";
    EXPECT_EQ(ask(kLinkProjectDirectory), 0);
    EXPECT_FALSE(FileExists(box.path("korbinet.ipc")));
    EXPECT_TRUE(logged("longer than 260 characters"));
}

TEST_F(EditorLink, OpenInEditorStartsTheCompanionEditorOnlyWhenTheHtmlToolIsIt) {
    // The HTML editor tool points elsewhere and no editor runs: nothing happens.
    useRecorderFor(kToolHtmlEditor);
    EXPECT_FALSE(link->OpenInEditor(box.path("site/index.htm"), 17));
    // The exchange file is written before an editor is looked for, so the position is there
    // although the call gave false.
    EXPECT_EQ(answerFile().position, 17);
    EXPECT_EQ(FindProcessByPath(recorder), 0);

    // The tool is the companion editor: it is started on the file.
    std::string editor = CopyOfRecorder(box.path("bin/"), "zerkel");
    tool(kToolHtmlEditor).path = editor;
    EXPECT_TRUE(link->OpenInEditor(box.path("site/index.htm"), 99));
    EXPECT_EQ(started(1), (std::vector<std::vector<std::string>>{{box.path("site/index.htm")}}));
    ExchangeRecord r = answerFile();
    EXPECT_EQ(r.path.str(), box.path("site/index.htm"));
    EXPECT_EQ(r.position, 99);

    // Now it runs: it is found by its file name and handed the next file.
    tool(kToolHtmlEditor).path = "";
    EXPECT_TRUE(link->OpenInEditor(box.path("site/b.htm"), 5));
    EXPECT_EQ(started(2).size(), 2u);
}

TEST_F(EditorLink, RoundTripThroughTheSocketWithTheCommandLineClient) {
    EditorLinkServer server(*link);
    ASSERT_TRUE(server.Start(box.dir()));
    struct stat st;
    ASSERT_EQ(::stat(box.path("korbinet.sock").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    auto runClient = [&](std::vector<std::string> args) {
        // The arguments must be complete before argv is filled, since argv points into these
        // strings and growing the vector could move them.
        args.insert(args.begin(), {std::string(SITELOOM_BINARY_DIR) + "/siteloom-cli", "--home", box.dir(), "link"});
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Both output streams go into the one pipe, so error texts can be checked like normal
        // answers.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
        std::string out;
        int status = 0;
        // The server is served from this thread, so waiting for the client with a blocking call
        // would leave both stuck. Each turn serves requests, empties the pipe so that a full one
        // can't stop the client, and then looks whether it has ended.
        bool ended = WaitUntil(
            [&] {
                server.ServePending();
                char buf[512];
                ssize_t n;
                while ((n = ::read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
                return ::waitpid(pid, &status, WNOHANG) == pid;
            },
            10000);
        // The client may write its last bytes after the read of the final turn and before it ends,
        // so the pipe is read once more.
        char buf[512];
        ssize_t n;
        while ((n = ::read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
        ::close(fds[0]);
        EXPECT_TRUE(ended);
        // A client ended by a signal has no exit code and gives -1, which matches none of the
        // expected codes.
        return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1, out);
    };

    auto [code, out] = runClient({"project-dir"});
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("answer: 1\npath: " + box.path("site/") + "\n"), std::string::npos) << out;

    // A request can be given by its number as well as by a word.
    std::tie(code, out) = runClient({"1130", "--path", box.path("site/index.htm")});
    EXPECT_NE(out.find("answer: 1\n"), std::string::npos) << out;
    std::tie(code, out) = runClient({"contains", "--path", box.path("site/old.htm")});
    EXPECT_NE(out.find("answer: 0\n"), std::string::npos) << out;

    std::tie(code, out) = runClient({"search", "--find", "TITLE", "--case", "--owner", "9"});
    // 3 is the answer that TestProject gives unless a test changes it, so it has come all the way
    // back from the project.
    EXPECT_NE(out.find("answer: 3\n"), std::string::npos) << out;
    ASSERT_EQ(project.searches.size(), 1u);
    EXPECT_EQ(project.searches[0].find.str(), "TITLE");
    EXPECT_EQ(project.searches[0].caseSensitive, 1);
    EXPECT_EQ(project.searches[0].replaceWanted, 0);
    EXPECT_EQ(project.owners, (std::vector<std::uint32_t>{9}));

    std::tie(code, out) = runClient({"tool-menu", "--wparam", "0"});
    // 0 is the project window, so its item 1005 is left out and Messages comes right after the
    // separator.
    EXPECT_NE(out.find("menu: -\nmenu: 1006\t&Messages\n"), std::string::npos) << out;

    std::tie(code, out) = runClient({"bogus"});
    EXPECT_EQ(code, 2);
    // Once the server has stopped, the client has to give up with an error and must not wait for
    // an answer.
    server.Stop();
    std::tie(code, out) = runClient({"is-open"});
    EXPECT_EQ(code, 2);
    EXPECT_NE(out.find("no running program serves the editor link"), std::string::npos) << out;
}
