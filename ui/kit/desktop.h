// Small window placement helpers.
#pragma once

class QWidget;

namespace sl::ui {

// Centres a window on the desktop (the primary screen's available area).
void CentreOnDesktop(QWidget* window);

}  // namespace sl::ui
