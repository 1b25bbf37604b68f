// Tag kinds: a tag's row number in the built-in tag table (0 = not
// recognised). The kinds that other code names are listed here.
#pragma once

#include <cstdint>

namespace sl {

enum TagKind : std::int16_t {
    kTagUnknown = 0,
    kTagA = 1,
    kTagApplet = 9,
    kTagBase = 17,
    kTagBody = 25,
    kTagBr = 29,
    kTagFont = 60,
    kTagForm = 62,
    kTagHr = 80,
    kTagHtml = 81,
    kTagImg = 85,
    kTagLink = 98,
    kTagParam = 116,
    kTagTable = 142,
    kTagTd = 144,
    kTagTh = 148,
    kTagTitle = 150,
    kTagTr = 152,
    kTagComment = 165,  // "!": comments and declarations such as a document type line
    kTagEmbed = 166,
    kTagMap = 167,
    kTagArea = 169,
    kTagFrame = 174,
    kTagBgSound = 177,
    kTagColGroup = 180,
    kTagCol = 182,
    kTagTBody = 184,
    kTagIFrame = 188,
    kTagTHead = 192,
    kTagTFoot = 194,
    kTagText = 222,  // a text run between tags
    kTagInclude = 226,
    kTagDate2 = 227,
    kTagDate3 = 228,
    kTagDate4 = 229,
    kTagDate = 230,
    kTagTime2 = 231,
    kTagTime = 232,
};

// Browser families of the tag table.
enum TagFamily : std::uint8_t {
    kFamilyInternal = 0,  // the program's pseudo-tags: always accepted
    kFamilyMacro = 1,  // the program's macro tags and UNKNOWN
    kFamilyHtml = 2,  // always accepted
    kFamilyNetscape = 3,
    kFamilyExplorer = 4,
    kFamilyColdFusion = 5,
    kFamilyNone = 6,  // never accepted
    kFamilyOther = 7,
};

constexpr int kBuiltInTagCount = 233;

}  // namespace sl
