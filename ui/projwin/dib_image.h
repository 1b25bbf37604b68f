// A device-independent bitmap of 1, 4 or 8 bits per pixel as an indexed
// Qt image with its colour table.
#pragma once

#include "platform/imaging.h"

#include <QImage>

namespace sl::ui::proj {

// A null image when the bitmap is not valid.
QImage DibToImage(const Dib& dib);

}  // namespace sl::ui::proj
