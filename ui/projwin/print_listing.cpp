/*
 * Prints the project's header data and then one row for each entry that is neither a target nor a
 * folder, placing text by row number rather than by measuring it. One painter stays open for the
 * whole job, and a single row counter decides where the next line goes and when a page is full. A
 * printer that fails to start or to give a new page is logged and the result is 0, even if earlier
 * pages were already drawn.
 */
#include "ui/projwin/print_listing.h"

#include "app/clog.h"
#include "app/paths.h"
#include "app/status_win.h"
#include "app/ui_services.h"
#include "project/cdoc.h"
#include "project/export.h"
#include "project/file_kinds.h"
#include "ui/kit/text.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <cstdio>

namespace sl::ui::proj {
namespace {

// The format must hold exactly one %s. The result is cut at 599 bytes, so a very long path
// shortens the printed line and does not overrun the buffer.
std::string line(const char* format, const std::string& value) {
    char buf[600];
    std::snprintf(buf, sizeof buf, format, value.c_str());
    return buf;
}

bool choosePrinter(QPrinter& printer, QWidget* owner) {
    if (!printer.printerName().isEmpty() || !printer.outputFileName().isEmpty()) return true;
    const QPrinterInfo standard = QPrinterInfo::defaultPrinter();
    if (!standard.isNull()) {
        printer.setPrinterName(standard.printerName());
        return true;
    }
    QPrintDialog dialog(&printer, owner);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace

int PrintListing(CDoc& doc, UiServices& ui, QPrinter& printer, QWidget* owner) {
    if (!choosePrinter(printer, owner)) return 0;
    const std::string jobName = FileNamePart(doc.FilePath());
    printer.setDocName(ToQ(jobName));
    WaitCursorScope wait(ui);
    QPainter p;
    if (!p.begin(&printer)) {
        Log().Report(17, "%s", "Printer error");
        return 0;
    }
    CStatusWin status(ui);
    status.SetTitle("Printing file list");
    status.SetLine1("Reading file");
    const QFontMetrics fm(p.font(), &printer);
    const int height = std::max(1, fm.height() + fm.leading());
    const int left = fm.averageCharWidth();
    // A row's number times the height is its baseline, so the last row needs some space below it
    // and one row is held back. A printable height of 1000 pixels with 20-pixel rows gives 50 - 1
    // = 49 rows, the last baseline at 980.
    const int perPage = std::max(2, printer.pageLayout().paintRectPixels(printer.resolution()).height() / height - 1);
    int row = 1, page = 1;
    auto print = [&](const std::string& text) {
        p.drawText(left, row * height, ToQ(text));
        ++row;
    };
    const Target& target = doc.CurrentTarget();
    for (const std::string& header :
         {line("     Project name: %s", doc.header().name.str()), line("     Project file: %s", doc.FilePath()),
          line("      Project URL: %s", target.siteUrl.str()), line("Project directory: %s", doc.ProjectDirectory()),
          line("   Host directory: %s", target.remoteDir.str()), line("        Home page: %s", target.homePageLocal.str()),
          std::string(), line("     Project time: %s", TimeInUseText(doc))})
        print(header);
    // Eight header lines, the empty one included, leave row at 9; this makes a gap, and the first
    // entry goes to row 10.
    ++row;
    const QDateTime now = QDateTime::currentDateTime();
    const std::string date = FromQ(QLocale().toString(now.date(), QLocale::ShortFormat));
    const std::string time = FromQ(QLocale().toString(now.time(), QLocale::ShortFormat));
    bool ok = true;
    const int slotCount = doc.SlotCount();
    for (int i = 0; i < slotCount && ok; ++i) {
        const CDocEntry* e = doc.Slot(i);
        if (!e || e->freeSlot || e->kind == kKindTarget || e->kind == kKindFolder) continue;
        status.SetProgress(i + 1, slotCount);
        if (row > perPage) {
            // The full page ends only when another line is to come.
            if (!printer.newPage()) {
                Log().Report(17, "%s", "Printer error");
                ok = false;
                break;
            }
            ++page;
            row = 1;
        }
        // Row 1 comes up only after a page break, so the first page has no page heading.
        if (row == 1) {
            char head[400];
            std::snprintf(head, sizeof head, "%s - Page %d", jobName.c_str(), page);
            print(head);
            ++row;
        }
        const long long size = FileSize(e->path());
        char text[700];
        std::snprintf(text, sizeof text, "%-16s %s %s   %s", FileNamePart(e->path()).c_str(), date.c_str(),
                      time.c_str(), SizeText(size < 0 ? 0 : size).c_str());
        print(text);
    }
    p.end();
    return ok ? 1 : 0;
}

}  // namespace sl::ui::proj
