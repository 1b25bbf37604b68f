// CTermView: the Telnet window's terminal ("WC_TERMINAL"). It draws the
// 80 x 28 screen green on black (reverse: black on green) with a block
// caret while focused, reads the session's socket whenever data arrives and
// sends what the user types. It owns the window's Telnet session.
#pragma once

#include "net/chost.h"
#include "net/term_screen.h"
#include "ui/session/session_ui.h"

#include <QFont>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class QSocketNotifier;

namespace sl {
class CConfig;
}

namespace sl::ui {

class CTermView : public QWidget {
    Q_OBJECT
public:
    CTermView(QWidget* parent, CConfig& config, UiServices& ui);
    ~CTermView() override;

    CHost& session() { return *host_; }
    const CTermScreen& screen() const { return screen_; }
    int cellWidth() const { return cellWidth_; }
    int cellHeight() const { return cellHeight_; }
    // The font the screen's characters are drawn in.
    const QFont& screenFont() const { return font_; }
    // The view's size: 80 cells by 28, plus a 2-pixel border all round.
    QSize ScreenSize() const;

    // The Telnet port the session connects to (23 unless set).
    void SetPort(int port) { port_ = port; }
    void SetStateHandler(std::function<void()> handler) { state_ = std::move(handler); }

    // Command 300: the connection dialog on the current setup, then the
    // connection, with the log-on script ("Auto") or without ("Manual").
    void Connect();
    bool ConnectWith(const TelnetSetup& setup, bool runScript);
    // Command 301.
    void Disconnect();
    // Sends bytes to the host; a failed send logs off.
    bool Send(const std::string& bytes);
    // Runs host output through the terminal and repaints.
    void Show(const char* data, std::size_t size);

signals:
    void hovered();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    TelnetSetup startingSetup() const;
    void dataArrived();
    // Follows the session's socket: a notifier while connected, none otherwise.
    void watchSocket();
    void stopWatching();
    void stateChanged();

    CConfig& config_;
    SessionUi sessionUi_;
    std::unique_ptr<CHost> host_;
    CTermScreen screen_;
    QFont font_;
    int cellWidth_ = 8;
    int cellHeight_ = 16;
    int ascent_ = 12;
    static constexpr qreal kReadablePoints = 11.0;
    int port_ = kTelnetPort;
    bool busy_ = false;
    QSocketNotifier* notifier_ = nullptr;
    int watched_ = -1;
    std::function<void()> state_;
};

}  // namespace sl::ui
