// Check project for errors: the files the documents refer to must exist,
// and a picture must be readable. A reference is found from the directory
// of the document that holds it.
#pragma once

#include <functional>
#include <string>

namespace sl {

class CDoc;
struct ConfigValues;

enum class CheckDepth {
    // File names without a directory only; "#" references, names with a
    // "/" and addresses are passed over.
    Plain,
    // Every reference of the site: names with folders, "/" from the
    // project directory, "#anchor" against the NAME and ID anchors of the
    // page it names, the AREA references of client-side maps. An existing
    // folder counts as found.
    Deep,
};

// The depth the preferences ask for.
CheckDepth ConfiguredCheckDepth(const ConfigValues& values);

// One problem of a document, placed where its tag begins.
struct CheckFinding {
    std::string document;  // the document's path
    long position = 0;  // byte offset of the tag in the document
    long line = 1;  // 1-based
    long column = 1;  // 1-based, in bytes
    std::string message;  // "Missing file "x.gif" in SRC parameter in <IMG> tag"
};
using CheckFindingSink = std::function<void(const CheckFinding&)>;

// 1 when no problem was found, 0 otherwise. Each problem is a kind 2
// warning with the document's path and the tag's position; `each`, when
// given, also receives it with its line and column.
int CheckProject(CDoc& doc, CheckDepth depth = CheckDepth::Plain, const CheckFindingSink& each = {});

}  // namespace sl
