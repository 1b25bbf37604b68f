// Pictures for the file dialog: the thumbnail of an image file from its
// directory's cache (made when missing or outdated), and a picture's size.
#pragma once

#include "platform/imaging.h"

#include <QImage>

#include <string>

namespace sl::ui {

// The picture of an image file scaled to fit the box: the cached thumbnail
// when the cache holds a current one for this box, else one made and
// appended to the cache, else the file itself loaded and scaled. A null
// image when the file cannot be read.
QImage ThumbnailPicture(const std::string& path, int box);

// An image file's width and height; false when it cannot be read.
bool PictureSize(const std::string& path, int& width, int& height);

}  // namespace sl::ui
