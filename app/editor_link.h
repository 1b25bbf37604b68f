// CEditorLink: the requests of the companion HTML editor and the one
// request the program sends it ("open this file at this position"). The
// data of a request and of its answer travel in "korbinet.ipc"; the request
// numbers 1124 to 1139 and their answers arrive through the link server.
#pragma once

#include "base/exchange_record.h"
#include "site/link_project.h"

#include <cstdint>
#include <string>

namespace sl {

class CConfig;
class CMainWin;
class ToolLauncher;
class ToolWindows;

enum LinkMessage : int {
    kLinkOpenFile = 1124,  // to the editor: read the exchange file and open its path
    kLinkIsProjectOpen = 1125,
    kLinkProjectDirectory = 1126,
    kLinkSearchReplace = 1128,
    kLinkCopyIntoProject = 1129,
    kLinkIsInProject = 1130,
    kLinkAddToProject = 1131,
    kLinkFillToolMenu = 1133,
    kLinkRebuildWindowsMenu = 1134,
    kLinkWindowsCommand = 1135,
    kLinkBrowserPath = 1136,
    kLinkShowMessages = 1137,
    kLinkLogPath = 1138,
    kLinkEditFile = 1139,
    kLinkFirstMessage = 1124,
    kLinkLastMessage = 1139,
};

struct LinkReply {
    std::int32_t result = 0;
    // The menu items of 1133 and 1134, one "command<TAB>text" line each
    // ("-" for a separator): a menu of this program cannot be filled from
    // another process, so the editor builds its own from these.
    std::string text;
};

class CEditorLink {
public:
    // Everything given must outlive the link; the project may be set later.
    CEditorLink(CConfig& config, ToolLauncher& tools, CMainWin& coordinator, ToolWindows& windows);

    void SetProject(LinkProject* project) { project_ = project; }
    [[nodiscard]] std::string exchangePath() const;

    // Carries out request `message` with its two parameters.
    [[nodiscard]] LinkReply HandleRequest(int message, std::int32_t first, std::int32_t second);
    // Asks the companion editor to open the file at the byte position; true
    // when the request was handed over to it.
    bool OpenInEditor(const std::string& path, long position);

    [[nodiscard]] const ExchangeRecord& record() const { return record_; }

private:
    [[nodiscard]] bool readRecord();
    [[nodiscard]] bool writeRecord();
    // Stores an answer path; refuses (and reports) one that does not fit.
    template <class Field>
    [[nodiscard]] bool storePath(Field& field, const std::string& value, const char* fieldName);
    [[nodiscard]] bool projectOpen() const { return project_ && project_->IsOpen(); }

    CConfig& config_;
    ToolLauncher& tools_;
    CMainWin& coordinator_;
    ToolWindows& windows_;
    LinkProject* project_ = nullptr;
    ExchangeRecord record_;
};

// The file name of the companion editor's program ("zerkel.exe"); a build
// for this system may have no extension.
[[nodiscard]] bool IsCompanionEditor(const std::string& programPath);

}  // namespace sl
