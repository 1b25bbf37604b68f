/*
 * Turns a map type number into its display name; an unknown number gives an empty string.
 */
#include "mapfile/map_types.h"

namespace sl {

const char* MapTypeName(int type) {
    switch (type) {
        case kMapNcsa: return "NCSA";
        case kMapCern: return "CERN";
        case kMapClientSide: return "Client-side";
        default: return "";
    }
}

}  // namespace sl
