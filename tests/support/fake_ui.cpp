/*
 * Supplies the windows that FakeUi hands out. Instead of drawing anything, each window turns the
 * calls it gets into short text events in a log owned by the FakeUi, and counts itself in and out
 * of that log as it is built and destroyed. Tests read the log, which outlasts the windows.
 */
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
    // Kept as the latest state only; no event is added, so the order relative to other calls is
    // not recorded.
    void ShowCancel(bool on) override { log_.cancelShown = on; }

private:
    // Refers to a member of the FakeUi, which must outlive the window: even the destructor writes
    // here.
    FakeStatusLog& log_;
};

class FakeConnect final : public ConnectWindow {
public:
    explicit FakeConnect(FakeWindowLog& log) : log_(log) {
        ++log_.created;
        ++log_.open;
    }
    ~FakeConnect() override { --log_.open; }
    void ShowKind(int kind) override { log_.events.push_back("kind:" + std::to_string(kind)); }
    void SetTitle(const std::string& t) override { log_.events.push_back("title:" + t); }
    void SetLine1(const std::string& t) override { log_.events.push_back("line1:" + t); }
    void SetLine2(const std::string& t) override { log_.events.push_back("line2:" + t); }

private:
    FakeWindowLog& log_;
};

class FakeTransfer final : public TransferWindow {
public:
    FakeTransfer(FakeWindowLog& log, const std::string& title) : log_(log) {
        ++log_.created;
        ++log_.open;
        log_.events.push_back("title:" + title);
    }
    ~FakeTransfer() override { --log_.open; }
    void ShowIcon(int kind) override { log_.events.push_back("icon:" + std::to_string(kind)); }
    void SetStatus(const std::string& t) override { log_.events.push_back("status:" + t); }
    void SetField(TransferField f, const std::string& t) override {
        int n = static_cast<int>(f);
        log_.events.push_back("field:" + std::to_string(n) + ":" + t);
        // The event is logged for any number, but only 0 to 11 fit in lastField; field 12 would
        // appear in the events alone.
        if (n >= 0 && n < 12) log_.lastField[n] = t;
    }
    // The total comes first here, unlike in SetProgress, but the event puts the done part first:
    // SetProjectBar(10, 3) logs "bar:3/10".
    void SetProjectBar(long total, long done) override {
        log_.events.push_back("bar:" + std::to_string(done) + "/" + std::to_string(total));
    }

private:
    FakeWindowLog& log_;
};

}  // namespace

std::unique_ptr<ConnectWindow> FakeUi::CreateConnectWindow() { return std::make_unique<FakeConnect>(connect); }
std::unique_ptr<TransferWindow> FakeUi::CreateTransferWindow(const std::string& title) {
    return std::make_unique<FakeTransfer>(transfer, title);
}

// The fake is counted in `status` before it is wrapped. The wrapper takes ownership of it, so
// windowsOpen falls only when whoever holds the fake destroys it.
std::unique_ptr<StatusWindow> FakeUi::CreateStatusWindow() {
    std::unique_ptr<StatusWindow> window = std::make_unique<FakeStatus>(status);
    return wrapStatusWindow ? wrapStatusWindow(std::move(window)) : std::move(window);
}

}  // namespace sl::test
