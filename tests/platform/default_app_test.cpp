// The desktop's default application: .desktop entries and xdg-mime.
#include "platform/default_app.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>
#include <cstdlib>

using namespace sl;
using sl::test::Sandbox;

// The file's path holds a space, so a path put in before the line is split into words would show
// up as two arguments. %i, %c and %k vanish without leaving an empty word, "%%" becomes one
// percent sign, and a code inside a word is replaced in place. An empty argv is the answer for an
// unclosed quote and for an empty line.
TEST(DesktopExec, WordsFieldCodesAndQuoting) {
    struct Case {
        const char* exec;
        std::vector<std::string> argv;
    } cases[] = {
        {"gedit %U", {"gedit", "/s/my page.htm"}},
        {"gimp-2.10 %f", {"gimp-2.10", "/s/my page.htm"}},
        {"editor", {"editor", "/s/my page.htm"}},  // no field code: the file goes last
        {"env A=1 ed --new %F --x", {"env", "A=1", "ed", "--new", "/s/my page.htm", "--x"}},
        {"\"/opt/My App/bin/app\" %u", {"/opt/My App/bin/app", "/s/my page.htm"}},
        {"app \"a \\\"quoted\\\" \\$word\" %f", {"app", "a \"quoted\" $word", "/s/my page.htm"}},
        {"app --icon %i %c %k %f", {"app", "--icon", "/s/my page.htm"}},
        {"app 100%% --file=%f", {"app", "100%", "--file=/s/my page.htm"}},
        {"app %f %F", {"app", "/s/my page.htm"}},  // the file once only
        {"app \"unterminated", {}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ExpandDesktopExec(c.exec, "/s/my page.htm"), c.argv) << c.exec;
}

TEST(DesktopExec, EntryExecIsTakenFromTheDesktopEntryGroupOnly) {
    Sandbox box;
    // Two traps in one entry: TryExec ends in the same letters as Exec, and the later action group
    // has an Exec of its own that must not replace the first.
    std::string plain = box.write(
        "a.desktop", "[Desktop Entry]\nName=A\nExec=a-tool %f\nTryExec=x\n[Desktop Action new]\nExec=other\n");
    // A hidden entry counts as absent although its Exec line is there, and gives the same empty
    // string as a missing file.
    std::string hidden = box.write("b.desktop", "[Desktop Entry]\nExec=b %f\nHidden=true\n");
    // Blanks around the "=" belong to neither key nor value.
    std::string actionFirst = box.write("c.desktop", "[Desktop Action x]\nExec=wrong\n[Desktop Entry]\nExec = right\n");
    EXPECT_EQ(DesktopEntryExec(plain), "a-tool %f");
    EXPECT_EQ(DesktopEntryExec(hidden), "");
    EXPECT_EQ(DesktopEntryExec(actionFirst), "right");
    EXPECT_EQ(DesktopEntryExec(box.path("missing.desktop")), "");
}

namespace {

// Points the XDG variables at a sandbox for the life of the object.
class XdgScope {
public:
    // The desktop variables are cleared and stay unset, so the session the tests run in cannot
    // steer xdg-mime to its own tools or settings.
    explicit XdgScope(const Sandbox& box) {
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS",
                                 "XDG_CURRENT_DESKTOP", "DE", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"}) {
            const char* v = std::getenv(name);
            // The value is copied before unsetenv, since the pointer from getenv may not outlive a
            // change to the environment. The flag tells a variable that was set but empty from one
            // that was not set.
            saved_.push_back({name, v ? v : "", v != nullptr});
            ::unsetenv(name);
        }
        ::setenv("XDG_CONFIG_HOME", (box.dir() + "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (box.dir() + "data").c_str(), 1);
        ::setenv("XDG_DATA_DIRS", (box.dir() + "shared").c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", (box.dir() + "config-dirs").c_str(), 1);
    }
    ~XdgScope() {
        for (const auto& s : saved_) {
            if (s.present)
                ::setenv(s.name, s.value.c_str(), 1);
            else
                ::unsetenv(s.name);
        }
    }

private:
    struct Saved {
        // Points at a string literal from the constructor's list, which lives as long as the
        // program.
        const char* name;
        std::string value;
        bool present;
    };
    std::vector<Saved> saved_;
};

}  // namespace

TEST(DefaultApplication, FollowsTheDesktopDefaultForTheFilesType) {
    if (FindOnPath("xdg-mime").empty()) GTEST_SKIP() << "xdg-mime is not installed (./dev setup installs it)";
    Sandbox box;
    // Declared after the sandbox and so destroyed before it: the environment is restored while the
    // directories it names still exist.
    XdgScope xdg(box);
    box.write("config/mimeapps.list", "[Default Applications]\ntext/plain=siteloom-notes.desktop\n");
    box.write("data/applications/siteloom-notes.desktop",
              "[Desktop Entry]\nType=Application\nName=Notes\nExec=/bin/cat --number %f\n");
    std::string notes = box.write("read me.txt", "plain words\n");
    RegisteredProgram program;
    ASSERT_TRUE(DefaultApplicationFor(notes, program));
    EXPECT_EQ(program.program, "/bin/cat");
    // The program is split off the Exec line and the rest become arguments. "read me.txt" stays
    // one argument despite its blank.
    EXPECT_EQ(program.arguments, (std::vector<std::string>{"--number", notes}));

    // A type nobody is registered for.
    std::string binary = box.write("blob.qqq", std::string("\x00\x01\x02\xff\xfe", 5));
    EXPECT_FALSE(DefaultApplicationFor(binary, program));
}

TEST(DefaultApplication, FindOnPathNeedsAnExecutable) {
    EXPECT_FALSE(FindOnPath("sh").empty());
    // A name with a slash comes back unchanged without a search of PATH, even though no such file
    // need exist.
    EXPECT_EQ(FindOnPath("/given/with/slash"), "/given/with/slash");
    EXPECT_EQ(FindOnPath("no-such-program-anywhere"), "");
    EXPECT_EQ(FindDesktopEntry("../escape.desktop"), "");
}
