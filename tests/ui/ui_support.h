// Helpers for window tests: the program directory of one test, pumping the
// event loop until a condition holds, answering modal boxes, screenshots.
#pragma once

#include "base/program_dir.h"

#include <QApplication>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>

namespace sl::test {

struct HomeScope {
    explicit HomeScope(const std::string& dir) { SetProgramDirectoryOverride(dir); }
    ~HomeScope() { SetProgramDirectoryOverride(""); }
};

// Runs the event loop until the condition holds or the deadline passes.
bool PumpUntil(const std::function<bool()>& condition, int milliseconds = 5000);

// When a modal window with this object name comes up, runs the action on
// it (which should close it). Returns at once; the action runs from the loop.
void WhenModal(const QString& objectName, const std::function<void(QWidget*)>& action, int milliseconds = 30000);

// Clicks the child with this object name (a push button).
void ClickChild(QWidget* window, const QString& objectName);

// Checks that the window is legible (see ExpectLegible) and saves its
// picture into build/screenshots/<name>.png.
void SaveScreenshot(QWidget* window, const std::string& name);

}  // namespace sl::test
