// Check project for errors: the files the documents refer to must exist,
// and a picture must be readable. A reference is found from the directory
// of the document that holds it.
#pragma once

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

// 1 when no problem was found, 0 otherwise. Each problem is a kind 2
// warning with the document's path and the tag's position.
int CheckProject(CDoc& doc, CheckDepth depth = CheckDepth::Plain);

}  // namespace sl
