/*
 * Serves the program's dialogs without windows: messages go to one output stream, answers come
 * from a preset or from standard input, and progress is a single line redrawn in place. The
 * connect and transfer windows wrap that same status line and pass it the texts it has room for.
 * Whether a window draws is settled when it is created, from the stream being a terminal and quiet
 * being off, so a later SetQuiet leaves an open window as it was. File choices come from a queue
 * filled beforehand.
 */
#include "base/headless_ui.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace sl {
namespace {

const char* iconWord(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Stop: return "error";
        case MessageIcon::Exclamation: return "warning";
        case MessageIcon::Information: return "note";
    }
    return "note";
}

// A one-line progress display, redrawn in place with CR.
class TerminalStatus final : public StatusWindow {
public:
    TerminalStatus(std::FILE* out, bool draw) : out_(out), draw_(draw) {}
    ~TerminalStatus() override {
        // Erases the line only if one was drawn, so a window that never showed anything sends no
        // control codes.
        if (draw_ && drawn_) std::fprintf(out_, "\r\033[K");
        if (draw_) std::fflush(out_);
    }
    void SetTitle(const std::string& t) override {
        title_ = t;
        redraw();
    }
    void SetLine1(const std::string& t) override {
        line1_ = t;
        redraw();
    }
    void SetLine2(const std::string& t) override {
        // An empty text keeps the previous second line on display instead of clearing it.
        if (!t.empty()) line2_ = t;
        redraw();
    }
    void SetProgress(long done, long total) override {
        done_ = done;
        total_ = total;
        redraw();
    }
    // Takes effect at the next redraw; nothing is drawn here.
    void ShowProgress(bool on) override { showBar_ = on; }
    void ShowCancel(bool) override {}

private:
    void redraw() {
        if (!draw_) return;
        // The title stands in only while the first line is empty.
        std::string text = line1_.empty() ? title_ : line1_;
        if (!line2_.empty()) text += " " + line2_;
        // At most 50 bytes of text and 23 of bar keep the line within 80 columns. CR returns only
        // to the start of the current row, so a wrapped line would leave its upper part behind.
        if (text.size() > 50) text = text.substr(0, 47) + "...";
        std::string bar;
        // A zero total would divide by zero, and a count outside 0 to total would give a negative
        // length below, so neither gets a bar. With 5 of 8 done, 20 * 5 / 8 gives 12 marks and 8
        // spaces.
        if (showBar_ && total_ > 0 && done_ >= 0 && done_ <= total_) {
            int filled = static_cast<int>(20 * done_ / total_);
            bar = " [" + std::string(static_cast<std::size_t>(filled), '#') +
                std::string(static_cast<std::size_t>(20 - filled), ' ') + "]";
        }
        std::fprintf(out_, "\r\033[K%s%s", text.c_str(), bar.c_str());
        std::fflush(out_);
        drawn_ = true;
    }
    std::FILE* out_;
    bool draw_;
    bool drawn_ = false;
    bool showBar_ = true;
    std::string title_, line1_, line2_;
    long done_ = 0, total_ = 0;
};

// The connect window on a terminal: its two lines on one redrawn line.
class TerminalConnect final : public ConnectWindow {
public:
    TerminalConnect(std::FILE* out, bool draw) : status_(out, draw) {}
    void SetTitle(const std::string& t) override { status_.SetTitle(t); }
    void SetLine1(const std::string& t) override { status_.SetLine1(t); }
    void SetLine2(const std::string& t) override { status_.SetLine2(t); }

private:
    TerminalStatus status_;
};

// The transfer window on a terminal: the status and the project's progress.
class TerminalTransfer final : public TransferWindow {
public:
    TerminalTransfer(std::FILE* out, bool draw, const std::string& title) : status_(out, draw) {
        status_.SetTitle(title);
    }
    void SetStatus(const std::string& t) override { status_.SetLine1(t); }
    void SetField(TransferField field, const std::string& t) override {
        // Only the current file has a place on the line; texts for other fields are dropped.
        if (field == TransferField::CurrentFile) status_.SetLine2(t);
    }
    // The total comes first here but second in SetProgress.
    void SetProjectBar(long total, long done) override { status_.SetProgress(done, total); }

private:
    TerminalStatus status_;
};

}  // namespace

std::unique_ptr<ConnectWindow> HeadlessUi::CreateConnectWindow() {
    return std::make_unique<TerminalConnect>(err_, terminal_ && !quiet_);
}

