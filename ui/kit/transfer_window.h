// The transfer window "IDD_HOST" of an upload: an icon (23 FTP, 24 Telnet,
// 31 upload), the status line, the totals, what remains, the rate, the
// current file, the project bar and Cancel. While it is open the program's
// FTP and Telnet windows are disabled.
#pragma once

#include "base/ui_services.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

class QLabel;
class QPushButton;

namespace sl::ui {

class CPicture;
class CProjectBar;

class CTransferWinView : public QWidget, public TransferWindow {
    Q_OBJECT
public:
    // `disabled` are the windows to disable while the transfer runs.
    CTransferWinView(const std::string& title, const std::vector<QWidget*>& disabled, QWidget* owner = nullptr);
    ~CTransferWinView() override;

    void ShowIcon(int kind) override;
    void SetStatus(const std::string& text) override;
    void SetField(TransferField field, const std::string& text) override;
    void SetProjectBar(long total, long done) override;

    int shownIcon() const;
    QString status() const;
    QString field(TransferField field) const;
    CProjectBar* projectBar() const { return bar_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void closeEvent(QCloseEvent*) override;

private:
    void cancel();
    CPicture* icons_[3];
    QLabel* status_;
    std::map<TransferField, QLabel*> fields_;
    CProjectBar* bar_;
    QPushButton* cancel_;
    std::vector<QPointer<QWidget>> disabled_;
};

}  // namespace sl::ui
