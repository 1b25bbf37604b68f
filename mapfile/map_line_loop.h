// The reading loop the NCSA and CERN readers share: open the map file, read
// it line by line, hand each line to the format's parser, report what goes
// wrong and go on with the next line.
#pragma once

#include <string>
#include <string_view>

namespace sl {

// One format's handling of the lines of a map file.
class MapLineParser {
public:
    virtual ~MapLineParser() = default;
    // Takes one line (without its line end); false when the line was refused,
    // after the parser reported why (RefuseMapLine).
    [[nodiscard]] virtual bool Take(std::string_view line) = 0;
    // A line over the limit was reported and passed over.
    virtual void PassedOver() {}
};

// Kind 1 "File: %s %s" with the map path and the text; false, so that a
// parser can refuse a line in one statement.
[[nodiscard]] bool RefuseMapLine(const std::string& mapPath, const char* text);

// Reads every line of the file through the parser. A file that cannot be
// opened is reported (kind 1 "Unable to open file"), and so is running out
// of memory, which ends the reading. True when every line was taken.
[[nodiscard]] bool ReadMapLines(const std::string& mapPath, MapLineParser& parser);

}  // namespace sl
