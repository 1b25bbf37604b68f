// "&Print": the project's file listing on the printer, page by page.
#pragma once

class QPrinter;
class QWidget;

namespace sl {
class CDoc;
class UiServices;
}  // namespace sl

namespace sl::ui::proj {

// Prints on `printer`: a printer that names no device and has no output
// file is first given the platform's default printer, or the print dialog
// when there is none (cancelling ends the command). 1 on success.
int PrintListing(CDoc& doc, UiServices& ui, QPrinter& printer, QWidget* owner);

}  // namespace sl::ui::proj
