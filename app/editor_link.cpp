// The requests of the companion editor.
#include "app/editor_link.h"

#include "app/cconfig.h"
#include "base/clog.h"
#include "app/coordinator.h"
#include "base/paths.h"
#include "app/tool_windows.h"
#include "app/tools.h"
#include "platform/process_list.h"
#include "platform/x11_windows.h"
#include "base/file_kinds.h"

namespace sl {
namespace {

// OpenInEditor looks for a running process under this name first and under the next one second.
constexpr const char* kEditorFileName = "zerkel.exe";
constexpr const char* kEditorFileNameHere = "zerkel";

// Writes one line per item for the editor to parse. A separator followed by the item of tool 1
// becomes "-", then 1006, a tab and the menu text, each line closed by a newline. No items give an
// empty string.
std::string menuText(const std::vector<MenuItem>& items) {
    std::string out;
    for (const MenuItem& m : items) {
        if (m.separator())
            out += "-\n";
        else
            out += std::to_string(m.command) + "\t" + m.text + "\n";
    }
    return out;
}

}  // namespace

// The directory and the letter case don't matter, so "/opt/x/ZERKEL.EXE" counts as the editor.
bool IsCompanionEditor(const std::string& programPath) {
    const std::string name = FileNamePart(programPath);
    return EqualsNoCase(name, kEditorFileName) || EqualsNoCase(name, kEditorFileNameHere);
}

CEditorLink::CEditorLink(CConfig& config, ToolLauncher& tools, CMainWin& coordinator, ToolWindows& windows)
    : config_(config), tools_(tools), coordinator_(coordinator), windows_(windows) {}

std::string CEditorLink::exchangePath() const { return config_.programDirectory() + kExchangeFileName; }

bool CEditorLink::readRecord() { return ReadExchangeFile(exchangePath(), record_); }

// Sends the whole record, not only the field just set, so the other fields go out with whatever
// the last read or store left in them.
bool CEditorLink::writeRecord() {
    if (WriteExchangeFile(exchangePath(), record_)) return true;
    Log().Report(kLogError, "%s\r\n\"%s\"", "Unable to write to file", exchangePath().c_str());
    return false;
}

// Callers must test the result before writing the record, so that a path that didn't fit isn't
// sent as an answer.
template <class Field>
bool CEditorLink::storePath(Field& field, const std::string& value, const char* fieldName) {
    if (field.assign(value)) return true;
    Log().Report(kLogError, "Editor link: the %s \"%s\" is longer than %zu characters", fieldName, value.c_str(),
                 Field::capacity());
    return false;
}

// The result starts at 0, and a case that breaks off early leaves it there, so 0 stands for "no"
// as well as for failure. Requests whose data is in the exchange file must call readRecord before
// they look at record_, which otherwise still holds the previous exchange.
LinkReply CEditorLink::HandleRequest(int message, std::int32_t first, std::int32_t second) {
    LinkReply reply;
    switch (message) {
        case kLinkIsProjectOpen: reply.result = projectOpen() ? 1 : 0; break;
        case kLinkProjectDirectory:
            // With no project open an empty path is stored, and the result then tells only whether
            // the record was written.
            if (storePath(record_.path, projectOpen() ? project_->Directory() : std::string(), "project directory"))
                reply.result = writeRecord() ? 1 : 0;
            break;
        case kLinkSearchReplace:
            if (readRecord() && projectOpen())
                reply.result = static_cast<std::int16_t>(project_->SearchProject(record_.search, record_.ownerWindow));
            break;
        case kLinkCopyIntoProject: {
            if (!readRecord() || record_.path.empty() || !projectOpen()) break;
            std::string result;
            // The path of the copy comes back in a separate string, because the record's field has
            // a fixed capacity that storePath must check.
            int done = project_->CopyIntoProject(record_.path.str(), record_.ownerWindow, result);
            // The editor learns the path only through the record: without it the
            // answer is a failure, whatever happened to the file.
            if (!storePath(record_.secondPath, result, "copied path") || !writeRecord()) break;
            reply.result = done;
            break;
        }
        case kLinkIsInProject:
            // The record is read before its path is tested. Files of a class other than HTML
            // answer 0 without the project being asked.
            if (readRecord() && !record_.path.empty() && projectOpen() &&
                FileClassOf(FileNamePart(record_.path.str())) == kClassHtml)
                reply.result = project_->HasLiveEntry(record_.path.str()) ? 1 : 0;
            break;
        case kLinkAddToProject:
            if (readRecord() && !record_.path.empty() && projectOpen()) {
                reply.result = project_->AddDocument(record_.path.str(), record_.ownerWindow);
                // The project window is redrawn only when AddDocument reports a non-zero result.
                if (reply.result) windows_.RedrawProjectWindow();
            }
            break;
        case kLinkFillToolMenu:
            // The first parameter is the number of the asking tool, which FillToolMenu leaves out;
            // -1 would leave out none.
            reply.text = menuText(coordinator_.FillToolMenu(first));
            (void)second;  // the editor's menu handle: its own menu, filled from the text
            break;
        case kLinkRebuildWindowsMenu: reply.text = menuText(coordinator_.RebuildWindowsMenu()); break;
        // The return value of WindowsCommand is dropped, so the reply is 0 even for a command that
        // was carried out.
        case kLinkWindowsCommand: coordinator_.WindowsCommand(first); break;
        case kLinkBrowserPath:
            // The count is tested first, so the tool table isn't indexed past its end.
            if (config_.toolCount() > kToolWebBrowser &&
                storePath(record_.path, config_.tool(kToolWebBrowser).path.str(), "browser path"))
                reply.result = writeRecord() ? 1 : 0;
            break;
        case kLinkShowMessages: coordinator_.ShowMessages(); break;
        case kLinkLogPath:
            if (storePath(record_.path, config_.programDirectory() + "korbinet.log", "log path"))
                reply.result = writeRecord() ? 1 : 0;
            break;
        case kLinkEditFile:
            if (readRecord() && !record_.path.empty()) tools_.EditFile(record_.path.str());
            break;
        default:  // 1124, 1127, 1132 and anything else
            break;
    }
    return reply;
}

// Tries three ways in turn: a notice to the running editor's window, a start of the running
// editor's own program file, and a start of the configured HTML editor if that is the companion.
// The record is written before any of them, because the notice itself carries neither path nor
// position.
bool CEditorLink::OpenInEditor(const std::string& path, long position) {
    if (!storePath(record_.path, path, "file path")) return false;
    record_.position = static_cast<std::int32_t>(position);
    if (!writeRecord()) return false;
    // A result of 0 means that no such process was found, and the second name is tried.
    pid_t editor = FindProcessByFileName(kEditorFileName);
    if (!editor) editor = FindProcessByFileName(kEditorFileNameHere);
    if (editor) {
        ProcessWindows w = FindWindowsOfProcess(editor);
        if (w.mainWindow) return SendLinkNotice(w.mainWindow, kLinkOpenFile, 0, 0);
        // Its windows cannot be seen (no display): the running copy is handed
        // the file through a start of its program, as the desktop does.
        std::string program = ExecutableOfProcess(editor);
        // The new start gets only the path as its argument; the position is available to it only
        // through the record.
        return !program.empty() && tools_.StartProgramOnFile(program, {path}, false);
    }
    if (config_.toolCount() > kToolHtmlEditor) {
        const std::string program = config_.tool(kToolHtmlEditor).path.str();
        // A different HTML editor is not started here: the function returns false and leaves the
        // choice to the caller.
        if (IsCompanionEditor(program)) return tools_.StartProgramOnFile(program, {path}, true);
    }
    return false;
}

}  // namespace sl
