// Printing the project's file listing through Qt's printing support: a
// header with the project's particulars on the first page, then one line
// per file with the date and time of printing and the file's size, each
// following page headed "%s - Page %d".
#pragma once

#include <string>
#include <vector>

class QPrinter;
class QWidget;

namespace sl {
class CDoc;
class UiServices;
}  // namespace sl

namespace sl::ui {

// "%02ld minutes" under an hour, else "%ld hours, %02ld minutes"; a time
// of at most one second counts as one.
std::string TimeInUseText(long seconds);
// The header lines of the listing without their line ends.
std::vector<std::string> ListingHeaderLines(const CDoc& doc);

// 1 on success. Without a printer the default one is used, or the print
// dialog asks when there is none; cancelling it ends the command (0).
int PrintListing(QWidget* owner, const CDoc& doc, UiServices& ui, QPrinter* printer = nullptr);

}  // namespace sl::ui
