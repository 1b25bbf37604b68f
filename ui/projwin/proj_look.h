// What both project views draw with: the configured list font and colours,
// and the icons of the entry kinds from the program directory's res/.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>

#include <cstdint>
#include <string>

namespace sl {
class CConfig;
class CDocEntry;
}  // namespace sl

namespace sl::ui::proj {

// A stored colour (0x00BBGGRR) as a Qt colour.
QColor StoredColour(std::uint32_t value);
// The list font "020": its face (or the nearest installed one), height in
// points and weight.
QFont ListFont(const CConfig& config);

// The 16- or 32-pixel icon "res/icon_<name>_<size>.png"; a plain drawing
// when the file is missing, so the views always have something to show.
QImage EntryIcon(const std::string& name, int size);
// The icon as drawn `size` pixels wide on a device of that pixel ratio: the
// picture of the device's own pixel size (the larger icon file where there
// is one), so that it stays crisp on a scaled screen.
QImage CrispIcon(const std::string& name, int size, qreal devicePixelRatio);

// The icon names of the views: the folder view's rows (the "_open" form while
// selected), the descriptions style's first column, and the picture box of
// entries that are not images.
std::string FolderRowIconName(int kind, bool selected);
std::string DescriptionIconName(int kind);
std::string PictureIconName(int kind);

}  // namespace sl::ui::proj
