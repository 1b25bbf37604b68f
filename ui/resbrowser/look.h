// What the browser and the map editor draw with: the configured colours and
// list font, the shipped icons and pictures of res/, and the menus of tools
// ("Send to" and the tool entries at the end of a context menu).
#pragma once

#include "ui/kit/tool_menus.h"

#include <QColor>
#include <QFont>
#include <QImage>

#include <cstdint>
#include <functional>
#include <string>

class QMenu;

namespace sl {
class CConfig;
}

namespace sl::ui {

// A colour stored as 0x00BBGGRR.
QColor StoredColour(std::uint32_t value);
// The configured list font ("020"): its height in points, weight and face,
// the nearest installed face standing in.
QFont ListFont(const CConfig& config);
// res/<name> from the program directory, loaded once; when it is missing, a
// plain drawing of the given size stands in.
QImage ShippedPicture(const std::string& name, int width = 16, int height = 16);
// res/icon_<role>_<size>.png; with a ratio above one the file of that many
// times the pixels, marked with the ratio, when it is shipped.
QImage ShippedIcon(const std::string& role, int size, qreal ratio = 1.0);

}  // namespace sl::ui
