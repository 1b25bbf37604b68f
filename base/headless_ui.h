// The UiServices of the command line and of scripts: questions are answered
// from options given up front, message-box texts go to stderr, and the
// status window draws a progress line only on a terminal.
#pragma once

#include "base/ui_services.h"

#include <cstdio>
#include <functional>

namespace sl {

enum class HeadlessAnswers {
    Default,
    Yes,
    No,
    Interactive
};

class HeadlessUi : public UiServices {
public:
    explicit HeadlessUi(HeadlessAnswers answers = HeadlessAnswers::Default, std::FILE* err = stderr);

    void MessageBox(MessageIcon icon, const std::string& title, const std::string& text) override;
    [[nodiscard]] Answer AskYesNo(const std::string& caption, const std::string& text) override;
    [[nodiscard]] Answer AskYesNoCancel(const std::string& caption, const std::string& text) override;
    // Only with --interactive: the prompt on stderr, the secret read from
    // standard input with the terminal's echo off.
    [[nodiscard]] bool AskSecret(const std::string& caption, const std::string& prompt, std::string& secret) override;
    [[nodiscard]] bool ChooseFile(const FileChooserRequest& request, FileChooserResult& result) override;
    [[nodiscard]] std::unique_ptr<StatusWindow> CreateStatusWindow() override;
    [[nodiscard]] std::unique_ptr<ConnectWindow> CreateConnectWindow() override;
    [[nodiscard]] std::unique_ptr<TransferWindow> CreateTransferWindow(const std::string& title) override;
    // The site file dialog answers through the function given (the command
    // line fills it from its options); without one it confirms as given.
    [[nodiscard]] bool SiteFileDialog(SitePageFields& fields) override { return siteFile_ ? siteFile_(fields) : true; }
    void SetSiteFileAnswer(std::function<bool(SitePageFields&)> answer) { siteFile_ = std::move(answer); }
    // With --yes every listed file is deleted; otherwise nothing is.
    [[nodiscard]] bool ChooseFilesToClean(std::vector<std::string>& files, bool& backup) override;
    void PumpMessages() override {
        if (pump_) pump_();
    }

    // Called on every pump (tests press Cancel from here).
    void SetPump(std::function<void()> pump) { pump_ = std::move(pump); }
    // Paths that the file chooser answers with, in turn; none: cancelled.
    void QueueChosenFile(const std::string& path) { chosen_.push_back(path); }
    void SetQuiet(bool quiet) { quiet_ = quiet; }
    [[nodiscard]] bool progressOnTerminal() const { return terminal_; }

private:
    [[nodiscard]] Answer ask(const std::string& caption, const std::string& text, bool withCancel);
    HeadlessAnswers answers_;
    std::FILE* err_;
    bool terminal_;
    bool quiet_ = false;
    std::function<void()> pump_;
    std::function<bool(SitePageFields&)> siteFile_;
    std::vector<std::string> chosen_;
};

}  // namespace sl
