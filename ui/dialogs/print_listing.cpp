/*
 * Prints a project's file list by drawing text lines at computed positions on a printer.
 * PrintListing() picks the printer, opens the painter, derives the line and page measures from the
 * printer's own resolution, and then walks the project's slots. The counter of the current line
 * drives the layout: it decides when a new page starts and when a heading is due. The first page
 * begins with the project header instead of a heading.
 */
#include "ui/dialogs/print_listing.h"

#include "base/clog.h"
#include "base/paths.h"
#include "base/ui_services.h"
#include "project/cdoc.h"
#include "base/file_kinds.h"
#include "ui/kit/draw.h"
#include "ui/kit/text.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <cstdio>
#include <ctime>
#include <memory>

namespace sl::ui {

// Seconds are dropped, not rounded: 0 and 59 both give "00 minutes", 3599 gives "59 minutes" and
// 3700 gives "1 hours, 01 minutes".
std::string TimeInUseText(long seconds) {
    if (seconds <= 1) seconds = 1;
    char text[64];
    if (seconds < 3600)
        std::snprintf(text, sizeof text, "%02ld minutes", seconds / 60);
    else
        std::snprintf(text, sizeof text, "%ld hours, %02ld minutes", seconds / 3600, (seconds % 3600) / 60);
    return text;
}

std::vector<std::string> ListingHeaderLines(const CDoc& doc) {
    const Target& t = doc.CurrentTarget();
    auto line = [](const char* format, const std::string& value) {
        // Sized from the value, with 64 characters over for the label and the closing null, so a
        // long path is not cut.
        std::vector<char> buffer(value.size() + 64);
        std::snprintf(buffer.data(), buffer.size(), format, value.c_str());
        return std::string(buffer.data());
    };
    return {
        line("     Project name: %s", doc.header().name.str()),
        line("     Project file: %s", doc.FilePath()),
        line("      Project URL: %s", t.siteUrl.str()),
        line("Project directory: %s", doc.ProjectDirectory()),
        line("   Host directory: %s", t.remoteDir.str()),
        line("        Home page: %s", t.homePageLocal.str()),
        line("     Project time: %s", TimeInUseText(doc.header().totalTimeInUse)),
    };
}

namespace {

// The name is padded to 16 characters so that the columns line up; a longer name is printed whole
// and pushes the rest of its line to the right. The 32 extra characters cover the padding of a
// short name, the spaces between and the closing null.
std::string entryLine(const std::string& name, const std::string& date, const std::string& time,
                      const std::string& size) {
    std::vector<char> buffer(name.size() + date.size() + time.size() + size.size() + 32);
    std::snprintf(buffer.data(), buffer.size(), "%-16s %s %s   %s", name.c_str(), date.c_str(), time.c_str(),
                  size.c_str());
    return buffer.data();
}

}  // namespace

// A printer that is passed in is used without any dialog and stays the caller's; otherwise the one
// made here is held by own until the function ends. The result is 0 on a cancelled dialog, a
// printer that cannot start or a failed page change.
int PrintListing(QWidget* owner, const CDoc& doc, UiServices& ui, QPrinter* given) {
    std::unique_ptr<QPrinter> own;
    QPrinter* printer = given;
    if (!printer) {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        own = info.isNull() ? std::make_unique<QPrinter>() : std::make_unique<QPrinter>(info);
        printer = own.get();
        if (info.isNull()) {
            QPrintDialog dialog(printer, owner);
            dialog.setObjectName(QStringLiteral("PRINT_DIALOG"));
            if (dialog.exec() != QDialog::Accepted) return 0;
        }
    }
    const std::string fileName = FileNamePart(doc.FilePath());
    printer->setDocName(ToQ(fileName));
    QPainter painter;
    if (!painter.begin(printer)) {
        Log().Report(kLogError | kLogBox, "Printer error");
        return 0;
    }
    WaitCursorScope wait(ui);
    std::unique_ptr<StatusWindow> status = ui.CreateStatusWindow();
    status->SetTitle("Printing file list");
    status->SetLine1("Reading file");

    QFont font = MonoPixelFont(10);
    // A point size replaces the pixel size, so the text comes out equally large on paper at any
    // printer resolution. The metrics are taken for the printer for the same reason; screen
    // metrics would give the wrong line distance.
    font.setPointSize(10);
    painter.setFont(font);
    const QFontMetrics fm(font, printer);
    const int lineHeight = fm.height() + fm.leading();
    const int left = fm.averageCharWidth();
    const int pageHeight = printer->pageLayout().paintRectPixels(printer->resolution()).height();
    // One line is held back at the foot: a height of 3000 with lines of 50 gives 59 lines. The
    // minimum of 3 leaves room for a heading, its empty line and one file, so each page takes at
    // least one entry; the inner maximum prevents a division by zero.
    const int linesPerPage = std::max(3, pageHeight / std::max(1, lineHeight) - 1);
    int line = 0;
    int page = 1;
    bool ok = true;
    // drawText() places the baseline, so the ascent is added to get from the top of the line to
    // it. The line counter is left to the caller.
    auto print = [&](const std::string& text) { painter.drawText(left, line * lineHeight + fm.ascent(), ToQ(text)); };
    for (const std::string& text : ListingHeaderLines(doc)) {
        print(text);
        ++line;
    }
    ++line;  // one empty line after the header

    // Every line carries the moment of printing.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[32], time[32];
    std::strftime(date, sizeof date, "%x", &local);
    std::strftime(time, sizeof time, "%X", &local);

    const int slotCount = doc.SlotCount();
    for (int i = 0; i < slotCount && ok; ++i) {
        status->SetProgress(i + 1, slotCount);
        ui.PumpMessages();
        const CDocEntry* e = doc.Slot(i);
        // Only files are listed. Skipped slots still count in the progress, which runs over all
        // slots.
        if (!e || e->freeSlot || e->kind == kKindTarget || e->kind == kKindFolder) continue;
        const std::string name = FileNamePart(e->path());
        status->SetLine2(name);
        if (line >= linesPerPage) {
            // A page is ended only when another line follows, so no empty
            // page comes out at the end.
            if (!printer->newPage()) {
                Log().Report(kLogError | kLogBox, "Printer error");
                ok = false;
                break;
            }
            ++page;
            line = 0;
        }
        // Reached only after a page change, because the seven header lines and the empty one leave
        // the counter at 8 on the first page. A file name too long for the heading is cut by
        // snprintf. The heading takes two lines, the second of them empty.
        if (line == 0) {
            char heading[300];
            std::snprintf(heading, sizeof heading, "%s - Page %d", fileName.c_str(), page);
            print(heading);
            line += 2;
        }
        // A negative size, as for a file that cannot be measured, is printed as zero and the file
        // keeps its line.
        const long long size = FileSize(e->path());
        print(entryLine(name, date, time, SizeText(size < 0 ? 0 : size)));
        ++line;
    }
    painter.end();
    return ok ? 1 : 0;
}

}  // namespace sl::ui
