#include "project/target.h"

#include <cstring>

namespace sl {

void Encode(ByteWriter& w, const Target& t) {
    w.text(t.name);
    w.text(t.homePageLocal);
    w.text(t.homePageRemote);
    w.text(t.remoteDir);
    w.text(t.publishDir);
    w.text(t.cgiDir);
    w.text(t.siteUrl);
    Encode(w, t.telnet);
    Encode(w, t.ftp);
    Encode(w, t.upload);
    w.i16(t.mapType);
    w.i16(t.freeFlag);
}

void Decode(ByteReader& r, Target& t) {
    r.text(t.name);
    r.text(t.homePageLocal);
    r.text(t.homePageRemote);
    r.text(t.remoteDir);
    r.text(t.publishDir);
    r.text(t.cgiDir);
    r.text(t.siteUrl);
    Decode(r, t.telnet);
    Decode(r, t.ftp);
    Decode(r, t.upload);
    t.mapType = r.i16();
    t.freeFlag = r.i16();
}

bool TargetFieldsTerminated(const std::uint8_t* record) {
    // The seven path fields; the embedded setups carry their own fixed texts
    // and are cut to their width when decoded.
    for (int i = 0; i < 7; ++i)
        if (!std::memchr(record + i * 261, 0, 261)) return false;
    return true;
}

}  // namespace sl
