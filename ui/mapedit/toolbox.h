// CToolbox: a vertical palette of toolbar buttons in a grid of 26 x 26
// cells, filled column by column in rows; a gap entry adds 6 pixels.
#pragma once

#include "ui/kit/toolbar.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace sl::ui {

class CHelpHint;
class CStatBar;

class CToolbox : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCell = 26;
    CToolbox(QWidget* parent, const QImage& bitmap, const ToolbarEntry* table, int columns, CStatBar* statusBar);
    ~CToolbox() override;

    int columns() const { return columns_; }
    int Width() const { return 6 + kCell * columns_; }
    void SetPressed(int command, bool on);
    void SetEnabled(int command, bool on);
    CTBButton* FindCommand(int command);
    int buttonCount() const { return static_cast<int>(buttons_.size()); }
    const CTBButton& button(int i) const { return buttons_.at(static_cast<std::size_t>(i)); }
    int ButtonAt(const QPoint& point) const;
    CHelpHint* hintWindow() const { return hint_; }

signals:
    void command(int command);
    void refreshRequested();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    void hover(int index);
    void removeHint();
    void checkPointer();
    QImage bitmap_;
    int columns_;
    std::vector<CTBButton> buttons_;
    CStatBar* status_;
    QPointer<CHelpHint> hint_;
    int hovered_ = -1;
    QTimer hintTimer_;
};

}  // namespace sl::ui
