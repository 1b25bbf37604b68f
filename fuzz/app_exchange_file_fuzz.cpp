// "korbinet.ipc", the editor link's exchange file, as another program wrote
// it: reading gives a record that encodes back to its own bytes, and every
// request that reads the file handles whatever it holds.
#include "fuzz_input.h"
#include "app/cconfig.h"
#include "app/coordinator.h"
#include "app/editor_link.h"
#include "base/exchange_record.h"
#include "base/headless_ui.h"
#include "app/tool_windows.h"
#include "app/tools.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// The program's windows, answered without any.
class NoWindows : public sl::ToolWindows {
public:
    bool AskWebBrowser() override { return false; }
    void OpenPreferences() override {}
    void LoadIntoMapEditor(const std::string&, bool) override {}
    bool HasWindow(int) override { return false; }
    void ShowWindow(int) override {}
    void MinimiseWindow(int) override {}
    void RedrawProjectWindow() override {}
};

// An open project that answers from the request alone and touches no file.
class QuietProject : public sl::LinkProject {
public:
    explicit QuietProject(std::string dir) : dir_(std::move(dir)) {}
    bool IsOpen() const override { return true; }
    std::string Directory() const override { return dir_; }
    bool HasLiveEntry(const std::string& path) const override { return path.size() % 2 == 0; }
    int CopyIntoProject(const std::string& path, std::uint32_t, std::string& result) override {
        result = dir_ + path.substr(path.find_last_of('/') + 1);
        return 1;
    }
    int AddDocument(const std::string&, std::uint32_t) override { return 1; }
    int SearchProject(const sl::SearchRequest& request, std::uint32_t) override {
        return static_cast<int>(request.find.str().size());
    }

private:
    std::string dir_;
};

struct Link {
    std::FILE* quiet = std::fopen("/dev/null", "w");
    sl::CConfig config{sl::fuzz::WorkDirectory()};
    sl::HeadlessUi ui{sl::HeadlessAnswers::Default, quiet};
    NoWindows windows;
    sl::ToolLauncher tools{config, ui, windows};
    sl::CMainWin main{config, ui, tools, windows};
    sl::CEditorLink link{config, tools, main, windows};
    QuietProject project{sl::fuzz::WorkDirectory() + "site/"};
    Link() { link.SetProject(&project); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return 0;
    static Link* link = new Link;  // one program for the whole run, as the real one
    const std::string path = sl::fuzz::WriteInput(sl::kExchangeFileName, data, size);
    sl::ExchangeRecord record;
    const bool read = sl::ReadExchangeFile(path, record);
    if (read != (size >= sl::ExchangeRecord::kSize)) std::abort();
    if (read) {
        sl::ExchangeRecord again;
        if (!sl::DecodeExchange(sl::EncodeExchange(record), again) || !(again == record)) std::abort();
    }
    for (int message :
         {sl::kLinkIsInProject, sl::kLinkAddToProject, sl::kLinkSearchReplace, sl::kLinkCopyIntoProject}) {
        sl::fuzz::WriteInput(sl::kExchangeFileName, data, size);
        (void)link->link.HandleRequest(message, 0, 0);
    }
    return 0;
}
