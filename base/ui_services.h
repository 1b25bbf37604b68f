// UiServices: the one seam through which the logic reaches the window
// system. The desktop program implements it with Qt windows, the CLI with
// HeadlessUi, and tests with a scripted fake.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sl {

enum class MessageIcon {
    Stop,
    Exclamation,
    Information
};
enum class Answer {
    Yes,
    No,
    Cancel
};

// The modeless status window of long local operations.
class StatusWindow {
public:
    virtual ~StatusWindow() = default;
    virtual void SetTitle(const std::string& text) = 0;
    virtual void SetLine1(const std::string& text) = 0;
    // An empty text leaves the second line unchanged.
    virtual void SetLine2(const std::string& text) = 0;
    virtual void SetProgress(long done, long total) = 0;
    virtual void ShowProgress(bool on) = 0;
    virtual void ShowCancel(bool on) = 0;
};

// Parameters of the program's file chooser.
struct FileChooserRequest {
    std::string title;
    std::string directory;  // where the chooser starts
    std::string filter;  // "Name|*.a;*.b|Other|*.*|"
    std::string file;  // the proposed file name
    int mode = 0;  // 0 open, 1 save, 2 choose a directory
    unsigned options = 0;  // must exist, overwrite prompt, several files
    // The program's file dialog's own mode bits (0x0001 open, 0x0002 save,
    // 0x0004 select, 0x0008 create, 0x1000 directory, 0x2000 must exist,
    // 0x4000 confirm overwriting, 0x8000 several files); 0 derives them from
    // the mode above.
    unsigned flags = 0;
};

// Bits of FileChooserRequest::options.
enum FileChooserOption : unsigned {
    kChooseMustExist = 0x2000,
    kChooseOverwritePrompt = 0x4000,
    kChooseSeveral = 0x8000,  // several files may be chosen
};

struct FileChooserResult {
    std::vector<std::string> paths;  // full paths chosen
    std::string directory;  // the directory the chooser ended in
};

// The connect window shown while a network session is being opened. The
// defaults do nothing, so a front end without one needs no code.
class ConnectWindow {
public:
    virtual ~ConnectWindow() = default;
    // Shows the icon of the session kind: 103 Telnet, 104 FTP, 105 HTTP.
    virtual void ShowKind(int) {}
    virtual void SetTitle(const std::string&) {}  // "Connecting to host" until set
    virtual void SetLine1(const std::string&) {}
    virtual void SetLine2(const std::string&) {}
};

// The fields of the transfer window's statistics.
enum class TransferField {
    TotalFiles,
    TotalBytes,
    TotalTime,
    FilesRemaining,
    BytesRemaining,
    TimeRemaining,
    ProjectPercent,  // the project's "% complete"
    BitsPerSecond,
    CurrentHost,
    CurrentFile,
    CurrentSize,
    FilePercent,  // the current file's "% complete"
};

// The transfer window of an upload. While one is open the front end keeps
// the FTP and Telnet windows disabled; destroying it enables them again.
class TransferWindow {
public:
    virtual ~TransferWindow() = default;
    // 23 FTP, 24 Telnet, 31 upload.
    virtual void ShowIcon(int) {}
    virtual void SetStatus(const std::string&) {}  // "Initializing" until set
    virtual void SetField(TransferField, const std::string&) {}
    // The project bar: done of total, both at least 1 and done <= total.
    virtual void SetProjectBar(long, long) {}
};

// The fields of the folder properties dialog.
struct FolderFields {
    std::string name;  // description
    std::string serverDir;  // home directory on the server
    std::string publishDir;  // publication directory on this PC
    int permissions = 0;  // octal digits written as a decimal number
};

// The settings of the site file dialog (generated site pages).
struct SitePageFields {
    std::string file;  // the page's path
    std::string face;  // font faces, "," between them
    std::string size;  // "7" ... "-7", or empty
    std::string colour;  // "#RRGGBB", or empty
};

class UiServices {
public:
    virtual ~UiServices() = default;

    // The message box of CLog::Report: shown modally; returns when closed.
    virtual void MessageBox(MessageIcon icon, const std::string& title, const std::string& text) = 0;
    // The system beep that belongs to the icon (when no error sound is set).
    virtual void Beep(MessageIcon) {}
    [[nodiscard]] virtual Answer AskYesNo(const std::string& caption, const std::string& text) = 0;
    [[nodiscard]] virtual Answer AskYesNoCancel(const std::string& caption, const std::string& text) = 0;
    // Asks for a secret (a key file's passphrase) without showing it as it
    // is typed; false when none is given. The answer is never logged.
    [[nodiscard]] virtual bool AskSecret(const std::string& /*caption*/, const std::string& /*prompt*/,
                                         std::string& /*secret*/) {
        return false;
    }
    // The file chooser; false when the user cancelled.
    [[nodiscard]] virtual bool ChooseFile(const FileChooserRequest& request, FileChooserResult& result) = 0;

    // A new status window, shown; destroyed when the operation ends.
    [[nodiscard]] virtual std::unique_ptr<StatusWindow> CreateStatusWindow() = 0;

    // A new connect window, shown; destroyed when the connection is made or failed.
    [[nodiscard]] virtual std::unique_ptr<ConnectWindow> CreateConnectWindow() {
        return std::make_unique<ConnectWindow>();
    }
    // A new transfer window with the given caption, centred and shown.
    [[nodiscard]] virtual std::unique_ptr<TransferWindow> CreateTransferWindow(const std::string&) {
        return std::make_unique<TransferWindow>();
    }

    // The map selection dialog of the image map editor: the NAMEs of a
    // page's MAP elements in file order ("<No name>" for one without).
    // Returns the chosen index, or -1 when the user cancelled (the default
    // of a front end without the dialog).
    [[nodiscard]] virtual int ChooseImageMap(const std::vector<std::string>& names) {
        (void)names;
        return -1;
    }

    // Dispatches pending window messages and returns at once.
    virtual void PumpMessages() {}
    virtual void WaitCursor(bool) {}
    virtual void BusyCursorStep(bool) {}
    // The FTP or Telnet session's connection state changed.
    virtual void SessionStateChanged() {}
    // The message window reloads the log and, when asked, comes forward.
    virtual void ReloadMessages(bool) {}

    // "Copy file to project directory": Yes or No, and `policy` (0 ask each
    // time, 1 always copy, 2 never copy) set to the chosen radio button. The
    // default asks the plain question and leaves the policy as it was.
    [[nodiscard]] virtual Answer AskCopyIntoProject(const std::string& path, int& policy) {
        (void)policy;
        return AskYesNo("Copy file to project directory", "Copy " + path + " to project directory?");
    }
    // The folder properties dialog; false when cancelled (the default).
    [[nodiscard]] virtual bool EditFolderProperties(FolderFields&) { return false; }
    // The site file dialog; the default confirms the settings as given.
    [[nodiscard]] virtual bool SiteFileDialog(SitePageFields&) { return true; }
    // "Files to be deleted": `files` arrives all selected and leaves holding
    // the selection; `backup` is "Back up files before deleting". False when
    // the dialog was closed without deleting (the default).
    [[nodiscard]] virtual bool ChooseFilesToClean(std::vector<std::string>& files, bool& backup) {
        (void)files;
        (void)backup;
        return false;
    }
};

// Wait cursor for the length of a scope.
class WaitCursorScope {
public:
    explicit WaitCursorScope(UiServices& ui) : ui_(ui) { ui_.WaitCursor(true); }
    ~WaitCursorScope() { ui_.WaitCursor(false); }
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;

private:
    UiServices& ui_;
};

}  // namespace sl
