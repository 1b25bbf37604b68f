// Showing pages, files and help pages in the web browser.
#include "app/cconfig.h"
#include "app/registry.h"
#include "html/macros.h"
#include "project/cdoc.h"
#include "base/clog.h"
#include "base/paths.h"
#include "app/tool_windows.h"
#include "app/tools.h"
#include "base/ui_services.h"
#include "base/file_kinds.h"

namespace sl {
namespace {

// The macro expansion of "View in browser": include names are taken from
// the open project's directory, or from the page's own directory when no
// project is open.
int expandPage(const std::string& source, const std::string& destination) {
    std::string dir;
    if (App().project && App().project->IsOpen()) dir = App().project->ProjectDirectory();
    if (dir.empty()) dir = DirectoryPart(source);
    return ExpandMacros(source, destination, dir);
}

}  // namespace

std::string BrowserUrl(const std::string& pathOrUrl) {
    if (IsExternalReference(pathOrUrl) || StartsWithNoCase(pathOrUrl, "file://")) return pathOrUrl;
    return FileUrl(AbsolutePath(pathOrUrl));
}

bool ToolLauncher::ViewInBrowser(const std::string& pathOrUrl, bool expand) {
    auto browserSet = [&] {
        return config_.toolCount() > kToolWebBrowser && !config_.tool(kToolWebBrowser).path.empty();
    };
    if (!browserSet()) {
        if (!windows_.AskWebBrowser() || !browserSet()) return false;
    }
    const ToolRecord& browser = config_.tool(kToolWebBrowser);
    const std::string program = browser.path.str();
    const bool newCopy = browser.newCopy != 0;
    // A running browser comes forward now; one that is not running is
    // started below with the page, not first without it.
    if (!newCopy) {
        ProgramWindows w = FindProgramWindows(program);
        if (w.front()) ActivateWindow(w.front());
    }
    std::string shown = pathOrUrl;
    const bool local = !IsExternalReference(pathOrUrl) && !StartsWithNoCase(pathOrUrl, "file://");
    // Only HTML pages carry macro tags; any other file is shown as it is.
    if (expand && local && FileClassOf(FileNamePart(pathOrUrl)) == kClassHtml) {
        const MacroExpander expander = expander_ ? expander_ : MacroExpander(expandPage);
        {
            std::string target = DirectoryPart(AbsolutePath(pathOrUrl)) + "korbinet.htm";
            WaitCursorScope wait(ui_);
            // The expander reports why it failed; a stale copy is not shown.
            if (!expander(pathOrUrl, target)) return false;
            shown = target;
        }
    }
    const std::string url = BrowserUrl(shown);
    Log().Report(kLogDetail, "View File: Sending %s to %s as %s via drag/drop", pathOrUrl.c_str(), program.c_str(),
                 url.c_str());
    const bool ok = StartProgramOnFile(program, {url}, newCopy);
    ui_.PumpMessages();
    return ok;
}

bool ToolLauncher::ShowHelpPage(const std::string& name) {
    if (name.empty()) return false;
    // "page.htm#anchor": the anchor belongs to the URL, not to the file name.
    std::string page = name, anchor;
    if (std::size_t hash = name.find('#'); hash != std::string::npos) {
        page = name.substr(0, hash);
        anchor = name.substr(hash);
    }
    std::string path = config_.programDirectory() + "help/" + page;
    return ViewInBrowser(anchor.empty() ? path : FileUrl(AbsolutePath(path)) + anchor, false);
}

}  // namespace sl
