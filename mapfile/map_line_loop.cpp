/*
 * Feeds a map file line by line to a format's parser and keeps going past bad lines, so that one
 * pass reports every line refused. The result turns false at the first problem and stays so,
 * though lines taken before and after it still count.
 */
#include "mapfile/map_line_loop.h"

#include "base/bfile.h"
#include "mapfile/map_messages.h"
#include "mapfile/map_text.h"

#include <new>

namespace sl {

bool RefuseMapLine(const std::string& mapPath, const char* text) {
    ReportMapLine(mapPath, text);
    return false;
}

bool ReadMapLines(const std::string& mapPath, MapLineParser& parser) {
    BFile file(mapPath, O_RDONLY);
    if (!file.isOpen()) {
        ReportUnableToOpen(mapPath);
        return false;
    }
    bool ok = true;
    MapLineReader lines(file, kMapLineLimit);
    std::string raw;
    try {
        while (lines.Next(raw)) {
            if (lines.tooLong()) {
                ReportMapLine(mapPath, "Line longer than 65536 characters");
                // The reader has already skipped to the end of the long line. The parser is told,
                // since it never sees the line through Take.
                parser.PassedOver();
                ok = false;
                continue;
            }
            if (!parser.Take(raw)) ok = false;
        }
    } catch (const std::bad_alloc&) {
        // Ends the reading at once; what the parser took before stays with it.
        ReportMemoryError(kLogError);
        return false;
    }
    return ok;
}

}  // namespace sl
