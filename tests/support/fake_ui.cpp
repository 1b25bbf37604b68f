#include "support/fake_ui.h"

namespace sl::test {
namespace {

class FakeStatus final : public StatusWindow {
public:
    explicit FakeStatus(FakeStatusLog& log) : log_(log) {
        ++log_.windowsCreated;
        ++log_.windowsOpen;
    }
    ~FakeStatus() override { --log_.windowsOpen; }
    void SetTitle(const std::string& t) override { log_.events.push_back("title:" + t); }
    void SetLine1(const std::string& t) override { log_.events.push_back("line1:" + t); }
    void SetLine2(const std::string& t) override { log_.events.push_back("line2:" + t); }
    void SetProgress(long d, long t) override {
        log_.events.push_back("progress:" + std::to_string(d) + "/" + std::to_string(t));
    }
    void ShowProgress(bool on) override { log_.events.push_back(on ? "bar:on" : "bar:off"); }
    void ShowCancel(bool on) override { log_.cancelShown = on; }

private:
    FakeStatusLog& log_;
};

}  // namespace

std::unique_ptr<StatusWindow> FakeUi::CreateStatusWindow() { return std::make_unique<FakeStatus>(status); }

}  // namespace sl::test
