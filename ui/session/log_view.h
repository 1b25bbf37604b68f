// CLogView: the message window's list of log entries, drawn by the program:
// 14-pixel lines at the ordinary system font, errors and warnings in red, the selection white on dark blue.
#pragma once

#include "base/log_reader.h"

#include <QListWidget>

#include <functional>
#include <vector>

namespace sl::ui {

class CLogView : public QListWidget {
    Q_OBJECT
public:
    // The height of a line, grown with the system font.
    static int LineHeight();

    explicit CLogView(QWidget* parent);
    ~CLogView() override;

    // Replaces the entries and shows their texts.
    void SetEntries(std::vector<LogEntry> entries);
    const std::vector<LogEntry>& entries() const { return entries_; }
    // The selected entry, or null.
    const LogEntry* SelectedEntry() const;
    // The width of the widest line's text, in pixels.
    int widestLine() const { return widest_; }

    // Double-click or Enter on a line.
    void SetGoHandler(std::function<void(const LogEntry&)> handler) { go_ = std::move(handler); }
    // Every mouse move over the list.
    void SetHoverHandler(std::function<void()> handler) { hover_ = std::move(handler); }

protected:
    void keyPressEvent(QKeyEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;

private:
    void go();
    std::vector<LogEntry> entries_;
    int widest_ = 0;
    std::function<void(const LogEntry&)> go_;
    std::function<void()> hover_;
};

// The colours of a line: selected lines white on RGB(0,0,127); others on
// white, red for kinds 1 and 2, black otherwise.
QColor LogLineTextColour(int kind, bool selected);
QColor LogLineBackColour(bool selected);

}  // namespace sl::ui
