// The connect window "IDD_CONNECT": shown while a network session is being
// opened. An icon for each session kind (103 Telnet, 104 FTP, 105 HTTP, one
// shown at a time), the title line (100), two status lines (101, 102) and a
// Cancel button (2) that acknowledges on both lines and cancels the wait.
#pragma once

#include "base/ui_services.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace sl::ui {

class CPicture;

class CConnectWinView : public QWidget, public ConnectWindow {
    Q_OBJECT
public:
    explicit CConnectWinView(QWidget* owner = nullptr);

    void ShowKind(int kind) override;
    void SetTitle(const std::string& text) override;
    void SetLine1(const std::string& text) override;
    void SetLine2(const std::string& text) override;

    // The kind whose icon is shown, 0 for none.
    int shownKind() const;
    QString title() const;
    QString line1() const;
    QString line2() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    // The window belongs to the connection: closing it asks to cancel.
    void closeEvent(QCloseEvent*) override;

private:
    void cancel();
    CPicture* icons_[3];
    QLabel* title_;
    QLabel* line1_;
    QLabel* line2_;
    QPushButton* cancel_;
};

}  // namespace sl::ui
