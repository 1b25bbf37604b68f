// The UiServices a session window hands its CHost: everything goes to the
// program's own services, and a change of the connection state also reaches
// the window that owns the session, so its buttons follow at once.
#pragma once

#include "base/ui_services.h"

#include <functional>

namespace sl::ui {

class SessionUi : public UiServices {
public:
    explicit SessionUi(UiServices& inner) : inner_(inner) {}
    void SetStateHandler(std::function<void()> handler) { state_ = std::move(handler); }

    void MessageBox(MessageIcon icon, const std::string& title, const std::string& text) override {
        inner_.MessageBox(icon, title, text);
    }
    void Beep(MessageIcon icon) override { inner_.Beep(icon); }
    Answer AskYesNo(const std::string& caption, const std::string& text) override {
        return inner_.AskYesNo(caption, text);
    }
    Answer AskYesNoCancel(const std::string& caption, const std::string& text) override {
        return inner_.AskYesNoCancel(caption, text);
    }
    bool AskSecret(const std::string& caption, const std::string& prompt, std::string& secret) override {
        return inner_.AskSecret(caption, prompt, secret);
    }
    bool ChooseFile(const FileChooserRequest& request, FileChooserResult& result) override {
        return inner_.ChooseFile(request, result);
    }
    std::unique_ptr<StatusWindow> CreateStatusWindow() override { return inner_.CreateStatusWindow(); }
    std::unique_ptr<ConnectWindow> CreateConnectWindow() override { return inner_.CreateConnectWindow(); }
    std::unique_ptr<TransferWindow> CreateTransferWindow(const std::string& title) override {
        return inner_.CreateTransferWindow(title);
    }
    void PumpMessages() override { inner_.PumpMessages(); }
    void WaitCursor(bool on) override { inner_.WaitCursor(on); }
    void BusyCursorStep(bool first) override { inner_.BusyCursorStep(first); }
    void SessionStateChanged() override {
        if (state_) state_();
        inner_.SessionStateChanged();
    }
    void ReloadMessages(bool forward) override { inner_.ReloadMessages(forward); }

private:
    UiServices& inner_;
    std::function<void()> state_;
};

}  // namespace sl::ui
