// siteloom-cli edit and view: open a file in its tool, show a page in the
// web browser, as the desktop program does.
#include "app/cconfig.h"
#include "app/registry.h"
#include "app/tools.h"
#include "base/paths.h"
#include "cli/cli.h"
#include "cli/cli_tool_windows.h"

#include <cstdio>

namespace sl::cli {
namespace {

// Success needs both the launcher's result and a window object that saw no failure. A tool that
// did not start gives kExitProblems; kExitFailure is kept for wrong arguments.
int finish(int ok, const CliToolWindows& windows) { return ok && !windows.failed() ? kExitOk : kExitProblems; }

int runEdit(Context& ctx, const std::vector<std::string>& args) {
    Options o(args);
    std::vector<std::string> files = o.positional();
    if (!o.complete() || files.size() != 1) {
        Fail("usage: siteloom-cli edit FILE");
        return kExitFailure;
    }
    // The launcher gets this object and finish() asks the same one afterwards, so both must share
    // it.
    CliToolWindows windows;
    ToolLauncher tools(*App().config, ctx.ui, windows);
    // The editor may be running elsewhere already: it gets the whole path.
    return finish(tools.EditFile(AbsolutePath(files[0])), windows);
}

int runView(Context& ctx, const std::vector<std::string>& args) {
    Options o(args);
    bool expand = o.flag("--expand");
    std::vector<std::string> items = o.positional();
    if (!o.complete() || items.size() != 1) {
        Fail("usage: siteloom-cli view FILE|URL [--expand]");
        return kExitFailure;
    }
    CliToolWindows windows;
    ToolLauncher tools(*App().config, ctx.ui, windows);
    const std::string& item = items[0];
    const bool local = !IsExternalReference(item) && !StartsWithNoCase(item, "file://");
    // The browser call is an argument, so it has ended before finish() reads windows.failed(); the
    // reference sees the state after the launch.
    return finish(tools.ViewInBrowser(local ? AbsolutePath(item) : item, expand), windows);
}

Registrar edit({"edit", "open a file in the tool for its extension",
                "Usage: siteloom-cli edit FILE\n\nOpens the file in the tool whose \"default for\" list holds its "
                "extension,\nor else in the desktop's default application for its type.",
                runEdit});
Registrar view({"view", "show a file or URL in the web browser",
                "Usage: siteloom-cli view FILE|URL [--expand]\n\nShows the file or URL in the web browser tool.\n"
                "  --expand   show a local HTML page with its macro tags expanded (into \"korbinet.htm\" beside it)",
                runView});

}  // namespace
}  // namespace sl::cli
