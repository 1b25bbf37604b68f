// Target: one publication target of a project, kept raw in the project file
// as a 2726-byte record.
#pragma once

#include "base/records.h"

#include <cstdint>

namespace sl {

// How an image map is stored: an NCSA or CERN server map file, or a MAP
// element inside an HTML page.
enum MapType : std::int16_t {
    kMapNcsa = 0,
    kMapCern = 1,
    kMapClient = 2
};

struct Target {  // 2726 bytes
    static constexpr std::size_t kSize = 2726;
    FixedText<261> name;
    FixedText<261> homePageLocal;  // the home page's file name on this PC
    FixedText<261> homePageRemote;  // the home page's file name on the server
    FixedText<261> remoteDir;  // home directory on the server, ending in "/"
    FixedText<261> publishDir;  // publication directory on this PC, ending in "/"
    FixedText<261> cgiDir;  // CGI-BIN directory on the server, ending in "/"
    FixedText<261> siteUrl;
    TelnetSetup telnet;
    FtpSetup ftp;
    UploadSettings upload;
    std::int16_t mapType = kMapNcsa;
    std::int16_t freeFlag = 0;  // 1: the slot is free for reuse
    bool operator==(const Target&) const = default;
};

void Encode(ByteWriter& w, const Target& t);
void Decode(ByteReader& r, Target& t);
// True when every text field of the record as stored ends within its width.
[[nodiscard]] bool TargetFieldsTerminated(const std::uint8_t* record);

}  // namespace sl
