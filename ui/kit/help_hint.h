// CHelpHint: the small bordered white window that names a toolbar button.
#pragma once

#include <QWidget>

#include <string>

namespace sl::ui {

class CHelpHint : public QWidget {
    Q_OBJECT
public:
    // Shows the text with its top-left corner at (x, y) of the parent until destroyed.
    CHelpHint(QWidget* parent, int x, int y, const std::string& text);
    const std::string& text() const { return text_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::string text_;
};

}  // namespace sl::ui
