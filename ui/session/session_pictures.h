// The pictures of the session windows, from the program directory's res/
// (tools/README.md lists them), each with a plain drawing in its place when
// the file is missing.
#pragma once

#include <QImage>

namespace sl::ui {

// The 16 x 16 list icon of a picture number 1000 to 1008; with a ratio above
// one in that many times the pixels when the larger file is shipped.
QImage ListIconPicture(int number, qreal ratio = 1.0);
// The connect / disconnect toolbar strip: two buttons, then the two disabled.
QImage SessionToolbarPicture();
// Window icon 5 (Telnet) or 6 (FTP).
QImage SessionWindowIcon(int number);

}  // namespace sl::ui
