// The desktop program's UiServices: the program's message box, question
// boxes, the status window, the file chooser, the message pump and the
// wait and busy cursors, all on Qt.
#pragma once

#include "base/ui_services.h"
#include "ui/kit/operation_lock.h"

#include <functional>
#include <memory>
#include <vector>

#include <QString>

class QTimer;
class QWidget;

namespace sl::ui {

class QtUiServices : public UiServices {
public:
    QtUiServices();
    ~QtUiServices() override;
    using FileChooser = std::function<bool(const FileChooserRequest&, FileChooserResult&)>;

    void MessageBox(MessageIcon icon, const std::string& title, const std::string& text) override;
    void Beep(MessageIcon icon) override;
    Answer AskYesNo(const std::string& caption, const std::string& text) override;
    Answer AskYesNoCancel(const std::string& caption, const std::string& text) override;
    bool AskSecret(const std::string& caption, const std::string& prompt, std::string& secret) override;
    bool ChooseFile(const FileChooserRequest& request, FileChooserResult& result) override;
    std::unique_ptr<StatusWindow> CreateStatusWindow() override;
    std::unique_ptr<ConnectWindow> CreateConnectWindow() override;
    std::unique_ptr<TransferWindow> CreateTransferWindow(const std::string& title) override;
    void PumpMessages() override;
    void WaitCursor(bool on) override;
    void BusyCursorStep(bool reset) override;
    void SessionStateChanged() override;
    void ReloadMessages(bool forward) override;
    Answer AskCopyIntoProject(const std::string& path, int& policy) override;
    bool EditFolderProperties(FolderFields& fields) override;
    bool SiteFileDialog(SitePageFields& fields) override;
    bool ChooseFilesToClean(std::vector<std::string>& files, bool& backup) override;

    // The windows that answer the notices; each may be left empty.
    void SetFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }
    void SetSessionStateHandler(std::function<void()> handler) { sessionState_ = std::move(handler); }
    void SetMessagesHandler(std::function<void(bool)> handler) { messages_ = std::move(handler); }
    // The FTP and Telnet windows, disabled while a transfer window is open.
    void SetSessionWindows(std::function<std::vector<QWidget*>()> windows) { sessionWindows_ = std::move(windows); }
    // The owner of boxes when no window is active.
    void SetOwner(QWidget* owner) { owner_ = owner; }

    // Held while a status or transfer window is open: the frames it names
    // are disabled meanwhile.
    OperationLock& operations() { return operations_; }

    int waitDepth() const { return waitDepth_; }
    int busyFrame() const { return busyFrame_; }

private:
    QWidget* owner() const;
    FileChooser chooser_;
    std::function<void()> sessionState_;
    std::function<void(bool)> messages_;
    std::function<std::vector<QWidget*>()> sessionWindows_;
    QWidget* owner_ = nullptr;
    OperationLock operations_;
    int waitDepth_ = 0;
    int busyFrame_ = -1;
    bool busyShown_ = false;
    // The busy cursor gives way to the arrow once the steps stop coming.
    std::unique_ptr<QTimer> busyEnd_;
    void endBusy();
};

// "Name|*.a;*.b|Other|*.*|" as a Qt filter list: "Name (*.a *.b);;Other (*.*)".
QString QtFilterList(const std::string& filter);

}  // namespace sl::ui
