// The program's pictures by resource number. A file shipped in the program
// directory ("bitmaps/<number>.bmp" or ".png") takes precedence; every
// number the kit uses also has a drawing made in code, so the windows look
// complete when the shipped file is missing.
#pragma once

#include <QCursor>
#include <QImage>

namespace sl::ui {

enum PictureNumber : int {
    kPictureProgramIcon = 3,
    kPictureMessagesIcon = 4,
    kPictureBusyFirst = 13,  // 13 to 16: the busy cursor's frames
    kPictureMessageToolbar = 502,
    // The session kinds of the connect and transfer windows.
    kPictureSessionFtp = 2001,
    kPictureSessionTelnet = 2002,
    kPictureSessionHttp = 2003,
    kPictureSessionUpload = 2004,
    kPictureInformation = 1000,
    kPictureExclamation = 1001,
    kPictureStop = 1002,
};

// With a ratio above one, the picture in that many times the pixels (marked
// with the ratio): the shipped larger file, else the shipped one, else the
// drawing made at the ratio.
QImage ProgramPicture(int number, qreal ratio = 1.0);
// A toolbar strip of N pictures followed by the same N disabled (greyed).
QImage WithDisabledCells(const QImage& strip, int cells);
// The drawing made in code (a null image for an unknown number).
QImage DrawnPicture(int number, qreal ratio = 1.0);
// "LOGO.BMP" from the program directory; a null image when it is absent or unreadable.
QImage LogoPicture();
// Frame 0 to 3 of the busy cursor.
QCursor BusyCursorFrame(int frame);

}  // namespace sl::ui
