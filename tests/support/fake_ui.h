// A scripted UiServices: records what was asked and answers from a script.
#pragma once

#include "base/ui_services.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sl::test {

struct ShownMessage {
    MessageIcon icon;
    std::string title;
    std::string text;
};

// Held by the FakeUi itself, while callers own the windows through unique_ptr, so a test can still
// read it once a window has been destroyed.
struct FakeStatusLog {
    std::vector<std::string> events;  // "title:..", "line1:..", "progress:3/10" ...
    bool cancelShown = false;
    int windowsCreated = 0;
    int windowsOpen = 0;
};

// What the connect and transfer windows were told, in order: "kind:104",
// "title:..", "line1:..", "line2:..", "icon:23", "status:..", "bar:3/10",
// and for the transfer window's fields "field:N:text" (N the field's number).
struct FakeWindowLog {
    std::vector<std::string> events;
    int created = 0;
    int open = 0;
    // Indexes 0 to 11 are valid; a field number outside that range would write past the array.
    std::string lastField[12];
};

// Tests fill the public members before running code, then read the recorded calls afterwards.
// Queued answers are used up one per call, while the optional and bool settings stay in force for
// every later call. With nothing scripted, questions and choosers are declined; the site file
// dialog is the exception and is confirmed.
class FakeUi : public UiServices {
public:
    void MessageBox(MessageIcon icon, const std::string& title, const std::string& text) override {
        messages.push_back({icon, title, text});
    }
    void Beep(MessageIcon icon) override { beeps.push_back(icon); }
    Answer AskYesNo(const std::string& caption, const std::string& text) override {
        return nextAnswer(caption, text, Answer::No);
    }
    Answer AskYesNoCancel(const std::string& caption, const std::string& text) override {
        return nextAnswer(caption, text, Answer::Cancel);
    }
    // The prompt is recorded even when no secret is queued; in that case the caller's string is
    // left untouched.
    bool AskSecret(const std::string& caption, const std::string& prompt, std::string& secret) override {
        secretPrompts.push_back(caption + ": " + prompt);
        if (secrets.empty()) return false;
        secret = secrets.front();
        secrets.pop_front();
        return true;
    }
    // Each call uses up one entry from one queue. With one list and one single file queued, the
    // first call returns the list, the second the file, and the third is cancelled.
    bool ChooseFile(const FileChooserRequest& request, FileChooserResult& result) override {
        fileRequests.push_back(request);
        if (!chosenFileLists.empty()) {
            result.paths = chosenFileLists.front();
            chosenFileLists.pop_front();
            return true;
        }
        if (chosenFiles.empty()) return false;
        result.paths = {chosenFiles.front()};
        chosenFiles.pop_front();
        return true;
    }
    std::unique_ptr<StatusWindow> CreateStatusWindow() override;
    std::unique_ptr<ConnectWindow> CreateConnectWindow() override;
    std::unique_ptr<TransferWindow> CreateTransferWindow(const std::string& title) override;
    // The count goes up before the callback runs, so onPump already sees the current pump
    // included.
    void PumpMessages() override {
        ++pumps;
        if (onPump) onPump();
    }
    // The scripted index is returned without being checked against the names offered.
    int ChooseImageMap(const std::vector<std::string>& names) override {
        mapChoicesOffered.push_back(names);
        if (mapChoices.empty()) return -1;
        int choice = mapChoices.front();
        mapChoices.pop_front();
        return choice;
    }
    void WaitCursor(bool on) override { waitCursor.push_back(on); }
    void BusyCursorStep(bool reset) override { busySteps.push_back(reset); }
    void SessionStateChanged() override { ++sessionStateChanges; }
    void ReloadMessages(bool forward) override { reloads.push_back(forward); }
    // The policy is written before the answer is known, so it changes even when the answer is No.
    // The path is recorded here and again, with its caption, in questions.
    Answer AskCopyIntoProject(const std::string& path, int& policy) override {
        copyQuestions.push_back(path);
        if (copyPolicyChoice >= 0) policy = copyPolicyChoice;
        return nextAnswer("Copy file to project directory", path, Answer::No);
    }
    // The fields are recorded as the caller preset them, before the scripted answer replaces them.
    bool EditFolderProperties(FolderFields& fields) override {
        folderDialogs.push_back(fields);
        if (!folderAnswer) return false;
        fields = *folderAnswer;
        return true;
    }
    bool SiteFileDialog(SitePageFields& fields) override {
        siteDialogs.push_back(fields);
        if (!siteFileConfirm) return false;
        if (siteFileAnswer) fields = *siteFileAnswer;
        return true;
    }
    // Assigned rather than appended, so only the latest offer is kept. On refusal both the list
    // and the backup flag stay as the caller passed them.
    bool ChooseFilesToClean(std::vector<std::string>& files, bool& backup) override {
        cleanOffered = files;
        if (!cleanConfirm) return false;
        if (cleanSelection) files = *cleanSelection;
        backup = cleanBackup;
        return true;
    }

    std::vector<ShownMessage> messages;
    std::vector<MessageIcon> beeps;
    // One queue serves AskYesNo, AskYesNoCancel and AskCopyIntoProject, so the order must match
    // the order of the calls across all three.
    std::deque<Answer> answers;  // answers to questions, in turn
    std::vector<std::string> questions;
    std::deque<std::string> secrets;  // answers to secret questions, in turn; none: not given
    std::vector<std::string> secretPrompts;
    std::vector<FileChooserRequest> fileRequests;
    std::deque<std::string> chosenFiles;
    std::deque<std::vector<std::string>> chosenFileLists;  // answered before chosenFiles
    // The ask-copy dialog: the radio button chosen (-1: left as preset).
    std::vector<std::string> copyQuestions;
    int copyPolicyChoice = -1;
    std::vector<FolderFields> folderDialogs;
    std::optional<FolderFields> folderAnswer;  // none: cancelled
    std::vector<SitePageFields> siteDialogs;
    bool siteFileConfirm = true;
    std::optional<SitePageFields> siteFileAnswer;  // none: as given
    std::vector<std::string> cleanOffered;
    bool cleanConfirm = false;
    std::optional<std::vector<std::string>> cleanSelection;  // none: all
    bool cleanBackup = false;
    std::deque<int> mapChoices;  // answers of the MAP choice, in turn; none: cancelled
    std::vector<std::vector<std::string>> mapChoicesOffered;
    // Anything captured by reference must outlive the last pump, or this must be reset first.
    std::function<void()> onPump;
    // Wraps each status window made (a front end's window around it).
    std::function<std::unique_ptr<StatusWindow>(std::unique_ptr<StatusWindow>)> wrapStatusWindow;
    int pumps = 0;
    std::vector<bool> waitCursor, busySteps, reloads;
    int sessionStateChanges = 0;
    FakeStatusLog status;
    FakeWindowLog connect;
    FakeWindowLog transfer;

private:
    // The question is recorded whether or not an answer is queued. With only Cancel queued, two
    // AskYesNo calls return Cancel, then No, and leave two entries in questions.
    Answer nextAnswer(const std::string& caption, const std::string& text, Answer fallback) {
        questions.push_back(caption + ": " + text);
        if (answers.empty()) return fallback;
        Answer a = answers.front();
        answers.pop_front();
        return a;
    }
};

}  // namespace sl::test
