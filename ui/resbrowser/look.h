// What the browser and the map editor draw with: the configured colours and
// list font, the shipped icons and pictures of res/, and the menus of tools
// ("Send to" and the tool entries at the end of a context menu).
#pragma once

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
// res/icon_<role>_<size>.png
QImage ShippedIcon(const std::string& role, int size);

// "Send to": a submenu holding, for every tool in table order whose use-for
// list holds the path's extension (ignoring case), its menu text as command
// 1100 + tool index; with no such tool the one inert entry "(No editors
// defined for %s files)". Nothing is added for a path without extension.
void AppendSendTo(QMenu* menu, const CConfig& config, const std::string& path, const std::function<void(int)>& send);
// A separator, then every tool marked for the tool menu except ownTool, as
// command 1005 + tool index.
void AppendToolItems(QMenu* menu, const CConfig& config, int ownTool, const std::function<void(int)>& send);

}  // namespace sl::ui