std::unique_ptr<TransferWindow> HeadlessUi::CreateTransferWindow(const std::string& title) {
    return std::make_unique<TerminalTransfer>(err_, terminal_ && !quiet_, title);
}

HeadlessUi::HeadlessUi(HeadlessAnswers answers, std::FILE* err)
    : answers_(answers), err_(err), terminal_(::isatty(::fileno(err)) != 0) {}

void HeadlessUi::MessageBox(MessageIcon icon, const std::string& title, const std::string& text) {
    (void)title;
    if (quiet_ && icon == MessageIcon::Information) return;
    std::string flat = text;
    for (std::size_t i = 0; i < flat.size(); ++i) {
        // Stepping back makes the loop look at the character that moved into the gap. At index 0
        // the unsigned i wraps round and ++i brings it back to 0.
        if (flat[i] == '\r') flat.erase(i--, 1);
    }
    std::fprintf(err_, "%s: %s\n", iconWord(icon), flat.c_str());
}

// A preset answer returns before anything is printed. End of input, an empty line or an unknown
// letter count as Cancel where that is offered and as No otherwise, the same as the Default
// preset.
Answer HeadlessUi::ask(const std::string& caption, const std::string& text, bool withCancel) {
    switch (answers_) {
        case HeadlessAnswers::Yes: return Answer::Yes;
        case HeadlessAnswers::No: return Answer::No;
        case HeadlessAnswers::Default: return withCancel ? Answer::Cancel : Answer::No;
        case HeadlessAnswers::Interactive: break;
    }
    std::fprintf(err_, "%s: %s [%s] ", caption.c_str(), text.c_str(), withCancel ? "y/n/c" : "y/n");
    std::fflush(err_);
    std::string line;
    if (!std::getline(std::cin, line)) return withCancel ? Answer::Cancel : Answer::No;
    if (!line.empty() && (line[0] == 'y' || line[0] == 'Y')) return Answer::Yes;
    if (!line.empty() && (line[0] == 'n' || line[0] == 'N')) return Answer::No;
    return withCancel ? Answer::Cancel : Answer::No;
}

Answer HeadlessUi::AskYesNo(const std::string& caption, const std::string& text) { return ask(caption, text, false); }

Answer HeadlessUi::AskYesNoCancel(const std::string& caption, const std::string& text) {
    return ask(caption, text, true);
}

namespace {

// The terminal's echo off for the length of a scope (nothing when standard
// input is no terminal).
class EchoOff {
public:
    EchoOff() {
        if (::isatty(STDIN_FILENO) != 1 || ::tcgetattr(STDIN_FILENO, &saved_) != 0) return;
        termios quiet = saved_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // TCSAFLUSH also discards input typed but not yet read. The flag is set only once the old
        // state was saved and the change succeeded, so the destructor never restores settings that
        // were not read.
        active_ = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
    }
    ~EchoOff() {
        if (active_) (void)::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;
    [[nodiscard]] bool active() const { return active_; }

private:
    termios saved_{};
    bool active_ = false;
};

}  // namespace

bool HeadlessUi::AskSecret(const std::string& caption, const std::string& prompt, std::string& secret) {
    if (answers_ != HeadlessAnswers::Interactive) return false;
    std::fprintf(err_, "%s: %s ", caption.c_str(), prompt.c_str());
    std::fflush(err_);
    std::string line;
    bool got = false;
    {
        // This inner scope turns the echo back on as soon as the line is read, before any of the
        // returns below.
        const EchoOff echo;
        got = static_cast<bool>(std::getline(std::cin, line));
        // With echo off the user's Enter does not show, so the line break is written here.
        if (echo.active()) std::fputc('\n', err_);
    }
    if (!got || line.empty()) return false;
    secret.swap(line);
    // After the swap this string holds what the caller's had held before, and that old text is
    // what gets overwritten.
    std::fill(line.begin(), line.end(), '\0');
    return true;
}

// Each call uses up one queued path, whatever the request asks for; an empty queue acts as a
// cancelled dialog.
bool HeadlessUi::ChooseFile(const FileChooserRequest&, FileChooserResult& result) {
    if (chosen_.empty()) return false;
    result.paths = {chosen_.front()};
    chosen_.erase(chosen_.begin());
    return true;
}

bool HeadlessUi::ChooseFilesToClean(std::vector<std::string>&, bool&) { return answers_ == HeadlessAnswers::Yes; }

std::unique_ptr<StatusWindow> HeadlessUi::CreateStatusWindow() {
    return std::make_unique<TerminalStatus>(err_, terminal_ && !quiet_);
}

}  // namespace sl
