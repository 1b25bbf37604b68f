// Check project for errors: every plain file name a document refers to must
// name a file of the project directory, and a picture must be readable.
#pragma once

namespace sl {

class CDoc;

// 1 when no problem was found, 0 otherwise. Each problem is a kind 2
// warning with the document's path and the tag's position.
int CheckProject(CDoc& doc);

}  // namespace sl
